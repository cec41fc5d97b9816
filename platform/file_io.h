#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavro {

// The write layer: every write of stored data ends here, so a write that fails or races leaves
// a file with its old bytes or its new ones, never a mix.
// - A write that fails puts back the bytes it replaced and cuts the file back to its length
//   before it, so no part of a record stays behind, also after a short write (write_at).
// - A write through a handle kept open between calls first checks that the path still names
//   the open file; a file another program replaced or deleted is not written (write_kept).
// - A whole file is written to a work file of the writer's own beside it that is renamed over
//   it only when every byte is there (replace_host_file).
// - A change put back restores only what it wrote itself: what another workstation wrote over
//   it or appended after it meanwhile stays, and the change says which file keeps it.
// Interrupted and short transfers are carried on until done.

// Reads up to size bytes at the offset: the count read, less than size only at the end of
// the file; -1 when the read fails.
qint64 read_at(int fd, char* data, qint64 size, qint64 offset);
// Writes every byte at the offset; false when the file system refuses. The file then holds
// what it held before.
bool write_at(int fd, const char* data, qint64 size, qint64 offset);
// Whether the open file already holds exactly these bytes at the offset. Every write of the
// layer asks first and makes no write that would change nothing: a rewrite with the same bytes
// still changes the file's time, which a school's backup and sync tools take for a change.
bool holds_bytes(int fd, const char* data, qint64 size, qint64 offset);
// The length of the open file, -1 when it cannot be told.
qint64 open_file_size(int fd);

// The error the layer's last failed write or open for writing failed with, 0 when none is
// known; `replaced_file_error` when the path no longer named the open file.
int last_write_error();
void set_last_write_error(int error);
inline constexpr int replaced_file_error = ESTALE;

// False when the host path no longer names the open file: another program deleted it or put
// another file in its place (Windows would have refused that while the file was open).
bool path_names_open_file(int fd, const QString& host_path);
// Starts a write through a handle kept open between calls: false, with the error
// replaced_file_error, when the path no longer names the open file, which is then not written.
bool check_kept_handle(int fd, const QString& host_path);
// write_at through a handle kept open between calls, after check_kept_handle.
bool write_kept(int fd, const QString& host_path, const char* data, qint64 size, qint64 offset);

// One change of an open file made by several writes. When one of them fails, or the change is
// undone, the bytes the earlier ones replaced are put back and the bytes they added past the
// file's end are taken off, each only while it holds what the change wrote and nothing another
// program appended follows it.
class file_change {
public:
    explicit file_change(int fd);
    file_change(const file_change&) = delete;
    file_change& operator=(const file_change&) = delete;

    bool write(const char* data, qint64 size, qint64 offset);
    bool write(const QByteArray& bytes, qint64 offset)
    {
        return write(bytes.constData(), bytes.size(), offset);
    }
    // False when the file could not be put back as it was: the bytes read back differ from
    // those the change found (another program wrote over the change or appended after it, or
    // the device failed again).
    bool undo();
    // Undo left a region that another program had written since.
    bool changed_by_another() const { return m_changed_by_another; }

    // One write: where, the file's length before it, the bytes it replaced inside the file and
    // the bytes it wrote.
    struct region_write {
        qint64 offset = 0;
        qint64 length = 0;
        QByteArray old;
        QByteArray written;
    };

private:
    int m_fd;
    std::vector<region_write> m_writes;
    // The change set's steps that keep the same writes, which undo takes over.
    std::vector<int> m_steps;
    unsigned m_change = 0;
    bool m_changed_by_another = false;
};

// One change of stored data that writes several places: records of several files, whole files,
// appends. While a change_set lives, the layer keeps the old bytes of every region it writes and
// the old file behind every name it replaces, creates or deletes. Once a write of the change
// fails, the writes after it are refused with the same error, and the change is put back: every
// region and name it wrote gets its old bytes or file again, as long as it still holds what the change
// put there. What another workstation wrote over the change, or appended after it, stays. A set
// made while another is under way joins it; only the outermost keeps or puts back.
class change_set {
public:
    change_set();
    // A change not finished is put back.
    ~change_set();
    change_set(const change_set&) = delete;
    change_set& operator=(const change_set&) = delete;

    // A write of the change has failed (of any set it joined).
    bool failed() const;
    // The error of the first write that failed; 0 when none.
    int error() const;
    // The host file of the first write that failed, when it is known.
    QString failed_file() const;
    // Keeps the change when no write failed, else puts every file back. True when kept.
    bool finish();
    // The change is not to be kept: the writes after it are refused, and finish puts it back.
    void cancel();
    // After a put-back: false unless every place the change wrote, read back, holds what the
    // change found there (another workstation's write was left over it, or the device failed
    // again).
    bool put_back_whole() const;
    // After a put-back: the host files where it left another workstation's write over or after
    // the change's.
    QStringList changed_by_others() const;

private:
    bool m_outermost;
    bool m_finished = false;
};

