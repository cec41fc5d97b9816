#include "platform/file_io.h"
#include "platform/write_check.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace tavro {

namespace {

int last_error = 0;

// Files and folders are known by device and inode, whatever name or letter case reaches them;
// each keeps the error its writes fail with.
std::map<std::pair<dev_t, ino_t>, int>& refused_writes()
{
    static std::map<std::pair<dev_t, ino_t>, int> files;
    return files;
}

int refusal_of(const char* name)
{
    if (refused_writes().empty())
        return 0;
    struct stat st {};
    if (::stat(name, &st) != 0)
        return 0;
    const auto it = refused_writes().find({st.st_dev, st.st_ino});
    return it == refused_writes().end() ? 0 : it->second;
}

std::string folder_of(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    return slash == nullptr ? std::string(".") : std::string(name, slash == name ? 1 : slash - name);
}

// The error a write open of the file fails with: the file's own, or its folder's when the
// open would create the file there.
int refused_write_error(const char* name, int flags)
{
    if (refused_writes().empty() || (flags & O_ACCMODE) == O_RDONLY)
        return 0;
    if (const int error = refusal_of(name))
        return error;
    if ((flags & O_CREAT) == 0)
        return 0;
    return refusal_of(folder_of(name).c_str());
}

struct fault_seam {
    std::optional<write_fault> fault;
    write_counts counts;
    std::function<void()> step;
    int step_at = 0; // the write the step comes before; 0: the next
};

fault_seam& seam()
{
    static fault_seam s;
    return s;
}

// From a file's length just before a write to where the write reached.
struct added_bytes {
    qint64 from;
    qint64 to;
};

using region_write = file_change::region_write;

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
    };
    std::vector<step> steps;
    std::vector<std::function<void()>> when_kept;
};

change_state& change()
{
    static change_state c;
    return c;
}

bool change_under_way()
{
    return change().depth > 0 && change().outside == 0;
}

QString host_file_of(int fd)
{
    const QString link = QStringLiteral("/proc/self/fd/") + QString::number(fd);
    return QFileInfo(link).symLinkTarget();
}

// A write of the change failed: the first failure is the change's.
void fail_change(int error, const QString& host)
{
    if (!change_under_way() || error == 0 || change().error != 0)
        return;
    change().error = error;
    change().failed_file = host;
}

// A change under way that has already failed refuses the writes after it, with its error.
bool change_refuses()
{
    if (!change_under_way() || change().error == 0)
        return false;
    last_error = change().error;
    return true;
}

// The start of each write the layer is asked for: false when it is refused.
std::function<int(const QString&)>& write_check()
{
    static std::function<int(const QString&)> check;
    return check;
}

// The write check for the host file (of the descriptor when none is given): false, with its
// error as the write's, when it refuses.
bool passes_write_check(int fd, const QString& host_file = QString())
{
    if (!write_check())
        return true;
    const QString host = host_file.isEmpty() ? host_file_of(fd) : host_file;
    const int error = write_check()(host);
    if (error == 0)
        return true;
    last_error = error;
    fail_change(error, host);
    return false;
}

bool begin_write()
{
    last_error = 0;
    if (change_refuses())
        return false;
    if (!seam().step || (seam().step_at > 0 && seam().counts.writes + 1 < seam().step_at))
        return true;
    const std::function<void()> step = std::move(seam().step);
    seam().step = nullptr;
    step();
    return true;
}

// How many of the write's bytes the device takes before it fails with *error (all of them and
// no error when it does not fail).
qint64 bytes_the_device_takes(int fd, qint64 size, qint64 offset, int* error)
{
    fault_seam& s = seam();
    ++s.counts.writes;
    const qint64 length = std::max<qint64>(open_file_size(fd), 0);
    const qint64 growth = std::max<qint64>(0, offset + size - std::max(length, offset));
    *error = 0;
    if (!s.fault) {
        s.counts.growth += growth;
        return size;
    }
    const write_fault& f = *s.fault;
    if (f.failing_write > 0 &&
        (s.counts.writes == f.failing_write || (f.later_writes_fail && s.counts.writes > f.failing_write))) {
        *error = f.error;
        return f.short_write ? size / 2 : 0;
    }
    if (f.room >= 0 && s.counts.growth + growth > f.room) {
        const qint64 fits = std::max<qint64>(0, f.room - s.counts.growth);
        s.counts.growth += fits;
        *error = f.error;
        // The bytes inside the file's length, then what still fits past its end.
        return std::min(size, std::max<qint64>(0, length - offset) + fits);
    }
    s.counts.growth += growth;
    return size;
}

