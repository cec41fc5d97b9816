#pragma once

#include "common/records/learner_index.h"

#include <span>

namespace tavro {

// The learners' records in the history file of grade_year_path (key "PPLHST"): the admission
// key to the record number.
grade_index& history_index();

// Whether a record of the file is one a program wrote: the one check of the loader and of every
// lookup by learner. A record it refuses is no one's, freed by the loader, or, the repair
// refused, left as it is and never found.
bool history_record_readable(std::span<const char> record);

// Rebuilds history_index from the file of grade_year_path in one pass, opening it there when it
// is not open there; the first record of a number is the learner's.
void load_history_index();

// Sets years_in_phase for the learner: 1 for this year and 1 for each of history entries 1 to
// 4 that names a grade. An entry dated in the working year is cleared in the file and does not
// count. A learner without a record gets an empty one, appended, unless the file is empty or
// holds 32000 records. An index built for another folder is built again first.
void history_year_count(double admission_number);

// The most records the history file is let grow to.
inline constexpr int max_history_records = 32000;

} // namespace tavro
