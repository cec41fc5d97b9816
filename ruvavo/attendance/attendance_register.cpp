/*
 * Builds an attendance register for a class over a period and prints it page by page. The grid
 * gets a column for each weekday of the period and a total column; the learners are then listed,
 * filtered and sorted by name, and each one's table row is visited again to fill a grid row with
 * day marks. While the rows are filled, counters indexed by grid column collect absences and
 * attendances, from which the summary rows at the end are made. The heading loop and the marking
 * loop must pass over the same days, or marks land under the wrong date. Building can also write
 * to the learner table, where an admission date is empty.
 */
#include "ruvavo/attendance/attendance_register.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/write_failures.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_lock.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/record_locks.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/attendance/attendance_counts.h"
#include "ruvavo/attendance/continued_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavro {

namespace {

// Row 0 holds the months, row 1 the day numbers, rows 2 and 3 the column titles, with the weekday
// letters in row 3. Learners start at row 4.
constexpr int fixed_rows = 4;
// Columns 0 and 1 hold the learner and the date of birth.
constexpr int first_day_column = 2;

QString text_field(const dbase_table& table, const char* name)
{
    return trim_blanks(field_text(table.field(QLatin1String(name))));
}

// A date text as a day; nothing for an empty text or one that is no date.
std::optional<QDate> date_of(const QString& text)
{
    const std::optional<date_value> read = read_date_text(text.trimmed());
    if (!read || read->days == zero_date)
        return std::nullopt;
    return date_of_serial(read->days);
}

// Unlike date_of this has no result for "no date": the callers go straight on to the day of the
// year.
QDate date_box(const QString& text)
{
    return date_of_serial(text_to_date(value(text)).days);
}

// The running count lives in the cell's own text, so it is read back as a number and written again
// each time.
void add_to_number_cell(report_grid& grid, int row, int column)
{
    // A count already at the top stays there.
    const qint64 count = truncate_to<qint64>(leading_number(grid.text(row, column)));
    grid.set_text(row, column, QString::number(count == std::numeric_limits<qint64>::max() ? count : count + 1));
}

// class_filter and class_filter_text from "<code> : <text> (n LRNRS)".
void take_class_line(const QString& class_line)
{
    // "8A : Maths (31 LRNRS)" gives the code "8A" and the text "Maths ", cut at the bracket with
    // the blank before it left in. A line without a colon is taken as a code alone, and an empty
    // line clears both, which means all classes.
    class_filter.clear();
    class_filter_text.clear();
    if (class_line.trimmed().isEmpty())
        return;
    const QString line = class_line + u' ';
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        class_filter = line.trimmed();
        return;
    }
    class_filter = line.left(colon).trimmed();
    class_filter_text = line.mid(colon + 1).trimmed().section(u'(', 0, 0);
    // A text without a code still has to filter: left empty, class_filter would let every class
    // into the list.
    if (class_filter.trimmed().isEmpty() && !class_filter_text.trimmed().isEmpty())
        class_filter = QStringLiteral("???");
}

// 1 January of the working year into an empty admission date, under the learner's lock.
void store_first_of_year(dbase_table& table, bool& write_failure_reported)
{
    const QString type = learner_lock_type();
    const QString identification = learner_lock_identification();
    // Without the lock nothing is written and the date stays empty; the register carries on with
    // the learner as he is.
    if (!lock_record(type, identification))
        return;
    try {
        table.edit();
        table.set_field(u"PD_T_DATUM", value(text_to_date(value(working_year + QStringLiteral(".01.01")))));
        table.update();
    } catch (const dbase_error& e) {
        // Takes the row out of edit mode, so that the loop can move on to the next learner.
        table.cancel_update();
        // The flag belongs to the caller and lasts for the whole register, so a table that refuses
        // every write gives one message and not one per learner.
        if (!write_failure_reported) {
            write_failure_reported = true;
            message_box(in_language(QStringLiteral("TOELATINGSDATUM KON NIE GESTOOR WORD NIE: "),
                                    QStringLiteral("ADMISSION DATE COULD NOT BE SAVED: ")) +
                            table.path() + QStringLiteral("\r\n") + table_failure_text(e),
                        dialog_buttons::ok, dialog_icon::critical);
        }
    }
    unlock_record(type, identification);
}

