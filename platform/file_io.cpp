#include "platform/file_io.h"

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
};

fault_seam& seam()
{
    static fault_seam s;
    return s;
}

// The start of each write the layer is asked for.
void begin_write()
{
    last_error = 0;
    if (!seam().step)
        return;
    const std::function<void()> step = std::move(seam().step);
    seam().step = nullptr;
    step();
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
        return 0;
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

// Cuts back what a failed write put past the file's old length, unless something else (another
// workstation's append) has since grown the file past what the write reached.
void cut_back(int fd, qint64 old_length, qint64 reached)
{
    const qint64 now = open_file_size(fd);
    if (old_length >= 0 && now > old_length && now <= std::max(reached, old_length))
        static_cast<void>(::ftruncate(fd, static_cast<off_t>(old_length)));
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

bool write_checked(int fd, const char* data, qint64 size, qint64 offset)
{
    const qint64 length = open_file_size(fd);
    // A write that runs over the file's end keeps the bytes it replaces, to put them back.
    const QByteArray replaced =
        length > offset && offset + size > length ? bytes_replaced(fd, size, offset, length) : QByteArray();
    const int error = device_write(fd, data, size, offset);
    if (error == 0)
        return true;
    if (!replaced.isEmpty())
        device_write(fd, replaced.constData(), replaced.size(), offset);
    cut_back(fd, length, offset + size);
    last_error = error;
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

} // namespace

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

bool write_at(int fd, const char* data, qint64 size, qint64 offset)
{
    begin_write();
    return write_checked(fd, data, size, offset);
}

qint64 open_file_size(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

int last_write_error()
{
    return last_error;
}

void set_last_write_error(int error)
{
    last_error = error;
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
    begin_write();
    if (path_names_open_file(fd, host_path))
        return true;
    last_error = replaced_file_error;
    return false;
}

bool write_kept(int fd, const QString& host_path, const char* data, qint64 size, qint64 offset)
{
    return check_kept_handle(fd, host_path) && write_checked(fd, data, size, offset);
}

file_change::file_change(int fd) : m_fd(fd), m_length(open_file_size(fd))
{
}

bool file_change::write(const char* data, qint64 size, qint64 offset)
{
    begin_write();
    m_replaced.emplace_back(offset, bytes_replaced(m_fd, size, offset, open_file_size(m_fd)));
    const int error = device_write(m_fd, data, size, offset);
    if (error == 0)
        return true;
    undo();
    last_error = error;
    return false;
}

void file_change::undo()
{
    for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it) {
        if (!it->second.isEmpty())
            device_write(m_fd, it->second.constData(), it->second.size(), it->first);
    }
    m_replaced.clear();
    cut_back(m_fd, m_length, open_file_size(m_fd));
}

bool replace_host_file(const QString& host_file, const std::function<bool(int fd)>& fill, const QString& work_file)
{
    last_error = 0;
    const QFileInfo info(host_file);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : host_file;
    const QByteArray name = QFile::encodeName(target);
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists) {
        if (const int error = read_only_error(name.constData(), st)) {
            last_error = error;
            return false;
        }
    }
    const QByteArray work = QFile::encodeName(work_file.isEmpty() ? target + QStringLiteral(".new") : work_file);
    const unsigned mode = exists ? st.st_mode & 07777 : 0666;
    const int fd = open_host(work.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    if (exists) {
        // Not narrowed by the umask: other workstations read the file as before.
        static_cast<void>(::fchmod(fd, st.st_mode & 07777));
        copy_dos_attributes(name.constData(), fd);
    }
    bool ok = fill(fd);
    int error = last_error;
    // A network share may say only at the close that the bytes did not fit.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(work.constData(), name.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(work.constData());
        last_error = error != 0 ? error : EIO;
        return false;
    }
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
    const int fd = open_host(QFile::encodeName(host_file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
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
    seam().step = std::move(step);
}

void clear_write_fault()
{
    seam() = fault_seam();
}

} // namespace tavro
