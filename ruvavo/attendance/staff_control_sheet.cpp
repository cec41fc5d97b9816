/*
 * Prints this week's control sheet of register duty, with a row for each class and an OK under
 * each weekday that was done. The duty records are read once, then each grade's class file is
 * opened in turn and its classes are matched to them by grade, class and week. The rows gather in
 * one grid, which is sorted by grade and class and then printed page by page. Files and records
 * that could not be read are collected along the way and named below the grid. The page heading
 * travels through the global report_heading, which must be set before the first page starts.
 */
#include "ruvavo/attendance/staff_control_sheet.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/unread_tables.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/window_grade.h"
#include "platform/clock.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/attendance/attendance_counts.h"
#include "ruvavo/attendance/continued_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavro {

namespace {

constexpr int columns = 8;
// Stands in the class column of a grade's closing row. It sorts after codes made of digits or
// capitals, which keeps the row below its classes, and it is blanked before printing.
const QString separator_mark = QStringLiteral("zzz");

// Also called for each later page. The header gets a copy of the heading, so report_heading stays
// the same from page to page.
void start_page(printer& p)
{
    print_job_state[0] = -1;
    QString title = report_heading;
    if (const std::optional<double> line = print_page_header(title))
        p.set_current_y(*line);
}

void set_headings(report_grid& grid)
{
    const QStringList headings = ui_language_afrikaans
                                     ? QStringList{"GRAAD",   "KLAS",     "ONDERWYSER", "MAANDAG",
                                                   "DINSDAG", "WOENSDAG", "DONDERDAG",  "VRYDAG"}
                                     : QStringList{"GRADE",   "CLASS",     "TEACHER",  "MONDAY",
                                                   "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"};
    for (int c = 0; c < columns; ++c) {
        grid.set_text(0, c, headings[c]);
        grid.set_col_alignment(c, c == 2 ? grid_left_bottom : grid_centre_centre);
    }
}

// The register-duty file's records, read once; a record that cannot be read is counted in
// `unread`, as its class would otherwise show no duty.
std::vector<register_duty_record> read_duties(unread_tables& unread)
{
    auto& duty = keys::SBP;
    std::vector<register_duty_record> records = duty.read_all_records();
    unread.add_file_records(suite_file_name(open_file_path(duty.file_number)),
                            duty.records_not_read(static_cast<int>(records.size())));
    return records;
}

// The first register-duty record of the grade, class and week; null when there is none.
const register_duty_record* duty_record(const std::vector<register_duty_record>& duties, const QString& grade,
                                        const QString& code, int week)
{
    for (const register_duty_record& r : duties) {
        if (trimmed_field_text(r.SP_GRAAD) == grade && trimmed_field_text(r.SP_KLAS) == code &&
            r.SP_WEEK == static_cast<float>(week))
            return &r;
    }
    return nullptr;
}

void add_class_row(report_grid& grid, const QString& padded, const QString& code, const QString& description,
                   const register_duty_record* duty)
{
    const int row = grid.rows();
    grid.set_rows(row + 1);
    grid.set_text(row, 0, padded);
    grid.set_text(row, 1, code);
    grid.set_text(row, 2, description);
    if (!duty)
        return;
    // The duty record's own entry replaces the class description in the teacher column; a class
    // without a duty record keeps its description and has empty days.
    grid.set_text(row, 2, trimmed_field_text(duty->SP_ONNIE));
    // Day 1 goes to column 3, Monday, so a -1 in element 3 puts OK in column 5, Wednesday. Other
    // values leave the cell empty.
    for (int k = 1; k <= 5; ++k)
        grid.set_text(row, k + 2,
                      duty->ST_GEDOEN[static_cast<std::size_t>(k)] == -1 ? QStringLiteral("OK") : QString());
}

// The grade's classes from its class file (open); a file that did not open, or records that
// could not be read, are counted in `unread`.
void add_grade_rows(report_grid& grid, const QString& grade, int week,
                    const std::vector<register_duty_record>& duties, unread_tables& unread)
{
    // Padding makes the text sort follow the numbers: "  9" comes before " 10", while plain "10"
    // would come before "9".
    const QString padded = pad_left(value(grade), 3);
    auto& classes = keys::KLS;
    if (!classes.is_open())
        unread.add(grade);
    classes.recount();
    progress_start(classes.record_count);
    int read = 0;
    for (int n = 1; n <= classes.record_count; ++n) {
        progress_step();
        if (!classes.read(n))
            break;
        // Counted before the code is tested, so records skipped below are not reported as unread.
        ++read;
        const QString code = trimmed_field_text(classes.record.class_code);
        if (code.isEmpty() || code == u"???" || code == u"vvv")
            continue;
        add_class_row(grid, padded, code, trimmed_field_text(classes.record.description),
                      duty_record(duties, grade, code, week));
    }
    unread.add_records(grade, classes.records_not_read(read));
    progress_finish();
    // The next grade opens its own class file through the same key, so this one is closed first.
    close_data_file(classes.file_number);
    // The closing row carries the padded grade so that it sorts with its classes. It is added even
    // when the grade gave no class rows.
    const int row = grid.rows();
    grid.set_rows(row + 1);
    grid.set_text(row, 0, padded);
    grid.set_text(row, 1, separator_mark);
    shade_grid_cells(grid, row, 0, columns - 1, true);
}

// Moves whole cells and row heights, not just texts, so a row's look goes with it. Row 0, the
// headings, stays in place. Rows with the same grade and class keep their file order.
void sort_body(report_grid& grid)
{
    std::vector<std::pair<std::vector<grid_cell>, double>> body;
    for (int r = 1; r < grid.rows(); ++r) {
        std::vector<grid_cell> cells;
        for (int c = 0; c < columns; ++c)
            cells.push_back(grid.cell(r, c));
        body.emplace_back(std::move(cells), grid.row_height(r));
    }
    std::stable_sort(body.begin(), body.end(), [](const auto& a, const auto& b) {
        const int by_grade = QString::compare(a.first[0].text, b.first[0].text);
        return by_grade != 0 ? by_grade < 0 : QString::compare(a.first[1].text, b.first[1].text) < 0;
    });
    for (std::size_t i = 0; i < body.size(); ++i) {
        const int row = 1 + static_cast<int>(i);
        for (int c = 0; c < columns; ++c)
            grid.cell(row, c) = body[i].first[static_cast<std::size_t>(c)];
        grid.set_row_height(row, body[i].second);
    }
}

} // namespace

