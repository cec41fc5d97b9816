/*
 * Prints the learners absent in a period, grade by grade, with each grade's share of absentees and
 * a school total at the end. For each grade one reused grid is emptied, filled from the learner
 * table and the attendance index, sorted by name and printed until its rows are used up. The
 * counts are returned apart from the grid, because printing consumes the rows before the totals
 * are written. Grades or records that could not be read are collected on the way and named below
 * the school total.
 */
#include "ruvavo/attendance/daily_absenteeism.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/unread_tables.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/window_grade.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/attendance/attendance_counts.h"
#include "ruvavo/attendance/continued_grid.h"

#include <algorithm>
#include <vector>

namespace tavro {

namespace {

// Trimming makes a field of blanks read as empty, which the tests on PD_AKTIEF and PD_KOSHUIS
// depend on.
QString text_field(const dbase_table& table, const char* name)
{
    return trim_blanks(field_text(table.field(QLatin1String(name))));
}

std::optional<QDate> date_field(const dbase_table& table, const char* name)
{
    const std::optional<date_value> read = read_date_text(field_text(table.field(QLatin1String(name))));
    // The zero date stands for a field without a date, so both an unreadable and a zero date come
    // back as nothing.
    if (!read || read->days == zero_date)
        return std::nullopt;
    return date_of_serial(read->days);
}

// What the walk over one grade found: `counted` is the base of the share and `listed` the part
// with absences, so `listed` never exceeds `counted`.
struct absentee_count {
    int counted = 0;
    int listed = 0;
    bool read = true;    // false when the grade's table could not be opened
    int broken_rows = 0; // records that could not be read
};

// The grade's absentees as grid rows below the heading row.
absentee_count list_grade(const QString& folder, const absenteeism_input& input, const QDate& from,
                          const QDate& to, report_grid& grid)
{
    // The walk sets current_learner_number for each active learner, so the caller's number is held
    // for the length of the function.
    const keep_values keep(current_learner_number);
    absentee_count count;
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    learner_attendance_index index;
    if (const grade_attendance opened = open_grade_attendance(folder, ppl_dta, index);
        opened != grade_attendance::opened) {
        // An empty grade counts as read, with zero learners; another failure to open sets `read`
        // to false, and the caller then names the grade.
        count.read = opened == grade_attendance::empty;
        return count;
    }
    const absence_marks marks{input.late_and_signed_out, false};
    dbase_table& table = ppl_dta.recordset();
    progress_start(table.record_count());
    for (table.move_first(); !table.eof(); table.move_next()) {
        progress_step();
        try {
            // Text in PD_AKTIEF marks a learner who is no longer active; such a learner enters
            // neither count.
            if (!check_learner_row(ppl_dta, false) || !text_field(table, "PD_AKTIEF").isEmpty())
                continue;
            ++count.counted;
            current_learner_number = static_cast<float>(leading_number(text_field(table, "PD_T_NR")));
            if (input.hostel_only && text_field(table, "PD_KOSHUIS").isEmpty())
                continue;
            const learner_attendance_record* record = index.record_of(current_learner_number);
            // A learner without absences stays in `counted` but gets no row: 30 active learners of
            // whom 3 were absent give 3 rows and a share of 3/30.
            if (count_learner_absences(record, from, to, date_field(table, "PD_T_DATUM"), marks) == 0)
                continue;
            const int row = grid.rows();
            grid.set_rows(row + 1);
            grid.set_text(row, 0, field_text(table.field(u"PD_T_NR")));
            // Surname first, since sort_body orders the rows by this column.
            grid.set_text(row, 1, text_field(table, "PD_VAN") + u' ' + text_field(table, "PD_NAME"));
            grid.set_text(row, 2, text_field(table, "PD_KLAS"));
            ++count.listed;
        } catch (const std::exception&) {
            // A row that cannot be read is passed over and counted.
            ++count.broken_rows;
        }
    }
    // Adds the attendance records that the index could not read to the learner rows that failed,
    // so the grade reports one number for both.
    count.broken_rows += index.unread_records();
    progress_finish();
    ppl_dta.close_database();
    return count;
}

// Sorts the rows below the heading by the name in column 1. Whole cells are copied, so their
// formatting moves with the text, and the stable sort keeps learners of the same name in table
// order. The comparison is case-sensitive, which puts capitals before small letters.
void sort_body(report_grid& grid)
{
    std::vector<std::vector<grid_cell>> body;
    for (int r = 1; r < grid.rows(); ++r) {
        std::vector<grid_cell> cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells.push_back(grid.cell(r, c));
        body.push_back(std::move(cells));
    }
    std::stable_sort(body.begin(), body.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a[1].text, b[1].text) < 0; });
    for (std::size_t i = 0; i < body.size(); ++i)
        for (int c = 0; c < grid.cols(); ++c)
            grid.cell(1 + static_cast<int>(i), c) = body[i][static_cast<std::size_t>(c)];
}

// Makes the page header due and asks for it; the print position moves only when the header returns
// a line to go on from.
void start_page(printer& p)
{
    print_job_state[0] = -1;
    QString title = report_heading;
    if (const std::optional<double> line = print_page_header(title))
        p.set_current_y(*line);
}

} // namespace

