#pragma once

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <memory>
#include <utility>

namespace tavro {

class held_lock_file;

// Holds the bytes of one record of a shared file from the read a store decides on to its write
// (waits for another holder; at most wait_ms when not negative). Taken through the process's
// lock registry, as held_file_lock is: bytes the process holds already, through any handle,
// are nested in that hold, and are let go when no hold of the process covers them any more.
class held_record_lock {
public:
    held_record_lock(int fd, qint64 offset, qint64 length, int wait_ms = -1);
    ~held_record_lock();
    held_record_lock(const held_record_lock&) = delete;
    held_record_lock& operator=(const held_record_lock&) = delete;

    // False when the file could not be locked (a file this user may not write, or busy()).
    bool held() const { return m_held; }
    // Another holder kept the record past the wait.
    bool busy() const { return m_busy; }

private:
    bool m_held = false;
    bool m_busy = false;
    std::pair<unsigned long, unsigned long> m_file{};
};

// The change under way holds the record's lock until it is kept or put back, so that another
// workstation's store into the record waits for it: a put-back then never undoes a store that
// happened to write the very bytes the change wrote. Without a change it is let go now.
void hold_lock_for_change(std::unique_ptr<held_record_lock> lock);
// How long a store waits for another's lock: for ever, unless the change under way holds locks
// of its own (two changes each waiting for the other's would wait for ever); then a bounded
// time, after which the store is refused (lock_busy_error) and the change put back.
int store_lock_wait_ms();
inline constexpr int lock_busy_error = EDEADLK;
// A step of the change under way was refused without a write failing (a lock it could not take):
// the change fails with the error, naming the file, and is put back.
void fail_change_under_way(int error, const QString& host_file);
// Tests: the bounded wait of store_lock_wait_ms (negative: the program's own).
void set_change_lock_wait_ms(int wait_ms);

// The lock file that guards a file's name while it is replaced, kept aside or put back by a
// rename: "<folder>/<name in lower case>.lock", one whatever case the name has.
QString name_lock_of(const QString& host_file);

// Holds the file's name lock from the look a rename decides on to the rename: from a change's
// keep of the old file to the rename that puts the new one there, and from a put-back's look at
// what the name holds to the rename that gives it its old file. Another workstation's save of
// the file then comes wholly before or after, so a put-back never undoes it. Waits for another
// holder (a conversion holds it throughout) at most a minute.
class held_name {
public:
    explicit held_name(const QString& host_file);
    ~held_name();
    held_name(const held_name&) = delete;
    held_name& operator=(const held_name&) = delete;

    // Another workstation held the name past the wait: nothing is to be renamed.
    bool busy() const;

private:
    std::unique_ptr<held_lock_file> m_lock;
};

} // namespace tavro
