#pragma once

// The parts of the sample school, one file an area.

#include "tools/sample_school/sample_school.h"

class QString;

namespace tavro {

class dbase_table;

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

// The learner browser's extra details of learner n (from 0) on the table's current new row.
void set_learner_details(dbase_table& table, const QString& grade, int n);
// The class and guardian-post tables of a grade, and photos of its every third learner.
bool write_grade_code_tables(const sample_school_options& o, const QString& grade, int first_number);
// The sport-team and school code files of the general folder.
bool write_school_code_files(const QString& general_folder);

} // namespace tavro
