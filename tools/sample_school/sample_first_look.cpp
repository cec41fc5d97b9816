/*
 * Opens one grade of the sample school as the program does and, when marks are asked for, lays out
 * and fills a marks sheet for each learner in it. open_sample_grade sets the paths, chooses the
 * grade and loads the academic lists, then steps through the recordset; open_marks_sheet_of reads
 * whichever row is current, so the move has to come first. The learner's number and language reach
 * the sheet code through globals.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/marks/decision_frame.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "ruvavo/learner_browser/working_grade_year.h"
#include "ruvavo/marks_sheet/academic_load.h"
#include "ruvavo/marks_sheet/marks_grids.h"
#include "ruvavo/marks_sheet/promotion_verdicts.h"

namespace tavro {

namespace {

// One learner's marks sheet as it opens, without its window: the layout and the fill, whose
// verdict run stores the system's verdicts in the learner's promotion record.
void open_marks_sheet_of(data_control& ppl_dta, const academic_lists& lists)
{
    dbase_table& table = ppl_dta.recordset();
    current_learner_number = static_cast<float>(leading_number(field_text(table.field(u"pd_t_nr"))));
    learner_language = field_text(table.field(u"pd_taal"));
    const keep_all_values sheet_state;
    open_data_files(QStringLiteral("PPLPROM"), grade_year_path);
    marks_sheet_grids sheet;
    // Set before the fill, whose verdict run needs it. It refers to the local sheet, so it serves
    // this call only.
    sheet.decide_promotion = [&] { compute_promotion_verdict(sheet, learner_row_of(ppl_dta)); };
    build_marks_grid_layout(sheet, lists);
    fill_marks_grid(sheet, lists, learner_row_of(ppl_dta));
}

} // namespace

bool open_sample_grade(const sample_school_options& o, const QString& grade)
{
    const keep_all_values keep;
    use_sample_school_paths(o.year, grade);
    // The grade chosen as the chooser's OK chooses it.
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    chooser_view quiet;
    if (grade_year_ok({grade, QString::number(o.year), o.grades}, ppl_dta, quiet).end != choice_end::chosen)
        return false;
    if (!o.marks)
        return true;
    academic_lists lists;
    if (!load_academic_tables(ppl_dta, lists))
        return false;
    dbase_table& table = ppl_dta.recordset();
    for (int row = 0; row < table.record_count(); ++row) {
        // Going back to the first row makes row an offset from there, wherever the last sheet left
        // the recordset.
        table.move_first();
        table.move(row);
        open_marks_sheet_of(ppl_dta, lists);
    }
    ppl_dta.close_database();
    close_data_file(std::int16_t{close_all_files});
    release_all_file_numbers();
    return true;
}

} // namespace tavro
