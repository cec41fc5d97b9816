#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavro {

// Who is behind a lock file's entry, told apart without the entry's day or any clock: beside the
// lock file each run that holds entries there keeps a presence file of its own, on which it holds
// an OS advisory lock for as long as its process lives (the kernel, and a file server for its
// clients, lets go of it however the process ends: closed, crashed, killed, ended at logout).
// The file lists the entries the run holds: slot and the entry's bytes. An entry one of them
// lists belongs to a live run while that file is locked, else to a dead one. An entry no presence
// lists was written by a program that keeps none (the suite's other programs).
//
// Every call below is made with the lock file open under its exclusive advisory lock, so no
// presence is made, changed, judged or removed while another workstation judges it.

QString presence_file_prefix(); // "lock_holder_"

enum class entry_holder {
    this_run,  // listed by this run's presence
    live_run,  // listed by another run that is still running
    dead_run,  // listed by a run that has ended
    not_listed // no presence lists it
};

// The presences beside one lock file as they are now.
class lock_presences {
public:
    explicit lock_presences(const QString& lock_file);

    entry_holder holder(qint64 slot, const QByteArray& entry) const;
    // Removes the presence files of ended runs whose entries are all gone or freed (their
    // entries as the lock file holds them now, by slot).
    void remove_ended(const std::vector<QByteArray>& entries_by_slot) const;

private:
    struct presence {
        QString host_file;
        bool this_run = false;
        bool live = false;
        std::vector<std::pair<qint64, QByteArray>> entries;
    };
    std::vector<presence> m_presences;
};

// This run's presence beside the lock file lists the entry now (made and locked when it is the
// first). False when the presence could not be made or written.
bool list_entry_in_presence(const QString& lock_file, qint64 slot, const QByteArray& entry);
// This run's presence beside the lock file no longer lists the entry at the slot.
void unlist_entry_in_presence(const QString& lock_file, qint64 slot);

} // namespace tavro
