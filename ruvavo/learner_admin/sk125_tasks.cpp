// The learner list window's task buttons and navigation, the family dialog it keeps loaded and
// the attendance view of the selected learner.

#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/windows/form_helpers.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/press_roads.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_admin/sk125_prg.h"
#include "ruvavo/learner_browser/graad_jaar.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace tavro {

namespace {

// Returns the item of a grid place and makes it on first use. The new item is enabled but neither
// selectable nor editable, and the grid owns it after setItem. The grid must already be sized to
// hold the row and column.
QTableWidgetItem* plain_cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* cell = grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, column, cell);
    }
    return cell;
}

void set_cell(QTableWidget* grid, int row, int column, const QString& text)
{
    plain_cell(grid, row, column)->setText(text);
}

// The palette's button colour, used here to shade heading cells and weekend days.
QColor fixed_cell_colour(const QWidget* grid)
{
    return grid->palette().color(QPalette::Button);
}

// Sunday = 1 to Saturday = 7.
int weekday_number(const QDate& day)
{
    // Qt counts Monday as 1 to Sunday as 7. Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2 and
    // Saturday 6 % 7 + 1 = 7.
    return day.dayOfWeek() % 7 + 1;
}

} // namespace

void sk125_prg::connect_tasks()
{
    // The lambda copies n, so that each button keeps its own number after the loop has moved on.
    for (int n : {1, 2, 4, 5, 6})
        connect(task_options[n], &QPushButton::clicked, this, [this, n] { task_options_Click(n); });
    for (int n = 0; n < 3; ++n) {
        // An option is set back after each use, so the same one can be chosen again.
        uitvee_keuse[n]->setAutoExclusive(false);
        // Follows clicked, which setChecked() does not emit. The reset at the end of
        // uitvee_keuse_Click therefore does not start the option again.
        connect(uitvee_keuse[n], &QRadioButton::clicked, this, [this, n] { uitvee_keuse_Click(n); });
    }
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk125_prg::nuwe_graad_klas_Click);
    // The right button shows the grade totals and is no click of the button.
    act_on_right_press(nuwe_graad_klas, [this] { show_grade_totals(); });
    connect(tv_ok, &QPushButton::clicked, this, &sk125_prg::tv_ok_Click);
    ppl_grid->header()->setSectionsClickable(true);
    act_on_heading(ppl_grid->header(), [this](int section) { ppl_grid_ColumnClick(section); });
    connect(skuif_leerders, &QPushButton::clicked, this, &sk125_prg::skuif_leerders_Click);
    connect(gaan_na_akademies, &QPushButton::clicked, this, &sk125_prg::gaan_na_akademies_Click);
    connect(afwesighede, &QPushButton::clicked, this, &sk125_prg::afwesighede_Click);
    connect(afwesig_grid, &QPushButton::clicked, this, &sk125_prg::afwesig_grid_Click);
    connect(afwesig_ok, &QPushButton::clicked, this, &sk125_prg::afwesig_ok_Click);
}

void sk125_prg::task_options_Click(int n)
{
    switch (n) {
    case 1: // the input and change window belongs to another product
        // A failed open closes all data files and this window, and the return keeps the list from
        // being loaded after that.
        if (!open_table_on_data_control(grade_year_path, ppl_dta, false)) {
            close_data_file(std::int16_t(close_all_files));
            unload();
            return;
        }
        load_grade_learner_list();
        task_options[1]->setFocus();
        break;
    case 2: {
        // The upkeep options take the list's place; hidden again, they give it back rather
        // than leave the window empty.
        const bool options = uitvee_raam->isHidden();
        // isHidden() tells whether the frame itself was hidden. Frame and list get opposite
        // visibility here, so each press of the button swaps them.
        uitvee_raam->setVisible(options);
        uitvee_raam->raise();
        ppl_grid->setVisible(!options);
        break;
    }
    case 4:
        search_list_view(ppl_grid);
        break;
    case 6: // the export window belongs to another product
        admin_titel->clear();
        break;
    default: // 5: the administrative reports belong to another product
        break;
    }
}

