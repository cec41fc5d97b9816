/*
 * Prints one time-table as a grid on a single page, or writes it as cells to the worksheet while
 * exporting. print_time_table sets the title and prints the page header on both paths; an export
 * then goes through export_time_table and stops, while a printout draws the lines first, then the
 * headings, then the cell texts. The counts of days and periods and the break positions come from
 * globals, but the period times come from the school passed in, so set_time_table_shape must have
 * run for that same school beforehand.
 */
#include "ruvavo/timetables/staff_time_table_print.h"

#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "platform/workbook/workbook.h"
#include "ruvavo/timetables/post_time_table.h"
#include "ruvavo/timetables/time_table_school.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace tavro {

namespace {

constexpr int thin_line = 4;
constexpr int thick_line = 15;

// Subject, "GR. " grade and "CL. " class of a subject period; any other text on all three
// lines.
std::array<QString, 3> cell_lines(const QString& text)
{
    // "MAT:8:B" gives "MAT", "GR. 8" and "CL. B". With one colon or none, second stays below 0 and
    // the whole text is repeated. A third colon is left in the class text.
    const qsizetype first = text.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u':', first + 1);
    if (second < 0)
        return {text, text, text};
    return {text.left(first), QStringLiteral("GR. ") + text.mid(first + 1, second - first - 1),
            in_language(QStringLiteral("KL. "), QStringLiteral("CL. ")) + text.mid(second + 1)};
}

QString day_label(int day)
{
    return in_language(QStringLiteral("DAG "), QStringLiteral("DAY ")) + QString::number(day);
}

// The worksheet has no drawing: a heading row of periods and their times, then a row a day
// with the cells' texts.
void export_time_table(const time_table_school& school, const std::function<QString(int, int)>& cell_text)
{
    if (!export_sheet)
        return;
    // Starts at row 6 or lower down: an export_row of 3 gives 6, one of 20 stays 20. With 5 days
    // from row 6 the headings take rows 6 and 7, the days rows 8 to 12, and export_row ends at 13.
    int row = std::max<int>(export_row, 6);
    for (int p = 1; p <= periods_per_day; ++p) {
        set_export_cell(*export_sheet, row, p + 1, QStringLiteral("PER ") + QString::number(p));
        // The leading apostrophe marks the cell as text in a worksheet, so that a time such as
        // 07:45 is not turned into a number.
        set_export_cell(*export_sheet, row + 1, p + 1, u'\'' + trim_blanks(period_time(school, p)));
    }
    row += 2;
    for (int d = 1; d <= days_per_cycle; ++d, ++row) {
        set_export_cell(*export_sheet, row, 1, day_label(d));
        for (int p = 1; p <= periods_per_day; ++p)
            set_export_cell(*export_sheet, row, p + 1, u'\'' + trim_blanks(cell_text(d, p)));
    }
    // Leaves export_row on the first row below the table, so that later output does not overwrite
    // it.
    export_row = static_cast<std::int16_t>(row);
}

} // namespace

QImage marked_period_picture()
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before drawing; transparent keeps the
    // page visible around the cross.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    painter.drawLine(3, 3, 16, 16);
    painter.drawLine(16, 3, 3, 16);
    return picture;
}

QString staff_time_table_title(const QString& post_number)
{
    // remove changes a string in place, hence the copy: "ab 12" gives "TIME TABLE AB12".
    return in_language(QStringLiteral("ROOSTER "), QStringLiteral("TIME TABLE ")) +
           to_upper_text(QString(post_number).remove(u' '));
}

void print_time_table(const QString& post_number, const time_table_school& school,
                      const std::function<QString(int day, int period)>& cell_text)
{
    print_job_state[0] = -1;
    // An export keeps the workbook name the user gave in the printer choice.
    if (!export_to_excel)
        report_title = staff_time_table_title(post_number);
    QString title = to_upper_text(QString(post_number).remove(u' '));
    page_header_options options;
    options.orientation = QStringLiteral("A3");
    options.big_title = true;
    print_page_header(title, options);
    if (export_to_excel) {
        export_time_table(school, cell_text);
        end_report(false);
        return;
    }

    printer& p = current_printer();
    const int days = days_per_cycle;
    const int periods = periods_per_day;
    const double left = 0;
    const double right = p.scale_width() - 3;
    const double top = p.scale_height() / 12 + 1;
    const double bottom = p.scale_height() - 3;
    // One column more than the periods, for the day labels, and one row more than the days, for
    // the headings. The extra one also keeps both divisors above zero while the shape is still 0.
    // With right at 280 and 7 periods a column is 35 wide.
    const double column_width = (right - left) / (periods + 1);
    const double row_height = (bottom - top) / (days + 1);
    // Text positions just inside a cell, counted from 1 with the labels and headings in 1, so
    // period p is at x(p + 1) and day d at y(d + 1).
    const auto x = [&](int i) { return (i - 1) * column_width + 1; };
    const auto y = [&](int j) { return top + (j - 1) * row_height + 2; };

    p.set_draw_width(thin_line);
    p.line(left, top, right, top);
    p.line(left, bottom, right, bottom);
    p.line(left, top, left, bottom);
    p.line(right, top, right, bottom);
    // The line before the first period after a break is thick.
    for (int i = 1; i <= periods + 1; ++i) {
        p.set_draw_width(i == first_break_after + 2 || i == second_break_after + 2 ? thick_line : thin_line);
        p.line((i - 1) * column_width, top, (i - 1) * column_width, bottom);
    }
    // The rows take the width the last column line left.
    for (int j = 1; j <= days + 1; ++j)
        p.line(left, top + (j - 1) * row_height, right, top + (j - 1) * row_height);

    p.set_bold(true);
    p.set_italic(true);
    for (int period = 1; period <= periods; ++period) {
        p.set_font_size(10);
        p.move_to(x(period + 1) + 2, top + 2);
        p.print(QStringLiteral("PER ") + QString::number(period));
        p.set_font_size(7);
        p.move_to(x(period + 1), top + 4);
        p.print(period_time(school, period));
    }
    p.set_font_size(14);
    for (int day = 1; day <= days; ++day) {
        p.move_to(1, y(day + 1));
        p.print(day_label(day));
    }
    p.set_bold(false);
    p.set_italic(false);
    p.set_font_size(7);

    const QImage mark = marked_period_picture();
    // The column width less 2, cut to a whole number of characters: 35.5 gives 33. Each line is
    // centred in that many characters and then cut to them, so a long text does not run into the
    // next column.
    const double field = std::trunc(column_width - 2);
    for (int day = 1; day <= days; ++day) {
        for (int period = 1; period <= periods; ++period) {
            const QString text = cell_text(day, period);
            if (trim_blanks(text).isEmpty())
                continue;
            // Tested before the text is split, as a mark has to appear as one picture and not as
            // its text on three lines.
            if (is_marked_cell(text)) {
                p.paint_picture(mark, x(period + 1) + 2, y(day + 1), column_width / 2, row_height / 3);
                continue;
            }
            const std::array<QString, 3> lines = cell_lines(text);
            for (int i = 0; i < 3; ++i) {
                p.move_to(x(period + 1), y(day + 1) + i);
                p.print(pad_centre(value(lines[static_cast<std::size_t>(i)]), field).left(qsizetype(field)));
            }
        }
    }
    p.set_font_size(7);
    end_report(false);
}

} // namespace tavro