// Appends the row at the bottom, so the caller finds it at rows() - 1. It is made 2.5 times as
// high as row 0 for the rotated figures.
void add_summary_row(report_grid& grid, const QString& label)
{
    const int row = grid.rows();
    grid.set_rows(row + 1);
    grid.set_row_height(row, std::round(grid.row_height(0) * 2.5));
    grid.set_text(row, 0, label);
}

QString rotated(const QString& text)
{
    return QStringLiteral("~~R~~") + text;
}

} // namespace

// An empty result can mean that the table did not open or that nobody passed the filters; opened,
// when given, tells the two apart. The table is left open on ppl_dta, because the positions in the
// list refer to its rows.
std::vector<register_list_item> fill_register_learner_list(data_control& ppl_dta, const QString& class_code,
                                                           const register_options& options, bool* opened)
{
    std::vector<register_list_item> items;
    const bool ok = open_table_on_data_control(grade_year_path, ppl_dta, false);
    if (opened)
        *opened = ok;
    if (!ok)
        return items;
    dbase_table& table = ppl_dta.recordset();
    progress_start(table.record_count());
    int position = 0;
    for (table.move_first(); !table.eof(); table.move_next()) {
        // Counted before the filters, so that it is the row's place in the table and not in the
        // list. The register finds the row again by it after the sort.
        ++position;
        progress_step();
        if (!check_learner_row(ppl_dta, false))
            continue;
        if (!class_code.trimmed().isEmpty() && text_field(table, "PD_KLAS") != class_code.trimmed())
            continue;
        const QString gender = to_upper_text(field_text(table.field(u"PD_GESLAG")));
        // Only M, V and F are tested, so a learner with another or an empty gender is listed
        // whatever the options say.
        if (gender == u"M" && !options.male)
            continue;
        if ((gender == u"V" || gender == u"F") && !options.female)
            continue;
        register_list_item item;
        item.position = position;
        item.name = text_field(table, "PD_VAN") + QStringLiteral(", ") + text_field(table, "PD_NAME");
        item.admission_number = field_text(table.field(u"PD_T_NR"));
        item.language = field_text(table.field(u"PD_TAAL"));
        item.birth_date = field_text(table.field(u"PD_G_DATUM"));
        item.parent = QStringList{text_field(table, "PD_O_TITEL"), text_field(table, "PD_O_VRLTR"),
                                  text_field(table, "PD_O_VAN")}
                          .join(u' ');
        item.inactive = field_text(table.field(u"PD_AKTIEF"));
        items.push_back(item);
    }
    progress_finish();
    // Learners with the same name keep their table order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.name, b.name) < 0; });
    return items;
}

// Walks the period day by day, with c following the weekday columns of the grid. Each day gets a
// sign for not enrolled, an absence mark or nothing, and goes into at most one of the two
// counters. Without a record the row stays blank and nothing is counted, not even the days before
// admission.
void fill_register_day_marks(report_grid& grid, int row, const learner_attendance_record* record,
                             const QString& admission_text, const QString& leaving_text, bool inactive,
                             const register_options& options, register_counters& counters)
{
    if (!record)
        return;
    const QDate from = date_box(options.from_text);
    const QDate to = date_box(options.to_text);
    const QString absent = options.late_and_signed_out ? QStringLiteral("a2lus") : QStringLiteral("a2");
    const int total = grid.cols() - 1;
    const bool vorante = school_name.contains(QStringLiteral("VORANTE"));
    const std::optional<QDate> admission = date_of(admission_text);
    const std::optional<QDate> leaving = inactive ? date_of(leaving_text) : std::nullopt;
    const auto count_at = [](std::vector<int>& counts, int column) {
        if (column >= 0 && column < static_cast<int>(counts.size()))
            ++counts[static_cast<std::size_t>(column)];
    };

    // Stands one before the first day column, as c is raised at each weekday before it is used.
    int c = first_day_column - 1;
    for (int d = from.dayOfYear(), k = 1; d <= to.dayOfYear(); ++d, ++k) {
        const QDate day = from.addDays(k - 1);
        if (day.dayOfWeek() >= 6)
            continue;
        ++c;
        // The last column is the total and must not take a day's mark.
        if (c >= total)
            break;
        // Dates in another year are passed over, since only days of the year are compared. With an
        // admission on 10 February (day 41), days up to 40 get "=" and day 41 is judged by its
        // mark. For a school with VORANTE in its name only the admission day itself is signed,
        // with "N". Days signed here skip the counters, so they are not possible attendances
        // either.
        if (admission && admission->year() == from.year()) {
            if (!vorante && admission->dayOfYear() > d) {
                grid.set_text(row, c, QStringLiteral("="));
                continue;
            }
            if (vorante && admission->dayOfYear() == d) {
                grid.set_text(row, c, QStringLiteral("N"));
                continue;
            }
        }
        // The mirror of the admission test: "=" on the days after leaving, or "D" on the leaving
        // day alone.
        if (leaving && leaving->year() == from.year()) {
            if (!vorante && leaving->dayOfYear() < d) {
                grid.set_text(row, c, QStringLiteral("="));
                continue;
            }
            if (vorante && leaving->dayOfYear() == d) {
                grid.set_text(row, c, QStringLiteral("D"));
                continue;
            }
        }
        if (d >= static_cast<int>(record->SD_JAAR.size()))
            break;
        const QString mark = record->SD_JAAR[static_cast<std::size_t>(d)].get();
        // A day without a mark is neither an absence nor an attendance, so it also stays out of
        // the possible attendances.
        if (mark == u"." || mark.trimmed().isEmpty())
            continue;
        // A mark outside the absent set counts as an attendance. So "l", "u" and "s" are
        // attendances, with nothing shown in the cell, unless late_and_signed_out is set.
        if (absent.contains(mark)) {
            grid.set_text(row, c, mark == u"2" ? QStringLiteral("a\u00a6a") : mark);
            count_at(counters.absences, c);
            add_to_number_cell(grid, row, total);
            // The total column's slot collects the absences of all learners and is printed in the
            // first summary row.
            count_at(counters.absences, total);
        } else {
            count_at(counters.attendances, c);
        }
    }
}

