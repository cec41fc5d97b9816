#include "common/windows/learner_list_view.h"

#include "common/records/learner_list.h"
#include "common/records/learner_state.h"
#include "common/records/removed_learner_list.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/window_look.h"
#include "common/services/text_helpers.h"
#include "common/windows/form_helpers.h"
#include "platform/dialogs.h"

#include <QFont>
#include <QHeaderView>
#include <QTreeWidget>

#include <vector>

namespace tavro {

namespace {

struct column {
    const char* afrikaans;
    const char* english;
    int width; // twips
    bool right_aligned = false;
};

constexpr std::array<column, 7> learner_columns{{
    {"NR", "NO", 500},
    {"VAN & NAME", "SURNAME & NAMES", 5500},
    {"T.NR", "A.NO", 1000, true},
    {"TAAL", "LANG", 600},
    {"G", "G", 500},
    {"", "", 250},
    {"KLAS", "CLASS", 800},
}};

constexpr std::array<column, 6> removed_columns{{
    {"NR", "NO", 500},
    {"VAN & NAME", "SURNAME & NAMES", 5500},
    {"T.NR", "A.NO", 1000, true},
    {"TAAL", "LANG", 600},
    {"GEB.DTM", "BRTHDTE", 1500},
    {"KLAS", "CLASS", 800},
}};

const QColor inactive_colour(255, 0, 0);

// Report view: one level of rows, whole rows selected, grid lines, no sorting while filling.
template <std::size_t N> void set_up_list(QTreeWidget* list, const std::array<column, N>& columns)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setMouseTracking(false);
    list->setFont(QFont(QStringLiteral("Arial"), 9));
    list->setSortingEnabled(false);
    list->clear();
    list->setColumnCount(0);
    QStringList headings;
    for (const column& c : columns)
        headings.append(in_language(QString::fromUtf8(c.afrikaans), QString::fromUtf8(c.english)));
    list->setHeaderLabels(headings);
    for (int i = 0; i < static_cast<int>(N); ++i) {
        list->setColumnWidth(i, twips_to_pixels_x(list, columns[static_cast<std::size_t>(i)].width));
        if (columns[static_cast<std::size_t>(i)].right_aligned)
            list->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void set_grid_and_colour(QTreeWidget* list, const QColor& back)
{
    list->setStyleSheet(QStringLiteral("QTreeWidget { background-color: %1; }"
                                       "QTreeWidget::item { border-right: 1px solid #d4d4d4;"
                                       " border-bottom: 1px solid #d4d4d4; }")
                            .arg(back.name()));
}

// The direction the list was sorted in, ascending for a list never sorted.
Qt::SortOrder sort_direction(const QTreeWidget* list)
{
    return list->isSortingEnabled() ? list->header()->sortIndicatorOrder() : Qt::AscendingOrder;
}

// Sorted once, on the surname and names.
void sort_and_show(QTreeWidget* list, Qt::SortOrder order)
{
    list->sortItems(1, order);
    list->setSortingEnabled(true);
    list->setVisible(true);
}

} // namespace

std::optional<std::array<std::int16_t, 2>> fill_learner_list_view(QTreeWidget* list, data_control& control,
                                                                  QProgressBar*, const QString& class_choice,
                                                                  bool leave_out_inactive,
                                                                  bool leave_out_active, bool check_boxes)
{
    const Qt::SortOrder order = sort_direction(list);
    list->setVisible(false);
    set_up_list(list, learner_columns);
    set_grid_and_colour(list, bgr_colour(list_back_colour));

    const auto fill = walk_learner_table(control, class_choice, leave_out_inactive, leave_out_active);
    if (!fill)
        return std::nullopt;

    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(fill->rows.size()));
    for (const learner_list_row& row : fill->rows) {
        auto* item =
            new QTreeWidgetItem(QStringList{QString::number(row.row_number), row.names, row.admission,
                                            row.language, row.gender, row.inactive, row.class_code});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (!row.inactive.isEmpty()) {
            for (int column : {1, 2, 3})
                item->setForeground(column, inactive_colour);
        }
        if (check_boxes)
            item->setCheckState(0, Qt::Unchecked);
        items.append(item);
    }
    list->addTopLevelItems(items);
    sort_and_show(list, order);
    return fill->counts;
}

void fill_removed_learner_list(QTreeWidget* list, QProgressBar*)
{
    const std::vector<removed_learner_row> rows = read_removed_learners();
    const Qt::SortOrder order = sort_direction(list);
    set_up_list(list, removed_columns);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const removed_learner_row& row : rows) {
        auto* item =
            new QTreeWidgetItem(QStringList{QString::number(row.record_number), row.names, row.admission,
                                            row.language, row.birth_date, row.class_code});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    list->addTopLevelItems(items);
    sort_and_show(list, order);
}

void search_list_view(QTreeWidget* list)
{
    const auto answer = input_box(in_language(QStringLiteral("SOEK : VAN/NAME (of GEDEELTE)"),
                                              QStringLiteral("SEARCH : SURNAME/NAMES (or PART of)")),
                                  QString(), last_search_text);
    last_search_text = answer.value_or(QString());
    const QString typed = last_search_text.trimmed();
    if (typed.isEmpty())
        return;
    last_search_text = typed;

    const QString tries[] = {typed, to_upper_text(typed), to_proper_text(typed)};
    const int rows = list->topLevelItemCount();
    const int columns = list->columnCount();
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        for (int c = 1; c < columns; ++c) {
            const QString text = item->text(c);
            if (text.isEmpty())
                continue;
            bool found = false;
            for (const QString& t : tries)
                found = found || text.contains(t);
            if (found) {
                item->setSelected(true);
                list->scrollToItem(item);
                break;
            }
        }
    }
    list->setFocus();
}

void select_list_view_key(QTreeWidget* list, std::int16_t row_number)
{
    if (row_number == 0)
        return;
    const QString wanted = QString::number(row_number);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        if (item->text(0) == wanted) {
            list->scrollToItem(item);
            item->setSelected(true);
            break;
        }
    }
    list->setFocus();
}

} // namespace tavro
