#pragma once

#include "common/records/learner_index.h"

#include <span>

namespace tavro {

// The learners' records in the additional-data file of grade_year_path (key "PPLADD"): the
// admission key to the record number.
grade_index& additional_data_index();

// Whether a record of the file is one a program wrote: the one check of the loader and of every
// lookup by learner. A record it refuses is no one's, freed by the loader, or, the repair
// refused, left as it is and never found.
bool additional_record_readable(std::span<const char> record);

// Rebuilds additional_data_index from the file of grade_year_path in one pass, opening it
// there when it is not open there. The first record of an admission number is the learner's;
// every later record with the same number is made free (its number 0) in the file: a repair on
// reading (repair_on_reading), with a numbered copy of the file in the folder's "save" folder,
// an audit-trail entry naming the number and the record, and one message.
void load_additional_data_index();

// Reads the learner's record into the key's buffer and gives True; a learner without one gets
// a new record, appended after the file's last record from a cleared buffer with the working
// grade and year, and False. An index built for another folder is built again first.
bool additional_data_record_for(double admission_number);

} // namespace tavro
