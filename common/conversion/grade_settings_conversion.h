#pragma once

#include <QString>

namespace tavro {

class data_control;

// The mark settings tables of a grade and year folder, each into its data file, the table
// (not its memo) moving into the folder's save sub-folder.

// "pi1_dta.dbf" into "pi1_random.txt": one record, from the first row (four cycles, eight tests).
void convert_pi1_table(const QString& folder, data_control& control);
// "pi2_dta.dbf" into "pi2_random.txt": the rating scale, a record a row.
void convert_rating_scale_table(const QString& folder, data_control& control);
// "pi3_dta.dbf" into "pi3_random.txt": the subject list, a record a row.
void convert_subject_settings_table(const QString& folder, data_control& control);

} // namespace tavro
