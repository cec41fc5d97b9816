#pragma once

#include <QString>

namespace tavro {

class data_control;

// s_b_prs.dbf into sbp_random.txt of the staff folder; the table moves to save.
void convert_sbp_table(const QString& folder, data_control& control);

} // namespace tavro
