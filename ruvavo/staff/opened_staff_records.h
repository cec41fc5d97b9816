#pragma once

#include "common/records/staff_general_record.h"
#include "common/records/staff_records.h"
#include "ruvavo/staff/staff_file_upkeep.h"

#include <QString>

#include <optional>

namespace tavro {

// The staff member opened from the browser: copies of the three records with their record
// numbers (0 for a record that could not be had). The general-details window and the detail
// pages work on this copy, never on the shared key buffers, which the attendance register
// walks: nothing it reads can change which member a page shows or stores.
struct opened_staff_records {
    int general_number = 0;
    staff_general_record general = blank_staff_general_record();
    int additional_number = 0;
    staff_additional_record additional = blank_staff_additional_record();
    int subjects_number = 0;
    staff_subjects_record subjects = zeroed_record<staff_subjects_record>();
};

// Reads general record n and the member's additional record, appending a blank one that
// carries the post number when the member has none. Nothing when record n is gone or no
// longer holds the post number the list showed (another workstation renumbered the file).
std::optional<opened_staff_records> read_staff_member(int record_number, const QString& listed_post_number,
                                                      staff_additional_index& prs_add_lys);

// The steps once the member's lock is held: a member without a stored highest qualification
// is shown the general record's qualification text (at most 4), without writing it, and the
// member gets a subjects record.
void complete_staff_member(opened_staff_records& member);

// The member's record lock: the type in the program's language and the trimmed identity number.
QString staff_lock_type();
QString staff_lock_identification(const opened_staff_records& member);

} // namespace tavro
