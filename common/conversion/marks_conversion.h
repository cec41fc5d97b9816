#pragma once

#include <QString>

namespace tavro {

class data_control;

// The subject and mark tables of a grade and year folder, each into its data file, the table
// (not its memo) moving into the folder's save sub-folder.

// "vak_dta.dbf" into "vak_dta_random.txt": a learner's subjects, every code trimmed; the
// blocks take 20, 15 and 5 subjects.
void convert_subject_allocation_table(const QString& folder, data_control& control);
// "pnt_dta.dbf" into "pnt_dta_random.txt": marks of a learner and subject for the working
// year's slots, texts kept as stored (leading blanks too).
void convert_marks_table(const QString& folder, data_control& control);

} // namespace tavro
