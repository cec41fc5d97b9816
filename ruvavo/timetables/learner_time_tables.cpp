/*
 * Prints time-tables for the ticked learners of a grade and brings their post numbers up to date
 * from the roster. The learner table is first copied into plain structs; a run then filters these
 * by class, looks each one up in the roster, passes the subject groups to the post-number index,
 * and pastes the grid text into one reused grid that is fitted, placed on the page and printed.
 * The run works on shared state: the current learner number, the current printer and the export
 * switch.
 */
#include "ruvavo/timetables/learner_time_tables.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/timetable_files.h"
#include "common/printing/class_selection.h"
#include "common/printing/end_report.h"
#include "common/printing/grid_print_call.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/dialogs.h"
#include "platform/printer/print_font.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/timetables/learner_post_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavro {

namespace {

QString text_of(const dbase_table& table, const char* field)
{
    return trim_blanks(field_text(table.field(QLatin1String(field))));
}

// The class code of a class line, "???" (no learner's class) for a line with a description
// but no code, empty for the whole grade.
QString class_filter_of(const QString& class_line)
{
    if (trim_blanks(class_line).isEmpty())
        return QString();
    const qsizetype colon = class_line.indexOf(u':');
    const QString code = trim_blanks(colon < 0 ? class_line : class_line.left(colon));
    if (!code.isEmpty())
        return code;
    return QStringLiteral("???");
}

// Where the n-th time-table of a run goes on its page.
struct placing {
    bool new_page = false;
    double top = 3;  // rows
    double left = 0; // twips
};

// The count starts at 1 and takes in the time-table being placed; per_page must be at least 1,
// since it divides. The caller hands back the top of the time-table before, on which the next
// position builds.
placing place_time_table(int count, int per_page, double previous_top, const printer& p)
{
    const double rows = p.scale_height();
    placing at;
    if (per_page == 4) {
        // k runs 1 top left, 2 top right, 3 bottom left, 0 bottom right. The right-hand ones reuse
        // the top of their left neighbour, and count 5 has k = 1 again and opens a page.
        const int k = count % 4;
        at.new_page = k == 1 && count > 1;
        at.top = k == 1 ? 3 : (k == 3 ? rows / 2 : previous_top);
        at.left = k == 1 || k == 3 ? 0 : p.to_twips_x(p.scale_width()) / 2;
        return at;
    }
    // With one to a page count % 1 is 0 and never 1, hence the second test. With three on 60 rows
    // the tops are 3, 23 and 43, and the fourth starts a new page at 3.
    const bool first = count % per_page == 1 || per_page == 1;
    at.new_page = first && count > 1;
    at.top = first ? 3 : previous_top + rows / per_page;
    return at;
}

// The smallest font a crowded time-table takes to keep its cells whole.
constexpr double smallest_font_size = 4;

// Each period column takes its share of the place, so that a grid fits its half page too, or
// the width of its widest cell and a blank where that is more: a cell such as "AFRHT:12:12A" is
// never cut, nor touches the rule. The spare room goes to every column alike; where the cells
// need more than the place holds, the grid's font shrinks until they fit.
void fit_period_columns(report_grid& grid, int periods, double share, double place)
{
    // What is left for the period columns once the day column and two margins for each of the
    // periods + 1 columns are taken off.
    const double room = place - grid.col_width(0) - 2 * grid_cell_margin() * (periods + 1);
    std::vector<double> need(static_cast<std::size_t>(periods) + 1, 0);
    print_font font = grid.font();
    for (;;) {
        double needed = 0;
        double widened = 0;
        for (int c = 1; c <= periods; ++c) {
            double& n = need[static_cast<std::size_t>(c)];
            n = 0;
            // Row 0 is measured too, so the "P1" headings count as cells; the added blank gives
            // even an empty cell some width.
            for (int r = 0; r < grid.rows(); ++r)
                n = std::max(n, std::ceil(text_width_twips(font, grid.text(r, c).trimmed() + u' ')));
            needed += n;
            widened += std::max(n, share);
        }
        // First choice: every column gets at least its share, and wider ones what they need.
        if (widened <= room) {
            for (int c = 1; c <= periods; ++c)
                grid.set_col_width(c, std::max(need[static_cast<std::size_t>(c)], share));
            break;
        }
        // With room 1500, share 500 and needs 700, 300 and 400, the widened sum of 1700 is too
        // much but the needed 1400 fits: the spare is floor(100 / 3) = 33 and the columns become
        // 733, 333 and 433. At the smallest font the spare is held at 0, and the columns may then
        // take more than the room.
        if (needed <= room || font.size <= smallest_font_size) {
            const double spare = std::max(0.0, std::floor((room - needed) / periods));
            for (int c = 1; c <= periods; ++c)
                grid.set_col_width(c, need[static_cast<std::size_t>(c)] + spare);
            break;
        }
        // The maximum lands exactly on the smallest size, where the test above ends the loop.
        font.size = std::max(smallest_font_size, font.size - 0.5);
    }
    // The widths were measured in this font, so the grid must take it over with them.
    grid.set_font(font);
}

} // namespace