void print_staff_control_sheet()
{
    open_data_files(QStringLiteral("SBP"), staff_data_path);
    // Without duty records nothing is printed, not even a heading.
    if (keys::SBP.record_count <= 0)
        return;
    printer& p = current_printer();
    const int week = sunday_week_number(today());
    report_grid grid(1, columns);
    grid.set_tag(QString());
    grid.set_fixed_rows(1);
    report_heading =
        in_language(QStringLiteral("PERSONEELKONTROLE : WEEK "), QStringLiteral("STAFF CONTROL : WEEK ")) +
        QString::number(week);
    start_page(p);

    const keep_grade walk_over_grades;
    unread_tables unread;
    const std::vector<register_duty_record> duties = read_duties(unread);
    const QStringList& grades = public_arrays.valid_grades;
    // Entry 0 of the list is not used as a grade.
    for (int i = 1; i < grades.size(); ++i) {
        const QString grade = grades[i].trimmed();
        // Grade 8 in working year 2024 gives a folder ending in "\L824". A grade without such a
        // folder is left out of the sheet and is not reported as unread.
        const QString folder = admin_data_path + QStringLiteral("\\L") + grade + working_year.right(2);
        if (grade.isEmpty() || !folder_exists(folder))
            continue;
        open_data_files(QStringLiteral("KLS"), folder);
        add_grade_rows(grid, grade, week, duties, unread);
    }
    set_headings(grid);
    {
        const printer::scale_setting kept = p.saved_scale();
        p.set_scale(scale_mode::characters);
        // Eleven units share the page width less two characters. Seven columns take one each and
        // the teacher column takes three, which leaves one unit free. At 112 characters a unit is
        // 10 characters wide and the grid 100.
        const double unit = p.to_twips_x(p.scale_width() - 2) / 11;
        // The character scale serves only this measurement; the earlier scale is put back before
        // anything more is printed.
        p.restore_scale(kept);
        for (int c = 0; c < columns; ++c)
            grid.set_col_width(c, unit);
        grid.set_col_width(2, 3 * unit);
    }
    sort_body(grid);
    // Has to follow the sort, which needs the grade and the mark to place these rows. Afterwards
    // they print as empty shaded bands between the grades.
    for (int r = 1; r < grid.rows(); ++r) {
        if (grid.text(r, 1) == separator_mark) {
            grid.set_text(r, 0, QString());
            grid.set_text(r, 1, QString());
        }
    }

    paged_grid_options options;
    options.left_margin = 240;
    while (grid.rows() > 0) {
        // Checked on every round, so the grid or its continuation does not begin at the very foot
        // of a page.
        if (near_page_end(6))
            start_page(p);
        // A true result ends the printing; otherwise the page gets a continuation mark and the
        // loop goes on with the same grid.
        if (print_grid_paged(grid, options))
            break;
        print_continuation_mark();
    }
    // The sheet shows what was read: what was not is named under it and in the closing message.
    const QStringList not_read = unread.whole() ? QStringList() : QStringList{unread.note()};
    if (!not_read.isEmpty()) {
        reset_printer_font();
        p.set_current_y(p.current_y() + 1);
        // The note joins its parts with "; ", and each part is printed on its own.
        for (const QString& part : unread.note().split(QStringLiteral("; "))) {
            p.tab(2);
            p.print(part);
        }
    }
    end_report(true, true, not_read);
}

} // namespace tavro
