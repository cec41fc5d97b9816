/*
 * Shows one staff member's time table as a grid of days by periods, where a click marks a free
 * period, a right press frees a taken one, and each change is saved at once. Form_Load sizes the
 * grid from the school's details, lists the posts and shows the current one. m_read keeps the
 * record's bytes as last read or stored; a save compares the grid with them and writes only the
 * cells that differ. Extraordinary periods of the school are laid over the member's own cells and
 * kept apart in m_shown_extraordinary, so that their descriptions are not written into the record.
 */
#include "ruvavo/timetables/sk622_prg.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/timetable_files.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/tool_pictures.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/text_codec.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/timetables/post_time_table.h"
#include "ruvavo/timetables/staff_time_table_print.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace tavro {

namespace {

// Marks a cell that holds a period of the staff member.
const QColor taken_colour(255, 224, 192);
const QColor grey_colour(192, 192, 192);
// Shows that a period was freed in this window; the colour is not stored, and reloading after a
// failed save clears it.
const QColor freed_colour(255, 255, 0);
const QColor band_colour(192, 192, 255);
// Spaces to the width of a stored cell. They trim to an empty text, which the tests in this window
// take as free.
const QString blank_cell(time_table_cell_width, u' ');

} // namespace

// Builds the controls and sets the captions; the grid has no rows or columns until
// load_post_time_table_grid shapes it from the school's details.
sk622_prg::sk622_prg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk622_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ROSTR"));
    setFixedSize(twips_to_size(this, 12390, 7920));
    set_back_colour(this, palette().color(QPalette::Dark));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("kop_raam"));
    band->setGeometry(rect(0, 0, 12375, 1095));
    set_back_colour(band, band_colour);
    ops_ops1 = make_label(band, QStringLiteral("ops_ops1"), point_font(QStringLiteral("MS Sans Serif"), 9.75, true),
                          Qt::black, Qt::AlignCenter);
    ops_ops1->setGeometry(rect(120, 60, 9600, 300));
    rostr_ops = make_label(band, QStringLiteral("rostr_ops"), point_font(QStringLiteral("MS Sans Serif"), 12, true),
                           Qt::blue, Qt::AlignCenter);
    rostr_ops->setGeometry(rect(120, 360, 9600, 360));
    rostr_info = make_label(band, QStringLiteral("rostr_info"), point_font(QStringLiteral("Arial"), 9),
                            QColor(128, 0, 0), Qt::AlignCenter);
    rostr_info->setGeometry(rect(120, 760, 9600, 270));
    const date_panel panel = make_date_panel(band, QStringLiteral("datum_raam"), 10320);
    ops_datum = panel.ops_datum;
    ops_tyd = panel.ops_tyd;
    prg_version = panel.prg_version;

    af_periodes = make_label(this, QStringLiteral("af_periodes"), point_font(QStringLiteral("Arial"), 36, true),
                             Qt::white);
    af_periodes->setGeometry(rect(120, 1200, 3000, 900));

    rstr_grid = new QTableWidget(this);
    rstr_grid->setObjectName(QStringLiteral("rstr_grid"));
    rstr_grid->setGeometry(rect(120, 2400, 12135, 3495));
    rstr_grid->horizontalHeader()->hide();
    rstr_grid->verticalHeader()->hide();
    rstr_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rstr_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont grid_font = rstr_grid->font();
    grid_font.setPointSizeF(7);
    rstr_grid->setFont(grid_font);

    auto* bottom_band = new QFrame(this);
    bottom_band->setObjectName(QStringLiteral("knop_raam"));
    bottom_band->setGeometry(rect(0, 7305, 12375, 615));
    set_back_colour(bottom_band, band_colour);
    task_options[1] = make_picture_button(bottom_band, QStringLiteral("task_options_1"), QStyle::SP_TrashIcon,
                                          rect(120, 60, 495, 495), 24);
    set_array_element(task_options[1], QStringLiteral("task_options"), 1);
    task_options[3] = make_picture_button(bottom_band, QStringLiteral("task_options_3"),
                                          QStyle::SP_FileDialogDetailedView, rect(720, 60, 495, 495), 24);
    set_array_element(task_options[3], QStringLiteral("task_options"), 3);
    // Replaces the standard icon given when the button was made.
    task_options[3]->setIcon(tool_icon(tool_picture::print));
    swap_periods = make_picture_button(bottom_band, QStringLiteral("swap_periods"), QStyle::SP_BrowserReload,
                                       rect(5940, 60, 495, 495), 24);
    rostr_exit = make_picture_button(bottom_band, QStringLiteral("rostr_exit"), QStyle::SP_DialogCloseButton,
                                     rect(11760, 60, 495, 495), 24);

    m_mark_picture = marked_period_picture();
    af_periode = new QLabel(this);
    af_periode->setObjectName(QStringLiteral("af_periode"));
    af_periode->setPixmap(QPixmap::fromImage(m_mark_picture));
    af_periode->hide();
    // Although hidden, this list is what show_current_post searches. Row i here and row i in
    // pos_name belong to the same post, so the two must be filled and cleared together.
    pos_lys = new QListWidget(this);
    pos_lys->setObjectName(QStringLiteral("pos_lys"));
    pos_lys->setGeometry(rect(120, 1200, 1500, 1000));
    pos_lys->installEventFilter(this);
    pos_lys->hide();
    pos_name = new QListWidget(this);
    pos_name->setObjectName(QStringLiteral("pos_name"));
    pos_name->hide();
    data_ok = new QPushButton(QStringLiteral("OK"), this);
    data_ok->setObjectName(QStringLiteral("data_ok"));
    data_ok->setGeometry(rect(1680, 1200, 600, 375));
    data_ok->setAutoDefault(false);
    // Appears when pos_lys gets the focus, through eventFilter, and is hidden again by
    // data_ok_Click.
    data_ok->hide();

    Timer1 = make_clock_timer(this);

    set_captions(ui_language_afrikaans);

    act_on_entry(rstr_grid, [this](const QModelIndex& cell) { rstr_grid_Click(cell.row(), cell.column()); });
    act_on_right_press_at(rstr_grid, [this](const QPoint& at) { rstr_grid_MouseDown(Qt::RightButton, at); });
    connect(task_options[1], &QPushButton::clicked, this, [this] { task_options_Click(1); });
    connect(task_options[3], &QPushButton::clicked, this, [this] { task_options_Click(3); });
    // The period swapping belongs to the time-table product.
    connect(swap_periods, &QPushButton::clicked, this, [] {});
    connect(rostr_exit, &QPushButton::clicked, this, &sk622_prg::rostr_exit_Click);
    connect(data_ok, &QPushButton::clicked, this, &sk622_prg::data_ok_Click);
    connect(Timer1, &QTimer::timeout, this, &sk622_prg::Timer1_Timer);
}

