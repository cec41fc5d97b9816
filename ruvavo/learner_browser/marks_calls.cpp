#include "ruvavo/learner_browser/marks_calls.h"

#include "common/marks/promotion_files.h"
#include "common/marks/promotion_settings.h"
#include "common/services/globals.h"

namespace tavro::marks_calls {

void load_promotion_messages(const QString&)
{
}

void load_promotion_settings()
{
    tavro::load_promotion_settings();
}

void load_pi11_settings()
{
    tavro::load_pi11_settings();
}

void load_subject_change_index()
{
    tavro::load_subject_change_index();
}

bool is_fet_phase()
{
    const int grade = working_grade_number();
    return grade >= 10 && grade <= 12;
}

} // namespace tavro::marks_calls