register_build build_attendance_register(const QString& class_line, const register_options& options)
{
    const keep_values keep(current_learner_number, class_filter, class_filter_text);
    register_build built;
    printer& p = current_printer();
    take_class_line(class_line);

    open_data_files(QStringLiteral("S_B"), grade_year_path);
    learner_attendance_index index;
    index.build();

    report_grid grid(fixed_rows, 2);
    grid.set_tag(QString());
    grid.set_font(print_font{QStringLiteral("Lucida Console"), 5});
    const QDate from = date_box(options.from_text);
    const QDate to = date_box(options.to_text);
    for (int k = 1; k <= to.dayOfYear() - from.dayOfYear() + 1; ++k) {
        const QDate day = from.addDays(k - 1);
        const QString letter = weekday_name(day.dayOfWeek() % 7 + 1).left(1);
        // Saturday and Sunday begin with S in English and in Afrikaans (Saterdag, Sondag), and no
        // other day does. This must leave out the same days as fill_register_day_marks.
        if (letter == u"S")
            continue;
        const int c = grid.cols();
        grid.set_cols(c + 1);
        QString number = show_date(value(date_value{serial_of_date(day)})).right(2);
        // The 5th shows as " 5", keeping the width of two characters.
        if (number.startsWith(u'0'))
            number[0] = u' ';
        grid.set_text(1, c, rotated(number));
        grid.set_text(3, c, letter);
        // The month is written above each day; merging row 0 below joins equal neighbours into one
        // heading.
        grid.set_text(0, c, month_name(day.month()));
        grid.set_col_alignment(c, grid_centre_centre);
        grid.set_row_height(1, 2 * grid.row_height(0));
    }
    grid.set_merge_row(0, true);
    const int total = grid.cols();
    grid.set_cols(total + 1);
    grid.set_text(2, total, QStringLiteral("TOT"));
    grid.set_text(3, total, in_language(QStringLiteral("AFW"), QStringLiteral("ABS")));
    grid.set_col_alignment(total, grid_left_bottom);
    grid.set_fixed_rows(1);

    {
        // The width is measured in characters, less two, and turned into twips. The scale is put
        // back at once because the printer is shared with the code that prints.
        const printer::scale_setting kept = p.saved_scale();
        p.set_scale(scale_mode::characters);
        const double width = p.to_twips_x(p.scale_width() - 2);
        p.restore_scale(kept);
        const double w = (width - 4325) / (grid.cols() + 7);
        grid.set_col_width(0, 2500);
        grid.set_col_width(1, 800);
        for (int c = first_day_column; c < grid.cols(); ++c)
            grid.set_col_width(c, std::round(w));
        grid.set_col_width(total, std::round(2 * w));
    }
    // Row 2 prints, so the first heading line shows.
    grid.set_row_height(2, grid.row_height(0));
    grid.set_text(2, 0, in_language(QStringLiteral("  T-NR LEERDER"), QStringLiteral("  A-NO LEARNER")));
    grid.set_text(2, 1, in_language(QStringLiteral("GEBOORTE"), QStringLiteral("DATE OF")));
    grid.set_text(3, 1, in_language(QStringLiteral("DATUM"), QStringLiteral("BIRTH")));

    register_counters counters;
    // One slot for each grid column, so a column number serves as index without conversion; the
    // slots of columns 0 and 1 stay 0.
    counters.absences.assign(static_cast<std::size_t>(grid.cols()), 0);
    counters.attendances.assign(static_cast<std::size_t>(grid.cols()), 0);

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    bool opened = false;
    const std::vector<register_list_item> items =
        fill_register_learner_list(ppl_dta, class_filter, options, &opened);
    built.opened = opened;
    if (!opened || items.empty())
        return built;
    // Leavers are judged by the month in which From lies. With From on 15 March, a learner who
    // left on 2 March keeps a row and one who left on 28 February does not. An inactive learner
    // without a leaving date stays in.
    const QDate first_of_from_month(from.year(), from.month(), 1);
    bool write_failure_reported = false;
    dbase_table& table = ppl_dta.recordset();
    progress_start(static_cast<int>(items.size()));
    for (const register_list_item& item : items) {
        progress_step();
        try {
            table.move_first();
            // position counts from 1, so the first row is a move of 0. The list is sorted by name,
            // which is why each row is sought from the top.
            table.move(item.position - 1);
            if (table.eof())
                continue;
            // Single precision, as the numbers in the index are keyed.
            current_learner_number = static_cast<float>(leading_number(field_text(table.field(u"PD_T_NR"))));
            // With 1 January stored, no day of the working year falls before the admission, so the
            // row gets no "=" for it.
            if (running_program_name() != u"TAVRO-SCHOOL" && text_field(table, "PD_T_DATUM").isEmpty())
                store_first_of_year(table, write_failure_reported);
            const QString leaving_text = field_text(table.field(u"PD_DATUM"));
            const bool inactive = !text_field(table, "PD_AKTIEF").isEmpty();
            const std::optional<QDate> leaving = date_of(leaving_text);
            // Whole dates: a learner who left in November of last year is no February learner.
            if (inactive && leaving && *leaving < first_of_from_month)
                continue;
            if (options.hostel_only && text_field(table, "PD_KOSHUIS").isEmpty())
                continue;
            const int row = grid.rows();
            grid.set_rows(row + 1);
            grid.set_text(row, 0,
                          pad_left(value(item.admission_number.trimmed()), 6) + u' ' + item.name.trimmed());
            grid.set_text(row, 1, show_date(value(field_text(table.field(u"PD_G_DATUM")))));
            // The record is read from the file again. When it is missing or cannot be read, the
            // learner still gets a row, with no marks.
            const int n = index.find(current_learner_number);
            const learner_attendance_record* record =
                n > 0 && keys::S_B.read(n) ? &keys::S_B.record : nullptr;
            // The admission date is taken from the table at this point, as store_first_of_year may
            // just have filled it.
            fill_register_day_marks(grid, row, record, field_text(table.field(u"PD_T_DATUM")), leaving_text,
                                    inactive, options, counters);
        } catch (const std::exception&) {
            // A row that cannot be read is passed over; the register goes on.
        }
    }
    progress_finish();
    ppl_dta.close_database();
    if (grid.rows() <= fixed_rows)
        return built;

    // Set only now that at least one learner row stands below the four heading rows.
    grid.set_fixed_rows(fixed_rows);
    if (options.blank_lines)
        grid.set_rows(grid.rows() + 5);
    // Added after the blank lines, so these stay with the learners and the summary rows follow the
    // marker.
    grid.set_rows(grid.rows() + 1);
    grid.set_text(grid.rows() - 1, 0, QStringLiteral("<PAGE>"));

    const auto pad4 = [](qint64 n) { return pad_left(value(QString::number(n)), 4); };
    add_summary_row(grid, in_language(QStringLiteral("TOTALE AANTAL AFWESIGHEDE"),
                                      QStringLiteral("TOTAL NUMBER OF ABSENTEEISMS")));
    int row = grid.rows() - 1;
    // Runs up to and including total, whose slot was counted along with the days.
    for (int c = first_day_column; c <= total; ++c)
        grid.set_text(row, c, rotated(pad4(counters.absences[static_cast<std::size_t>(c)])));
    add_summary_row(grid, in_language(QStringLiteral("TOTALE AANTAL SKOOLBESOEKE"),
                                      QStringLiteral("TOTAL NUMBER OF ATTENDANCES")));
    row = grid.rows() - 1;
    qint64 sum = 0;
    // Stops before total: attendances are counted by day only, so their total is summed here.
    for (int c = first_day_column; c < total; ++c) {
        sum += counters.attendances[static_cast<std::size_t>(c)];
        grid.set_text(row, c, rotated(pad4(counters.attendances[static_cast<std::size_t>(c)])));
    }
    grid.set_text(row, total, rotated(pad4(sum)));
    add_summary_row(grid, in_language(QStringLiteral("MOONTLIKE GETAL SKOOLBESOEKE"),
                                      QStringLiteral("POSSIBLE NUMBER OF ATTENDANCES")));
    row = grid.rows() - 1;
    sum = 0;
    for (int c = first_day_column; c < total; ++c) {
        // A day's possible attendances are the learners with a mark that day: 2 absent and 28
        // present make 30.
        const int possible = counters.absences[static_cast<std::size_t>(c)] +
                             counters.attendances[static_cast<std::size_t>(c)];
        sum += possible;
        grid.set_text(row, c, rotated(pad4(possible)));
    }
    grid.set_text(row, total, rotated(pad4(sum)));
    add_summary_row(
        grid, in_language(QStringLiteral("PERSENTASIE BYWONING"), QStringLiteral("PERCENTAGE ATTENDANCE")));
    row = grid.rows() - 1;
    for (int c = first_day_column; c < total; ++c) {
        const int a = counters.attendances[static_cast<std::size_t>(c)];
        const int possible = a + counters.absences[static_cast<std::size_t>(c)];
        // Whole percentages, cut and not rounded: 28 of 30 gives 2800 / 30 = 93. A day without
        // attendances stays blank, which also avoids dividing by 0, and the total column gets no
        // percentage.
        if (a > 0 && possible > 0)
            grid.set_text(row, c, rotated(pad_left(value(QString::number(100 * a / possible)), 3)));
    }

    built.heading = print_grade_name + u'/' + working_year +
                    in_language(QStringLiteral(" : SKOOLBESOEK VIR TERMYN "),
                                QStringLiteral(" : SCHOOL ATTENDANCE FOR TERM ")) +
                    u' ' + options.from_text + QStringLiteral(" - ") + options.to_text;
    built.subtitle = class_filter.trimmed().isEmpty()
                         ? QString()
                         : class_filter + QStringLiteral(" : ") + class_filter_text;
    // Only here does built get a grid, which is how the printing knows that there is something to
    // print.
    built.grid = std::move(grid);
    return built;
}

// Returns false only when the learner table did not open; a register without learners prints
// nothing and still returns true.
bool print_attendance_register(const QString& class_line, const register_options& options)
{
    printer& p = current_printer();
    register_build built = build_attendance_register(class_line, options);
    if (!built.grid)
        return built.opened;
    report_grid& grid = *built.grid;
    report_heading = built.heading;
    const QString subtitle = built.subtitle;

    paged_grid_options paging;
    paging.centre = true;
    page_header_options landscape;
    landscape.orientation = QStringLiteral("A4_landscape");
    // One turn prints one page: the header, then as much of the grid as print_grid_paged takes.
    // Until that returns true, a continuation mark closes the page and the next turn starts with a
    // header again.
    for (;;) {
        print_job_state[0] = -1;
        if (grid.rows() == 0)
            break;
        QString title = report_heading;
        QString sub = subtitle;
        // When the header gives back a line, the grid starts there; otherwise the printer's
        // position is left as it is.
        if (const std::optional<double> line = print_page_header(title, sub, landscape))
            p.set_current_y(*line);
        if (print_grid_paged(grid, paging))
            break;
        print_continuation_mark();
    }
    p.set_current_y(p.current_y() + 2);
    return true;
}

} // namespace tavro