// Writes made while this lives belong to no change under way: a line of a log or a record
// lock stands whatever becomes of the change.
class outside_change_set {
public:
    outside_change_set();
    ~outside_change_set();
    outside_change_set(const outside_change_set&) = delete;
    outside_change_set& operator=(const outside_change_set&) = delete;
};

// A change set is under way and this write would belong to it.
bool change_set_under_way();
// The error with which a change under way refuses every further write (it failed or was
// cancelled); 0 when it takes them.
int change_set_refusal();

// Runs the step when the change under way is kept, at once when none is under way; a change put
// back drops it. For what tells of a write (an audit line, a message) that must not outlive it.
void when_change_kept(std::function<void()> step);

// A change keeps a journal on disk from its first write in place or name it keeps: each region's
// old bytes and each kept copy are named there, and made to last, before the write. The journal
// is held locked while its program lives and is removed when the change ends, kept or put back.
// Its folder: the given one (the data root's shared folder, where every workstation looks at
// start); by default the folder of the first file the change writes.
void set_change_journal_folder(const QString& host_folder);
QString change_journal_folder();
// A journal's file name ("change_journal.<n>"): no data file, and no part of an archive.
bool is_change_journal(const QString& file_name);

// A change whose program ended before it did, as the next start finds it.
struct interrupted_change {
    QStringList touched;     // every file it wrote or replaced (host paths)
    QStringList put_back;    // given back what they held before it
    QStringList left;        // changed since by another, or not to be put back: left as they are
    QStringList kept_copies; // copies of a left file's old content, left beside it
};
// Looks in the folders for journals of changes whose program died (a journal its program still
// holds, on this workstation or another, is left alone) and puts back what each change wrote,
// under each file's lock and only where the file still holds the change's bytes: every file is
// then as before the change, or whole as another left it. Each journal found goes.
std::vector<interrupted_change> finish_interrupted_changes(const QStringList& host_folders);

// A name the caller is about to replace, delete or create by a rename or a removal of its own
// (a work file renamed over a file): a change under way keeps what the name holds now.
void keep_name_for_change(const QString& host_file);
// Just before the caller's rename or removal: the name will hold the file now at from_host (empty:
// none). Said to the change's journal before the step, so that a kill just after it is understood.
void placing_by_change(const QString& host_file, const QString& from_host = QString());
// The caller's rename or removal has put the name's file there, or taken it away: the change
// puts the old file back only while the name still holds this one.
void placed_by_change(const QString& host_file);

// Writes a whole host file: `fill` writes the content into the descriptor of a work file, through
// write_at, which is then renamed over the file. The work file is the writer's own: the first of
// "<work>.1" to "<work>.8" (work: the work path given, or "<file>.new") that no live writer holds,
// so two workstations saving one file at once each put their whole content in place, and one that
// died leaves a work file the next writer takes over. A failure leaves the file as it was and no
// work file. The file keeps its permissions and DOS attributes;
// a read-only file (or one a test marked as refusing writes) is refused. A link is followed to
// the file it names.
bool replace_host_file(const QString& host_file, const std::function<bool(int fd)>& fill,
                       const QString& work_file = QString());
// Handles this program keeps open between calls (the data files opened by key). When the
// program itself replaces such a file whole, its handles move to the new file, as they would
// have seen it written in place; another program's replacement is caught by write_kept.
void keep_open_handle(int fd);
void forget_open_handle(int fd);
// Appends to a host file (created when missing). A failed append cuts the file back to its
// length before it.
bool append_host_file(const QString& host_file, const QByteArray& bytes);

// Waits for and takes an advisory lock of a byte range of an open file, shared for reading
// or exclusive for writing. The lock belongs to the open file description, so two handles of
// one process exclude each other as two processes do. False when the file cannot be locked
// (an exclusive lock on a handle open for reading only).
bool lock_byte_range(int fd, qint64 offset, qint64 length, bool exclusive);
void unlock_byte_range(int fd, qint64 offset, qint64 length);

// What a write decides on when it reads a shared file first: the end it appends at, or the
// whole file (a layout, a conversion's markers, what a put-back finds there).
enum class lock_scope { appends, whole_file };

