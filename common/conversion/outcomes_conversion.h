#pragma once

#include <QString>

namespace tavro {

class data_control;

// obe_dta.dbf into obe_dta_random.txt of a grade and year folder; the table moves to save.
void convert_outcomes_table(const QString& folder, data_control& control);

} // namespace tavro
