#include "platform/file_io.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavro {

namespace {

// Files are known by device and inode, whatever name or letter case reaches them.
std::set<std::pair<dev_t, ino_t>>& refused_writes()
{
    static std::set<std::pair<dev_t, ino_t>> files;
    return files;
}

bool refuses_writes(const char* name)
{
    struct stat st {};
    return !refused_writes().empty() && ::stat(name, &st) == 0 &&
           refused_writes().count({st.st_dev, st.st_ino}) > 0;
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
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd, data + done, static_cast<size_t>(size - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

qint64 open_file_size(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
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
    if ((flags & O_ACCMODE) != O_RDONLY && refuses_writes(name)) {
        errno = EACCES;
        return -1;
    }
    return ::open(name, flags, static_cast<mode_t>(mode));
}

void refuse_writes_to(const QString& host_path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(host_path).constData(), &st) == 0)
        refused_writes().insert({st.st_dev, st.st_ino});
}

void clear_refused_writes()
{
    refused_writes().clear();
}

} // namespace tavro
