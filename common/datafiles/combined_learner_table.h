#pragma once

#include <QString>

namespace tavro {

class data_control;

// Creates the learner table <folder>\Ppl_cmp.dbf from its template in the program folder and
// carries the rows of the older learner tables Ppl_dta.dbf and Ppl_xtra.dbf into it, joined on
// the learner number (an extra row whose number no learner row has is dropped); the older
// tables then move to <folder>\temp. When Ppl_cmp.dbf exists already (another workstation
// built it meanwhile), it is rebuilt from a copy cmp_bak.dbf on the template's fields.
//
// The caller's control is left open on ppl_cmp. A build that fails while it writes removes its
// half table and leaves the older tables where they are, to be combined at the next open.
void build_combined_learner_table(const QString& folder, data_control& control);

} // namespace tavro
