/*
 * Prints the time-tables of a run of staff members in post-number or surname order, or shows a
 * single one when the window is opened for a member chosen in the staff browser. Form_Load opens
 * the files, fills the staff list and the hidden post list, then sizes the grid from the school
 * record. Two boxes hold the ends of the run, and a choice in the list goes to the active box. For
 * a member of the run, shown_post_number is set first, show_staff_time_table then builds the grid
 * from the post's record, and print_time_table takes its text from that grid.
 */
#include "ruvavo/timetables/sk625_prg.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/timetable_files.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/program_values.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/table_cell.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/timetables/personal_time_table_page.h"
#include "ruvavo/timetables/post_time_table.h"
#include "ruvavo/timetables/staff_time_table_print.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tavro {

QString selected_staff_caption;
// Holds the post number with its blanks as stored: show_staff_time_table looks it up by exact
// match, so a trimmed copy could miss the post. It must be set before that method runs.
QString shown_post_number;
TAVRO_PROGRAM_VALUES(selected_staff_caption, shown_post_number);

namespace {

const QColor light_yellow = bgr_colour(0xC0FFFF);
const QColor grey = bgr_colour(0xC0C0C0);
// These numbers follow the order of the cells array in fill_staff_time_table_list; a column moved
// there must be moved here too.
constexpr int record_column = 0;
constexpr int post_column = 1;
constexpr int surname_column = 2;

// Cells that read as numbers sort as numbers, before those that do not; others as text.
bool sorts_before(const QString& a, const QString& b)
{
    // Blanks around a number don't count. "9" comes before "10" because 9 < 10, "10" comes before
    // "A1" because a number precedes text, and "A10" comes before "A9" because both are compared
    // as text.
    bool a_number = false;
    bool b_number = false;
    const double x = trim_blanks(a).toDouble(&a_number);
    const double y = trim_blanks(b).toDouble(&b_number);
    if (a_number && b_number)
        return x < y;
    if (a_number != b_number)
        return a_number;
    return a < b;
}

} // namespace

