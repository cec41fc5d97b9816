/*
 * Turns the text of the chooser's boxes into the program's working context: the checked grade and
 * year go to the globals first, and the paths, indexes and settings are loaded after them. A
 * checked step that fails ends the run early and leaves the globals set so far as they are.
 */
#include "ruvavo/learner_browser/chooser_utilities.h"

#include "common/datafiles/random_file.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/grade_year_folder.h"
#include "ruvavo/learner_browser/marks_calls.h"

namespace tavro {

choice_result grade_year_utilities(const grade_year_boxes& boxes, data_control& ppl_dta)
{
    close_data_file(std::int16_t{close_all_files});
    const checked_boxes checked = check_grade_year_boxes(boxes);
    choice_result result{checked.end, checked.grade, boxes.year};
    if (checked.end != choice_end::chosen)
        return result;
    // Failure is the standing answer from here on, so the plain returns below report it until the
    // last step turns it to chosen.
    result.end = choice_end::failed;
    working_grade = checked.grade;
    working_year = QString::number(checked.year);
    last_chosen_grade = working_grade;
    grade_year_path = grade_folder_of_working_year();
    marks_calls::load_promotion_messages(grade_year_path);
    write_grade_year_file(); // only remembers the choice; a failure is said
    if (!take_print_grade_name()) {
        result.end = choice_end::not_school_grade;
        return result;
    }
    if (const choice_end made = make_missing_grade_folder(); made != choice_end::chosen) {
        result.end = made;
        return result;
    }
    if (!carry_general_folder_forward())
        return result;
    // The folder name takes the last two digits of the year: 2024 gives F24.
    family_data_path = admin_data_path + QStringLiteral("\\F") + working_year.right(2);
    if (!make_folder(family_data_path) || !set_year_folders(false))
        return result;
    if (!load_grade_indexes(ppl_dta))
        return result;
    load_year_promotion_settings();
    apply_year_counts(working_year);
    marks_calls::load_pi11_settings();
    result.end = choice_end::chosen;
    return result;
}

} // namespace tavro
