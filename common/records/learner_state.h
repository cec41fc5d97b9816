#pragma once

#include <QString>

#include <cstdint>

namespace tavro {

// Program-wide values of the learner routines, shared with the learner windows and reports.

// The class being listed or printed: the class code of the class choice ("???" when the choice
// has a text but no code), and its text part (after ":" up to "(").
extern QString class_filter;
extern QString class_filter_text;
// Active learners counted by the last fill of a learner list.
extern std::int16_t listed_active_count;
// The learner last walked, listed or chosen.
extern float current_learner_number;
// "A" or "E": the language of the current learner's documents.
extern QString learner_language;
// Set by the grade and year chooser: inactive learners are counted but not listed.
extern bool active_learners_only;

// The admission counter of this workstation (skl_dta_tnr.txt in admission_counter_folder).
extern double next_admission_number;
extern bool auto_admission_numbers;

// Years of the current learner in the school phase, set by history_year_count.
extern std::int16_t years_in_phase;

// Back to the values at start, with every learner index and lookup emptied (tests).
void reset_learner_state();

} // namespace tavro