sk625_prg::sk625_prg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk625_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ROSTR"));
    setFixedSize(twips_to_size(this, 9855, 7905));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    make_print_heading(this, {ops_ops1, rostr_ops, rostr_info, ops_datum, ops_tyd, prg_version},
                       QStringLiteral("rostr_ops"), QStringLiteral("rostr_info"));
    // The timetable line is a little larger, in maroon.
    rostr_info->setFont(point_font(QStringLiteral("Arial"), 9));
    set_text_colour(rostr_info, QColor(128, 0, 0));
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 9.75, true);

    van_tot_raam = new QFrame(this);
    van_tot_raam->setObjectName(QStringLiteral("van_tot_raam"));
    van_tot_raam->setGeometry(rect(120, 1140, 9615, 1260));
    // Box 1 is the start of the run and box 2 its end, 420 twips lower: y is 60 and then 480. The
    // captions are numbered the other way round, with label 1 beside box 1 and label 0 beside box
    // 2.
    for (int box : {1, 2}) {
        const double y = 60 + (box - 1) * 420;
        const int label = box == 1 ? 1 : 0;
        sk625_ks1[label] = make_label(van_tot_raam, QStringLiteral("sk625_ks1_%1").arg(label), bold, Qt::black);
        sk625_ks1[label]->setGeometry(rect(60, y, 2100, 300));
        van_tot_ind[box] = new click_label(van_tot_raam);
        set_array_element(van_tot_ind[box], QStringLiteral("van_tot_ind"), box);
        van_tot_ind[box]->pass_over_by_tab();
        van_tot_ind[box]->setText(QStringLiteral("►"));
        van_tot_ind[box]->setGeometry(rect(2220, y, 300, 300));
        prs_data[box] = new QLineEdit(van_tot_raam);
        set_array_element(prs_data[box], QStringLiteral("prs_data"), box);
        prs_data[box]->setGeometry(rect(2580, y, 5415, 300));
        prs_data[box]->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(light_yellow.name()));
        prs_data[box]->installEventFilter(this);
        // Elements 3 and 4 belong to boxes 1 and 2 and show the member's place in the list. They
        // are disabled because the code fills them from the chosen row.
        prs_data[box + 2] = new QLineEdit(van_tot_raam);
        set_array_element(prs_data[box + 2], QStringLiteral("prs_data"), box + 2);
        prs_data[box + 2]->setGeometry(rect(8055, y, 615, 300));
        prs_data[box + 2]->setEnabled(false);
    }
    sk625_ks1[3] = make_label(van_tot_raam, QStringLiteral("sk625_ks1_3"), bold, Qt::black);
    sk625_ks1[3]->setGeometry(rect(60, 900, 2100, 300));
    for (int i : {1, 2}) {
        od_opsie[i] = new QRadioButton(van_tot_raam);
        set_array_element(od_opsie[i], QStringLiteral("od_opsie"), i);
        od_opsie[i]->setGeometry(rect(2580 + (i - 1) * 2400, 900, 2300, 300));
    }
    od_opsie[1]->setChecked(true);
    data_ok = make_picture_button(van_tot_raam, QStringLiteral("data_ok"), QStyle::SP_FileDialogDetailedView);
    data_ok->setGeometry(rect(9000, 780, 495, 420));

    prs_grid = new QTableWidget(0, 7, this);
    prs_grid->setObjectName(QStringLiteral("prs_grid"));
    prs_grid->setGeometry(rect(120, 2460, 9615, 3975));
    prs_grid->horizontalHeader()->hide();
    prs_grid->verticalHeader()->hide();
    prs_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    prs_grid->setSelectionMode(QAbstractItemView::NoSelection);
    prs_grid->installEventFilter(this);
    // Lies at the same place as prs_grid and is created after it, so while it is visible it covers
    // the upper part of the staff list.
    rstr_grid = new QTableWidget(this);
    rstr_grid->setObjectName(QStringLiteral("rstr_grid"));
    rstr_grid->setGeometry(rect(120, 2460, 9615, 2895));
    rstr_grid->horizontalHeader()->hide();
    rstr_grid->verticalHeader()->hide();
    rstr_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rstr_grid->hide();
    // Serves as a lookup from post number to record number and stays hidden; show_staff_time_table
    // searches it.
    pos_lys = new QListWidget(this);
    pos_lys->setObjectName(QStringLiteral("pos_lys"));
    pos_lys->hide();

    sk625_exit = make_picture_button(this, QStringLiteral("sk625_exit"), QStyle::SP_DialogCloseButton);
    sk625_exit->setGeometry(rect(9360, 7380, 375, 375));
    af_periode = new QLabel(this);
    af_periode->setObjectName(QStringLiteral("af_periode"));
    af_periode->setPixmap(QPixmap::fromImage(marked_period_picture()));
    af_periode->hide();

    Timer1 = make_clock_timer(this);

    // A current cell set by code raises this signal as well, so the searches and the list fill
    // also write to the active box through prs_grid_RowColChange.
    connect(prs_grid, &QTableWidget::currentCellChanged, this, &sk625_prg::prs_grid_RowColChange);
    // Enter in the grid turns to the other box.
    act_on_entry(
        prs_grid, [this](const QModelIndex&) { prs_grid_Click(); }, entry_press::click,
        entry_keys::space_only);
    connect(data_ok, &QPushButton::clicked, this, &sk625_prg::print_staff_time_tables);
    connect(sk625_exit, &QPushButton::clicked, this, &sk625_prg::sk625_exit_Click);
    for (int box : {1, 2})
        connect(van_tot_ind[box], &click_label::clicked, this, [this, box] {
            // 3 - box turns 1 into 2 and 2 into 1. Since the visible marker is that of the active
            // box, a click on it hands over to the other box.
            m_active_box = 3 - box;
            show_active_box();
        });
    connect(Timer1, &QTimer::timeout, this, &sk625_prg::Timer1_Timer);
}

