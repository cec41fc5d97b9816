#pragma once

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavro {

class held_file_lock;
class held_lock_file;

// What a record's hold guards: a decision on what is read under it (which is then read afresh,
// not as the step read it before), or a write alone, which decides on nothing it reads.
enum class record_hold { for_a_decision, for_the_write };

// Holds the bytes of one record of a shared file from the read a store decides on to its write
// (waits for another holder; at most wait_ms when not negative). Taken through the process's
// lock registry, as held_file_lock is: bytes the process holds already, through any handle,
// are nested in that hold, and are let go when no hold of the process covers them any more.
class held_record_lock {
public:
    held_record_lock(int fd, qint64 offset, qint64 length, int wait_ms = -1,
                     record_hold hold = record_hold::for_a_decision);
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
// While it lives, an in-place write of this thread through the descriptor that changes bytes
// (write_kept, write_at, file_change::write) holds them for the write, as held_record_lock
// does, waiting at most wait_ms for another holder. Past it nothing is written and the write
// fails with lock_busy_error, failing a change under way (and a file_change's earlier writes are
// put back). A write that may yet be put back holds its bytes until it no longer can be: inside
// a change to the change's end, else in `kept` (a batch's, to the batch's end), so another
// workstation's write of the very same bytes waits and is never undone as if it were this one.
// A write that finds its bytes there already waits the same for another's hold of them (they
// may be another's write that will be put back). Only for files whose writers all lock the bytes
// they write, and whose readers take no lock: the data files written by record.
class bytes_held_while_written {
public:
    bytes_held_while_written(int fd, int wait_ms,
                             std::vector<std::unique_ptr<held_record_lock>>* kept = nullptr);
    ~bytes_held_while_written();
    bytes_held_while_written(const bytes_held_while_written&) = delete;
    bytes_held_while_written& operator=(const bytes_held_while_written&) = delete;

private:
    int m_outer_fd;
    int m_outer_wait;
    std::vector<std::unique_ptr<held_record_lock>>* m_outer_kept;
};

// How long a plain write of a record waits for another's hold of its bytes: always bounded, as
// the writer may hold other locks (a change's records, the appends' lock) that the holder waits
// on. Past it the write fails with lock_busy_error.
int record_write_lock_wait_ms();
// Tests: the bounded wait of store_lock_wait_ms and record_write_lock_wait_ms (negative: the
// program's own).
void set_change_lock_wait_ms(int wait_ms);

// Keeps a file's other writers out while a put-back looks at a region of a change and writes its
// old bytes back: another workstation's write landing between the look and the write would be
// undone with no one told.
class writers_hold {
public:
    virtual ~writers_hold() = default;
    // Another holder kept the lock past the wait: the region is left as it is.
    virtual bool busy() const = 0;
};
using writers_lock = std::function<std::unique_ptr<writers_hold>(int wait_ms)>;
// A file whose writers take a lock other than its bytes' own (a table's update lock, which
// guards the table and its memo file): a lock of the bytes would wait on the shared read locks
// of the table's readers. Noted while the file's owner has it open (counted: each note is
// dropped once); a change takes the lock as it was when the change first wrote the file.
// Any other file's put-back holds the region's bytes, as a store does, and the appends' lock
// where the region added bytes.
// The byte whose lock the writers take, when it is one (a table's update byte, in the table for
// its memo file too): a change's journal names it, so that the next start puts back a killed
// change's region under it, and not under a lock of the whole file, which the readers' shared
// locks would keep waiting.
struct writers_byte {
    QString host_file;
    qint64 offset = -1; // none
};
void note_writers_lock(int fd, writers_lock lock, writers_byte byte = {});
void drop_writers_lock(int fd);
// Tests: runs the step once, after the next put-back of a region has looked at it and before it
// writes the old bytes back (another workstation's write in between).
void after_next_put_back_look(std::function<void()> step);
// Tests: runs the step once, when the next change has ended and only its kept copies and its
// journal are left to remove (a program killed as it ends a change).
void at_next_change_end(std::function<void()> step);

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

// Holds a shared file whole (its records and its appends' byte), through a handle of its own,
// from the read a whole-file rewrite decides on (a repair, a layout upgrade, a copy over an empty
// file) to the rename that puts the new file in the name's place. The name lock alone keeps out
// saves and conversions, not another workstation's append or store, which would go with the old
// file: they now wait, then find the name naming the new file and go there (append_host_file,
// append_record), or are refused as written to a replaced file. Taken under the name's lock
// (held_name, a conversion's hold), never before it. Nothing is held of a file that is not there
// or that this user may not write: no program writes it. Waits at most wait_ms for another holder.
class held_whole_file {
public:
    held_whole_file(const QString& host_file, int wait_ms);
    ~held_whole_file();
    held_whole_file(const held_whole_file&) = delete;
    held_whole_file& operator=(const held_whole_file&) = delete;

    // Another workstation's write held the file past the wait: nothing may be decided on it.
    bool busy() const { return m_busy; }
    // The name still names the file held (none held: the name names no file still).
    bool names_held_file() const;

private:
    QString m_host;
    int m_fd = -1;
    std::unique_ptr<held_file_lock> m_lock;
    bool m_busy = false;
};

} // namespace tavro
