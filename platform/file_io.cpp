#include "platform/file_io.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavro {

namespace {

// Files and folders are known by device and inode, whatever name or letter case reaches them;
// each keeps the error its writes fail with.
std::map<std::pair<dev_t, ino_t>, int>& refused_writes()
{
    static std::map<std::pair<dev_t, ino_t>, int> files;
    return files;
}

int refusal_of(const char* name)
{
    struct stat st {};
    if (::stat(name, &st) != 0)
        return 0;
    const auto it = refused_writes().find({st.st_dev, st.st_ino});
    return it == refused_writes().end() ? 0 : it->second;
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
    const char* slash = std::strrchr(name, '/');
    const std::string folder = slash == nullptr ? std::string(".") : std::string(name, slash == name ? 1 : slash - name);
    return refusal_of(folder.c_str());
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
    if (const int error = refused_write_error(name, flags)) {
        errno = error;
        return -1;
    }
    return ::open(name, flags, static_cast<mode_t>(mode));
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

} // namespace tavro
