#pragma once

#include <QString>

#include <vector>

namespace tavro {

// The record locks this workstation's program took and has not released, kept in the local
// settings folder. The lock file names no workstation (its layout is read by the suite's other
// programs), so this list is what lets a user's next start release what a run that ended
// without closing its windows left behind, and nothing another workstation holds.
struct held_lock {
    QString user;
    QString lock_file; // suite path
    QString lock_type;
    QString identification;
};

QString workstation_locks_file();
// Nothing when the list is missing or cannot be read.
std::vector<held_lock> workstation_locks();
void remember_workstation_lock(const held_lock& lock);
// Forgets every remembered lock of the same user, lock file, type and identification as one of
// these, in one write; the list goes when it is empty.
void forget_workstation_locks(const std::vector<held_lock>& locks);

} // namespace tavro
