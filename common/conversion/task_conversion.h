#pragma once

#include <QString>

namespace tavro {

// Gathers the subject skill files "su_<code>.txt" of a grade and year folder into
// "pi4_su_random.txt", one record a subject (tasks 1 to 10) in name order, and moves each
// merged file into the folder's save sub-folder. A name whose skill file cannot be read, or
// whose code is no plain name, is passed over and its file stays.
void merge_su_files(const QString& folder);
// Builds "pi4_vh_random.txt" (tasks 1 to 50) from "pi4_su_random.txt", merging first when that
// file is missing. Both keys' files are left closed.
void build_pi4_vh_file(const QString& folder);

} // namespace tavro
