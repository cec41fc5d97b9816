#include "platform/dbase/table_locks.h"

#include "platform/disk_locks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

// A shared open read-locks every byte but the last one a file can have; that byte is the update
// lock, which a shared writer holds while it appends. An exclusive open write-locks everything,
// that byte included.
constexpr off_t update_lock_byte = std::numeric_limits<off_t>::max() - 1;

bool set_lock(int fd, short type, off_t start, off_t length, bool wait)
{
    // A table's bytes and names are read afresh under its lock.
    if (type != F_UNLCK)
        disk_lock_taken();
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    int rc;
    do {
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

dbase_error lock_failure(int e, const QString& path)
{
    if (e == EAGAIN || e == EACCES)
        return dbase_error(dbase_failure::in_use, QStringLiteral("Table '%1' is in use.").arg(path));
    return dbase_error(dbase_failure::disk,
                       QStringLiteral("Cannot lock '%1': %2").arg(path, QString::fromLocal8Bit(strerror(e))));
}

// The table locks of this program, one a file. The opens inside one program never refuse each
// other (its windows each open the learner table, exclusively on a local set-up): the lock is
// held once for the program, on a description of its own, which also keeps one table's close
// from dropping another's lock.
struct holder {
    int fd = -1;
    int shared = 0;
    int exclusive = 0;
};

std::map<table_lock_key, holder>& holders()
{
    static std::map<table_lock_key, holder> registry;
    return registry;
}

} // namespace

table_lock_key acquire_table_lock(int fd, dbase_open_mode mode, const QString& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot read '%1'.").arg(path));
    const table_lock_key key{st.st_dev, st.st_ino};
    const bool exclusive = mode == dbase_open_mode::exclusive;
    auto it = holders().find(key);
    if (it == holders().end()) {
        holder h;
        h.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (h.fd < 0)
            throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot lock '%1'.").arg(path));
        const bool locked = exclusive ? set_lock(h.fd, F_WRLCK, 0, 0, false)
                                      : set_lock(h.fd, F_RDLCK, 0, update_lock_byte, false);
        if (!locked) {
            const int e = errno;
            ::close(h.fd);
            throw lock_failure(e, path);
        }
        it = holders().emplace(key, h).first;
    } else if (exclusive && it->second.exclusive == 0) {
        if (!set_lock(it->second.fd, F_WRLCK, 0, 0, false))
            throw lock_failure(errno, path);
    }
    ++(exclusive ? it->second.exclusive : it->second.shared);
    return key;
}

void release_table_lock(const table_lock_key& key, dbase_open_mode mode)
{
    const auto it = holders().find(key);
    if (it == holders().end())
        return;
    holder& h = it->second;
    --(mode == dbase_open_mode::exclusive ? h.exclusive : h.shared);
    if (h.exclusive + h.shared == 0) {
        ::close(h.fd);
        holders().erase(it);
    } else if (mode == dbase_open_mode::exclusive && h.exclusive == 0) {
        // Down to shared: the range turns into a read lock at once, with no moment unlocked.
        set_lock(h.fd, F_RDLCK, 0, update_lock_byte, false);
        set_lock(h.fd, F_UNLCK, update_lock_byte, 0, false);
    }
}

table_update_lock::table_update_lock(const table_lock_key& key, const QString& path)
{
    // While this program holds the file exclusively no other program can write it.
    const auto it = holders().find(key);
    m_fd = it == holders().end() || it->second.exclusive > 0 ? -1 : it->second.fd;
    if (m_fd >= 0 && !set_lock(m_fd, F_WRLCK, update_lock_byte, 1, true))
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot lock '%1' for an update.").arg(path));
}

table_update_lock::~table_update_lock()
{
    if (m_fd >= 0)
        set_lock(m_fd, F_UNLCK, update_lock_byte, 1, false);
}

} // namespace tavro