std::vector<time_table_learner> read_time_table_learners(data_control& control)
{
    std::vector<time_table_learner> learners;
    if (!control.has_database())
        return learners;
    dbase_table& table = control.recordset();
    // A table error ends the walk quietly, and the learners read up to then are still returned.
    try {
        table.move_first();
        for (int position = 0; !table.eof(); ++position, table.move_next()) {
            time_table_learner l;
            l.position = position;
            l.number = leading_number(text_of(table, "PD_T_NR"));
            l.surname = text_of(table, "PD_VAN");
            l.names = text_of(table, "PD_NAME");
            l.class_code = text_of(table, "PD_KLAS");
            // Any text that is not blank in this field makes the learner inactive.
            l.inactive = !text_of(table, "PD_AKTIEF").isEmpty();
            learners.push_back(l);
        }
    } catch (const dbase_error&) {
    }
    return learners;
}

QString learner_time_table_caption(const time_table_learner& learner)
{
    return learner.surname + u' ' + learner.names + QStringLiteral(",  ") + field_text(value(learner.number));
}

std::optional<learner_time_table_shape> learner_time_table_school()
{
    // The count is tested first, so record 1 is read only when the file has one.
    auto& file = keys::RSTR_SKL;
    if (file.record_count < 1 || !file.read(1)) {
        close_data_file(file.file_number);
        message_box(in_language(QStringLiteral("GEEN DAGROOSTERS OPGESTEL NIE !!\n\n"
                                               "SIEN SKOOLBESONDERHEDE - DAE/PERIODES IN TAVRO-ROSTR ..."),
                                QStringLiteral("NO DAY PERIODS FOUND !!\n\n"
                                               "SEE SCHOOL DETAILS - DAYS/PERIODS IN TAVRO-ROSTR ...")),
                    dialog_buttons::ok, dialog_icon::critical);
        return std::nullopt;
    }
    // A negative number becomes 0, so the grid of days + 1 by periods + 1 keeps its heading row
    // and column.
    const auto whole = [](const QString& text) {
        return std::max(0, truncate_to<int>(leading_number(trim_blanks(text))));
    };
    return learner_time_table_shape{whole(file.record.cycle_days.get()),
                                    whole(file.record.periods_per_day.get())};
}

void fill_learner_time_table_grid(report_grid& grid, int days, int periods, const QString& grid_text)
{
    // A new grid each time, so that no text, width or font of the learner before stays behind.
    grid = report_grid(days + 1, periods + 1);
    grid.set_fixed_rows(1);
    grid.set_fixed_cols(1);
    print_font font = grid.font();
    font.name = QStringLiteral("arial");
    font.size = 6;
    grid.set_font(font);
    grid.set_col_width(0, 500);
    for (int d = 1; d <= days; ++d)
        grid.set_text(d, 0, QStringLiteral("D%1").arg(d));
    for (int p = 1; p <= periods; ++p)
        grid.set_text(0, p, QStringLiteral("P%1").arg(p));
    // Line feeds go first, so a CR LF ends one row and not two. "A", tab, "B", CR LF, "C" fills
    // day 1 with A and B and period 1 of day 2 with C.
    const QStringList rows = QString(grid_text).remove(u'\n').split(u'\r');
    for (int d = 1; d <= days && d <= rows.size(); ++d) {
        const QStringList cells = rows[d - 1].split(u'\t');
        for (int p = 1; p <= periods && p <= cells.size(); ++p)
            grid.set_text(d, p, cells[p - 1]);
    }
}

