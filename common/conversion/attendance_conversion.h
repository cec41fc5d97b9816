#pragma once

#include <QString>

namespace tavro {

class data_control;

// sb2_dta.dbf into sb_random.txt of a grade and year folder; the table moves to save.
void convert_attendance_table(const QString& folder, data_control& control);
// sbi_kde.dbf into sbi_random.txt of a general year folder; the table moves to save.
void convert_attendance_code_table(const QString& folder, data_control& control);
// s_b_tot.dbf into sbt_random.txt of a grade and year folder; the table moves to save.
void convert_attendance_total_table(const QString& folder, data_control& control);

} // namespace tavro