void sk622_prg::set_captions(bool afrikaans)
{
    rostr_ops->setText(afrikaans ? QStringLiteral("PERSONEEL ROOSTER") : QStringLiteral("STAFF TIME TABLE"));
    rostr_info->setText(afrikaans ? QStringLiteral("ONDERHOUD") : QStringLiteral("MAINTENANCE"));
    task_options[1]->setToolTip(afrikaans ? QStringLiteral(" UITVEE : Begin 'n nuwe rooster ")
                                          : QStringLiteral(" DELETE : Start a new time-table "));
    task_options[3]->setToolTip(afrikaans ? QStringLiteral(" DRUK : Druk 'n Rooster ")
                                          : QStringLiteral(" PRINT : Print a Time-table "));
    swap_periods->setToolTip(afrikaans
                                 ? QStringLiteral(" SKUIF PERIODES : Ruil periodes in 'n personeelrooster om ")
                                 : QStringLiteral(" MOVE PERIODS : Swap periods in a staff time table "));
    rostr_exit->setToolTip(QStringLiteral("EXIT"));
}

// Returns false when the school has no period details; the caller must then not run the dialog.
// The grid and the list of posts must both be ready before show_current_post uses them.
bool sk622_prg::Form_Load()
{
    centre_form(this);
    open_timetable_files(QStringLiteral("RSTR_SKL"), timetable_data_path);
    open_timetable_files(QStringLiteral("RSTR_POS"), timetable_data_path);
    ops_datum->setText(display_date(serial_of_date(today())));
    // Puts the time in its label without waiting for the first tick.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    decorate_form(this);
    if (!load_post_time_table_grid())
        return false;
    list_time_table_posts();
    // When the window is opened from the staff browser, the person selected there replaces the
    // current post.
    if (post_from_staff_browser)
        current_post_number = selected_staff_post_number;
    show_current_post();
    Timer1->start();
    return true;
}

