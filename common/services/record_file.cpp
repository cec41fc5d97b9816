#include "common/services/record_file.h"

#include "platform/disk_locks.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

record_file::~record_file()
{
    close();
}

bool record_file::open(const QString& suite_path, bool exclusive)
{
    close();
    const auto host = host_path(suite_path);
    if (!host)
        return false;
    const int fd = open_host(QFile::encodeName(*host).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (exclusive) {
        disk_lock_taken();
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET; // l_start 0, l_len 0: the whole file, however long it grows
        int rc;
        do {
            rc = ::fcntl(fd, F_SETLKW, &whole);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            ::close(fd);
            return false;
        }
    }
    m_fd = fd;
    return true;
}

void record_file::close()
{
    if (m_fd >= 0) {
        ::close(m_fd); // also drops the advisory lock
        m_fd = -1;
    }
}

qint64 record_file::count() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) < 0)
        return -1;
    return static_cast<qint64>(st.st_size) / static_cast<qint64>(m_length);
}

bool record_file::read(qint64 number, void* bytes) const
{
    if (m_fd < 0 || number < 1)
        return false;
    const auto length = static_cast<qint64>(m_length);
    return read_at(m_fd, static_cast<char*>(bytes), length, (number - 1) * length) == length;
}

bool record_file::write(qint64 number, const void* bytes)
{
    if (m_fd < 0 || number < 1)
        return false;
    const auto length = static_cast<qint64>(m_length);
    // Lock entries and audit lines stand whatever becomes of a change; and a change's put-back
    // could not take this file's lock, which another process holds with POSIX locks.
    const outside_change_set outside;
    return write_at(m_fd, static_cast<const char*>(bytes), length, (number - 1) * length);
}

} // namespace tavro