void sk625_prg::set_captions(bool afrikaans)
{
    const auto t = [afrikaans](const char* a, const char* e) { return QString::fromLatin1(afrikaans ? a : e); };
    rostr_ops->setText(t("Personeel Roosters", "Staff Time Tables"));
    rostr_info->setText(t("Alfabeties/Numeries", "Alphabetic/Numeric"));
    sk625_ks1[1]->setText(t("Van PERSONEEL", "From STAFF MEMBER"));
    sk625_ks1[0]->setText(t("Tot PERSONEEL", "To   STAFF MEMBER"));
    sk625_ks1[3]->setText(t("DRUK-ORDE", "PRINT SEQUENCE"));
    od_opsie[1]->setText(t("POSNOMMER", "POST NUMBER"));
    od_opsie[2]->setText(t("VAN/NAAM", "SURNAME/NAME"));
    data_ok->setToolTip(t("DRUK", "PRINT"));
    sk625_exit->setToolTip(QStringLiteral("EXIT"));
}

// The order matters: the files are opened before they are read, and the list is filled before the
// boxes take their members from its rows.
void sk625_prg::Form_Load()
{
    centre_form(this);
    for (const char* key : {"RSTR_PRS", "RSTR_POS", "RSTR_SKL"})
        open_timetable_files(QLatin1String(key), timetable_data_path);
    ops_datum->setText(display_date(serial_of_date(today())));
    Timer1_Timer();
    ops_ops1->setText(trim_blanks(school_name) == u"TAVRO-NIMBA" ? objectName().toUpper() : school_name);
    decorate_form(this);
    set_captions(ui_language_afrikaans);
    fill_staff_time_table_list();
    read_time_table_school_record();
    // An empty list leaves both boxes empty.
    const int rows = prs_grid->rowCount();
    // The run starts out as the whole list. This comes after the fill, because selecting the
    // current member there has already written to the active box.
    if (rows > 0) {
        set_box(1, 0);
        set_box(2, rows - 1);
    }
    m_active_box = 1;
    show_active_box();
    // For a member chosen in the staff browser the box frame and the list make way for the grid.
    // find_preselected_staff_row must succeed first, as it sets the post number that
    // show_staff_time_table looks up; without a match the grid is left as the school record
    // prepared it.
    if (post_from_staff_browser) {
        van_tot_raam->hide();
        prs_grid->hide();
        rstr_grid->show();
        rostr_info->setText(trim_blanks(selected_staff_post_number) + u' ' + selected_staff_caption);
        if (find_preselected_staff_row())
            show_staff_time_table();
    }
    Timer1->start();
}

QString sk625_prg::staff_text(int row, int column) const
{
    const QTableWidgetItem* item = prs_grid->item(row, column);
    return item ? item->text() : QString();
}

