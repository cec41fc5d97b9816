#pragma once

#include <QString>

namespace tavro {

class data_control;

// h_w_dta.dbf into hw_random.txt of a grade and year folder; the table moves to save.
void convert_hw_table(const QString& folder, data_control& control);
// hw2_dta.dbf (and its memo file) into hw2_random.txt of a grade and year folder; both move
// to save.
void convert_hw2_table(const QString& folder, data_control& control);

} // namespace tavro
