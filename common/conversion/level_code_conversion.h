#pragma once

#include <QString>

namespace tavro {

class data_control;

// The code and level tables of a grade and year folder, each into its data file, the table
// moving into the folder's save sub-folder. `control` has the table as its record source.

// "lhm_kde.dbf" into "lhm_kde_random.txt": fifty codes per learner, each trimmed.
void convert_lhm_table(const QString& folder, data_control& control);
// "lhp_kde.dbf" into "lhp_kde_random.txt": code definitions, each value trimmed.
void convert_lhp_code_table(const QString& folder, data_control& control);
// "kpv_kde.dbf" into "kpk_random.txt": codes with a range for each of twenty grades.
void convert_kpk_code_table(const QString& folder, data_control& control);
// "k_p_dta.dbf" into "KPD_random.txt": ten levels per learner with the dates each was reached
// (columns KPD_DB_1 to KPD_DB_10) and printed (KPD_DG_1 to KPD_DG_10), the levels in
// KPD_VLAK1 to KPD_VLAK10.
void convert_kpd_table(const QString& folder, data_control& control);

} // namespace tavro
