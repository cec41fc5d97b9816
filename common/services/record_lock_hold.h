#pragma once

#include "common/services/workstation_locks.h"

#include <QString>

namespace tavro {

// The record lock a window works under, just taken by lock_record: let go by unlock_record
// however the window closes. While one is held, every write of stored data outside the local
// settings folder first checks that the lock file still holds its entry as this workstation
// wrote it. Once another workstation has taken the lock (it judged the holder gone, or the entry
// was written over), the window writes nothing more: each write fails with
// lost_record_lock_error, whose message says so, and the window shows what the files hold. The
// lock stays lost until the window is closed and opened again, which reads the record afresh and
// takes the lock anew or names its holder.
class record_lock_hold {
public:
    record_lock_hold(QString lock_type, QString identification);
    ~record_lock_hold();
    record_lock_hold(const record_lock_hold&) = delete;
    record_lock_hold& operator=(const record_lock_hold&) = delete;

    // Still this workstation's, read off the lock file now.
    bool held();

private:
    QString m_type;
    QString m_identification;
    held_lock m_lock; // slot 0: none noted
    bool m_lost = false;
};

} // namespace tavro