bool runs_meet_a_learner(const std::vector<time_table_learner>& ticked, const QStringList& class_lines)
{
    QStringList classes;
    for (const time_table_learner& learner : ticked)
        classes << learner.class_code;
    QStringList filters;
    // No class lines stand for one run with an empty filter, the whole grade, and not for no run
    // at all.
    for (const QString& line : class_lines.isEmpty() ? QStringList{QString()} : class_lines)
        filters << class_filter_of(line);
    return run_meets_a_learner(classes, filters);
}

int print_learner_time_tables(const learner_time_table_run& run,
                              const std::vector<time_table_learner>& ticked, const learner_roster& roster,
                              learner_subject_index* index,
                              const std::function<void(const QString&)>& show_learner)
{
    const keep_values keep(current_learner_number);
    const QString class_filter = class_filter_of(run.class_line);
    const std::optional<learner_time_table_shape> shape = learner_time_table_school();
    if (!shape)
        return 0;
    printer& p = current_printer();
    // Named only once the run is sure to end its document, so that no name outlives it.
    if (run.print_time_tables && !export_to_excel && !run.document_name.isEmpty())
        p.set_document_name(run.document_name);
    int printed = 0;
    double top = 3;
    report_grid grid;
    for (const time_table_learner& learner : ticked) {
        current_learner_number = static_cast<float>(learner.number);
        const QString caption = learner_time_table_caption(learner);
        // Called before the filters below, so the caption of a learner who is then skipped is
        // shown too.
        if (show_learner)
            show_learner(caption);
        if (!class_filter.isEmpty() && learner.class_code != class_filter)
            continue;
        const std::optional<roster_subject_groups> groups = roster.read_learner_roster_groups(learner.number);
        if (!groups)
            continue;
        // Comes before the printing tests, so a run that prints nothing, or a learner without a
        // grid, still gets the post numbers updated.
        if (run.update_post_numbers && index)
            update_learner_post_numbers(*index, learner.number, *groups);
        if (!run.print_time_tables)
            continue;
        const std::optional<QString> grid_text = roster.read_learner_roster_grid(learner.number);
        if (!grid_text)
            continue;
        fill_learner_time_table_grid(grid, shape->days, shape->periods, *grid_text);
        // Only learners that reach the page are counted; the placing uses this count, so skipped
        // learners leave no gap.
        ++printed;

        const QString title = caption + QStringLiteral("  [") + working_grade + u',' + learner.class_code +
                              u'/' + working_year + u']';
        grid_print_options options;
        options.top_gap = 240;
        const double columns = p.scale_width();
        // The width is in print columns of 120 twips; four to a page leaves each time-table half
        // of them, cut to a whole number.
        const double width = run.per_page == 4 ? std::trunc(columns / 2) : columns;
        const int periods = shape->periods;
        if (run.per_page != 4) {
            print_font font = grid.font();
            font.size = 7;
            grid.set_font(font);
        }
        const double left_edge = run.per_page == 4 ? 120 : 240;
        // On 100 columns with 9 periods, one below the other, the share is 120 * 89 / 10 = 1068
        // twips and the place 12000 - 240 - 120 = 11640. The left edge here must agree with the
        // left margin set below.
        fit_period_columns(grid, periods, std::round(120 * (width - 2 - periods) / (periods + 1)),
                           120 * width - left_edge - 120);
        options.title = school_name + u' ' + pad_right(value(title), width - school_name.size());
        // An export skips the page breaks and positions and keeps the default left margin.
        if (!export_to_excel) {
            const placing at = place_time_table(printed, run.per_page, top, p);
            if (at.new_page)
                p.new_page();
            // Kept for the next learner, whose position may be reckoned from it.
            top = at.top;
            p.set_current_y(top);
            options.left_margin = at.left + (run.per_page == 4 ? 120 : 240);
        }
        print_grid(grid, options);
    }
    // Tests the settings of the run and not the count, so a run that met no learner ends its
    // report as well.
    if (run.print_time_tables && run.end_document)
        end_report(false);
    return printed;
}

} // namespace tavro