// Option 0 opens the ACTIVATE/DELETE grid, 1 searches for duplicates and the remaining one starts
// the range deletion. The frames are hidden first; the upkeep methods that return to the list show
// options_frame and keuse_raam again.
void sk125_prg::uitvee_keuse_Click(int n)
{
    options_frame->hide();
    keuse_raam->hide();
    uitvee_raam->hide();
    QRadioButton* option = uitvee_keuse[n];
    if (n == 0) {
        ppl_grid->hide();
        fill_activate_delete_grid();
        ppl_del_grid->show();
        del_grid_ok->show();
        // Column 3 lies before the ACTIVATE column, so ppl_del_grid_Click moves from this start to
        // column 5 and marks ACTIVATE for the first learner.
        if (ppl_del_grid->rowCount() > 0)
            ppl_del_grid->setCurrentCell(0, 3);
    } else if (n == 1) {
        remove_duplicate_learners();
    } else {
        start_range_deletion();
    }
    option->setChecked(false);
}

void sk125_prg::nuwe_graad_klas_Click()
{
    // The order counts: first the dialog this window keeps, then the table on ppl_dta, the data
    // files and the window itself. The grade selection comes last and gets null as its owner,
    // since this window has been unloaded by then.
    unload_family_dialog();
    for (const char* table : {"ppl_dta.dbf", "ppl_cmp.dbf"})
        if (file_exists(join_suite_path(grade_year_path, QLatin1String(table))))
            ppl_dta.close_database();
    close_data_file(std::int16_t(close_all_files));
    unload();
    graad_jaar::choose(nullptr);
}

void sk125_prg::show_grade_totals()
{
    totale_vertoon->show();
    totale_vertoon->raise();
}

void sk125_prg::tv_ok_Click()
{
    totale_vertoon->hide();
}

void sk125_prg::ppl_grid_ColumnClick(int column)
{
    // One direction serves all columns and turns before each sort. After an ascending sort on
    // column 0, a click on column 1 sorts that one descending.
    list_sort_order = list_sort_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ppl_grid->sortItems(column, list_sort_order);
}

void sk125_prg::skuif_leerders_Click()
{
    const int month = today().month();
    // January, February, November and December bring the warning; 3 to 10 do not. It only informs,
    // and the list is loaded again in both cases.
    if (month < 3 || month > 10)
        message_box(in_language(QStringLiteral("HIERDIE FUNKSIE IS BEDOEL OM ENKELE LEERDERS TE SKUIF!!!\r\n"
                                               "VIR 'N HELE GRAAD SIEN 'EINDE VAN DIE JAAR AFSLUITING'..."),
                                QStringLiteral("THIS FUNCTION IS NOT A YEAR-END FUNCTION!!!\r\n"
                                               "SEE 'YEAR-END CLOSING' FOR ALL LEARNERS IN A GRADE...")),
                    dialog_buttons::ok, dialog_icon::critical);
    // The move window belongs to another product.
    load_grade_learner_list();
}

void sk125_prg::gaan_na_akademies_Click()
{
    // The function password is never granted here: its window belongs to another product.
    ask_function_password(QStringLiteral("SK12_MENU:2"),
                          in_language(QStringLiteral("LEERDERS AKADEMIES"), QStringLiteral("LEARNERS ACADEMIC")));
}

void sk125_prg::prepare_family_list()
{
    // The dialog is made on the first call and kept; later calls only empty and prepare its list
    // again.
    if (!m_family_dialog)
        m_family_dialog = new sk125_tag_gesinne(this);
    m_family_dialog->prepare_family_list();
}

void sk125_prg::unload_family_dialog()
{
    // Deleting null does nothing, so this may also be called when no family dialog was made.
    delete m_family_dialog.data();
}

