/*
 * Counts the subjects allocated to each active learner, lists the learners whose counts meet the
 * limits typed in the boxes, prints that list, and counts degree and diploma packages. Both
 * surveys go through walk_counted_learners, which loads one learner at a time into shared state:
 * current_learner_number and the record in keys::VAKDTA. A visitor must therefore take what it
 * needs during its call, as the next learner overwrites it. The list is built by
 * subject_allocation_rows with row 0 left empty, and print_subject_allocation puts the headings
 * there.
 */
#include "ruvavo/marks_sheet/subject_allocation_check.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"

#include <algorithm>
#include <functional>

namespace tavro {

namespace {

// Slots are numbered from 1, so element 0 is passed over. Gaps don't end the count: codes in slots
// 1, 2 and 5 give 3. An array shorter than `last` is read only to its end.
template <std::size_t N> int filled_slots(const std::array<fixed_text<5>, N>& codes, int last)
{
    int count = 0;
    for (int i = 1; i <= last && i < static_cast<int>(N); ++i) {
        if (!trimmed_field_text(codes[static_cast<std::size_t>(i)]).isEmpty())
            ++count;
    }
    return count;
}

QString field_of(const dbase_table& table, const char* name)
{
    return trim_blanks(field_text(table.field(QLatin1String(name))));
}

// Walks the table's records in order and calls `visit` for each active learner whom
// check_learner_row accepts, with current_learner_number set and the learner's allocation
// record read.
void walk_counted_learners(data_control& ppl_dta, const std::function<void(const dbase_table&)>& visit)
{
    const keep_values keep(current_learner_number);
    dbase_table& table = ppl_dta.recordset();
    // An empty table still gives the progress a range of 1 rather than 0.
    progress_scope progress(std::max(table.record_count(), 1));
    table.move_first();
    while (!table.eof()) {
        // Steps before the filter, so that skipped learners move the progress too and it matches
        // the record count.
        progress_step();
        // Any text in pd_aktief takes the learner out of the walk; active learners have the field
        // blank.
        if (check_learner_row(ppl_dta, false) && field_of(table, "pd_aktief").isEmpty()) {
            current_learner_number = static_cast<float>(leading_number(field_of(table, "pd_t_nr")));
            // Must come before the visit: the visitors read the shared record, not the table, for
            // the subjects.
            subject_record_for(current_learner_number, true);
            visit(table);
        }
        table.move_next();
    }
}

} // namespace

subject_counts subject_counts_of(const subject_allocation_record& record)
{
    return {filled_slots(record.VD_A_VAK, 20), filled_slots(record.VD_S_VAK, 20),
            filled_slots(record.VD_N_VAK, 10)};
}

// The nine boxes are three per kind: more than, exactly and fewer than, at kind * 3 + column, so
// "exactly" for combined subjects is box 4. One met box is enough. With 7 in the first box, 8
// academic subjects are reported and 7 are not. Boxes of 0 or less ask nothing.
bool reported_by_boxes(const subject_counts& counts, const allocation_boxes& boxes)
{
    const int kinds[] = {counts.academic, counts.combined, counts.non_academic};
    for (int kind = 0; kind < 3; ++kind) {
        const int n = kinds[kind];
        // A learner without combined or non-academic subjects is not reported for having too few
        // of them; having no academic subjects is still tested.
        if (kind > 0 && n == 0)
            continue;
        for (int column = 0; column < 3; ++column) {
            const double b = leading_number(boxes[static_cast<std::size_t>(kind * 3 + column)]);
            if (b <= 0)
                continue;
            if ((column == 0 && n > b) || (column == 1 && n == b) || (column == 2 && n < b))
                return true;
        }
    }
    return false;
}

// The grid starts with its heading row alone, so a result of one row means that no learner was
// reported.
report_grid subject_allocation_rows(data_control& ppl_dta, const allocation_boxes& boxes)
{
    report_grid grid(1, 4);
    grid.set_tag(QString());
    walk_counted_learners(ppl_dta, [&](const dbase_table& table) {
        const QString line = field_of(table, "pd_van") + u' ' + field_of(table, "pd_name") +
                             QStringLiteral(", ") + field_of(table, "pd_t_nr");
        const subject_counts counts = subject_counts_of(keys::VAKDTA.record);
        if (!reported_by_boxes(counts, boxes))
            return;
        const int r = grid.rows();
        grid.set_rows(r + 1);
        grid.set_text(r, 0, line);
        grid.set_text(r, 1, QString::number(counts.academic));
        grid.set_text(r, 2, QString::number(counts.combined));
        grid.set_text(r, 3, QString::number(counts.non_academic));
    });
    return grid;
}

void print_subject_allocation(report_grid& grid)
{
    // Only the heading row: return before the user is asked for a printer.
    if (grid.rows() <= 1)
        return;
    grid.set_fixed_rows(1);
    const QStringList headings =
        in_language(QStringLiteral("LEERDER|AKA|S-T|N-A"), QStringLiteral("LEARNER|ACA|CMB|N-A")).split(u'|');
    for (int c = 0; c < 4; ++c) {
        grid.set_text(0, c, headings[c]);
        grid.set_col_alignment(c, c == 0 ? grid_left_bottom : grid_centre_centre);
    }
    report_heading =
        in_language(QStringLiteral("LEERDER VAKTOEWYSING"), QStringLiteral("LEARNER SUBJECT ALLOCATION"));
    if (!choose_printer())
        return;
    // The widths follow the page the job began on.
    const double unit = (std::max<int>(print_page_width, 8) - 4) * 120.0 / 3;
    // A page width of 84 gives a unit of 80 * 120 / 3 = 3200: 6400 for the name and 800 for each
    // count. The minimum of 8 keeps the unit at 160 or more on a very narrow page.
    grid.set_col_width(0, 2 * unit);
    for (int c = 1; c < 4; ++c)
        grid.set_col_width(c, unit / 4);

    printer& p = current_printer();
    grid_print_options options;
    options.left_margin = 120;
    options.centre = true;
    // Each pass begins a page with its header and ends the loop once print_grid returns true. The
    // title is copied anew each time, so report_heading keeps its text.
    for (;;) {
        print_job_state[0] = -1;
        QString title = report_heading;
        if (const auto body = print_page_header(title))
            p.set_current_y(*body);
        if (print_grid(grid, options))
            break;
    }
    p.set_current_y(p.current_y() + 2);
    end_report();
}

// The visitor ignores the row because learner_subject_marker takes no argument and relies on the
// learner the walk has just loaded. Learners with any other marker are in neither count.
package_counts count_packages(data_control& ppl_dta)
{
    package_counts counts;
    walk_counted_learners(ppl_dta, [&](const dbase_table&) {
        const QString marker = learner_subject_marker();
        if (marker == u"*")
            ++counts.degree;
        else if (marker == u"#")
            ++counts.diploma;
    });
    return counts;
}

} // namespace tavro