// Reads the school's days and periods and builds an empty grid from them. Without those details it
// tells the user, closes the window and returns false.
bool sk622_prg::load_post_time_table_grid()
{
    open_timetable_files(QStringLiteral("RSTR_SKL"), timetable_data_path);
    const std::optional<time_table_school> school = read_time_table_school();
    if (!school) {
        close_data_file(keys::RSTR_SKL.file_number);
        message_box(in_language(QStringLiteral("GEEN DAGROOSTERS OPGESTEL NIE !!\r\r"
                                               "SIEN SKOOLBESONDERHEDE - DAE/PERIODES ..."),
                                QStringLiteral("NO PERIOD INFORMATION FOUND !!\r\r"
                                               "SEE SCHOOL DETAILS - DAYS/PERIODS ...")),
                    dialog_buttons::ok, dialog_icon::critical);
        Timer1->stop();
        done(QDialog::Rejected);
        return false;
    }
    // Kept for later: the extraordinary periods and the printing both use it.
    m_school = *school;
    set_time_table_shape(m_school);
    const int days = days_per_cycle;
    const int periods = periods_per_day;

    rstr_grid->clear();
    // One heading row, a row for each day and a totals row. With 5 days and 8 periods the grid is
    // 7 rows by 9 columns, and the totals are in row 6.
    rstr_grid->setRowCount(days + 2);
    rstr_grid->setColumnCount(periods + 1);
    const QColor heading = palette().color(QPalette::Button);
    for (int r = 0; r < days + 2; ++r) {
        for (int c = 0; c < periods + 1; ++c) {
            // Every cell needs an item of its own, because set_cell and set_cell_colour skip a
            // cell without one. The table owns the items once they are set.
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setBackground(heading);
                item->setTextAlignment(Qt::AlignCenter);
            }
            rstr_grid->setItem(r, c, item);
        }
    }
    for (int p = 1; p <= periods; ++p)
        set_cell(0, p, in_language(QStringLiteral("Periode "), QStringLiteral("Period ")) + QString::number(p));
    for (int d = 1; d <= days; ++d)
        set_cell(d, 0, in_language(QStringLiteral("DAG "), QStringLiteral("DAY ")) + QString::number(d));
    // Must come before fit_columns, which takes the present width of column 0 as its minimum.
    rstr_grid->setColumnWidth(0, twips_to_pixels_x(this, 550));
    rstr_grid->hide();
    fit_columns();
    rstr_grid->show();
    return true;
}

void sk622_prg::fit_columns()
{
    // Each column as wide as the widest line of its texts and 60 twips on either side; column 0
    // keeps at least its 550 twips.
    const QFontMetrics metrics(rstr_grid->font());
    const int margin = twips_to_pixels_x(this, 60);
    for (int c = 0; c < rstr_grid->columnCount(); ++c) {
        // Both margins are taken off here and added again below, so column 0 comes out at least as
        // wide as it was and does not shrink on later calls.
        int widest = c == 0 ? rstr_grid->columnWidth(0) - 2 * margin : 0;
        for (int r = 0; r < rstr_grid->rowCount(); ++r)
            for (const QString& line : cell_text(r, c).split(u'\n'))
                widest = std::max(widest, metrics.horizontalAdvance(line));
        rstr_grid->setColumnWidth(c, widest + 2 * margin);
    }
}

