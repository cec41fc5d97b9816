/*
 * Defines the program-wide learner values that the header declares, and sets them back together
 * with the indexes and lookups built from learner data. They are plain globals, so a change made
 * by one routine is seen by the others at once.
 */
#include "common/records/learner_state.h"

#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_index.h"
#include "common/records/learner_list.h"
#include "common/services/program_values.h"

namespace tavro {

QString class_filter;
QString class_filter_text;
std::int16_t listed_active_count = 0;
float current_learner_number = 0;
QString learner_language;
bool active_learners_only = false;
double next_admission_number = 0;
// Goes with the counter above: a loaded counter of -1 turns this off.
bool auto_admission_numbers = true;
std::int16_t years_in_phase = 0;
TAVRO_PROGRAM_VALUES(class_filter, class_filter_text, listed_active_count, current_learner_number,
                     learner_language, active_learners_only, next_admission_number, auto_admission_numbers,
                     years_in_phase);

void reset_learner_state()
{
    // These assignments repeat the initial values above; a start value changed there has to be
    // changed here too.
    class_filter.clear();
    class_filter_text.clear();
    listed_active_count = 0;
    current_learner_number = 0;
    learner_language.clear();
    active_learners_only = false;
    next_admission_number = 0;
    auto_admission_numbers = true;
    years_in_phase = 0;
    learner_index().clear();
    grade_key_index() = {};
    additional_data_index().clear();
    history_index().clear();
    learner_row_lookup().clear();
    row_class_lookup().clear();
    ppl_lys().clear();
    klas_lys().clear();
}

} // namespace tavro
