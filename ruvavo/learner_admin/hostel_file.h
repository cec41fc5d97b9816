#pragma once

namespace tavro {

class data_control;
class indexed_list;

// Fills k_h_lys from the open hostel file (key "KHDTA"): each record's learner number as
// single-precision text, with its record number.
void load_hostel_index(indexed_list& k_h_lys);

// Gives the hostel learner of the current row (current_learner_number) a hostel record,
// appended when k_h_lys has none, and fills in a blank hostel name from PD_KOSHUIS. A stored
// name, the room, laundry number and memo are never changed.
void update_hostel_record(const data_control& ppl_dta, indexed_list& k_h_lys);

} // namespace tavro
