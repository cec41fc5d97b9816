/*
 * Gathers the learners of a whole year into one sortable list and lets chosen duplicate records be
 * blanked. Form_Load has a year picked, then fill_school_list reads the records through ppl_dta,
 * turns them into rows of the ppl_grid model and reports the duplicates found. uitvee_Click builds
 * a second list, ppl_uitveelys, from the rows of the first, and uitvee_ok_Click turns its ticked
 * rows back into record targets for blanking. Both lists fill the same rectangle, so one is hidden
 * when the other is shown. The dialog ends with a grade in chosen_grade only through a double
 * click on a learner.
 */
#include "ruvavo/learner_browser/skl_leerders.h"

#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/school_details.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/press_roads.h"
#include "common/windows/report_list_model.h"
#include "platform/dialogs.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/rekords_van_jaar.h"
#include "ruvavo/learner_browser/school_learner_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace tavro {

namespace {

// The order of these columns is a contract: the handlers below read names at 1, admission number
// at 2, grade at 3 and the active marker at 5 by plain index. Moving a column means changing those
// indexes and the cell masks too.
const bilingual_column school_columns[] = {
    {"NR", "NO", 500},
    {"VAN & NAME", "SURNAME & NAMES", 4500},
    {"T.NR", "A.NO", 1200, true},
    {"GRAAD", "GRADE", 600},
    {"KLAS", "CLASS", 800},
    {"A/O", "A/I", 500},
    {"VERWYSING", "REFERENCE", 1500},
    {"LURITS #", "LURITS #", 1200},
};

// Number and names stand the other way round than in the school list. uitvee_ok_Click reads
// position, number and grade from here at 0, 1 and 3.
const bilingual_column duplicate_columns[] = {
    {"NR", "NO", 1000},      {"T.NR", "A.NO", 1200}, {"VAN & NAME", "SURNAME & NAMES", 4500},
    {"GRAAD", "GRADE", 600}, {"KLAS", "CLASS", 800},
};

// Bit n of a mask stands for column n of the school list: 0b1110 sets bits 1, 2 and 3.
constexpr std::uint32_t duplicate_cells = 0b1110; // names, number and grade
// Bit 2, the admission number in the school list. In the duplicate list that number is column 1,
// so its mask there is 0b10.
constexpr std::uint32_t number_cell = 0b100;

QString text(const char* afrikaans, const char* english)
{
    return in_language(QString::fromUtf8(afrikaans), QString::fromUtf8(english));
}

QTreeView* make_list(QWidget* parent, const QString& name)
{
    auto* list = new QTreeView(parent);
    list->setObjectName(name);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report_list_of(list);
    return list;
}

} // namespace