// Rebuilds both lists from the files: prs_grid with the staff who have a post number, and pos_lys
// with the post numbers that have a time-table record.
void sk625_prg::fill_staff_time_table_list()
{
    prs_grid->clear();
    prs_grid->setRowCount(0);
    prs_grid->setColumnCount(7);
    const int widths[] = {500, 800, 2500, 2500, 800, 0};
    for (int c = 0; c < 6; ++c)
        prs_grid->setColumnWidth(c, twips_to_pixels_x(this, widths[c]));
    auto& staff = keys::RSTR_PRS;
    int current = -1;
    staff.recount();
    for (int r = 1; r <= staff.record_count; ++r) {
        if (!staff.read(r))
            continue;
        const timetable_staff_record& s = staff.record;
        if (trim_blanks(s.post_number.get()).isEmpty())
            continue;
        QString surname = trim_blanks(s.surname.get());
        QString names = trim_blanks(s.names.get());
        // A record with names but no surname shows the names in the surname column, so that the
        // sort by surname and the text in the boxes have something to use.
        if (surname.isEmpty() && !names.isEmpty())
            std::swap(surname, names);
        const int row = prs_grid->rowCount();
        prs_grid->insertRow(row);
        // The first cell keeps the record number as the member's lasting identity: rows move when
        // the list is sorted, and row_of_record finds the member again by this number.
        const QString cells[] = {QString::number(r), s.post_number.get(), surname, names,
                                 trim_blanks(s.code.get()),  field_text(value(s.number_70)),
                                 QString::number(s.number_78)};
        for (int c = 0; c < 7; ++c)
            table_cell(prs_grid, row, c)->setText(cells[c]);
        // Remembers the record and not the row, because the sort below moves the rows. With
        // several such records the last one read wins.
        if (s.number_70 > 0)
            current = r;
    }
    sort_staff_list(post_column);
    if (current > 0)
        prs_grid->setCurrentCell(row_of_record(current), post_column);

    pos_lys->clear();
    auto& posts = keys::RSTR_POS;
    posts.recount();
    for (int f = 1; f <= posts.record_count; ++f) {
        if (!posts.read(f))
            continue;
        const QString post = posts.record.post_number.get();
        // With duplicate post numbers the first record is kept, so a lookup always leads to that
        // one. The text goes in untrimmed, and must equal the staff record's post number, blanks
        // included, to be found.
        if (trim_blanks(post).isEmpty() || !pos_lys->findItems(post, Qt::MatchExactly).isEmpty())
            continue;
        auto* item = new QListWidgetItem(post);
        item->setData(Qt::UserRole, f);
        pos_lys->addItem(item);
    }
}

// Sorts copies of the row texts and writes them back into the same cells. Colours and the current
// cell therefore stay where they are while the members move beneath them, and a row number taken
// before the sort may stand for someone else afterwards.
void sk625_prg::sort_staff_list(int column)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < prs_grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < prs_grid->columnCount(); ++c)
            cells << staff_text(r, c);
        rows.push_back(cells);
    }
    // The stable sort keeps equal entries in their earlier order: members with the same surname
    // stay in the post-number order that the fill gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [column](const QStringList& a, const QStringList& b) { return sorts_before(a[column], b[column]); });
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < prs_grid->columnCount(); ++c)
            table_cell(prs_grid, r, c)->setText(rows[static_cast<std::size_t>(r)][c]);
}

// Gives -1 when the record is not in the list. Record numbers in the list start at 1.
int sk625_prg::row_of_record(int record) const
{
    for (int r = 0; r < prs_grid->rowCount(); ++r)
        if (staff_text(r, record_column).toInt() == record)
            return r;
    return -1;
}

