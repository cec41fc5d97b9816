#pragma once

// What the parts of the write layer share: the error of the last write, the change under way,
// the test seam and the work files. Only platform/file_*.cpp include it.

#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tavro::write_layer {

extern int last_error;

// Test seam (file_write_faults.cpp).
std::map<std::pair<dev_t, ino_t>, int>& refused_writes();
int refusal_of(const char* name);
int refused_write_error(const char* name, int flags);
struct fault_seam {
    std::optional<write_fault> fault;
    write_counts counts;
    std::function<void()> step;
    int step_at = 0; // the write the step comes before; 0: the next
    std::function<void()> after_journal_entry;
    std::function<void()> after_put_back_look;
    std::function<void()> after_rename_into_place;
    std::function<void()> after_copy_set_aside;
    std::function<void()> at_change_end;
    std::function<void(int fd)> before_read;
};
fault_seam& seam();
qint64 bytes_the_device_takes(int fd, qint64 size, qint64 offset, int* error);

// From a file's length just before a write to where the write reached.
struct added_bytes {
    qint64 from;
    qint64 to;
};

using region_write = file_change::region_write;

// The change under way (file_change_set.cpp).
// A change set under way: the files it touched, and the steps that put them back.
struct change_state {
    int depth = 0;   // live change_set objects
    int outside = 0; // live outside_change_set objects
    int error = 0;   // of the first write that failed
    QString failed_file;
    bool put_back_whole = true;
    // A put-back made while the change was under way (a failed write's of its own bytes, a
    // table's undo) left bytes other than those the change found.
    bool damaged = false;
    // Counts the changes ended, so that a table's undo after its change ended leaves it be.
    unsigned generation = 0;
    // Files whose put-back found another workstation's write over this change's, and left it.
    QStringList changed_by_others;
    // Each file written in place, by device and inode, through a handle of the change's own
    // (the caller's may be closed before the change ends).
    struct written_file {
        dev_t dev;
        ino_t ino;
        int fd;
        QString host;
        // The lock its other writers take, where it is not the bytes' own.
        writers_lock writers;
        writers_byte byte;
    };
    std::vector<written_file> files;
    // A region the change wrote (file >= 0), or a name whose file it replaced, created or
    // deleted: a link to the old file, its bytes where no link can be made, or nothing when the
    // name named no file; and what the change put at the name last.
    struct step {
        int file = -1;
        bool undone = false; // put back already, by the table's undo that made it
        region_write region;
        QByteArray name;
        QByteArray kept;
        struct stat kept_status {};
        QByteArray old;
        bool existed = false;
        unsigned mode = 0;
        bool placed = false;         // the change put something at the name, or took it away
        bool placed_nothing = false; // it took the name's file away
        struct stat placed_status {};
        QByteArray placed_digest;
        // What the step about to place the name said it would put there, journaled before it.
        bool placing_journaled = false;
        bool placing_nothing = false;
        QByteArray placing_digest;
    };
    std::vector<step> steps;
    std::vector<std::function<void()>> when_kept;
    // Locks of the records the change stored into, let go only once it is kept or put back.
    std::vector<std::unique_ptr<held_record_lock>> locks;
};

change_state& change();
bool change_under_way();
void fail_change(int error, const QString& host);
bool change_refuses();
int keep_region_for_change(int fd, const region_write& w);
void drop_region_step(int step);
void keep_name(const QByteArray& name);
// Before a rename or removal that places the name: what it will hold (the file at `source`, or
// nothing), journaled first, so that a program killed just after the step leaves a journal that
// knows the name holds the change's file.
void note_placing(const QByteArray& name, const QByteArray* source);
void note_placed(const QByteArray& name);
void note_changed_by_another(const QString& host);
void end_change();
extern struct stat work_being_filled;
extern bool filling_work_file;

// The change's journal on disk (file_change_journal.cpp): what a killed program's change had
// written, for the next start to put back. Each entry lasts before its write is made.
bool journal_region(const QString& host_file, const region_write& w, const writers_byte& byte);
bool journal_name(const QByteArray& name, const QByteArray& kept, bool existed, const QByteArray& old);
bool journal_placed(const QByteArray& name, bool nothing, const QByteArray& digest);
// The change's end, naming the copies it kept: a journal that holds it asks only that they go.
bool journal_end(const std::vector<QByteArray>& kept);
void end_journal();
// The kept copies the journals in the folder name (host paths), whether their changes live or
// not: a live change's copies are its own, a dead one's are the next start's.
QStringList kept_copies_named_in_journals(const QString& host_folder);
// A journal whose program died after its change ended goes, with the copies it names.
void remove_ended_journal(const QString& host_folder, const QString& file_name);
// Sets a kept copy the user is told of aside as "<file>.before_change<n>" (the first free; none
// replaced), the name a later look at the folder knows was told. Nothing when it cannot be.
std::optional<QByteArray> set_copy_aside(const QByteArray& kept, const QByteArray& file);

