#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tavro {

// One listed removed learner: its record number in the removed-learner file and the five
// columns after it.
struct removed_learner_row {
    std::int16_t record_number = 0;
    QString names;     // surname, ", ", names in proper case
    QString admission; // the admission number's shortest text
    QString language;
    QString birth_date; // empty for none
    QString class_code;
};

// The removed learners of grade_year_path (key "PPLDEL", opened or reused), in file order:
// every record with an admission number other than 0 and a surname and names. Sets
// current_learner_number to each listed learner's number and refills grade_key_index with
// keyless entries.
std::vector<removed_learner_row> read_removed_learners();

} // namespace tavro