// One write as the device answers it; 0 when every byte is there, else the error.
int device_write(int fd, const char* data, qint64 size, qint64 offset)
{
    int error = 0;
    const qint64 taken = bytes_the_device_takes(fd, size, offset, &error);
    qint64 done = 0;
    while (done < taken) {
        const ssize_t n =
            ::pwrite(fd, data + done, static_cast<size_t>(taken - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return error;
}

void note_added_bytes(std::vector<added_bytes>& added, int fd, qint64 size, qint64 offset)
{
    const qint64 length = open_file_size(fd);
    if (length >= 0 && offset + size > length)
        added.push_back({length, offset + size});
}

// Takes the added bytes off the file's end, never below its old length. Only bytes at the very
// end can go: what another workstation appended after them stays, and so do added bytes that
// its append now follows, as cutting them would take its record too or move it to another
// record number. False when added bytes had to stay (or the cut failed).
bool cut_back_added(int fd, qint64 old_length, std::vector<added_bytes> added)
{
    const qint64 now = open_file_size(fd);
    if (old_length < 0 || now < 0)
        return false;
    std::sort(added.begin(), added.end(),
              [](const added_bytes& a, const added_bytes& b) { return a.from < b.from; });
    std::vector<added_bytes> merged;
    for (added_bytes a : added) {
        a.from = std::max(a.from, old_length);
        a.to = std::min(a.to, now);
        if (a.from >= a.to)
            continue;
        if (!merged.empty() && a.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, a.to);
        else
            merged.push_back(a);
    }
    qint64 cut = now;
    if (!merged.empty() && merged.back().to == now)
        cut = merged.back().from;
    bool whole = true;
    if (cut < now)
        whole = ::ftruncate(fd, static_cast<off_t>(cut)) == 0;
    for (const added_bytes& a : merged)
        if (a.from < cut)
            whole = false;
    return whole;
}

// The bytes of the file that a write of size bytes at the offset would replace.
QByteArray bytes_replaced(int fd, qint64 size, qint64 offset, qint64 length)
{
    const qint64 in_file = std::min(size, length - offset);
    if (in_file <= 0)
        return QByteArray();
    QByteArray old(static_cast<qsizetype>(in_file), '\0');
    const qint64 got = read_at(fd, old.data(), in_file, offset);
    old.truncate(static_cast<qsizetype>(std::max<qint64>(got, 0)));
    return old;
}

// Puts old bytes back, past the test seam: the put-back is no write the program asked for, and
// the device that failed a write is the one that takes them back.
bool put_bytes(int fd, const QByteArray& bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Whether the step's region still holds what the write put there, and nothing another program
// appended follows the bytes it added past the file's old end.
enum class region_state { ours, changed, followed };

region_state state_of(int fd, const region_write& w)
{
    if (!holds_bytes(fd, w.written.constData(), w.written.size(), w.offset))
        return region_state::changed;
    const qint64 end = w.offset + w.written.size();
    if (end > w.length && open_file_size(fd) != end)
        return region_state::followed;
    return region_state::ours;
}

// Puts the region back as the write found it: its old bytes, and the file cut back to its
// length before the write where the write made it longer. A region that no longer holds what
// the write put there (another workstation wrote over it), or whose added bytes another
// workstation's append now follows, is left as it is: putting it back would undo that write.
// True when the bytes read back are those the write found; *others tells of a region left.
bool put_region_back(int fd, const region_write& w, bool* others)
{
    const region_state state = state_of(fd, w);
    if (state != region_state::ours) {
        *others = true;
        return false;
    }
    if (!w.old.isEmpty() &&
        (!put_bytes(fd, w.old, w.offset) || !holds_bytes(fd, w.old.constData(), w.old.size(), w.offset)))
        return false;
    const qint64 end = w.offset + w.written.size();
    if (end > w.length) {
        const qint64 to = std::max(w.length, w.offset + qint64(w.old.size()));
        if (::ftruncate(fd, static_cast<off_t>(to)) != 0 || open_file_size(fd) != to)
            return false;
    }
    return true;
}

region_write region_of(int fd, const char* data, qint64 size, qint64 offset)
{
    const qint64 length = open_file_size(fd);
    return {offset, length, bytes_replaced(fd, size, offset, length),
            QByteArray(data, static_cast<qsizetype>(size))};
}

int keep_region_for_change(int fd, const region_write& w);
void drop_region_step(int step);

bool write_checked(int fd, const char* data, qint64 size, qint64 offset)
{
    if (holds_bytes(fd, data, size, offset))
        return true;
    if (!passes_write_check(fd))
        return false;
    const qint64 length = open_file_size(fd);
    // The bytes the write replaces are kept to put back: a write may fail part-way, leaving
    // some of its bytes over a record's old ones.
    const region_write w = region_of(fd, data, size, offset);
    const int step = keep_region_for_change(fd, w);
    std::vector<added_bytes> added;
    note_added_bytes(added, fd, size, offset);
    const int error = device_write(fd, data, size, offset);
    if (error == 0)
        return true;
    // The write took its own bytes back: the change has nothing of it to put back.
    drop_region_step(step);
    const bool back = (w.old.isEmpty() || put_bytes(fd, w.old, offset)) && cut_back_added(fd, length, added);
    if (!back && change_under_way())
        change().damaged = true;
    last_error = error;
    fail_change(error, host_file_of(fd));
    return false;
}

// The DOS attributes a share keeps (the hidden one of private remarks), copied to the file
// that takes the old one's place.
void copy_dos_attributes(const char* from, int to)
{
    for (const char* name : {"user.cifs.dosattrib", "user.DOSATTRIB"}) {
        char value[256];
        const ssize_t n = ::getxattr(from, name, value, sizeof value);
        if (n > 0)
            static_cast<void>(::fsetxattr(to, name, value, static_cast<size_t>(n), 0));
    }
}

// The error a replacing write of an existing file is refused with: the file is read-only.
int read_only_error(const char* name, const struct stat& st)
{
    if (const int error = refusal_of(name))
        return error;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return ::access(name, W_OK) == 0 ? 0 : errno;
}

std::vector<int>& kept_handles()
{
    static std::vector<int> fds;
    return fds;
}

// The program's kept handles of the file that was at the path move to the file now there.
void move_kept_handles(const struct stat& old_file, const QByteArray& name)
{
    for (const int fd : kept_handles()) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != old_file.st_dev || st.st_ino != old_file.st_ino)
            continue;
        const int flags = ::fcntl(fd, F_GETFL);
        const int fresh = ::open(name.constData(), (flags < 0 ? O_RDONLY : flags & O_ACCMODE) | O_CLOEXEC);
        if (fresh < 0)
            continue;
        static_cast<void>(::dup3(fresh, fd, O_CLOEXEC));
        ::close(fresh);
    }
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a file holds, to tell later whether it is still what the change put there.
QByteArray digest_of_bytes(const QByteArray& bytes)
{
    return QByteArray::number(bytes.size()) + ':' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray digest_of_file(const QByteArray& name)
{
    QFile f(QFile::decodeName(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QByteArray();
    return QByteArray::number(f.size()) + ':' + hash.result();
}

// How many work files one file may have at once: as many workstations saving it at the same
// moment. Bounded, so what writers that died left behind is taken over, never piled up.
constexpr int work_file_slots = 8;

// Takes the lock that marks a work file as held by a live writer; it goes with the writer's
// process, however that ends.
bool take_work_lock(int fd)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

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
            if (!m_renamed)
                ::unlink(m_path.constData());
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
                struct stat held {};
                struct stat named {};
                if (::fstat(fd, &held) != 0 || ::lstat(path.constData(), &named) != 0 ||
                    !same_file(held, named)) {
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

int written_file_index(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    auto& files = change().files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].dev == st.st_dev && files[i].ino == st.st_ino)
            return static_cast<int>(i);
    }
    // A handle that reads too, whatever the caller's: the put-back reads what a region holds.
    const QByteArray same = "/proc/self/fd/" + QByteArray::number(fd);
    int own = ::open(same.constData(), O_RDWR | O_CLOEXEC);
    if (own < 0)
        own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    files.push_back({st.st_dev, st.st_ino, own, host_file_of(fd)});
    return static_cast<int>(files.size() - 1);
}

// The region's bytes as the write found them, and what it writes: the put-back restores the
// first only while the region holds the second. The step's index, -1 when none was kept.
// The work file replace_host_file fills: new, and wholly the change's, it goes back with its
// name, not region by region.
struct stat work_being_filled {};
bool filling_work_file = false;

int keep_region_for_change(int fd, const region_write& w)
{
    if (!change_under_way())
        return -1;
    struct stat st {};
    if (filling_work_file && ::fstat(fd, &st) == 0 && same_file(st, work_being_filled))
        return -1;
    const int file = written_file_index(fd);
    if (file < 0) {
        fail_change(EIO, host_file_of(fd));
        return -1;
    }
    change_state::step step;
    step.file = file;
    step.region = w;
    change().steps.push_back(std::move(step));
    return static_cast<int>(change().steps.size() - 1);
}

void drop_region_step(int step)
{
    auto& steps = change().steps;
    if (step >= 0 && step == static_cast<int>(steps.size()) - 1)
        steps.pop_back();
}

change_state::step* name_step(const QByteArray& name)
{
    for (change_state::step& step : change().steps) {
        if (step.file < 0 && step.name == name)
            return &step;
    }
    return nullptr;
}

// The name's file as it is now, kept by a second link beside it (no bytes copied, and none
// needed on a full disk), else by its bytes.
void keep_name(const QByteArray& name)
{
    if (!change_under_way() || name_step(name))
        return;
    change_state::step step;
    step.name = name;
    struct stat st {};
    step.existed = ::lstat(name.constData(), &st) == 0;
    if (step.existed) {
        step.mode = st.st_mode & 07777;
        for (int n = 1; n < 100 && step.kept.isEmpty(); ++n) {
            const QByteArray kept = name + ".kept" + QByteArray::number(n);
            if (::link(name.constData(), kept.constData()) == 0 &&
                ::lstat(kept.constData(), &step.kept_status) == 0)
                step.kept = kept;
            else if (errno != EEXIST)
                break;
        }
        if (step.kept.isEmpty()) {
            QFile f(QFile::decodeName(name));
            if (!f.open(QIODevice::ReadOnly)) {
                fail_change(EIO, QFile::decodeName(name));
                return;
            }
            step.old = f.readAll();
        }
    }
    change().steps.push_back(std::move(step));
}

// The change put the name's file there (or took it away) by a rename, a removal or a creation:
// the put-back gives the name its old file only while it still holds this one.
void note_placed(const QByteArray& name)
{
    if (!change_under_way())
        return;
    change_state::step* step = name_step(name);
    if (!step)
        return;
    step->placed = true;
    step->placed_nothing = ::lstat(name.constData(), &step->placed_status) != 0;
    step->placed_digest = step->placed_nothing ? QByteArray() : digest_of_file(name);
}

bool name_holds_placed(const change_state::step& step)
{
    struct stat now {};
    if (::lstat(step.name.constData(), &now) != 0)
        return step.placed_nothing;
    return !step.placed_nothing && same_file(now, step.placed_status) &&
           digest_of_file(step.name) == step.placed_digest;
}

// The name gets its old file back: the kept link renamed over it, or its bytes written again.
// A name that no longer holds what the change put there (another workstation saved, appended
// to or removed it since) is left as it is. True when the name holds its old file again.
bool put_name_back(const change_state::step& step, bool* others)
{
    if (!step.placed)
        return true;
    if (!name_holds_placed(step)) {
        *others = true;
        return false;
    }
    struct stat now {};
    const bool there = ::stat(step.name.constData(), &now) == 0;
    if (!step.existed) {
        if (there && ::unlink(step.name.constData()) != 0)
            return false;
        return ::lstat(step.name.constData(), &now) != 0;
    }
    if (!step.kept.isEmpty()) {
        if (::rename(step.kept.constData(), step.name.constData()) != 0)
            return false;
    } else {
        own_work_file work(step.name + ".back", step.mode);
        if (!work.open() || !put_bytes(work.fd(), step.old, 0) || !work.rename_over(step.name))
            return false;
    }
    // The program's own handles of the file the change put there go back with the name.
    if (there)
        move_kept_handles(now, step.name);
    struct stat back {};
    if (::lstat(step.name.constData(), &back) != 0)
        return false;
    return step.kept.isEmpty() ? digest_of_file(step.name) == digest_of_bytes(step.old)
                               : same_file(back, step.kept_status);
}

void note_changed_by_another(const QString& host)
{
    QStringList& files = change().changed_by_others;
    if (!files.contains(host))
        files.append(host);
}

// Steps go back newest first, so each finds what the change put there last.
bool put_change_back()
{
    change_state& c = change();
    bool whole = !c.damaged;
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
        bool others = false;
        if (it->undone)
            continue;
        if (it->file >= 0) {
            const change_state::written_file& f = c.files[static_cast<std::size_t>(it->file)];
            whole = put_region_back(f.fd, it->region, &others) && whole;
            // Named as the file is called now: the change may have renamed it into place.
            const QString now = host_file_of(f.fd);
            if (others)
                note_changed_by_another(now.isEmpty() || now.endsWith(QLatin1String(" (deleted)")) ? f.host : now);
        } else {
            whole = put_name_back(*it, &others) && whole;
            if (others)
                note_changed_by_another(QFile::decodeName(it->name));
        }
    }
    return whole;
}

void end_change()
{
    change_state& c = change();
    for (const change_state::step& step : c.steps) {
        if (!step.kept.isEmpty())
            ::unlink(step.kept.constData());
    }
    for (const change_state::written_file& f : c.files)
        ::close(f.fd);
    c.files.clear();
    c.steps.clear();
    c.when_kept.clear();
    c.damaged = false;
    ++c.generation;
}

} // namespace

change_set::change_set() : m_outermost(change().depth == 0)
{
    if (m_outermost) {
        change().error = 0;
        change().failed_file.clear();
        change().put_back_whole = true;
        change().changed_by_others.clear();
    }
    ++change().depth;
}

change_set::~change_set()
{
    if (!m_finished)
        cancel();
    finish();
}

void change_set::cancel()
{
    if (change().error == 0)
        change().error = ECANCELED;
}

bool change_set::failed() const
{
    return change().error != 0;
}

int change_set::error() const
{
    return change().error;
}

QString change_set::failed_file() const
{
    return change().failed_file;
}

bool change_set::put_back_whole() const
{
    return change().put_back_whole;
}

QStringList change_set::changed_by_others() const
{
    return change().changed_by_others;
}

bool change_set::finish()
{
    if (m_finished)
        return !failed();
    m_finished = true;
    --change().depth;
    if (!m_outermost)
        return !failed();
    const bool kept = !failed();
    if (!kept)
        change().put_back_whole = put_change_back();
    std::vector<std::function<void()>> when_kept = std::move(change().when_kept);
    end_change();
    // After the change, so that what they write belongs to no change.
    if (kept)
        for (const std::function<void()>& step : when_kept)
            step();
    return kept;
}

outside_change_set::outside_change_set()
{
    ++change().outside;
}

outside_change_set::~outside_change_set()
{
    --change().outside;
}

bool change_set_under_way()
{
    return change_under_way();
}

int change_set_refusal()
{
    return change_under_way() ? change().error : 0;
}

void when_change_kept(std::function<void()> step)
{
    if (change_under_way())
        change().when_kept.push_back(std::move(step));
    else
        step();
}

void keep_name_for_change(const QString& host_file)
{
    keep_name(QFile::encodeName(host_file));
}

void placed_by_change(const QString& host_file)
{
    note_placed(QFile::encodeName(host_file));
}

qint64 read_at(int fd, char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, data + done, static_cast<size_t>(size - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool holds_bytes(int fd, const char* data, qint64 size, qint64 offset)
{
    if (size <= 0 || open_file_size(fd) < offset + size)
        return false;
    QByteArray held(static_cast<qsizetype>(size), Qt::Uninitialized);
    return read_at(fd, held.data(), size, offset) == size && std::memcmp(held.constData(), data, size) == 0;
}

bool write_at(int fd, const char* data, qint64 size, qint64 offset)
{
    return begin_write() && write_checked(fd, data, size, offset);
}

qint64 open_file_size(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

void set_write_check(std::function<int(const QString& host_file)> check)
{
    write_check() = std::move(check);
}

int last_write_error()
{
    return last_error;
}

void set_last_write_error(int error)
{
    last_error = error;
    fail_change(error, QString());
}

bool path_names_open_file(int fd, const QString& host_path)
{
    struct stat open_status {};
    struct stat path_status {};
    return ::fstat(fd, &open_status) == 0 &&
           ::stat(QFile::encodeName(host_path).constData(), &path_status) == 0 &&
           open_status.st_dev == path_status.st_dev && open_status.st_ino == path_status.st_ino;
}

bool check_kept_handle(int fd, const QString& host_path)
{
    if (!begin_write())
        return false;
    if (path_names_open_file(fd, host_path))
        return true;
    last_error = replaced_file_error;
    fail_change(last_error, host_path);
    return false;
}

bool write_kept(int fd, const QString& host_path, const char* data, qint64 size, qint64 offset)
{
    return check_kept_handle(fd, host_path) && write_checked(fd, data, size, offset);
}

file_change::file_change(int fd) : m_fd(fd)
{
}

bool file_change::write(const char* data, qint64 size, qint64 offset)
{
    if (!begin_write())
        return false;
    if (holds_bytes(m_fd, data, size, offset))
        return true;
    if (!passes_write_check(m_fd))
        return false;
    const qint64 length = open_file_size(m_fd);
    const region_write w = region_of(m_fd, data, size, offset);
    const int step = keep_region_for_change(m_fd, w);
    std::vector<added_bytes> added;
    note_added_bytes(added, m_fd, size, offset);
    const int error = device_write(m_fd, data, size, offset);
    if (error == 0) {
        m_writes.push_back(w);
        m_steps.push_back(step);
        m_change = change().generation;
        return true;
    }
    drop_region_step(step);
    const bool back =
        (w.old.isEmpty() || put_bytes(m_fd, w.old, offset)) && cut_back_added(m_fd, length, added);
    if (!back && change_under_way())
        change().damaged = true;
    undo();
    last_error = error;
    fail_change(error, host_file_of(m_fd));
    return false;
}

bool file_change::undo()
{
    bool whole = true;
    const bool in_change = change_under_way() && m_change == change().generation;
    for (std::size_t i = m_writes.size(); i-- > 0;) {
        bool others = false;
        const bool back = put_region_back(m_fd, m_writes[i], &others);
        whole = back && whole;
        m_changed_by_another = m_changed_by_another || others;
        // The change set has this write put back already, and learns how.
        const int step = m_steps[i];
        if (in_change && step >= 0 && step < static_cast<int>(change().steps.size())) {
            change().steps[static_cast<std::size_t>(step)].undone = true;
            if (!back)
                change().damaged = true;
            if (others)
                note_changed_by_another(host_file_of(m_fd));
        }
    }
    m_writes.clear();
    m_steps.clear();
    return whole;
}

bool replace_host_file(const QString& host_file, const std::function<bool(int fd)>& fill,
                       const QString& work_file)
{
    last_error = 0;
    if (change_refuses() || !passes_write_check(-1, host_file))
        return false;
    const QFileInfo info(host_file);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : host_file;
    const QByteArray name = QFile::encodeName(target);
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists) {
        if (const int error = read_only_error(name.constData(), st)) {
            last_error = error;
            fail_change(error, target);
            return false;
        }
    }
    own_work_file work(QFile::encodeName(work_file.isEmpty() ? target + QStringLiteral(".new") : work_file),
                       exists ? st.st_mode & 07777 : 0666);
    if (!work.open()) {
        fail_change(last_error, target);
        return false;
    }
    if (exists) {
        // Not narrowed by the umask: other workstations read the file as before.
        static_cast<void>(::fchmod(work.fd(), st.st_mode & 07777));
        copy_dos_attributes(name.constData(), work.fd());
    }
    filling_work_file = ::fstat(work.fd(), &work_being_filled) == 0;
    bool ok = fill(work.fd());
    filling_work_file = false;
    int error = last_error;
    if (!work.close_fill() && ok) {
        ok = false;
        error = errno;
    }
    if (ok)
        keep_name(name);
    if (ok && !work.rename_over(name)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        last_error = error != 0 ? error : EIO;
        fail_change(last_error, target);
        return false;
    }
    note_placed(name);
    if (exists && !kept_handles().empty())
        move_kept_handles(st, name);
    return true;
}

void keep_open_handle(int fd)
{
    kept_handles().push_back(fd);
}

void forget_open_handle(int fd)
{
    auto& fds = kept_handles();
    fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
}

bool append_host_file(const QString& host_file, const QByteArray& bytes)
{
    last_error = 0;
    if (change_refuses() || !passes_write_check(-1, host_file))
        return false;
    const QByteArray name = QFile::encodeName(host_file);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        keep_name(name);
    const int fd = open_host(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail_change(last_error, host_file);
        return false;
    }
    note_placed(name);
    // Two workstations appending at once take turns, so neither writes over the other's end.
    const bool locked = lock_byte_range(fd, 0, 0, true);
    const bool ok = write_at(fd, bytes.constData(), bytes.size(), open_file_size(fd));
    const int error = last_error;
    if (locked)
        unlock_byte_range(fd, 0, 0);
    ::close(fd);
    last_error = error;
    return ok;
}

namespace {

bool set_range_lock(int fd, qint64 offset, qint64 length, short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    range.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLKW, &range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

bool lock_byte_range(int fd, qint64 offset, qint64 length, bool exclusive)
{
    return set_range_lock(fd, offset, length, exclusive ? F_WRLCK : F_RDLCK);
}

void unlock_byte_range(int fd, qint64 offset, qint64 length)
{
    set_range_lock(fd, offset, length, F_UNLCK);
}

int open_host(const char* name, int flags, unsigned mode)
{
    const bool for_writing = (flags & O_ACCMODE) != O_RDONLY;
    if (for_writing)
        last_error = 0;
    int error = refused_write_error(name, flags);
    // A file the change creates by opening it: a rename of the change takes it away again (a
    // work file filled record by record), and its put-back then has nothing to bring back.
    struct stat st {};
    if (error == 0 && (flags & O_CREAT) != 0 && change_under_way() && ::lstat(name, &st) != 0)
        keep_name(QByteArray(name));
    int fd = -1;
    if (error == 0) {
        fd = ::open(name, flags, static_cast<mode_t>(mode));
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        if (for_writing)
            last_error = error;
        errno = error;
    }
    return fd;
}

void refuse_writes_to(const QString& host_path, int error)
{
    struct stat st {};
    if (::stat(QFile::encodeName(host_path).constData(), &st) == 0)
        refused_writes()[{st.st_dev, st.st_ino}] = error;
}

void clear_refused_writes()
{
    refused_writes().clear();
}

void inject_write_fault(const write_fault& fault)
{
    seam().fault = fault;
    seam().counts = write_counts();
}

write_counts writes_since_armed()
{
    return seam().counts;
}

void before_next_write(std::function<void()> step)
{
    before_write(0, std::move(step));
}

void before_write(int n, std::function<void()> step)
{
    seam().step = std::move(step);
    seam().step_at = n;
}

void clear_write_fault()
{
    seam() = fault_seam();
}

} // namespace tavro
