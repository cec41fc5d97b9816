#pragma once

#include <QString>

namespace tavro {

// Rewrites data files of an older record layout in the current one. Each keeps the old file
// under a second name (or leaves a marker) and closes the key's file; a current-layout file
// without its kept copy or marker gets one, and a file whose layout is not known is reported
// and left alone. Those that give a result give False when the file must not be opened: its
// layout is not known, or the upgrade failed before the file was current. The folder has no
// trailing backslash.

// "skl_add_random.txt": 192-byte into 198-byte records; copy "skl_add_prv_random.txt",
// marker "skladd_convert.2016".
bool upgrade_school_additional_file(const QString& folder);
// Builds an empty or missing "pi11_random.txt" from "pi1_random.txt" (172 into 272 bytes, five
// cycles) and sets cycle_count to 5; a cycle file that holds records is left alone. When
// records were converted, "pi5_random.txt" of the old slot layout moves into the save folder.
void upgrade_pi1_to_pi11(const QString& folder);
// "pi11_random.txt" 168 into 272 bytes, kept "pi14_random.txt".
bool upgrade_cycle_file(const QString& folder);
// "pi5_random.txt" 57 into 89 bytes, kept "pi54_random.txt".
bool upgrade_slot_values_file(const QString& folder);
// Both of the above where their kept files are missing, when "pi11_random.txt" exists; the
// result is the slot values'.
bool upgrade_pi11_pi5_files(const QString& folder);
// "Ppl_pig_random.txt" 244 into 372 bytes, kept "pig2014_random.txt".
bool upgrade_pig_file(const QString& folder);
// "sb_random.txt" 1324 into 1327 bytes, every learner, kept "sb2014_random.txt".
bool upgrade_attendance_file(const QString& folder);
// "Ppl_hst_random.txt" 34 into 88 bytes, kept "PH2014_random.txt".
bool upgrade_learner_history_file(const QString& folder);
// Cuts "pi4_vh_random.txt" to its first 50 records; the whole file goes to the save folder.
void upgrade_pi4_vh_file(const QString& folder);
// Called where an averages upgrade once was; changes nothing.
void upgrade_averages_file_inactive(const QString& folder);
// Called when the subject settings and the slot values differ in record count; does nothing.
void weights_count_mismatch_noop();

struct cycle_definition_record;
struct subject_slot_values_record;
// Whether a subject's slot values record holds what the programs write.
bool reads_as_slot_values(const subject_slot_values_record& record);
// Whether a cycle definitions record holds what the programs write (the layouts' judge), its
// test targets aside.
bool reads_as_cycle_definitions(const cycle_definition_record& record);

} // namespace tavro
