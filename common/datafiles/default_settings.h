#pragma once

namespace tavro {

// Defaults the key opener writes into a grade folder's settings files, through the keys' open
// files and buffers.

// Writes the grade and year's rating scale into the empty "PI2" file; the PI2 record count
// becomes the number of records the file holds. Both stop at a write that is refused.
void fill_default_achievement_scale();
// Writes the grade and year's level table into the empty "PSMB" file, the description in the
// language of the user interface first.
void fill_default_achievement_descriptions();
// Keeps the reserved test slots "ADJ" (grades 7 to 9 and above 12) and "CE" (grades 3, 6 and 9)
// in record 1 of the open "PI11" file, and clears each slot's value in every record of the
// slot-values file of the same folder: one change.
void reserve_subject_slots();

} // namespace tavro
