/*
 * Fills a tree view with the current or the removed learners, and finds rows in it afterwards.
 * Both fills set the columns, turn sorting off, hand the model all rows in one go and end in the
 * same step, which sorts on the names and turns sorting on again. The two finders work on the
 * texts the model shows, not on the tables, so they fit either list and any sort order. The last
 * search text is kept in a shared variable and offered again at the next search.
 */
#include "common/windows/learner_list_view.h"

#include "common/datafiles/random_file.h"
#include "common/records/learner_list.h"
#include "common/records/learner_state.h"
#include "common/records/removed_learner_list.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/window_look.h"
#include "common/services/text_helpers.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/report_list_model.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"

#include <QFont>
#include <QHeaderView>
#include <QTreeView>

#include <vector>

namespace tavro {

namespace {

// The order must match the texts that fill_learner_list_view puts into each row; the column
// without a heading holds the inactive mark. The names must stay in column 1, which sort_and_show
// sorts on.
constexpr std::array<bilingual_column, 7> learner_columns{{
    {"NR", "NO", 500},
    {"VAN & NAME", "SURNAME & NAMES", 5500},
    {"T.NR", "A.NO", 1000, true},
    {"TAAL", "LANG", 600},
    {"G", "G", 500},
    {"", "", 250},
    {"KLAS", "CLASS", 800},
}};

// Matches the rows of fill_removed_learner_list. The birth date stands in place of the gender and
// inactive columns, so the class is column 5 here and column 6 in the other list.
constexpr std::array<bilingual_column, 6> removed_columns{{
    {"NR", "NO", 500},
    {"VAN & NAME", "SURNAME & NAMES", 5500},
    {"T.NR", "A.NO", 1000, true},
    {"TAAL", "LANG", 600},
    {"GEB.DTM", "BRTHDTE", 1500},
    {"KLAS", "CLASS", 800},
}};

// Report view in the list's colour with grid lines; the rows go in afterwards.
report_list_model* set_up_list(QTreeView* list, std::span<const bilingual_column> columns)
{
    set_list_columns(list, columns);
    return report_list_of(list);
}

void set_grid_and_colour(QTreeView* list, const QColor& back)
{
    // A sheet that draws the items draws their selection too: without its own rule a selected
    // row would keep the list's background under the selection's white text.
    const QString sheet = QStringLiteral("QTreeView { background-color: %1; }"
                                         "QTreeView::item { border-right: 1px solid #d4d4d4;"
                                         " border-bottom: 1px solid #d4d4d4; }"
                                         "QTreeView::item:selected { background-color: palette(highlight);"
                                         " color: palette(highlighted-text); }")
                              .arg(back.name());
    // Setting the same sheet again would restyle the whole list for nothing.
    if (list->styleSheet() != sheet)
        list->setStyleSheet(sheet);
}

// Sorted once, on the surname and names, in the direction the list was sorted in last.
void sort_and_show(QTreeView* list, report_list_model* model, Qt::SortOrder order)
{
    model->sort(1, order);
    // Turning sorting on makes the view sort by the column and direction of the heading's arrow,
    // so the arrow is set first; left on another column, it would undo the order just made.
    list->header()->setSortIndicator(1, order);
    list->setSortingEnabled(true);
    act_on_heading(list->header());
    list->setVisible(true);
}

// The text of a row number: the same few thousand numbers fill every list, so each is made once.
QString row_number_text(int n)
{
    static QStringList made;
    // Numbers outside this range are made on the spot, which keeps the stored list to 40000 texts
    // at most.
    if (n < 0 || n >= 40000)
        return QString::number(n);
    // The text of a number stands at the index of that number, so gaps are filled on the way: a
    // first call with 2 adds "0", "1" and "2", and a later call with 1 adds nothing.
    while (made.size() <= n)
        made.append(QString::number(made.size()));
    return made[n];
}

// Learners the list cannot show are named, once a run for each table, as a print run names the
// learners whose photo it could not print.
void tell_left_out(const data_control& control, const std::vector<left_out_learner>& left_out)
{
    const QString table = to_upper_text(control.table_path());
    // The empty check comes first, so a table with nobody left out never asks for its one report.
    if (left_out.empty() || !first_report_of(table, "left out"))
        return;
    const QString lines = left_out_lines(left_out).join(QStringLiteral("\r\n"));
    message_box(in_language(QStringLiteral("DIE LYS LAAT HIERDIE LEERDERS VAN ") + table +
                                QStringLiteral(" UIT:\r\n\r\n") + lines,
                            QStringLiteral("THE LIST LEAVES OUT THESE LEARNERS OF ") + table +
                                QStringLiteral(":\r\n\r\n") + lines),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

std::optional<std::array<std::int16_t, 2>> fill_learner_list_view(QTreeView* list, data_control& control,
                                                                  QProgressBar*, const QString& class_choice,
                                                                  bool leave_out_inactive,
                                                                  bool leave_out_active, bool check_boxes)
{
    // The list stays hidden until sort_and_show, so the user does not see it half filled.
    list->setVisible(false);
    // Before sorting is turned off: that hides the sort arrow, and the headings are measured with it.
    report_list_model* model = set_up_list(list, learner_columns);
    list->setSortingEnabled(false);
    const Qt::SortOrder order = model->last_order();
    set_grid_and_colour(list, bgr_colour(list_back_colour));

    const auto fill = walk_learner_table(control, class_choice, leave_out_inactive, leave_out_active);
    // Leaving here skips sort_and_show: the list stays hidden with its sorting off, and the caller
    // learns of it by the empty result.
    if (!fill)
        return std::nullopt;
    tell_left_out(control, fill->left_out);

    std::vector<list_row> rows;
    rows.reserve(fill->rows.size());
    for (const learner_list_row& row : fill->rows) {
        rows.push_back({QStringList{row_number_text(row.row_number), row.names, row.admission, row.language,
                                    row.gender, row.inactive, row.class_code},
                        row.inactive.isEmpty() ? 0u : 0b1110u, 0u, Qt::Unchecked});
    }
    model->set_check_boxes(check_boxes);
    model->set_rows(std::move(rows));
    sort_and_show(list, model, order);
    return fill->counts;
}

void fill_removed_learner_list(QTreeView* list, QProgressBar*)
{
    // The rows are read before the list is touched. Column 0 gets the record number instead of a
    // running row number, so select_list_view_key looks for record numbers in this list.
    const std::vector<removed_learner_row> removed = read_removed_learners();
    report_list_model* model = set_up_list(list, removed_columns);
    list->setSortingEnabled(false);
    const Qt::SortOrder order = model->last_order();
    std::vector<list_row> rows;
    rows.reserve(removed.size());
    for (const removed_learner_row& row : removed) {
        rows.push_back({QStringList{QString::number(row.record_number), row.names, row.admission,
                                    row.language, row.birth_date, row.class_code},
                        0u, 0u, Qt::Unchecked});
    }
    model->set_check_boxes(false);
    model->set_rows(std::move(rows));
    sort_and_show(list, model, order);
}

void search_list_view(QTreeView* list)
{
    const auto answer = input_box(in_language(QStringLiteral("SOEK : VAN/NAME (of GEDEELTE)"),
                                              QStringLiteral("SEARCH : SURNAME/NAMES (or PART of)")),
                                  QString(), last_search_text);
    // No answer clears the remembered text too, so the next search then starts with an empty box.
    last_search_text = answer.value_or(QString());
    const QString typed = last_search_text.trimmed();
    if (typed.isEmpty())
        return;
    last_search_text = typed;

    // The comparison heeds case, so the text is tried as typed, in capitals and in proper case:
    // "smit" also finds "SMIT".
    const QString tries[] = {typed, to_upper_text(typed), to_proper_text(typed)};
    const QAbstractItemModel* model = list->model();
    const int rows = model ? model->rowCount() : 0;
    const int columns = model ? model->columnCount() : 0;
    for (int r = 0; r < rows; ++r) {
        // Starts after the number column, so a typed 12 can match an admission number but not row
        // 12.
        for (int c = 1; c < columns; ++c) {
            const QString text = model->index(r, c).data().toString();
            if (text.isEmpty())
                continue;
            bool found = false;
            for (const QString& t : tries)
                found = found || text.contains(t);
            if (found) {
                const QModelIndex at = model->index(r, 0);
                // Select without a clear adds to the selection: each matching row ends up
                // selected, rows selected before stay so, and the view ends at the last match. One
                // matching cell settles a row, hence the break.
                list->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                list->scrollTo(at);
                break;
            }
        }
    }
    list->setFocus();
}

void select_list_view_key(QTreeView* list, std::int16_t row_number)
{
    // 0 stands for no row and leaves the selection and the focus alone; a number that is not found
    // still moves the focus to the list.
    if (row_number == 0)
        return;
    const QString wanted = QString::number(row_number);
    const QAbstractItemModel* model = list->model();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        const QModelIndex at = model->index(r, 0);
        // Compared as text with what column 0 shows, because the row's position changes with
        // sorting: number 7 may stand in the first line. Only the first match is taken.
        if (at.data().toString() == wanted) {
            list->scrollTo(at);
            list->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            break;
        }
    }
    list->setFocus();
}

} // namespace tavro
