#pragma once

#include <QString>

namespace tavro {

// Moves a converted fees table (with its ".old" copy and its memo file) into the folder's
// "save" sub-folder, once the random file was made on a later day than the table's last
// change. False when a step failed; failures after the date test are also shown.
bool retire_table_to_save_folder(const QString& folder, const QString& random_file_name,
                                 const QString& table_file_name);

// Rewrites "ppl_add_random.txt" of a grade folder with the first record of each learner
// number above 0, in file order, when that leaves a record out: a repair on reading
// (repair_on_reading), the former file kept under a numbered name in the save folder. Leaves
// the "PPLADD" file closed with the new record count. False when the file could not be
// rewritten.
bool compact_learner_additional_file(const QString& folder);

// Fills grade_year_path with last year's "pi*.*", "rt*.*" and "*.<grade>" files of the same
// grade, where this year's file is missing or empty; this year's settings are never
// overwritten.
void copy_settings_from_last_year();

} // namespace tavro