// The window flags give a title bar without a close button, so the user leaves through admin_exit,
// Escape or a double click on a learner. The child widgets belong to the dialog through their
// parent, so the raw pointers need no delete.
skl_leerders::skl_leerders(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("skl_leerders"));
    setFixedSize(twips_to_size(this, 11400, 7800));
    const int w = width();
    const int h = height();

    const QFont label_font = point_font(QStringLiteral("Arial"), 9, true);
    skl_aktief = make_click_label(this, QStringLiteral("skl_aktief"), label_font, QColor(0, 0, 128));
    skl_onaktief = make_click_label(this, QStringLiteral("skl_onaktief"), label_font, QColor(0, 0, 128));
    skl_aktief->setGeometry(12, 8, 220, 22);
    skl_onaktief->setGeometry(w / 2 - 110, 8, 220, 22);

    // The list starts at 34 and ends at h - 64, which leaves 8 pixels above the button row at h -
    // 56. The buttons are 44 high and so end 12 pixels above the lower edge.
    const QRect list_area(12, 34, w - 24, h - 34 - 64);
    ppl_uitveelys = make_list(this, QStringLiteral("ppl_uitveelys"));
    ppl_uitveelys->setGeometry(list_area);
    // Selected rows have no say in what is blanked: uitvee_ok_Click looks at the check boxes
    // alone.
    ppl_uitveelys->setSelectionMode(QAbstractItemView::MultiSelection);
    ppl_uitveelys->hide();
    ppl_grid = make_list(this, QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(list_area);
    // The view's own sorting stays off because heading clicks go through sort_list, which sorts
    // the model and sets the arrow itself.
    ppl_grid->setSortingEnabled(false);

    const int top = h - 56;
    const auto button = [this, top](const QString& name, QStyle::StandardPixmap picture, int left) {
        QPushButton* b = make_picture_button(this, name, picture);
        b->setGeometry(left, top, 44, 44);
        return b;
    };
    soek_leerders = button(QStringLiteral("soek_leerders"), QStyle::SP_FileDialogContentsView, 12);
    sorteer = button(QStringLiteral("sorteer"), QStyle::SP_ArrowDown, 60);
    uitvee = button(QStringLiteral("uitvee"), QStyle::SP_TrashIcon, 108);
    uitvee_ok = button(QStringLiteral("uitvee_ok"), QStyle::SP_DialogApplyButton, 156);
    admin_exit = button(QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton, w - 56);
    uitvee_ok->hide();

    // The index handed over is ignored; the handler takes the selected row instead.
    act_on_entry(
        ppl_grid, [this](const QModelIndex&) { ppl_grid_DblClick(); }, entry_press::double_click);
    act_on_heading(ppl_grid->header(),
                   [this](int section) { sort_list(section, report_list_of(ppl_grid)->last_order()); });
    connect(skl_aktief, &click_label::clicked, this, [this] { count_label_MouseDown(false, Qt::LeftButton); });
    connect(skl_onaktief, &click_label::clicked, this, [this] { count_label_MouseDown(true, Qt::LeftButton); });
    connect(sorteer, &QPushButton::clicked, this, &skl_leerders::sorteer_Click);
    connect(soek_leerders, &QPushButton::clicked, this, &skl_leerders::soek_leerders_Click);
    connect(uitvee, &QPushButton::clicked, this, &skl_leerders::uitvee_Click);
    connect(uitvee_ok, &QPushButton::clicked, this, &skl_leerders::uitvee_ok_Click);
    connect(admin_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The two count labels get their opening words only. fill_school_list appends the counts to
// whatever text stands there, so this must run before each fill, or a second count would follow
// the first.
void skl_leerders::set_captions(bool afrikaans)
{
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    sorteer->setToolTip(pick(" SORTEER OP TOELATINGSNOMMERS ", " SORT ON ADMISSION NUMBERS "));
    skl_aktief->setText(pick(" AKTIEF = ", " ACTIVE = "));
    skl_aktief->setToolTip(
        pick(" Linkslik om slegs Aktiewe leerders te vertoon; Regsklik om alle leerders te vertoon ",
             " Click to display Active learners only; Right click to display all learners "));
    skl_onaktief->setText(pick(" ONAKTIEF = ", " INACTIVE = "));
    skl_onaktief->setToolTip(
        pick(" Klik om slegs Onaktiewe leerders te vertoon; Regsklik om alle leerders te vertoon ",
             "  Click to display Inactive learners only; Right click to display all learners "));
    uitvee->setToolTip(pick(" Verwyder duplikate selektief (maak onaktief) ",
                            " Selectively remove duplicates (make inactive) "));
    uitvee_ok->setToolTip(
        pick(" Klik om gemerkte rekords onaktief te maak ", " Click to inactivate tagged records "));
}

bool skl_leerders::Form_Load()
{
    centre_form(this);
    set_captions(ui_language_afrikaans);
    {
        // The block destroys the year dialog before the list is read. working_year is used for the
        // title only after the dialog was accepted.
        rekords_van_jaar year(this);
        year.Form_Load();
        if (year.exec() != QDialog::Accepted)
            return false;
    }
    load_school_details();
    // Set before the fill, because duplicates_message adds the unread grades to the title it
    // finds.
    setWindowTitle(text("ALLE LEERDERS IN DIE SKOOL ", "ALL LEARNERS IN THE SCHOOL ") + working_year);
    if (!fill_school_list())
        return false;
    m_sort_clicks = 0;
    return true;
}

// False means the window must stay closed. On success the list is filled, the duplicates have been
// reported and the rows stand sorted by name.
bool skl_leerders::fill_school_list()
{
    set_list_columns(ppl_grid, school_columns);
    const school_list list = read_school_list(ppl_dta);
    // A grade refused with the in-use or corrupt message has unloaded this window while it
    // loaded: it stays closed, as every window that meets such a table does.
    if (list.unread.closed_out())
        return false;
    // Comes after the check above, so the counter is not settled from a reading that was closed
    // out.
    settle_admission_counter(list.largest_admission);

    std::vector<list_row> rows;
    rows.reserve(list.rows.size());
    for (const school_list_row& r : list.rows) {
        // The first cell holds the record's position, which the duplicate list copies and
        // uitvee_ok_Click hands back as part of the target. The two masks are independent: an
        // inactive learner with a duplicate number gets 0b100 in the first and 0b1110 in the
        // second.
        rows.push_back({QStringList{QString::number(r.position), r.names, r.admission_text, r.grade,
                                    r.class_code, r.active_marker, r.reference, r.lurits},
                        r.inactive() ? number_cell : 0u, r.duplicate ? duplicate_cells : 0u, Qt::Unchecked});
    }
    report_list_of(ppl_grid)->set_rows(std::move(rows));
    skl_aktief->setText(skl_aktief->text() + QString::number(list.active) + u' ');
    skl_onaktief->setText(skl_onaktief->text() + QString::number(list.inactive) + u' ');

    message_box(duplicates_message(list), dialog_buttons::ok, dialog_icon::exclamation);
    ppl_grid->show();
    ppl_grid->raise();
    sort_list(1, Qt::AscendingOrder);
    return true;
}

// A grade that could not be read is named, in the caption too, and the count speaks of the
// other grades only: nothing is claimed for the grade not read.
QString skl_leerders::duplicates_message(const school_list& list)
{
    // With one grade unread and three duplicates elsewhere, the message becomes the note on that
    // grade, then the line with 3 for the other grades, then the request to reconcile. With no
    // duplicates that last request is left out.
    QString message;
    if (const QString missing = list.unread.note(); !missing.isEmpty()) {
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + missing);
        message = missing + text(": GEEN DUPLIKATE KAN DAAR KONTROLEER WORD NIE!",
                                 ": NO DUPLICATES CAN BE CHECKED THERE!") +
                  QStringLiteral("\r\n");
    }
    const bool whole = list.unread.grades().isEmpty();
    if (list.duplicates < 1) {
        return message + (whole ? text("GEEN DUPLIKAATLEERDERS OP U STELSEL NIE ...",
                                       "NO DUPLICATE LEARNERS IN YOUR SYSTEM ...")
                                : text("GEEN DUPLIKAATLEERDERS IN DIE ANDER GRADE NIE ...",
                                       "NO DUPLICATE LEARNERS IN THE OTHER GRADES ..."));
    }
    return message + QString::number(list.duplicates) +
           (whole ? text("  DUPLIKAATLEERDERS OP U STELSEL ...", "  DUPLICATE LEARNERS IN YOUR SYSTEM ...")
                  : text("  DUPLIKAATLEERDERS IN DIE ANDER GRADE ...", "  DUPLICATE LEARNERS IN THE OTHER GRADES ...")) +
           QStringLiteral("\r\n") +
           text("KONTROLEER ALLE LEERDERS WAT IN DONKER BLOU VERTOON WORD !",
                "RECONCILE ALL LEARNERS DISPLAYED IN BOLD BLUE !");
}

// The one place where the school list is sorted, so that the row order and the arrow in the
// heading cannot differ.
void skl_leerders::sort_list(int column, Qt::SortOrder order)
{
    report_list_of(ppl_grid)->sort(column, order);
    ppl_grid->header()->setSortIndicator(column, order);
}

// Undoes the swap made by uitvee_Click. The button uitvee_ok goes as well, since it would act on
// ticks the user can no longer see.
void skl_leerders::show_school_list()
{
    ppl_uitveelys->hide();
    uitvee_ok->hide();
    ppl_grid->show();
    ppl_grid->raise();
}

// Passing the event on keeps the dialog's own keys working, such as Escape to close.
void skl_leerders::keyPressEvent(QKeyEvent* event)
{
    reset_idle_clock();
    QDialog::keyPressEvent(event);
}

// Without a selected row the dialog stays open. Otherwise the grade is stored before accept(), so
// the caller finds it once the dialog has ended.
void skl_leerders::ppl_grid_DblClick()
{
    const QModelIndexList rows = ppl_grid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    chosen_grade = report_list_of(ppl_grid)->text(rows.first().row(), 3);
    accept();
}

// Only sorts: rows with an empty marker first (active) or last; nothing is hidden.
void skl_leerders::count_label_MouseDown(bool inactive_first, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        sort_list(5, inactive_first ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The sort puts the wanted learners at the top, which a list scrolled down would not show.
    ppl_grid->scrollToTop();
}

void skl_leerders::sorteer_Click()
{
    ++m_sort_clicks;
    const Qt::SortOrder order = report_list_of(ppl_grid)->last_order();
    if (m_sort_clicks % 2 == 1) {
        sort_list(1, order);
        sorteer->setToolTip(text(" SORTEER ALFABETIES ", " SORT ALPHABETICALLY "));
    } else {
        sort_list(2, order);
        sorteer->setToolTip(text(" SORTEER OP TOELATINGSNOMMERS ", " SORT ON ADMISSION NUMBERS "));
    }
}

// The search runs on the school list, so that list is first brought back when the duplicates are
// in view. Their ticks are not kept for later: uitvee_Click builds the rows anew.
void skl_leerders::soek_leerders_Click()
{
    if (ppl_grid->isHidden())
        show_school_list();
    search_list_view(ppl_grid);
}

// The numbers are collected in row order after the sort, so the row in each duplicate_entry points
// into the list as it now stands. Sorting again before those rows are copied would pair the
// entries with other learners.
void skl_leerders::uitvee_Click()
{
    sort_list(2, Qt::AscendingOrder);
    const report_list_model* school = report_list_of(ppl_grid);
    std::vector<double> numbers;
    for (int r = 0; r < school->rowCount(); ++r)
        numbers.push_back(leading_number(school->text(r, 2)));
    const std::vector<duplicate_entry> entries = duplicate_pairs(numbers);
    // Without a pair there is nothing to choose from: the school list stays in view.
    if (entries.empty())
        return;

    set_list_columns(ppl_uitveelys, duplicate_columns);
    report_list_model* duplicates = report_list_of(ppl_uitveelys);
    duplicates->set_check_boxes(true);
    std::vector<list_row> rows;
    for (const duplicate_entry& e : entries) {
        const list_row& s = school->row(e.row);
        // Cells 0, 2, 1, 3 and 4 of the school row become columns 0 to 4 here. A row of 12, names,
        // 1045, 9, A turns into 12, 1045 padded to 8, names, 9, A, and the red mark on the number
        // moves from bit 2 to bit 1.
        rows.push_back({QStringList{s.cells[0], pad_left(value(s.cells[2].trimmed()), 8), s.cells[1],
                                    s.cells[3], s.cells[4]},
                        (s.red_cells & number_cell) ? 0b10u : 0u, 0u,
                        e.ticked ? Qt::Checked : Qt::Unchecked});
    }
    duplicates->set_rows(std::move(rows));
    ppl_grid->hide();
    ppl_uitveelys->show();
    ppl_uitveelys->raise();
    uitvee_ok->show();
}

// Collects the ticked rows, asks once for all of them and blanks them. Answering No leaves the
// list and its ticks in view; with nothing ticked there is no question and the dialog simply
// closes.
void skl_leerders::uitvee_ok_Click()
{
    const report_list_model* duplicates = report_list_of(ppl_uitveelys);
    std::vector<blank_target> targets;
    for (int r = 0; r < duplicates->rowCount(); ++r) {
        const list_row& row = duplicates->row(r);
        if (row.check != Qt::Checked)
            continue;
        // A record is identified by its grade, its position and its admission number together,
        // read from columns 3, 0 and 1 of the duplicate list.
        const blank_target target{row.cells[3], truncate_to<int>(leading_number(row.cells[0])),
                                  leading_number(row.cells[1])};
        // A record ticked on more than one row is taken once, so the question names the number of
        // records: three ticks, two of them on the same record, give 2.
        if (std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    }
    if (!targets.empty()) {
        const QString question =
            text("DIE VAN, NAME EN TOELATINGSNOMMER VAN ", "THE SURNAME, NAMES AND ADMISSION NUMBER OF ") +
            QString::number(targets.size()) +
            text(" GEMERKTE LEERDER(S) SAL UITGEVEE WORD.\r\n\r\nWIL U VOORTGAAN?",
                 " TAGGED LEARNER(S) WILL BE ERASED.\r\n\r\nDO YOU WANT TO CONTINUE?");
        // The names are gone for good: Enter must not erase them.
        if (!ask_yes_no_default_no(question))
            return;
        const blanking_result result = blank_learner_records(ppl_dta, targets);
        if (!result.skipped.isEmpty()) {
            message_box(text("HIERDIE REKORDS IS NIE UITGEVEE NIE:", "THESE RECORDS WERE NOT ERASED:") +
                            QStringLiteral("\r\n") + result.skipped.join(QStringLiteral("\r\n")),
                        dialog_buttons::ok, dialog_icon::exclamation);
        }
    }
    // Reached after the blanking, even when some records were skipped, and also when nothing was
    // ticked. chosen_grade is still empty here, so an accepted dialog alone does not mean that a
    // grade was picked.
    ppl_uitveelys->hide();
    uitvee_ok->hide();
    accept();
}

} // namespace tavro
