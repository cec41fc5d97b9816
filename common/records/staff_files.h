#pragma once

#include "common/datafiles/random_file.h"
#include "common/records/attendance_code_record.h"
#include "common/records/staff_general_record.h"
#include "common/records/staff_records.h"

#include <QString>

#include <span>
#include <vector>

namespace tavro {

namespace keys {
// The staff data files of a staff folder (STAFF\P<yyyy>). Their file numbers come from the
// shared pool, so close-all and forget_file_number clear them with every other key's.
extern random_file_of<staff_general_record> PRSALG;
extern random_file_of<staff_additional_record> PRSADD;
extern random_file_of<staff_subjects_record> PRSVAK;
extern random_file_of<staff_teaching_record> PRSNME;
extern random_file_of<raw_record<1077>> BHRLGM; // governing body; only opened
extern random_file_of<staff_absence_record> PRSAFW;
extern random_file_of<raw_record<325>> PRSLNE;        // salaries; only opened
extern random_file_of<attendance_code_record> PRSSBI; // the staff's attendance codes
extern random_file_of<lurits_staff_record> PRSLURITS;
} // namespace keys

// A general file open under PRSALG that ends in part of a record (named as it was opened): its
// records may lie shifted out of place, so nothing of them is written back or carried into
// another file.
bool staff_general_file_cut();
// The general file is cut, or its post numbers were found not to be the members' (the name
// index names other members under them, see open_staff_browser_files): no upkeep writes it or
// carries its post numbers into another file this run.
bool staff_general_file_held();
// A record whose names hold control bytes (older programs pad with NUL, never with those),
// whose post number holds what no keyboard types, or whose birth or appointment dates are
// numbers no date is, was read from a damaged file. (A history entry's date is the fill's to
// repair.)
bool reads_as_garbage(const staff_general_record& record);
// Names the general records a staff list could not read (and so leaves out), once while they
// stay the same: a list that could not read all it covers says which part is missing. A list
// whose window tidies the staff files up on closing says too that the tidy-up will not be
// made, so that the closing need not say so again.
class unreadable_staff_records {
public:
    explicit unreadable_staff_records(bool tidied_on_closing = false) : m_tidied_on_closing(tidied_on_closing)
    {
    }
    void say(const std::vector<int>& records);
    // The records last named (ascending): those the user knows of.
    const std::vector<int>& named() const { return m_named; }

private:
    bool m_tidied_on_closing;
    std::vector<int> m_named;
};
QString unreadable_staff_records_text(const std::vector<int>& records, bool tidied_on_closing = false);
// Frees the records of a file keyed on the post number (additional, subjects) whose post number
// cannot be read, as free_unmatched_records does: their post number blanked. Gives how many.
int free_unreadable_post_numbers(random_file& file, const char* key);

struct staff_file_key {
    const char* key;
    random_file* state;
    const char* file_name;
    int record_length;
};

// The staff keys in the order in which "*" opens them.
std::span<const staff_file_key> staff_file_keys();

// Opens a staff key ("*" for all; compared letter for letter) in a staff folder (blank:
// staff_data_path), creating a missing folder and upgrading older layouts on the way. Every
// request closes the key's file and opens it again. False only when the structure check
// refuses a "PRS_" key.
bool open_staff_files(const QString& key = QStringLiteral("*"), const QString& folder = QString(),
                      bool skip_structure_check = false);

// Layout upgrades and the LURITS import; open_staff_files runs them when they are due.
// Each False when the file must not be opened: its layout is not known (reported) or the
// upgrade failed. A file already in the current layout only gets its kept name.
// "prs_add_random.txt" 63 -> 195 bytes, the old file kept as "prs_add_2016_random.txt".
bool convert_staff_additional_file(const QString& folder);
// "prs_afw_random.txt" 1085 -> 1118 bytes, the old file kept as "prs_afw_2014_random.txt".
bool convert_staff_absence_file(const QString& folder);
// Appends the lines of "lurits_staffid.txt" to the open "PRSLURITS" file.
void load_lurits_staff_ids(const QString& folder);

// Empties the "PRSADD" buffer (the three qualification code arrays keep their values) and
// writes it at the current "PRSADD" record number.
void clear_staff_additional_record();
// Afterwards the "PRSVAK" buffer and current record are the staff code's record, appended
// empty when the file had none. Gives that record's number; 0 when the append failed, and the
// current record then belongs to no one in particular.
int ensure_staff_subject_record(const QString& staff_code);

} // namespace tavro
