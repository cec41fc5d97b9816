#pragma once

// The parts of the sample school, one file an area.

#include "tools/sample_school/sample_school.h"

namespace tavro {

// Four families in the current layout with their occupation and general code files.
bool make_sample_families(const QString& folder, int year);
// The two markers that say the family file of the folder is in the current layout, dated the
// 10th of January of the year.
bool write_family_layout_markers(const QString& folder, int year);
// The staff folder with a few staff members.
bool make_sample_staff(const QString& folder);
// The learner table ppl_cmp.dbf of a grade; learner numbers start at next_number.
bool write_learner_table(const sample_school_options& o, const QString& grade, int& next_number);
// Subjects, marks, history and additional data of a grade's learners, and their families.
bool write_grade_side_files(const sample_school_options& o, const QString& grade, int first_number);

} // namespace tavro