void sk125_prg::afwesighede_Click()
{
    ppl_grid->hide();
    afwesig_grid->show();
    afwesig_grid->raise();
    // Counting starts anew with each opening, so that the next press of afwesig_grid is number 1,
    // an odd one, and shows the month grid.
    month_grid_clicks = 0;
    // Must come before the geometry, because the height depends on the number of rows filled in.
    fill_attendance_year_grid();
    const int rows = s_b_grid->rowCount();
    // Two rows of spare height, at most 20 rows in all. Three absent days make 6 rows (heading,
    // three days, a blank one and the total) and a height of 8; from 15 days on there are 18 rows
    // or more, the height stays at 20 and the rest is scrolled.
    s_b_grid->setGeometry(ppl_grid->x(), ppl_grid->y(), ppl_grid->width(),
                          s_b_grid->rowHeight(0) * std::min(rows + 2, 20) + 2 * s_b_grid->frameWidth());
    s_b_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    s_b_grid->show();
    s_b_grid->raise();
    afwesig_ok->show();
}

// Fills two grids from one list of days: s_b_grid gets a row for each marked day with a total
// below, afw_grid a cell for each day, with the month as row and the day as column. The month and
// day headings of afw_grid are left to afwesig_grid_Click.
void sk125_prg::fill_attendance_year_grid()
{
    const bool afrikaans = ui_language_afrikaans;
    s_b_grid->clear();
    s_b_grid->setRowCount(1);
    s_b_grid->setColumnCount(5);
    s_b_grid->horizontalHeader()->hide();
    s_b_grid->verticalHeader()->hide();
    // Clearing drops the items with their background, so that neither marks nor weekend shading of
    // an earlier learner or year remain. Row 0 and column 0 are kept for headings, hence 13 by 32.
    afw_grid->clear();
    afw_grid->setRowCount(13);
    afw_grid->setColumnCount(32);
    afw_grid->horizontalHeader()->hide();
    afw_grid->verticalHeader()->hide();

    const int year = working_year_number();
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        // Runs to the month's real length, so that places such as 31 April are not shaded. A mark
        // set later on a weekend keeps the shade, because set_cell reuses the item.
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            const int weekday = weekday_number(first.addDays(d - 1));
            if (weekday == 1 || weekday == 7)
                plain_cell(afw_grid, m, d)->setBackground(fixed_cell_colour(afw_grid));
        }
    }

    // One text split at "|" into exactly the five headings that the loop below indexes; a further
    // "|" in a heading would shift those after it.
    const QStringList headings =
        (afrikaans ? QStringLiteral("DATUM     |") + pad_right(value(QStringLiteral("DAG")), 8) + QStringLiteral("|T|") +
                         pad_right(value(QStringLiteral("REDE")), 20) + u'|' +
                         pad_right(value(QStringLiteral("BESKRYWING")), 20)
                   : QStringLiteral("DATE      |") + pad_right(value(QStringLiteral("DAY")), 8) + QStringLiteral("|T|") +
                         pad_right(value(QStringLiteral("REASON")), 20) + u'|' +
                         pad_right(value(QStringLiteral("DESCRIPTION")), 20))
            .split(u'|');
    const int widths[] = {1000, 1350, 200, 3600, 3600};
    for (int c = 0; c < 5; ++c) {
        set_cell(s_b_grid, 0, c, headings[c]);
        plain_cell(s_b_grid, 0, c)->setBackground(fixed_cell_colour(s_b_grid));
        s_b_grid->setColumnWidth(c, twips_to_pixels_x(this, widths[c]));
    }

    // Stays an invalid date when there is no table, no current record, no readable date or a table
    // error. The grids are filled all the same, and first_attendance_index receives the invalid
    // date.
    QDate admission;
    try {
        if (ppl_dta.has_database() && !ppl_dta.recordset().eof() && !ppl_dta.recordset().bof())
            if (const auto date = read_date_text(field_text(ppl_dta.recordset().field(QStringLiteral("PD_T_DATUM")))))
                admission = date_of_serial(date->days);
    } catch (const dbase_error&) {
    }
    const std::vector<marked_school_day> days =
        learner_attendance_days(current_learner_number, first_attendance_index(admission), reasons);
    for (const marked_school_day& day : days) {
        const int row = s_b_grid->rowCount();
        s_b_grid->setRowCount(row + 1);
        // The list shows the mark in capitals, the month grid shows it as it was delivered.
        const QString cells[] = {display_date(serial_of_date(day.date)), weekday_name(weekday_number(day.date), afrikaans),
                                 day.mark.toUpper(), day.reason, day.description};
        for (int c = 0; c < 5; ++c)
            set_cell(s_b_grid, row, c, cells[c]);
        // The year grid has one year: a day of the next year would overwrite this year's.
        if (day.in_working_year)
            set_cell(afw_grid, day.date.month(), day.date.day(), day.mark);
    }
    // Leaves one blank row above the total. With three days the rows in use are 0 to 3, the total
    // goes to row 5 and the grid gets 6 rows.
    const int total_row = s_b_grid->rowCount() + 1;
    s_b_grid->setRowCount(total_row + 1);
    set_cell(s_b_grid, total_row, 1, in_language(QStringLiteral("TOTAAL"), QStringLiteral("TOTAL")));
    // Counts all listed days, also those outside the working year, which the month grid leaves
    // out.
    set_cell(s_b_grid, total_row, 3, QString::number(days.size()));
    // A column never narrower than its texts: the dates do not fit 1000 twips in every font.
    for (int c = 0; c < 5; ++c) {
        // The width in twips must be read before resizeColumnToContents overwrites it; the larger
        // of the two is kept.
        const int set = s_b_grid->columnWidth(c);
        s_b_grid->resizeColumnToContents(c);
        s_b_grid->setColumnWidth(c, std::max(set, s_b_grid->columnWidth(c)));
    }
    s_b_grid->show();
}

