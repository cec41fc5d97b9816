#pragma once

#include <QString>

namespace tavro {

class data_control;

// "rt_dta.dbf" of a grade and year folder into "rt_random.txt", the table (not its memo)
// moving into the save sub-folder. Without the table the data file is made empty.
void convert_report_template_table(const QString& folder, data_control& control);
// Replaces "prm_prom_random.txt" of the folder by one holding the default promotion settings
// as its only record.
void create_promotion_parameter_file(const QString& folder);

} // namespace tavro
