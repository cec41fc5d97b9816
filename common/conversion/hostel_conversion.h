#pragma once

#include <QString>

namespace tavro {

class data_control;

// The hostel, report-comment and grade-position tables of a grade and year folder, each into
// its data file; each table moves to save.

// k_h_dta.dbf (and its memo file) into k_h_dta_random.txt.
void convert_hostel_table(const QString& folder, data_control& control);
// r_c_dta.dbf into prm_rem_random.txt.
void convert_report_comment_table(const QString& folder, data_control& control);
// Ppl_pig.dbf into Ppl_pig_random.txt.
void convert_pig_table(const QString& folder, data_control& control);

} // namespace tavro