// Switches between the day list and the month grid: odd presses show the months, even ones the
// list. The sizes set here equal those of fill_attendance_year_grid, so the marks stay in place.
void sk125_prg::afwesig_grid_Click()
{
    ++month_grid_clicks;
    afw_grid->setRowCount(13);
    afw_grid->setColumnCount(32);
    if (month_grid_clicks % 2 == 0) {
        s_b_grid->show();
        afw_grid->hide();
        return;
    }
    s_b_grid->hide();
    afw_grid->show();
    afw_grid->raise();
    for (int m = 1; m <= 12; ++m)
        set_cell(afw_grid, m, 0, month_name(m));
    for (int d = 1; d <= 31; ++d) {
        // The headings are written at each showing, because the clear() in
        // fill_attendance_year_grid removes them.
        set_cell(afw_grid, 0, d, QString::number(d));
        afw_grid->setColumnWidth(d, twips_to_pixels_x(this, 275));
    }
    // Only after the month names are in place can column 0 take their width.
    afw_grid->resizeColumnToContents(0);
    afw_grid->setGeometry(afw_grid->x(), twips_to_pixels_y(this, 1200), afw_grid->width(),
                          twips_to_pixels_y(this, 4000));
}

void sk125_prg::afwesig_ok_Click()
{
    // The button stays disabled until ppl_grid_Click enables it for a chosen learner.
    afwesighede->setEnabled(false);
    // The casts give the list one element type; without them the four different pointer types
    // could not form one initializer list.
    for (QWidget* w : {static_cast<QWidget*>(afwesig_grid), static_cast<QWidget*>(afw_grid),
                       static_cast<QWidget*>(s_b_grid), static_cast<QWidget*>(afwesig_ok)})
        w->hide();
    ppl_grid->show();
}

} // namespace tavro
