/*
 * Turns a counted attendance summary into its report: the heading, the grid over as many pages as
 * it needs, then a block of totals. The totals are first built as a list of label and value texts,
 * so one list serves both the paper page and the workbook sheet. The routes part on
 * export_to_excel: paper gets continuation marks and a separate totals page, while a sheet gets
 * one pass of the grid with the totals below it. The heading travels through the shared
 * report_heading, and end_report closes both routes.
 */
#include "ruvavo/attendance/attendance_summary_print.h"

#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/attendance/attendance_summary.h"
#include "ruvavo/attendance/continued_grid.h"

#include <QList>

#include <cmath>

namespace tavro {

namespace {

constexpr int label_column = 2;

// "######": no leading zeros, a zero as blanks, in 6 characters.
QString whole(qint64 n)
{
    // 12 gives four blanks and "12"; 0 gives six blanks, so a zero line shows its label alone.
    return pad_left(value(n == 0 ? QString() : QString::number(n)), 6);
}

// "######.0" in 8 characters: no digit before the point below 1.
QString average(double x)
{
    QString text = QString::number(x, 'f', 1);
    // 0.4 becomes ".4" and a zero average ".0", while 10.4 keeps both its digits.
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    return pad_left(value(text), 8);
}

} // namespace

// Builds the totals in print order, with blank entries between the groups. For 200 learners, 50
// school days and 10 weeks the enrolment is 10000 and its average 1000.0.
QList<summary_total_line> summary_total_lines(const attendance_summary& s)
{
    // Lines 4 and 6 multiply in 32 bits.
    const qint32 enrolment = static_cast<qint32>(s.learner_count) * static_cast<qint32>(s.school_day_count);
    // Both averages divide by the week count, so a period of no weeks leaves their two lines out
    // instead of dividing by zero.
    const bool weeks = s.week_count != 0;
    QList<summary_total_line> lines;
    const auto line = [&](const char* afr, const char* eng, const QString& v) {
        lines << summary_total_line{in_language(QLatin1String(afr), QLatin1String(eng)), v, false};
    };
    line("AANTAL LEERDERS", "NUMBER OF LEARNERS", whole(s.learner_count));
    line("AANTAL MANLIKE LEERDERS", "NUMBER OF MALE LEARNERS", whole(s.male_learner_count));
    line("AANTAL VROULIKE LEERDERS", "NUMBER OF FEMALE LEARNERS", whole(s.female_learner_count));
    lines << summary_total_line{QString(), QString(), true};
    line("TOTALE INSKRYWING", "TOTAL ENROLLMENT", whole(enrolment));
    line("AANTAL WEKE", "NUMBER OF WEEKS", whole(s.week_count));
    if (weeks)
        line("GEMIDDELDE INSKRYWING", "AVERAGE ENROLLMENT",
             average(static_cast<double>(enrolment) / s.week_count));
    lines << summary_total_line{QString(), QString(), true};
    // The attendance the grid counts, not the possible attendance (which would only repeat the
    // enrolment).
    line("TOTALE SKOOLBYWONING", "TOTAL ATTENDANCE",
         whole(static_cast<qint64>(std::llround(static_cast<double>(s.attendance_total)))));
    line("AANTAL SKOOLDAE", "NUMBER OF SCHOOL DAYS", whole(s.school_day_count));
    if (weeks)
        line("GEMIDDELDE SKOOLBYWONING", "AVERAGE ATTENDANCE",
             average(static_cast<double>(s.attendance_total) / s.week_count));
    return lines;
}

QString attendance_summary_heading(const attendance_summary& summary, const QString& from_text,
                                   const QString& to_text)
{
    QString heading = in_language(QStringLiteral("SKOOLBESOEK-OPSOMMING VIR PERIODE "),
                                  QStringLiteral("SCHOOL ATTENDANCE SUMMARY FOR PERIOD ")) +
                      u' ' + from_text + QStringLiteral(" - ") + to_text;
    // A count that is not complete says so in the heading, and so on each page that carries it.
    if (const QString missing = summary.unread.note(); !missing.isEmpty())
        heading += QStringLiteral(" - ") + missing;
    return heading;
}

void print_attendance_summary(attendance_summary& summary, const QString& from_text, const QString& to_text)
{
    printer& p = current_printer();
    report_heading = attendance_summary_heading(summary, from_text, to_text);

    report_grid& grid = summary.grid;
    {
        // The usable width is measured in characters, less two, and converted to twips; the
        // caller's scale is put back before the widths are set. Column 0 takes 3 parts of 23 and
        // each other column one, so 17 columns fill 19 parts: for 23000 twips, 3000 for the keys
        // and 1000 for each amount.
        const printer::scale_setting kept = p.saved_scale();
        p.set_scale(scale_mode::characters);
        const double w = p.to_twips_x(p.scale_width() - 2);
        p.restore_scale(kept);
        if (grid.cols() > 0)
            grid.set_col_width(0, std::round(3 * w / 23));
        for (int c = 1; c < grid.cols(); ++c)
            grid.set_col_width(c, std::round(w / 23));
    }

    paged_grid_options options;
    options.centre = true;
    // -1 makes the page header due, here for the first page and again before the totals page.
    print_job_state[0] = -1;
    // Each pass prints the header and the rows that fit, and uses those rows up, so the next pass
    // goes on with the rest. A true result from print_grid_paged ends the loop; otherwise the page
    // is full and gets its mark.
    while (grid.rows() >= 1) {
        // The header works on a copy, so report_heading stays as set for the pages that follow.
        QString title = report_heading;
        if (const std::optional<double> line = print_page_header(title))
            p.set_current_y(*line);
        if (print_grid_paged(grid, options))
            break;
        if (export_to_excel)
            break;
        print_continuation_mark();
    }

    const QList<summary_total_line> lines = summary_total_lines(summary);
    if (export_to_excel) {
        // Below the grid on the same sheet: the label in one column, the value in the next.
        if (export_sheet) {
            // Blank entries take a row too, which keeps the groups apart. With export_row at 40
            // and 11 entries, rows 41 to 51 are used and export_row becomes 52.
            int row = export_row + 1;
            for (const summary_total_line& l : lines) {
                if (!l.blank) {
                    set_export_cell(*export_sheet, row, 1, l.label);
                    set_export_cell(*export_sheet, row, 2, l.value.trimmed());
                }
                ++row;
            }
            export_row = static_cast<std::int16_t>(row);
        }
    } else {
        p.new_page();
        print_job_state[0] = -1;
        QString title = report_heading;
        if (const std::optional<double> line = print_page_header(title))
            p.set_current_y(*line);
        for (const summary_total_line& l : lines) {
            if (l.blank) {
                p.new_line();
                continue;
            }
            p.tab(label_column);
            p.print(l.label, false);
            // Averages are 8 characters wide and whole numbers 6, so starting at 28 or 30 makes
            // both end at the same column. A change to either padding width must be matched here.
            p.tab(l.value.size() == 8 ? 28 : 30);
            p.print(l.value);
        }
    }
    end_report();
}

} // namespace tavro
