#include "platform/file_io.h"
#include "platform/file_holds.h"
#include "platform/file_io_internals.h"
#include "platform/suite_path.h"
#include "platform/write_check.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

// The descriptor, wait and keeper of the bytes_held_while_written under way on this thread.
thread_local int t_write_hold_fd = -1;
thread_local int t_write_hold_wait = 0;
thread_local std::vector<std::unique_ptr<held_record_lock>>* t_write_hold_kept = nullptr;

} // namespace

bytes_held_while_written::bytes_held_while_written(int fd, int wait_ms,
                                                   std::vector<std::unique_ptr<held_record_lock>>* kept)
    : m_outer_fd(t_write_hold_fd), m_outer_wait(t_write_hold_wait), m_outer_kept(t_write_hold_kept)
{
    t_write_hold_fd = fd;
    t_write_hold_wait = std::max(wait_ms, 0);
    t_write_hold_kept = kept;
}

bytes_held_while_written::~bytes_held_while_written()
{
    t_write_hold_fd = m_outer_fd;
    t_write_hold_wait = m_outer_wait;
    t_write_hold_kept = m_outer_kept;
}

namespace write_layer {

int last_error = 0;

bool hold_for_write(int fd, qint64 size, qint64 offset, std::unique_ptr<held_record_lock>& hold)
{
    if (fd < 0 || fd != t_write_hold_fd || size <= 0 || hold)
        return true;
    hold =
        std::make_unique<held_record_lock>(fd, offset, size, t_write_hold_wait, record_hold::for_the_write);
    if (!hold->busy())
        return true;
    last_error = lock_busy_error;
    fail_change(last_error, host_file_of(fd));
    return false;
}

namespace {

// Another description holds a lock of the bytes: another workstation's write or change, or this
// process's own registry (its own change's bytes, which need no wait).
bool bytes_locked_elsewhere(int fd, qint64 size, qint64 offset)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(size);
    return ::fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type != F_UNLCK;
}

} // namespace

write_look found_there(int fd, const char* data, qint64 size, qint64 offset,
                       std::unique_ptr<held_record_lock>& hold)
{
    if (!holds_bytes(fd, data, size, offset))
        return write_look::to_write;
    // Bytes another holds may be another's write that its put-back will take away again: the
    // write waits for it as any writer of them would, and looks again.
    // Not asked while this process holds locks of its own (a whole-file hold, a store's record):
    // they would answer the look, and telling them apart costs a round trip a write.
    if (fd < 0 || fd != t_write_hold_fd || process_holds_locks() || !bytes_locked_elsewhere(fd, size, offset))
        return write_look::there;
    if (!hold_for_write(fd, size, offset, hold))
        return write_look::refused;
    return holds_bytes(fd, data, size, offset) ? write_look::there : write_look::to_write;
}

void keep_write_hold(std::unique_ptr<held_record_lock> hold, int step)
{
    if (!hold)
        return;
    if (step >= 0)
        hold_lock_for_change(std::move(hold));
    else if (t_write_hold_kept && !change_under_way())
        t_write_hold_kept->push_back(std::move(hold));
}

QString host_file_of(int fd)
{
    const QString link = QStringLiteral("/proc/self/fd/") + QString::number(fd);
    return QFileInfo(link).symLinkTarget();
}

// The start of each write the layer is asked for: false when it is refused.
std::function<int(const QString&)>& write_check()
{
    static std::function<int(const QString&)> check;
    return check;
}

// The write check for the host file (of the descriptor when none is given): false, with its
// error as the write's, when it refuses.
bool passes_write_check(int fd, const QString& host_file)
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

// One write as the device answers it; 0 when every byte is there, else the error.
int device_write(int fd, const char* data, qint64 size, qint64 offset)
{
    // What a step read of the file is read again.
    disk_bytes_changed();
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

region_write region_of(int fd, const char* data, qint64 size, qint64 offset)
{
    const qint64 length = open_file_size(fd);
    return {offset, length, bytes_replaced(fd, size, offset, length),
            QByteArray(data, static_cast<qsizetype>(size))};
}

bool write_checked(int fd, const char* data, qint64 size, qint64 offset)
{
    std::unique_ptr<held_record_lock> hold;
    const write_look look = found_there(fd, data, size, offset, hold);
    if (look != write_look::to_write)
        return look == write_look::there;
    if (!hold_for_write(fd, size, offset, hold))
        return false;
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
    if (error == 0) {
        keep_write_hold(std::move(hold), step);
        return true;
    }
    // The write took its own bytes back: the change has nothing of it to put back.
    drop_region_step(step);
    const bool back = (w.old.isEmpty() || put_bytes(fd, w.old, offset)) && cut_back_added(fd, length, added);
    if (!back && change_under_way())
        change().damaged = true;
    last_error = error;
    fail_change(error, host_file_of(fd));
    return false;
}

} // namespace write_layer

using namespace write_layer;

qint64 read_at(int fd, char* data, qint64 size, qint64 offset)
{
    if (seam().before_read) {
        const std::function<void(int)> step = std::move(seam().before_read);
        seam().before_read = nullptr;
        step(fd);
    }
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
    // A file too short reads short: no look at its length first (one round trip less).
    if (size <= 0)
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
        // A new name: what a step knows of the folder's names is read again.
        if ((flags & O_CREAT) != 0)
            disk_name_opened(QFile::decodeName(name));
    }
    if (fd < 0) {
        if (for_writing)
            last_error = error;
        errno = error;
    }
    return fd;
}

} // namespace tavro
