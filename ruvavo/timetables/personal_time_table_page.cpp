/*
 * Builds the time-table of one staff member in the caller's grid and prints it over as many pages
 * as it takes. Period numbers and times fill the heading rows, each day adds three rows filled
 * from the cell_text callback, and the finished grid goes to print_grid until that reports the
 * end. The numbers of days and periods come from shared program values, which must be set before
 * the call.
 */
#include "ruvavo/timetables/personal_time_table_page.h"

#include "common/printing/print_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/printer/printer.h"
#include "ruvavo/attendance/continued_grid.h"
#include "ruvavo/timetables/post_time_table.h"
#include "ruvavo/timetables/staff_time_table_print.h"
#include "ruvavo/timetables/time_table_school.h"

#include <cmath>

namespace tavro {

namespace {

void reset_page_grid(report_grid& grid)
{
    grid = report_grid(3, periods_per_day + 1);
    grid.set_fixed_rows(1);
}

void print_header(const QString& print_caption)
{
    print_job_state[0] = -1;
    QString title = in_language(QStringLiteral("PERSOONLIKE ROOSTER"), QStringLiteral("PERSONAL TIME TABLE")) +
                    QStringLiteral(" : ") + to_upper_text(trim_blanks(print_caption));
    // Without a line from the page header the printer stays where it is.
    if (const std::optional<double> line = print_page_header(title))
        current_printer().set_current_y(*line);
}

} // namespace

void print_personal_time_table(const QString& print_caption, const time_table_school& school,
                               const std::function<QString(int day, int period)>& cell_text, report_grid& grid)
{
    const int days = days_per_cycle;
    const int periods = periods_per_day;
    reset_page_grid(grid);
    print_header(print_caption);

    for (int c = 0; c <= periods; ++c)
        grid.set_col_alignment(c, grid_centre_centre);
    for (int p = 1; p <= periods; ++p) {
        grid.set_text(0, p, QStringLiteral("PER ") + QString::number(p));
        grid.set_text(1, p, field_text(value(period_time(school, p))));
    }
    const QImage mark = marked_period_picture();
    const QString class_label = in_language(QStringLiteral("KL. "), QStringLiteral("CL. "));
    for (int d = 1; d <= days; ++d) {
        // The grid at rest has 3 rows, so day d takes rows 3d to 3d + 2: day 1 starts at row 3,
        // day 2 at row 6.
        const int first = grid.rows();
        grid.set_rows(first + 3);
        grid.set_text(first, 0, in_language(QStringLiteral("DAG "), QStringLiteral("DAY ")) + QString::number(d));
        for (int p = 1; p <= periods; ++p) {
            const QString t = cell_text(d, p);
            if (t.isEmpty())
                continue;
            // Must come before the split: a mark such as "X1X" has no colon and would be written
            // as text on all three lines.
            if (is_marked_cell(t)) {
                grid.cell(first, p).picture = mark;
                continue;
            }
            // "AFR:10:10A" gives "AFR", "GR. 10" and the class label with "10A". With fewer than
            // two colons the whole text is repeated on the three lines. Later colons stay in the
            // class part.
            const qsizetype c1 = t.indexOf(u':');
            const qsizetype c2 = c1 < 0 ? -1 : t.indexOf(u':', c1 + 1);
            if (c2 < 0) {
                for (int i = 0; i < 3; ++i)
                    grid.set_text(first + i, p, t);
            } else {
                grid.set_text(first, p, t.left(c1));
                grid.set_text(first + 1, p, QStringLiteral("GR. ") + t.mid(c1 + 1, c2 - c1 - 1));
                grid.set_text(first + 2, p, class_label + t.mid(c2 + 1));
            }
        }
    }
    const printer& p = current_printer();
    // Sharing by one more than the number of columns leaves about a column's width over on the
    // page.
    const double width = std::trunc(p.to_twips_x(p.scale_width() - grid.cols()) / (grid.cols() + 1));
    for (int c = 0; c <= periods; ++c)
        grid.set_col_width(c, width);

    grid_print_options options;
    options.heading_rows = 2;
    options.centre = true;
    options.rule_interval = 3;
    // When print_grid gives false, the page gets its continuation mark, the header is printed
    // again and the same grid is handed over once more. An export leaves after the first call.
    while (grid.rows() >= 1) {
        if (print_grid(grid, options) || export_to_excel)
            break;
        print_continuation_mark();
        print_header(print_caption);
    }
    reset_page_grid(grid);
}

} // namespace tavro