void sk622_prg::list_time_table_posts()
{
    pos_lys->clear();
    pos_name->clear();
    for (const post_time_table_entry& e : list_post_time_tables()) {
        auto* item = new QListWidgetItem(e.post_number);
        // The record number travels with the post number, so that show_current_post can find the
        // record without reading the list again.
        item->setData(Qt::UserRole, e.record_number);
        pos_lys->addItem(item);
        pos_name->addItem(e.name);
    }
}

// Looks up current_post_number and loads its time table. When no post matches, the grid stays as
// it is and m_post_shown is not set, and marking, freeing and saving all depend on that flag.
void sk622_prg::show_current_post()
{
    QString wanted = current_post_number;
    // Blanks are taken out of the wanted number only, and capitals make no difference: P 12 finds
    // a post listed as p12.
    wanted.remove(u' ');
    for (int i = 0; i < pos_lys->count(); ++i) {
        if (pos_lys->item(i)->text().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        post_time_table_record_number = pos_lys->item(i)->data(Qt::UserRole).toInt();
        rostr_info->setText(trim_blanks(current_post_number) + QStringLiteral(" : ") + pos_name->item(i)->text());
        af_periodes->setText(QString::number(post_time_table_record_number));
        m_post_shown = true;
        // The marks of each post shown are numbered from 1 again.
        m_mark_counter = 0;
        show_post_time_table();
        return;
    }
}

// Reads the current record from the file into the grid and counts the taken periods of each column
// into the totals row.
void sk622_prg::show_post_time_table()
{
    const int days = days_per_cycle;
    const int periods = periods_per_day;
    const int totals = days + 1;
    for (int p = 1; p <= periods; ++p) {
        // The totals are counted up in the cells themselves, so the old figures must go first or a
        // second load would add to them.
        set_cell(totals, p, blank_cell);
        set_cell_colour(totals, p, grey_colour);
    }
    auto& file = keys::RSTR_POS;
    // A failed read leaves m_read alone. If nothing was read before, it is empty, and
    // save_post_time_table then refuses to write.
    if (!file.read(post_time_table_record_number))
        return;
    const post_time_table_record record = file.record;
    // Takes a copy of the raw bytes, because the file's buffer is shared and later saves need the
    // record exactly as it was read here.
    m_read = QByteArray(file.buffer().data(), file.record_length());
    for (int d = 1; d <= days; ++d) {
        for (int p = 1; p <= periods; ++p) {
            const QString text = time_table_cell(record, d, p);
            set_cell(d, p, text);
            if (trim_blanks(text).isEmpty())
                continue;
            set_cell_colour(d, p, taken_colour);
            // The count goes through the cell's text: a column with three taken days passes
            // through 1 and 2 and ends at 3.
            const qint64 total = truncate_to<int>(leading_number(cell_text(totals, p)));
            set_cell(totals, p, QString::number(total + 1));
        }
    }
    // Comes after the counting, so the school's descriptions do not count as periods of the
    // member, and after the cells are filled, since it takes the member's own text from them.
    buitengewone_periodes();
    fit_columns();
    rstr_grid->resizeRowsToContents();
    rstr_grid->viewport()->update();
}

QString sk622_prg::extraordinary_cell::shown() const
{
    const QString member = trim_blanks(own);
    // An own text of ENG under the description HALL gives two lines, ENG above HALL; without an
    // own text the description stands alone.
    return member.isEmpty() ? period.description : member + u'\n' + trim_blanks(period.description);
}

// The pointer leads into m_shown_extraordinary and is valid only until buitengewone_periodes fills
// that vector again. Null means an ordinary cell.
sk622_prg::extraordinary_cell* sk622_prg::extraordinary_at(int day, int period)
{
    for (extraordinary_cell& cell : m_shown_extraordinary)
        if (cell.period.day == day && cell.period.period == period)
            return &cell;
    return nullptr;
}

void sk622_prg::buitengewone_periodes()
{
    m_shown_extraordinary.clear();
    for (const extraordinary_period& e : m_school.extraordinary) {
        if (e.day < 1 || e.day > days_per_cycle || e.period > periods_per_day)
            continue;
        // The member's own text is picked up before the next line overwrites it in the grid; after
        // that it is kept only here and in m_read.
        const extraordinary_cell cell{e, cell_text(e.day, e.period)};
        set_cell(e.day, e.period, cell.shown());
        // A period of the member's own keeps its colour: the grey would say the period is free.
        if (trim_blanks(cell.own).isEmpty())
            set_cell_colour(e.day, e.period, grey_colour);
        m_shown_extraordinary.push_back(cell);
    }
}

void sk622_prg::rstr_grid_Click(int row, int column)
{
    if (row < 1 || row > days_per_cycle || column < 1 || column > periods_per_day || !m_post_shown)
        return;
    // A cell with any text is left alone, and that includes a free period covered by an
    // extraordinary description.
    if (!trim_blanks(cell_text(row, column)).isEmpty())
        return;
    // count_marked_period works on the current cell, so it must be set before that call.
    rstr_grid->setCurrentCell(row, column);
    ++m_mark_counter;
    set_cell(row, column, marked_cell_text(m_mark_counter));
    count_marked_period();
    // Saved at once, so a mark does not wait for the window to be closed.
    save_post_time_table();
}

// Colours the current cell as taken and adds one to its column's total; the caller sets the
// current cell and its text first.
void sk622_prg::count_marked_period()
{
    const int row = rstr_grid->currentRow();
    const int column = rstr_grid->currentColumn();
    set_cell_colour(row, column, taken_colour);
    const int totals = days_per_cycle + 1;
    const qint64 total = truncate_to<int>(leading_number(cell_text(totals, column)));
    set_cell(totals, column, QString::number(total + 1));
    rstr_grid->viewport()->update();
}

// Frees a taken period after a question whose default answer is No. Headings, free cells and
// presses outside the grid do nothing.
void sk622_prg::rstr_grid_MouseDown(Qt::MouseButton button, const QPoint& at)
{
    if (button != Qt::RightButton)
        return;
    // The totals row is no day: a press there frees nothing.
    const int row = rstr_grid->rowAt(at.y());
    const int column = rstr_grid->columnAt(at.x());
    if (row < 1 || row > days_per_cycle || column < 1 || column > periods_per_day || !m_post_shown)
        return;
    rstr_grid->setCurrentCell(row, column);
    extraordinary_cell* extraordinary = extraordinary_at(row, column);
    // Under an extraordinary period only the member's own period can be freed.
    if (trim_blanks(cell_text(row, column)).isEmpty() || (extraordinary && trim_blanks(extraordinary->own).isEmpty()))
        return;
    const QString day = QString::number(row);
    const QString period = QString::number(column);
    const dialog_answer answer = message_box(
        in_language(QStringLiteral("WIL U DEFNITIEF DAG ") + day + QStringLiteral(", PERIODE ") + period +
                        QStringLiteral(" VRYSTEL ?"),
                    QStringLiteral("DO YOU REALLY WISH TO FREE DAY ") + day + QStringLiteral(", PERIOD ") + period +
                        QStringLiteral(" ?")),
        dialog_buttons::yes_no, dialog_icon::exclamation, dialog_answer::no);
    if (answer != dialog_answer::yes)
        return;
    if (extraordinary) {
        extraordinary->own.clear();
        // Tells wanted_cell to write an empty period. Without it the cell, which now shows only
        // the description, would be taken as unchanged and the old period would stay on file.
        extraordinary->freed = true;
        set_cell(row, column, extraordinary->shown());
        set_cell_colour(row, column, grey_colour);
    } else {
        set_cell(row, column, QString());
        set_cell_colour(row, column, freed_colour);
    }
    save_post_time_table();
}

void sk622_prg::task_options_Click(int index)
{
    if (index == 1) {
        if (ask_are_you_sure() == 1) {
            const dialog_answer all = message_box(
                in_language(QStringLiteral("VAKPERIODES OOK ?"), QStringLiteral("SUBJECT PERIODS ALSO ?")),
                dialog_buttons::yes_no, dialog_icon::none, dialog_answer::no);
            clear_time_table_cells(all == dialog_answer::yes);
        }
        // Reached after a No as well; with the grid unchanged there is nothing that differs from
        // m_read to write.
        save_post_time_table();
    } else if (index == 3) {
        start_time_table_print();
    }
}

void sk622_prg::clear_time_table_cells(bool all)
{
    // Runs one row past the days, so that with all set the totals are blanked too: rows 1 to 6 for
    // a cycle of 5 days.
    for (int r = 1; r <= days_per_cycle + 1; ++r)
        for (int c = 1; c <= periods_per_day; ++c)
            if (all || is_marked_cell(cell_text(r, c)))
                set_cell(r, c, blank_cell);
}

// The text a cell is to hold on file. A cell that still shows an extraordinary period keeps
// what the record holds there: the description is the school's, not the staff member's; one
// whose own period was freed is written empty.
std::optional<QString> sk622_prg::wanted_cell(int day, int period) const
{
    const QString text = cell_text(day, period);
    for (const extraordinary_cell& e : m_shown_extraordinary)
        if (e.period.day == day && e.period.period == period && text == e.shown())
            return e.freed ? std::optional<QString>(QString()) : std::nullopt;
    // An ordinary cell, or an extraordinary one whose text has been replaced in the grid, goes to
    // file as it stands.
    return text;
}

QByteArray sk622_prg::read_cell(int day, int period) const
{
    // The cells lie one after the other from byte 35 of the record: index 0 starts at 35 and index
    // 2 two cell widths later. show_stored_cells uses the same sum, so both must change together.
    return m_read.mid(35 + time_table_cell_width * time_table_cell_index(day, period), time_table_cell_width);
}

// Only the cells this window changed are written, over the record as it is stored then: a
// period another workstation marked or freed meanwhile keeps its change, and shows here.
void sk622_prg::save_post_time_table()
{
    if (!m_post_shown)
        return;
    rstr_grid->viewport()->update();
    // Without the record as it was read, no cell can be told changed.
    if (m_read.size() != keys::RSTR_POS.record_length()) {
        show_failed_save();
        return;
    }
    // The record has room for a fixed number of days and periods, so a larger grid is compared
    // only as far as the record reaches.
    const int days = std::min(days_per_cycle, max_time_table_days);
    const int periods = std::min(periods_per_day, max_time_table_periods);
    progress_scope progress(days);
    std::vector<time_table_cell_change> changes;
    for (int d = 1; d <= days; ++d) {
        progress_step();
        for (int p = 1; p <= periods; ++p) {
            const std::optional<QString> wanted = wanted_cell(d, p);
            if (!wanted)
                continue;
            // Brings the grid's text to the form it has on file, so that the comparison below is
            // byte for byte.
            fixed_text<time_table_cell_width> cell;
            cell.set(*wanted);
            const QByteArray known = read_cell(d, p);
            if (known != QByteArray(cell.bytes.data(), time_table_cell_width))
                changes.push_back({d, p, known, *wanted});
        }
    }
    // Yes to the question stores this window's periods over the ones shown in it; one changed
    // once more while it was open is asked about again.
    while (!changes.empty()) {
        const time_table_write write = write_time_table_cells(post_time_table_record_number, m_read, changes);
        if (!write.written) {
            show_failed_save();
            return;
        }
        // Later saves and reloads go by the record number the write gives back.
        post_time_table_record_number = write.record_number;
        // Comes before the question, because it makes the stored bytes the new m_read that a
        // second write is compared with.
        show_stored_cells(write.stored, changes);
        if (write.changed_elsewhere.empty() || !ask_to_replace_periods(write.changed_elsewhere))
            return;
        // Only the periods in dispute go round again. If one of three changed cells was altered
        // elsewhere, the second write carries that one alone.
        changes = write.changed_elsewhere;
    }
}

// Tells the user that the save failed where this has not been done yet, then loads the grid from
// the file again.
void sk622_prg::show_failed_save()
{
    // A failed write was said by the write layer, with its reason; a record that could not
    // be read is said here.
    if (last_write_error() == 0) {
        const QString path = open_file_path(keys::RSTR_POS.file_number);
        message_box(in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                                QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN!")),
                    dialog_buttons::ok, dialog_icon::critical);
    }
    // The grid shows what the file holds, not the change that was not stored.
    for (int d = 1; d <= days_per_cycle; ++d)
        for (int p = 1; p <= periods_per_day; ++p)
            if (QTableWidgetItem* item = rstr_grid->item(d, p))
                item->setBackground(QBrush());
    show_post_time_table();
}

// After a save the grid shows what the record holds: the cells another workstation changed
// take its text, as the window would have read them (a period newly taken counts in its
// total).
void sk622_prg::show_stored_cells(const QByteArray& stored, const std::vector<time_table_cell_change>& asked)
{
    // Keeps the old bytes, because m_read is replaced on the next line and the two are compared
    // below.
    const QByteArray before = m_read;
    m_read = stored;
    const int days = std::min(days_per_cycle, max_time_table_days);
    const int periods = std::min(periods_per_day, max_time_table_periods);
    for (int d = 1; d <= days; ++d) {
        for (int p = 1; p <= periods; ++p) {
            const qsizetype at = 35 + time_table_cell_width * time_table_cell_index(d, p);
            if (before.mid(at, time_table_cell_width) == stored.mid(at, time_table_cell_width))
                continue;
            // A cell of the save holds the user's text, or is asked about.
            const bool ours = std::any_of(asked.begin(), asked.end(), [&](const time_table_cell_change& c) {
                return c.day == d && c.period == p;
            });
            if (!ours)
                show_stored_cell(d, p, field_text(value(decode_1252(stored.mid(at, time_table_cell_width)))));
        }
    }
    rstr_grid->viewport()->update();
}

// Puts the stored text of one period in the grid with the colour that goes with it, keeping an
// extraordinary description on top where there is one.
void sk622_prg::show_stored_cell(int day, int period, const QString& text)
{
    // Has to be read before the text is replaced, since it decides whether the total goes up.
    const bool was_free = trim_blanks(cell_text(day, period)).isEmpty();
    if (extraordinary_cell* e = extraordinary_at(day, period)) {
        e->own = text;
        // The cell agrees with the file again, so wanted_cell goes back to leaving the stored
        // period alone.
        e->freed = false;
        set_cell(day, period, e->shown());
        set_cell_colour(day, period, trim_blanks(text).isEmpty() ? grey_colour : taken_colour);
        return;
    }
    set_cell(day, period, text);
    if (trim_blanks(text).isEmpty()) {
        if (QTableWidgetItem* item = rstr_grid->item(day, period))
            item->setBackground(QBrush());
        return;
    }
    set_cell_colour(day, period, taken_colour);
    // Only a period that goes from free to taken is counted: a total of 4 becomes 5, but one text
    // replacing another leaves it at 4.
    if (was_free) {
        const int totals = days_per_cycle + 1;
        const qint64 total = truncate_to<int>(leading_number(cell_text(totals, period)));
        set_cell(totals, period, QString::number(total + 1));
    }
}

// A period changed by this window and by another workstation: the user says which stands.
// No, the default, keeps the other workstation's period, which the grid then shows.
bool sk622_prg::ask_to_replace_periods(const std::vector<time_table_cell_change>& changed_elsewhere)
{
    QString periods;
    for (const time_table_cell_change& c : changed_elsewhere) {
        // For a period in dispute, known holds what the other workstation stored, not what this
        // window first read.
        const QString stored = field_text(value(decode_1252(c.known)));
        periods +=
            in_language(QStringLiteral("DAG "), QStringLiteral("DAY ")) + QString::number(c.day) +
            in_language(QStringLiteral(", PERIODE "), QStringLiteral(", PERIOD ")) +
            QString::number(c.period) + u'\t' +
            (trim_blanks(stored).isEmpty() ? in_language(QStringLiteral("(VRY)"), QStringLiteral("(FREE)"))
                                           : trim_blanks(stored)) +
            QStringLiteral("\r\n");
    }
    const bool replace = ask_yes_no_default_no(in_language(
        QStringLiteral("'N ANDER WERKSTASIE HET HIERDIE PERIODES VERANDER NADAT U HIERDIE ROOSTER OOPGEMAAK "
                       "HET. HULLE BEVAT NOU:\r\n\r\n") +
            periods + QStringLiteral("\r\nMOET U VERANDERINGE HULLE VERVANG?"),
        QStringLiteral("ANOTHER WORKSTATION CHANGED THESE PERIODS AFTER YOU OPENED THIS TIME-TABLE. THEY NOW "
                       "HOLD:\r\n\r\n") +
            periods + QStringLiteral("\r\nMUST YOUR CHANGES REPLACE THEM?")));
    if (!replace) {
        // m_read already holds the stored bytes, so once the grid shows them the next save finds
        // these cells unchanged and does not ask again.
        for (const time_table_cell_change& c : changed_elsewhere)
            show_stored_cell(c.day, c.period, field_text(value(decode_1252(c.known))));
        rstr_grid->viewport()->update();
    }
    return replace;
}

void sk622_prg::start_time_table_print()
{
    // Set before the choice so that a workbook is offered under the time-table's name.
    report_title = staff_time_table_title(current_post_number);
    report_heading = report_title;
    // Without a chosen printer nothing is printed; the title and heading set above remain.
    if (!choose_printer())
        return;
    // Its page shows the bare post number: a PDF of it is named for the time-table instead.
    name_print_job(report_heading);
    // Draws the window at once instead of waiting for the event loop, which does not run again
    // until the printing returns.
    repaint();
    print_time_table();
}

void sk622_prg::print_time_table()
{
    // The paper shows the school's description alone in a cell under an extraordinary period.
    tavro::print_time_table(current_post_number, m_school, [this](int d, int p) {
        const extraordinary_cell* e = extraordinary_at(d, p);
        // When the grid cell no longer shows the extraordinary period, its present text is printed
        // instead.
        return e && cell_text(d, p) == e->shown() ? e->period.description : cell_text(d, p);
    });
}

void sk622_prg::rostr_exit_Click()
{
    // The clock stops before the dialog ends, so no tick arrives while it is closing.
    Timer1->stop();
    done(QDialog::Accepted);
}

// Qt calls this for Esc and for closing the window, so both stop the clock and end as accepted,
// just like the exit button.
void sk622_prg::reject()
{
    rostr_exit_Click();
}

void sk622_prg::data_ok_Click()
{
    // The save must come first: after the clearing the grid is blank, and saving that would free
    // the member's periods on file.
    save_post_time_table();
    clear_time_table_cells(true);
    pos_lys->show();
    data_ok->hide();
}

void sk622_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

bool sk622_prg::eventFilter(QObject* watched, QEvent* event)
{
    // pos_lys gets its filter in the constructor before the timer is made, so early events are
    // passed straight on.
    if (!Timer1)
        return QDialog::eventFilter(watched, event);
    if (watched == pos_lys && event->type() == QEvent::FocusIn) {
        // The focus event is not held back; the list still handles it after the button appears.
        data_ok->show();
    }
    return QDialog::eventFilter(watched, event);
}

QString sk622_prg::cell_text(int row, int column) const
{
    const QTableWidgetItem* item = rstr_grid->item(row, column);
    // A place without an item, or outside the grid, reads as empty text, so callers need no check
    // of their own.
    return item ? item->text() : QString();
}

void sk622_prg::set_cell(int row, int column, const QString& text)
{
    // Text for a place without an item is dropped without a message.
    if (QTableWidgetItem* item = rstr_grid->item(row, column))
        item->setText(text);
}

void sk622_prg::set_cell_colour(int row, int column, const QColor& colour)
{
    if (QTableWidgetItem* item = rstr_grid->item(row, column))
        item->setBackground(colour);
}

// Runs the window modally and returns when it is closed. A failed load has already told the user
// why, so the dialog is then not run.
void open_staff_time_table(QWidget* owner)
{
    sk622_prg window(owner);
    if (window.Form_Load())
        window.exec();
}

void install_staff_time_table()
{
    // Gives the staff window a function to call, so it can open this time table through the
    // pointer.
    sk411_inlees::time_table = [](QWidget* owner) { open_staff_time_table(owner); };
}

} // namespace tavro
