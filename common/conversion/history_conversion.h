#pragma once

#include <QString>

namespace tavro {

class data_control;

// Ppl_hst.dbf into Ppl_hst_random.txt of a grade and year folder; the table moves to save.
void convert_learner_history_table(const QString& folder, data_control& control);
// Ppl_gbrk.dbf into Ppl_gbrk_random.txt of a grade and year folder; the table moves to save.
void convert_ppl_gbrk_table(const QString& folder, data_control& control);

} // namespace tavro
