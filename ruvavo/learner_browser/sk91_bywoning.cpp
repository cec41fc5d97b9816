/*
 * Shows a learner's days of absence in two forms that share one area of the dialog: a dated list
 * with a total, and a year grid of months by days. Form_Load reads the days once into m_days and
 * fills both from it. The sort button rebuilds only the list, from a copy of m_days, and the other
 * button switches between the two tables.
 */
#include "ruvavo/learner_browser/sk91_bywoning.h"

#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/table_cell.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <iterator>

#include <algorithm>

namespace tavro {

namespace {

const grid_column day_columns[] = {
    {"DATUM", "DATE", 1000},
    {"DAG", "DAY", 1350},
    {"T", "T", 200},
    {"REDE", "REASON", 3600},
    {"BESKRYWING", "DESCRIPTION", 3600},
};

const QColor weekend_colour(0xC0, 0xC0, 0xC0);

} // namespace

sk91_bywoning::sk91_bywoning(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sk91_bywoning"));
    m_frame =
        make_page_frame(this, QStringLiteral("bywoning_raam"), QStringLiteral("bywoning_ok"), 10320, 4800);
    bywoning_ok = m_frame.ok;
    // Both tables get this same rectangle, so only one of them is to be visible at a time;
    // afw_grid starts hidden.
    const QRect area(8, 8, m_frame.raam->width() - 16, bywoning_ok->y() - 16);
    s_b_grid = make_page_grid(m_frame.raam, QStringLiteral("s_b_grid"));
    s_b_grid->setGeometry(area);
    afw_grid = make_page_grid(m_frame.raam, QStringLiteral("afw_grid"));
    afw_grid->setGeometry(area);
    afw_grid->horizontalHeader()->hide();
    afw_grid->hide();
    bywoning_sort = make_picture_button(m_frame.raam, QStringLiteral("bywoning_sort"), QStyle::SP_ArrowDown);
    bywoning_sort->setGeometry(8, bywoning_ok->y(), bywoning_ok->width(), bywoning_ok->height());
    afwesig_grid =
        make_picture_button(m_frame.raam, QStringLiteral("afwesig_grid"), QStyle::SP_FileDialogDetailedView);
    afwesig_grid->setGeometry(bywoning_ok->x() - bywoning_ok->width() - 6, bywoning_ok->y(),
                              bywoning_ok->width(), bywoning_ok->height());
    connect(bywoning_sort, &QPushButton::clicked, this, &sk91_bywoning::bywoning_sort_Click);
    connect(afwesig_grid, &QPushButton::clicked, this, &sk91_bywoning::afwesig_grid_Click);
}

void sk91_bywoning::Form_Load(const QString& heading, float learner_number)
{
    setWindowTitle(page_caption(heading, "SKOOLBYWONING", "ATTENDANCE"));
    afwesig_grid->setToolTip(in_language(QStringLiteral(" Vertoon afwesighede as 'n JAARMATRIKS "),
                                         QStringLiteral(" Display Attendance as an ANNUAL GRID ")));
    bywoning_sort->setToolTip(
        in_language(QStringLiteral(" SORTEER INSKRYWINGS STYGEND/DALEND VOLGENS DATUMS "),
                    QStringLiteral(" SORT ENTRIES ASCENDING/DESCENDING ACCORDING TO DATE ")));
    paint_page_shadow(m_frame);
    m_grid_clicks = 0;
    fill_attendance_grid(learner_number);
}

// Row 0 and column 0 of the year grid are kept for the headings, so month m and day d are used
// directly as cell indexes: 5 March is cell (3, 5). That is why it has 13 rows and 32 columns.
void sk91_bywoning::fill_attendance_grid(float learner_number)
{
    const int year = truncate_to<int>(leading_number(working_year));
    m_days = read_attendance_days(learner_number, year);

    // Drops the marks and weekend colours of the learner shown before, and the heading cells too;
    // afwesig_grid_Click writes those again when it shows the grid.
    afw_grid->clear();
    afw_grid->setRowCount(13);
    afw_grid->setColumnCount(32);
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        // QDate has no year 0: should the year come out as 0, the date is invalid, daysInMonth()
        // gives 0 and no cell is coloured.
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday. 1 June 2024 gives 6 and
            // is coloured.
            if (first.addDays(d - 1).dayOfWeek() >= 6)
                table_cell(afw_grid, m, d)->setBackground(weekend_colour);
        }
    }
    for (const attendance_day& day : m_days)
        table_cell(afw_grid, day.date.month(), day.date.day())->setText(day.mark);

    m_ascending = true;
    show_days();
}

// The days by date, then an empty row and the total.
void sk91_bywoning::show_days()
{
    std::vector<attendance_day> days = m_days;
    // Only the copy is turned round; m_days keeps its order, so each click starts from the same
    // list.
    if (!m_ascending)
        std::reverse(days.begin(), days.end());
    s_b_grid->setUpdatesEnabled(false);
    set_grid_columns(s_b_grid, day_columns, std::size(day_columns));
    int r = 0;
    for (const attendance_day& day : days) {
        // Qt's Monday 1 to Sunday 7 becomes a week that starts with Sunday as 1: Monday gives 1 %
        // 7 + 1 = 2, Sunday 7 % 7 + 1 = 1.
        set_grid_row(s_b_grid, r++,
                     {show_date(value(date_value{serial_of_date(day.date)})),
                      weekday_name(day.date.dayOfWeek() % 7 + 1), to_upper_text(day.mark), day.reason,
                      day.description});
    }
    set_grid_row(s_b_grid, r++, {});
    set_grid_row(s_b_grid, r,
                 {QString(), in_language(QStringLiteral("TOTAAL"), QStringLiteral("TOTAL")), QString(),
                  QString::number(m_days.size())});
    // Here r is the total's row. Even without a single day the empty row comes before it, so r is
    // at least 1 and row 1 exists.
    s_b_grid->setCurrentCell(std::min(1, r), 0);
    s_b_grid->setUpdatesEnabled(true);
}

void sk91_bywoning::bywoning_sort_Click()
{
    m_ascending = !m_ascending;
    show_days();
}

// The parity of m_grid_clicks holds which table is shown: odd for the year grid, even for the
// list. Form_Load sets it back to 0.
void sk91_bywoning::afwesig_grid_Click()
{
    ++m_grid_clicks;
    if (m_grid_clicks % 2 == 0) {
        afw_grid->hide();
        s_b_grid->show();
        return;
    }
    s_b_grid->hide();
    for (int m = 1; m <= 12; ++m)
        table_cell(afw_grid, m, 0)->setText(month_name(m));
    for (int d = 1; d <= 31; ++d) {
        table_cell(afw_grid, 0, d)->setText(QString::number(d));
        afw_grid->setColumnWidth(d, twips_to_pixels_x(afw_grid, 275));
    }
    afw_grid->show();
    afw_grid->raise();
}

} // namespace tavro
