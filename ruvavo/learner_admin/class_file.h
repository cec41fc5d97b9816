#pragma once

namespace tavro {

class class_list;

// Brings the class file of grade_year_path (key "KLS") in line with the classes of the
// listed learners: a stored code that no class matches (cut to 5 characters, letter case
// ignored) is blanked, as a repair on reading (repair_on_reading: the file kept aside first,
// an audit line a freed class, one message), and each class the file lacks is appended, cut
// to 5 characters. The other fields of a record stay as stored. A failure ends the sync where
// it happened.
void sync_class_file(const class_list& klas_lys);

} // namespace tavro