// Leaves m_school empty when no usable record is found. The grid then gets no extraordinary
// periods, and printing falls back on a default time_table_school.
void sk625_prg::read_time_table_school_record()
{
    open_timetable_files(QStringLiteral("RSTR_SKL"), timetable_data_path);
    m_school = read_time_table_school();
    // Days or periods that are blank, not a number or 0 are no school record.
    if (m_school && (m_school->days < 1 || m_school->periods < 1))
        m_school.reset();
    if (!m_school) {
        close_data_file(keys::RSTR_SKL.file_number);
        message_box(in_language(QStringLiteral("GEEN DAGROOSTERS OPGESTEL NIE !!\r\r"
                                               "SIEN SKOOLBESONDERHEDE - DAE/PERIODES ..."),
                                QStringLiteral("NO PERIOD INFORMATION FOUND !!\r\r"
                                               "SEE SCHOOL DETAILS - DAYS/PERIODS ...")),
                    dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    // The shape is set before the grids are prepared, since their size comes from days_per_cycle
    // and periods_per_day.
    set_time_table_shape(*m_school);
    prepare_staff_time_table_grids();
}

void sk625_prg::prepare_staff_time_table_grids()
{
    const int days = days_per_cycle;
    const int periods = periods_per_day;
    // Row 0 is for the period headings and column 0 for the day labels; the last row is for the
    // totals. With 5 days and 7 periods that makes 7 rows and 8 columns, with the totals in row 6.
    rstr_grid->setRowCount(days + 2);
    rstr_grid->setColumnCount(periods + 1);
    for (int p = 1; p <= periods; ++p)
        table_cell(rstr_grid, 0, p)->setText(in_language(QStringLiteral("Periode "), QStringLiteral("Period ")) +
                                          QString::number(p));
    buitengewone_periodes();
    for (int d = 1; d <= days; ++d)
        table_cell(rstr_grid, d, 0)->setText(in_language(QStringLiteral("DAG "), QStringLiteral("DAY ")) +
                                          QString::number(d));
    rstr_grid->setColumnWidth(0, twips_to_pixels_x(this, 550));
    for (int p = 1; p <= periods; ++p)
        rstr_grid->setColumnWidth(p, twips_to_pixels_x(this, 1040));
}

void sk625_prg::buitengewone_periodes()
{
    if (!m_school)
        return;
    for (const extraordinary_period& e : m_school->extraordinary) {
        // An entry for a day outside the cycle or for a period past the last one is passed over;
        // it can remain in the record after the school shortens its cycle or day.
        if (e.day < 1 || e.day > days_per_cycle || e.period > periods_per_day)
            continue;
        QTableWidgetItem* item = table_cell(rstr_grid, e.day, e.period);
        // Replaces whatever text the cell holds, which is why show_staff_time_table calls this
        // again after writing the member's own periods.
        item->setText(field_text(value(e.description)));
        item->setBackground(grey);
    }
}

// Builds the grid for shown_post_number. A post that is not in pos_lys, or whose record can't be
// read, leaves the day cells blank; in a print run that member's page is still printed from the
// blank grid.
void sk625_prg::show_staff_time_table()
{
    prepare_staff_time_table_grids();
    // Texts and colours are wiped before the lookup, so that nothing of the member shown before
    // remains if the method returns early.
    for (int r = 0; r < rstr_grid->rowCount(); ++r)
        for (int c = 0; c < rstr_grid->columnCount(); ++c) {
            QTableWidgetItem* item = table_cell(rstr_grid, r, c);
            item->setText(QString());
            item->setBackground(QBrush());
        }
    const int totals = days_per_cycle + 1;
    for (int p = 1; p <= periods_per_day; ++p) {
        // A period in which the member has nothing keeps these blanks as its total and does not
        // show a 0.
        table_cell(rstr_grid, totals, p)->setText(QString(time_table_cell_width, u' '));
        table_cell(rstr_grid, totals, p)->setBackground(grey);
    }
    const QList<QListWidgetItem*> found = pos_lys->findItems(shown_post_number, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    post_time_table_record_number = found.first()->data(Qt::UserRole).toInt();
    auto& posts = keys::RSTR_POS;
    if (!posts.read(post_time_table_record_number))
        return;
    const post_time_table_record record = posts.record;
    for (int d = 1; d <= days_per_cycle; ++d)
        for (int p = 1; p <= periods_per_day; ++p) {
            const QString text = time_table_cell(record, d, p);
            table_cell(rstr_grid, d, p)->setText(text);
            if (text.isEmpty())
                continue;
            QTableWidgetItem* total = table_cell(rstr_grid, totals, p);
            // The running count lives in the cell's own text: a "2" is read back and written as
            // "3". The addition is done in qint64 so that it can't overflow an int.
            total->setText(QString::number(qint64{truncate_to<int>(leading_number(total->text().trimmed()))} + 1));
        }
    // Comes last so that the school's description covers the member's text in the same cell. The
    // totals were counted from the record, so a period hidden in this way still counts, while the
    // description itself doesn't.
    buitengewone_periodes();
    rstr_grid->show();
}

bool sk625_prg::find_preselected_staff_row()
{
    const QString wanted = trim_blanks(selected_staff_post_number);
    for (int r = 0; r < prs_grid->rowCount(); ++r)
        if (trim_blanks(staff_text(r, post_column)) == wanted) {
            // The comparison ignores surrounding blanks, but the stored text is kept as it stands
            // for the exact lookup in pos_lys.
            shown_post_number = staff_text(r, post_column);
            return true;
        }
    return false;
}

// Takes the first row whose post number contains the text anywhere: "2" stops at post 12 if that
// comes before post 20. An empty text matches the first row. Without a match the current cell
// stays where it is.
void sk625_prg::find_staff_by_post_number(int box)
{
    const QString wanted = prs_data[static_cast<std::size_t>(box)]->text();
    for (int r = 0; r < prs_grid->rowCount(); ++r)
        if (staff_text(r, post_column).contains(wanted)) {
            // Scrolls to five rows before the match but not below 0: row 12 gives 7 and row 3
            // gives 0.
            prs_grid->verticalScrollBar()->setValue(std::max(r - 5, 0));
            prs_grid->setCurrentCell(r, post_column);
            return;
        }
}

void sk625_prg::show_active_box()
{
    van_tot_ind[1]->setVisible(m_active_box == 1);
    van_tot_ind[2]->setVisible(m_active_box == 2);
}

void sk625_prg::set_box(int box, int row)
{
    // currentRow is -1 when no cell is current; the box then keeps what it had.
    if (row < 0 || row >= prs_grid->rowCount())
        return;
    prs_data[static_cast<std::size_t>(box)]->setText(staff_text(row, surname_column));
    // The place is counted from 1, so row 4 shows as 5; the grid's focus handling in eventFilter
    // takes the 1 off again. The record number stored next is what the print run goes by.
    prs_data[static_cast<std::size_t>(box) + 2]->setText(QString::number(row + 1));
    m_box_records[static_cast<std::size_t>(box)] = staff_text(row, record_column).toInt();
}

void sk625_prg::prs_grid_RowColChange()
{
    // The remembered row may no longer exist once the list has been emptied, hence the check
    // against the row count. The whole old row is whitened, though just one cell of the new row is
    // coloured.
    if (m_current_row >= 0 && m_current_row < prs_grid->rowCount())
        for (int c = 0; c < prs_grid->columnCount(); ++c)
            table_cell(prs_grid, m_current_row, c)->setBackground(Qt::white);
    m_current_row = prs_grid->currentRow();
    if (QTableWidgetItem* item = prs_grid->currentItem())
        item->setBackground(light_yellow);
    set_box(m_active_box, m_current_row);
}

void sk625_prg::prs_grid_Click()
{
    // A click on the cell that is already current raises no change signal, so the box is filled
    // here. This lets the same member be chosen for both boxes.
    set_box(m_active_box, prs_grid->currentRow());
}

void sk625_prg::prs_data_GotFocus(int box)
{
    // Entering the second box starts it off with the member of the first, so the run is that one
    // member until another end is chosen.
    if (box == 2) {
        prs_data[2]->setText(prs_data[1]->text());
        prs_data[4]->setText(prs_data[3]->text());
        m_box_records[2] = m_box_records[1];
    }
    m_active_box = box;
    show_active_box();
}

void sk625_prg::prs_data_KeyEnter(int box)
{
    QLineEdit* edit = prs_data[static_cast<std::size_t>(box)];
    edit->setText(to_upper_text(edit->text()));
    find_staff_by_post_number(box);
    // Needed even after a successful search, because finding the row that is already current
    // raises no signal. If nothing matched, the typed text gives way to the surname in the current
    // row.
    set_box(m_active_box, prs_grid->currentRow());
    m_active_box = 3 - m_active_box;
    show_active_box();
    // Moving the focus runs prs_data_LostFocus for the old box and then prs_data_GotFocus for the
    // new one, so going on to box 2 also copies box 1 into it.
    prs_data[static_cast<std::size_t>(m_active_box)]->setFocus();
}

// Lets a post number typed without Enter take effect. When Tab leaves a box, this runs before the
// next field gets the focus, so the box is still active when the search moves the current cell and
// thereby fills it.
void sk625_prg::prs_data_LostFocus(int box)
{
    QLineEdit* edit = prs_data[static_cast<std::size_t>(box)];
    edit->setText(to_upper_text(edit->text()));
    find_staff_by_post_number(box);
}

void sk625_prg::print_staff_time_tables()
{
    if (prs_grid->rowCount() == 0)
        return;
    prs_grid->show();
    sort_staff_list(od_opsie[1]->isChecked() ? post_column : surname_column);
    rstr_grid->show();
    // The job's own heading (the window's title), not the one a job cancelled before it left.
    report_heading = in_language(QStringLiteral("PERSONEEL ROOSTERS"), QStringLiteral("STAFF TIME TABLES"));
    if (!choose_printer())
        return;
    repaint();
    // The boxes name members, not places: after a change of order the run goes between the
    // members the boxes show, at their new places.
    const int from = row_of_record(m_box_records[1]);
    const int to = row_of_record(m_box_records[2]);
    // The first page names its member alone: a document of several is named for the job.
    if (to > from)
        name_print_job(report_heading);
    // A from of -1 means that the first box names no listed member, and nothing is printed. The
    // page break comes before each member but the first: rows 3 to 5 give two breaks here.
    for (int row = from; from >= 0 && row <= to; ++row) {
        if (row > from)
            current_printer().new_page();
        m_print_caption = staff_text(row, post_column) + u':' + staff_text(row, surname_column);
        rostr_info->setText(m_print_caption);
        // Must come before show_staff_time_table, which reads it, and the grid must be built
        // before print_time_table, which copies its cells.
        shown_post_number = staff_text(row, post_column);
        show_staff_time_table();
        print_time_table();
    }
    end_report(false);
    rstr_grid->hide();
    prs_grid->show();
}

void sk625_prg::print_time_table()
{
    // The page gets its cells through this callback, straight from the grid, so an extraordinary
    // period prints with the school's description in place of the member's own text.
    print_personal_time_table(m_print_caption, m_school.value_or(time_table_school{}), [this](int d, int p) {
        const QTableWidgetItem* item = rstr_grid->item(d, p);
        return item ? item->text() : QString();
    }, druk_grid);
}

void sk625_prg::sk625_exit_Click()
{
    Timer1->stop();
    close();
}

void sk625_prg::reject()
{
    sk625_exit_Click();
}

void sk625_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

void sk625_prg::keyPressEvent(QKeyEvent* event)
{
    reset_idle_clock();
    QDialog::keyPressEvent(event);
}

bool sk625_prg::eventFilter(QObject* watched, QEvent* event)
{
    // The filters are installed in the constructor before Timer1 is made. Events that arrive until
    // then are passed on, because the handlers below use widgets that may not have been built yet.
    if (!Timer1)
        return QDialog::eventFilter(watched, event);
    // 0 stands for a widget that is neither of the two text boxes.
    const int box = watched == prs_data[1] ? 1 : (watched == prs_data[2] ? 2 : 0);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box) {
                prs_data_KeyEnter(box);
                // Returning true keeps Enter from the dialog, which could otherwise press its
                // default button.
                return true;
            }
            if (watched == prs_grid) {
                m_active_box = 3 - m_active_box;
                show_active_box();
                return true;
            }
        }
    } else if (type == QEvent::FocusIn) {
        if (box)
            prs_data_GotFocus(box);
        else if (watched == prs_grid) {
            // Brings the list to the member in the active box: place "5" gives row 4, while a
            // place of 0 gives -1 and moves nothing.
            const int row =
                std::max(truncate_to<int>(leading_number(prs_data[static_cast<std::size_t>(m_active_box) + 2]->text())), 0) - 1;
            if (row >= 0 && row < prs_grid->rowCount())
                prs_grid->setCurrentCell(row, post_column);
        }
    } else if (type == QEvent::FocusOut && box) {
        prs_data_LostFocus(box);
    }
    // Focus events are passed on after their handling, so the widgets still carry out their own
    // focus work.
    return QDialog::eventFilter(watched, event);
}

} // namespace tavro
