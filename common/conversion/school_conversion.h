#pragma once

#include <QString>

namespace tavro {

class data_control;

// Builds skl_dta_random.txt of a general year folder from skl_dta.dbf loaded on the control.
// The table stays in the folder.
void convert_school_table(const QString& folder, data_control& control);

} // namespace tavro
