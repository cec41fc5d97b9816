#pragma once

#include <QString>

#include <vector>

namespace tavro {

// The record locks this workstation's programs took and have not released, kept in the local
// settings folder. The lock file names no workstation (its layout is read by the suite's other
// programs), and one user may work on several workstations at once, so this list is what says
// which entries are this workstation's: a program's unlock and its user's next start free those
// and nothing another workstation holds.
struct held_lock {
    QString user;
    QString lock_file; // suite path
    QString lock_type;
    QString identification;
    // The entry as it was written: its slot (from 1) and day, and the program that took it.
    // Slot 0: a lock noted without them, which cannot be told from another workstation's.
    int slot = 0;
    double date = 0;
    QString program;
};

QString workstation_locks_file();
// The list, and the locks this run took that the list could not note; nothing when the list is
// missing or cannot be read.
std::vector<held_lock> workstation_locks();
void remember_workstation_lock(const held_lock& lock);
// Forgets these locks (by lock file, slot, day and record), in one write; the list goes when it
// is empty.
void forget_workstation_locks(const std::vector<held_lock>& locks);
// The locks of this run kept in memory, forgotten as at a program's start (tests).
void forget_locks_of_this_run();

} // namespace tavro