// Writes in place (file_io.cpp).
QString host_file_of(int fd);
bool passes_write_check(int fd, const QString& host_file = QString());
bool begin_write();
int device_write(int fd, const char* data, qint64 size, qint64 offset);
void note_added_bytes(std::vector<added_bytes>& added, int fd, qint64 size, qint64 offset);
QByteArray bytes_replaced(int fd, qint64 size, qint64 offset, qint64 length);
region_write region_of(int fd, const char* data, qint64 size, qint64 offset);
bool write_checked(int fd, const char* data, qint64 size, qint64 offset);
// The hold a bytes_held_while_written under way asks for, taken for one write that changes bytes;
// false (the write refused, the change under way failed) when another kept them past the wait.
bool hold_for_write(int fd, qint64 size, qint64 offset, std::unique_ptr<held_record_lock>& hold);
// Whether a write under a bytes_held_while_written finds its bytes there already (waiting first
// for another's hold of them, which then stays in `hold`), must write them, or was refused.
enum class write_look { there, to_write, refused };
write_look found_there(int fd, const char* data, qint64 size, qint64 offset,
                       std::unique_ptr<held_record_lock>& hold);
// This process holds a lock of some file through its lock registry (file_locks.cpp).
bool process_holds_locks();
// A write made: its hold goes to the change when the change keeps its region (step), else to the
// bytes_held_while_written's keeper, else it ends now.
void keep_write_hold(std::unique_ptr<held_record_lock> hold, int step);

// The put-back (file_put_back.cpp).
bool cut_back_added(int fd, qint64 old_length, std::vector<added_bytes> added);
bool put_bytes(int fd, const QByteArray& bytes, qint64 offset);
bool put_region_back(int fd, const region_write& w, bool* others, const writers_lock& writers = {});
// The lock the file's writers take, as noted now; empty when it is the bytes' own (file_locks.cpp).
writers_lock writers_lock_of(int fd);
writers_byte writers_byte_of(int fd);
// Holds the region's bytes, and the appends' lock where it added bytes (file_locks.cpp).
std::unique_ptr<writers_hold> hold_region(int fd, const region_write& w, int wait_ms);
// How long a put-back waits for another's lock (file_change_set.cpp).
int put_back_lock_wait_ms();
bool put_change_back();
QByteArray digest_of_bytes(const QByteArray& bytes);
QByteArray digest_of_file(const QByteArray& name);

// Whole files (file_replace.cpp).
void copy_dos_attributes(const char* from, int to);
int read_only_error(const char* name, const struct stat& st);
std::vector<int>& kept_handles();
void move_kept_handles(const struct stat& old_file, const QByteArray& name);
bool same_file(const struct stat& a, const struct stat& b);
// Whether the name still leads to the open file: another may rename it away or put another file
// under it between an open and a lock (file_replace.cpp).
bool still_named(int fd, const char* name);
// How many work files one file may have at once: as many workstations saving it at the same
// moment. Bounded, so what writers that died left behind is taken over, never piled up.
constexpr int work_file_slots = 8;

// Takes the lock that marks a work file as held by a live writer (file_replace.cpp).
bool take_work_lock(int fd);

// A work file of this writer's own beside the file it will replace: the first of a few numbered
// names ("<work>.1" ...) that no live writer holds. Two workstations saving one file at once
// never fill one work file, and each renames only its own whole content over the file.
class own_work_file {
public:
    own_work_file(QByteArray base, unsigned mode) : m_base(std::move(base)), m_mode(mode) {}
    ~own_work_file()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_lock >= 0) {
            // Still held: the name is ours to remove.
            if (!m_renamed) {
                ::unlink(m_path.constData());
                disk_name_changed(QFile::decodeName(m_path));
            }
            ::close(m_lock);
        }
    }
    own_work_file(const own_work_file&) = delete;
    own_work_file& operator=(const own_work_file&) = delete;

    // False, with the layer's last write error, when no work file could be made.
    bool open()
    {
        for (int n = 1; n <= work_file_slots; ++n) {
            const QByteArray path = m_base + '.' + QByteArray::number(n);
            // A name another writer renames away between the open and the lock is taken anew.
            for (int attempt = 0; attempt < 3; ++attempt) {
                const int fd = open_host(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, m_mode);
                if (fd < 0)
                    return false;
                if (!take_work_lock(fd)) {
                    ::close(fd);
                    break;
                }
                if (!still_named(fd, path.constData())) {
                    ::close(fd);
                    continue;
                }
                // A dead writer's half file is emptied before it is filled again.
                if (::ftruncate(fd, 0) != 0) {
                    last_error = errno;
                    ::close(fd);
                    return false;
                }
                m_fd = fd;
                m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
                m_path = path;
                if (m_lock < 0) {
                    last_error = errno;
                    ::unlink(path.constData());
                    disk_name_changed(QFile::decodeName(path));
                    ::close(m_fd);
                    m_fd = -1;
                    return false;
                }
                return true;
            }
        }
        last_error = EBUSY;
        return false;
    }

    int fd() const { return m_fd; }
    const QByteArray& path() const { return m_path; }

    // Closes the handle that filled it: a network share may say only at the close that the bytes
    // did not fit. The lock stays with a second handle until the rename.
    bool close_fill()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

    bool rename_over(const QByteArray& name)
    {
        if (m_fd >= 0 && !close_fill())
            return false;
        m_renamed = ::rename(m_path.constData(), name.constData()) == 0;
        disk_name_changed(QFile::decodeName(m_path));
        disk_name_changed(QFile::decodeName(name));
        return m_renamed;
    }

private:
    QByteArray m_base;
    unsigned m_mode;
    QByteArray m_path;
    int m_fd = -1;
    int m_lock = -1;
    bool m_renamed = false;
};

} // namespace tavro::write_layer