// 3 of 30 gives "3/30 = 10.0%"; with nobody counted the text stays "0/0", which avoids a division
// by zero.
QString absentee_share(int listed, int counted)
{
    QString share = QString::number(listed) + u'/' + QString::number(counted);
    if (counted > 0)
        share += QStringLiteral(" = ") + QString::number(100.0 * listed / counted, 'f', 1) + u'%';
    return share;
}

void print_daily_absenteeism(const absenteeism_input& input)
{
    printer& p = current_printer();
    const QDate from = date_of_serial(text_to_date(value(input.from_text)).days);
    const QDate to = date_of_serial(text_to_date(value(input.to_text)).days);
    report_grid grid(0, 3);
    report_heading =
        in_language(QStringLiteral("DAAGLIKE AFWESIGHEDE : "), QStringLiteral("DAILY ABSENTEEISM : ")) +
        input.from_text;
    start_page(p);

    absentee_count school;
    const keep_grade walk_over_grades;
    unread_tables unread;
    const QStringList& grades = public_arrays.valid_grades;
    // Starts at 1, so entry 0 of valid_grades is not taken as a grade; blank entries and grades
    // without a folder are passed over.
    for (int i = 1; i < grades.size(); ++i) {
        const QString grade = grades[i].trimmed();
        const QString folder = grade.isEmpty() ? QString() : report_grade_folder(grade);
        if (folder.isEmpty())
            continue;
        grid.set_tag(QString());
        // The same grid serves each grade: the fixed row left by the last one is released first,
        // then going down to zero rows drops its contents before the new heading row is made.
        grid.set_fixed_rows(0);
        grid.set_rows(0);
        grid.set_rows(1);
        const QString heading =
            in_language(QStringLiteral("GRAAD "), QStringLiteral("GRADE ")) + grade + u'/' + working_year;
        // The same text goes into all three cells so that the merged row shows it as one heading
        // across the grid.
        for (int c = 0; c < 3; ++c)
            grid.set_text(0, c, heading);
        grid.set_merge_row(0, true);
        shade_grid_cells(grid, 0, 0, 2, false);

        const absentee_count count = list_grade(folder, input, from, to, grid);
        unread.add_records(grade, count.broken_rows);
        if (!count.read) {
            unread.add(grade);
            // The refusal has unloaded the window that asked: the report ends here.
            if (unread.closed_out())
                break;
            continue;
        }
        // The school's share comes from summed counts, not from the grades' percentages: 3/30 and
        // 5/20 give 8/50 = 16.0%, where averaging 10% and 25% would give 17.5%.
        school.counted += count.counted;
        school.listed += count.listed;
        // A grade without absentees has only its heading row: there is nothing to sort, and the
        // heading alone is printed below.
        if (grid.rows() > 1) {
            grid.set_fixed_rows(1);
            sort_body(grid);
            const printer::scale_setting kept = p.saved_scale();
            p.set_scale(scale_mode::characters);
            // The columns take 12 of 13 parts of the width less three characters: for 13000 twips,
            // 1000 for the number, 10000 for the name and 1000 for the class.
            const double unit = p.to_twips_x(p.scale_width() - 3) / 13;
            p.restore_scale(kept);
            grid.set_col_width(0, unit);
            grid.set_col_width(1, 10 * unit);
            grid.set_col_width(2, unit);
        }

        paged_grid_options options;
        options.left_margin = 240;
        while (grid.rows() > 0) {
            if (near_page_end(10))
                start_page(p);
            // True once the grid is done; otherwise the page is full, and the next pass prints the
            // rows that are left.
            if (print_grid_paged(grid, options))
                break;
            print_continuation_mark();
        }
        // Tests the count and not the grid, whose rows are used up by now.
        if (count.listed > 0) {
            reset_printer_font();
            p.set_current_y(p.current_y() - 0.5);
            p.tab(4);
            p.print(grade + u'/' + working_year + u' ' +
                        in_language(QStringLiteral("TOTAAL/PERSENTASIE"), QStringLiteral("TOTAL/PERCENTAGE")),
                    false);
            p.tab(50);
            p.print(absentee_share(count.listed, count.counted));
        }
    }
    // Reached after an early end of the loop too, so the grades read up to then still get their
    // total.
    reset_printer_font();
    p.set_current_y(p.current_y() + 3);
    p.tab(2);
    p.print(
        in_language(QStringLiteral("SKOOL TOTAAL/PERSENTASIE"), QStringLiteral("SCHOOL TOTAL/PERCENTAGE")),
        false);
    p.tab(50);
    p.print(absentee_share(school.listed, school.counted));
    // The school's total is the total of the grades read: the others are named under it and
    // in the closing message.
    const QStringList not_read = unread.whole() ? QStringList() : QStringList{unread.note()};
    for (const QString& line : not_read) {
        p.tab(2);
        p.print(line);
    }
    p.set_current_y(p.current_y() + 2);
    // The closing message gets the same lines as the paper, and an empty list when everything was
    // read.
    end_report(true, true, not_read);
}

} // namespace tavro