// Holds a shared file's lock from the read a write decides on to the write, so that no other
// workstation's write comes between them. The appends' lock keeps out other appends and
// whole-file holds, not a store into a record (change_record locks the record's own bytes); a
// whole-file hold keeps out every other lock of the file. Waits for another holder. A hold whose
// bytes the process holds already, through any handle, is nested in its holds; one they cover in
// part, or not at all, is taken (the rest only), waiting for other workstations' holders.
class held_file_lock {
public:
    held_file_lock(int fd, lock_scope scope);
    // Waits at most wait_ms (for ever when negative) for another holder.
    held_file_lock(int fd, lock_scope scope, int wait_ms);
    ~held_file_lock();
    held_file_lock(const held_file_lock&) = delete;
    held_file_lock& operator=(const held_file_lock&) = delete;

    // False when the file could not be locked (a handle open for reading only, or busy()).
    bool held() const { return m_held; }
    // Another holder kept the file past the wait.
    bool busy() const { return m_busy; }
    // The process held the file already: this hold is nested in that one.
    bool nested() const { return m_nested; }

private:
    int m_fd;
    bool m_whole_file;
    bool m_held = false;
    bool m_busy = false;
    bool m_nested = false;
    std::pair<unsigned long, unsigned long> m_file{};
};

// Holds a lock file for a change that reads a file, decides and replaces it (and others beside
// it) by renames, as a layout conversion does: a lock of the file itself would pass to no one
// with its first rename, and a waiter would lock the file renamed in, half way. The lock file
// lives while a change holds it: the outermost hold of the process removes it before letting
// go, and a waiter that finds it gone or made anew takes the new one. One a killed holder left
// is taken over. Waits at most wait_ms for another holder. Not held when the lock file cannot
// be made (a read-only folder): the writes that follow fail and say so.
class held_lock_file {
public:
    held_lock_file(const QString& host_file, int wait_ms);
    ~held_lock_file();
    held_lock_file(const held_lock_file&) = delete;
    held_lock_file& operator=(const held_lock_file&) = delete;

    bool held() const { return m_lock != nullptr; }
    // Another workstation held it past the wait: nothing may be decided on what it guards.
    bool busy() const { return m_busy; }

private:
    QByteArray m_name;
    int m_fd = -1;
    std::unique_ptr<held_file_lock> m_lock;
    bool m_busy = false;
};

// Whether this process holds a lock of the open file (held_file_lock).
bool file_lock_held(int fd);

// Opens a host file as open(2) does. A file that a test marked as refusing writes fails an
// open for writing with the mark's error (EACCES, as a read-only file does where permissions
// bind; they do not bind root, which tests may run as); a marked folder fails the creation of
// files in it so. A failed open for writing is the layer's last write error.
int open_host(const char* name, int flags, unsigned mode = 0);

// Tests: a failing device under the layer.
// Marks an existing host file or folder as refusing writes with the error (ENOSPC for a full
// disk), or clears every mark.
void refuse_writes_to(const QString& host_path, int error = EACCES);
void clear_refused_writes();
// Each call of write_at is one write here (a whole file is one write of its work file). A fault
// armed now fails the nth of them (1: the next) with its error, and with later_writes_fail
// every one after it too, as a device that stays failed; or, with room, a device that fills:
// writes may still grow files by that many bytes, the write that needs more puts what fits and
// fails, and writes inside a file's length go on (they need no new space).
// A write failing by count may also put only part of its bytes first, as a network share's short
// write does.
struct write_fault {
    int error = EIO;
    int failing_write = 0; // 0: none by count
    bool later_writes_fail = false;
    qint64 room = -1;         // -1: no limit
    bool short_write = false; // the failing write puts half its bytes, then fails
};
void inject_write_fault(const write_fault& fault);
// The writes made, and the bytes by which they grew files, since the fault was armed or cleared.
struct write_counts {
    int writes = 0;
    qint64 growth = 0;
};
write_counts writes_since_armed();
// Runs the step once, just before the next write reaches its file (a file replaced or deleted
// by another program between the open and the write).
void before_next_write(std::function<void()> step);
// Runs the step once, just before the next read of a file, given the read's descriptor (another
// workstation's put-back cutting the file between a count and a read).
void before_next_read(std::function<void(int fd)> step);
// The same just before the nth write since the fault was armed (another workstation's append
// between a change's first write and a later one).
void before_write(int n, std::function<void()> step);
// Runs the step once, just after the next entry of a change's journal is made to last (a
// program killed between the journal and the write it stands for).
void after_next_journal_entry(std::function<void()> step);
// Tests: runs the step once, just after the next work file is renamed over its file (a program
// killed there).
void after_next_rename_into_place(std::function<void()> step);
// Tests: runs the step once, just after a kept copy gets its told name and before the kept name
// goes (another workstation setting the same copy aside meanwhile).
void after_next_copy_set_aside(std::function<void()> step);
// Clears the fault, the counts and a step not yet run.
void clear_write_fault();

} // namespace tavro
