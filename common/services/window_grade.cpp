#include "common/services/window_grade.h"

#include "common/services/globals.h"
#include "common/services/program_values.h"

namespace tavro {

QStringList grade_value_names()
{
    static const QStringList names =
        QString::fromLatin1(
            // The grade and year, and the folders named for them.
            "working_grade working_year last_chosen_grade last_chosen_year "
            "grade_year_path family_data_path general_data_path school_record_folder "
            "staff_data_path grade_year_chosen active_learners_only "
            // The count of the grade's list the window filled.
            "listed_active_count "
            // The year's counts and the grade's settings.
            "cycle_count test_count slot_count cycle_names cycle_factors cycle_weights "
            "print_grade_name mark_rounding unrounded_marks sma_mark_switch "
            "promotion_allowance promotion_messages outcome_count "
            "both_languages_required second_language_counted degree_diploma_rule "
            // The school record of the year.
            "school_name school_number school_address_1 school_address_2 "
            "school_address_3 school_phone school_fax school_email principal_name "
            "district_name express_flag grade_count school_crest_path school_pictures "
            "public_arrays.valid_grades public_arrays.print_grades")
            .split(u' ');
    return names;
}

window_grade window_grade::current()
{
    window_grade grade;
    grade.m_state =
        std::make_shared<const program_values_snapshot>(grade_value_names() + program_state_names());
    grade.m_folder = grade_year_path;
    grade.m_year = working_year;
    return grade;
}

void window_grade::make_current() const
{
    if (m_state)
        m_state->put_back();
}

} // namespace tavro
