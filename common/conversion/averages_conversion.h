#pragma once

#include <QString>

namespace tavro {

class data_control;

// The averages tables of a grade and year folder, each into its data file, the table (not its
// memo) moving into the folder's save sub-folder.

// "gem_dta.dbf" into "gem_dta_random.txt": learner counts and mark sums of the working
// year's slots.
void convert_averages_table(const QString& folder, data_control& control);
// "gem_p_k.dbf" into "gem_p_k_random.txt": post number and class of groups 1 to 20.
void convert_class_averages_table(const QString& folder, data_control& control);

} // namespace tavro
