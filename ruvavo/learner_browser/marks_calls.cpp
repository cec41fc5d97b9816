#include "ruvavo/learner_browser/marks_calls.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/services/globals.h"

namespace tavro::marks_calls {

void load_promotion_messages(const QString&)
{
}

void load_promotion_settings()
{
    close_data_file(keys::PRMPROM.file_number);
}

void load_pi11_settings()
{
}

void load_subject_change_index()
{
}

bool is_fet_phase()
{
    const int grade = working_grade_number();
    return grade >= 10 && grade <= 12;
}

} // namespace tavro::marks_calls
