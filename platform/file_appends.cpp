#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

using namespace write_layer;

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

} // namespace tavro
