#pragma once

#include "platform/record_layout.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavro {

// Record locks shared by every workstation working in the same general folder:
// user_lock_record.txt in general_data_path.

#pragma pack(push, 1)
struct lock_entry {
    fixed_text<50> user;
    double date; // day count; 0 in a cleared entry
    fixed_text<20> program;
    fixed_text<10> lock_type;
    std::int16_t working_year; // 0 in a cleared entry
    fixed_text<50> identification;
};
#pragma pack(pop)
static_assert(sizeof(lock_entry) == 140);
static_assert(offsetof(lock_entry, user) == 0);
static_assert(offsetof(lock_entry, date) == 50);
static_assert(offsetof(lock_entry, program) == 58);
static_assert(offsetof(lock_entry, lock_type) == 78);
static_assert(offsetof(lock_entry, working_year) == 88);
static_assert(offsetof(lock_entry, identification) == 90);

// user_lock_record.txt: the lock file of a general folder, whose entries belong to that folder
// on that data root only (a new year, a copy or an archive of the folder carries none).
QString lock_file_name();
QString lock_file();
// The claim TAVRO-BACKUP holds on a folder while it restores it, with the steps it takes there. One
// that a killed restore left is of that folder alone: TAVRO-BACKUP puts the folder right by it, so a
// copy of the folder never carries it.
QString restore_claim_file_name();

// True when the lock was taken. False, after a message naming the holder and the day the lock
// was taken, when another user holds the record, or when the general folder or the lock file is
// not available. Another user's entry that was surely left behind (held longer than a day and
// the idle time-out, whatever either clock says) is taken over, with an audit entry, and the
// user is told whose it was and since when.
bool lock_record(const QString& lock_type, const QString& identification);
// Frees the entries of the record that this workstation took for the caller's user in this
// program; the same user's entries on another workstation stay.
void unlock_record(const QString& lock_type, const QString& identification);
// At the program's start: releases the entries that its user's earlier runs of this program on
// this workstation left in any lock file.
void release_locks_of_earlier_runs();
void delete_lock_file();
// Whether another user holds a lock of the type (any identification) not left behind; nothing
// when the lock file exists but cannot be read. No general folder or no lock file: no one does.
std::optional<bool> lock_held_by_other_user(const QString& lock_type);
// False when the folder does not exist; otherwise clears the current user's first "L" entry
// for the folder and returns True, whatever happens to the lock file.
bool release_folder_locks(const QString& folder);
bool path_folder_exists(const QString& folder);

// "LEERDER" and "LEARNER", "PERSONEEL" and "STAFF" are one type; blanks around are ignored.
bool same_lock_type(const QString& a, const QString& b);

} // namespace tavro
