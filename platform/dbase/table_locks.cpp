#include "platform/dbase/table_locks.h"

#include "platform/disk_locks.h"

#include <QFile>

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
    int updating = 0; // holds of the update lock: an update, a put-back within it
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

table_update_lock::table_update_lock(const table_lock_key& key, const QString& path) : m_key(key)
{
    // While this program holds the file exclusively no other program can write it.
    const auto it = holders().find(key);
    m_fd = it == holders().end() || it->second.exclusive > 0 ? -1 : it->second.fd;
    if (m_fd < 0)
        return;
    if (it->second.updating == 0 && !set_lock(m_fd, F_WRLCK, update_lock_byte, 1, true)) {
        m_fd = -1;
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot lock '%1' for an update.").arg(path));
    }
    ++it->second.updating;
}

namespace {

// Lets go of one hold of the update lock; the lock goes with the last.
void end_update(const table_lock_key& key)
{
    const auto it = holders().find(key);
    if (it != holders().end() && --it->second.updating == 0)
        set_lock(it->second.fd, F_UNLCK, update_lock_byte, 1, false);
}

bool take_update_lock(int fd, int wait_ms, bool* busy)
{
    return take_lock_within(wait_ms, busy, [&] { return set_lock(fd, F_WRLCK, update_lock_byte, 1, false); });
}

class table_put_back_hold : public writers_hold {
public:
    table_put_back_hold(const table_lock_key& key, const QString& host_table, int wait_ms) : m_key(key)
    {
        const auto it = holders().find(key);
        if (it != holders().end()) {
            if (it->second.exclusive > 0)
                return;
            if (it->second.updating == 0 && !take_update_lock(it->second.fd, wait_ms, &m_busy))
                return;
            ++it->second.updating;
            m_counted = true;
            return;
        }
        m_fd = ::open(QFile::encodeName(host_table).constData(), O_RDWR | O_CLOEXEC);
        struct stat st {};
        // A path that names another file now: no writer of the table's can reach the region
        // but through a handle of its own, and nothing is held.
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || table_lock_key{st.st_dev, st.st_ino} != key ||
                          !take_update_lock(m_fd, wait_ms, &m_busy))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~table_put_back_hold() override
    {
        if (m_counted)
            end_update(m_key);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool busy() const override { return m_busy; }

private:
    table_lock_key m_key;
    int m_fd = -1;
    bool m_counted = false;
    bool m_busy = false;
};

} // namespace

table_update_lock::~table_update_lock()
{
    if (m_fd >= 0)
        end_update(m_key);
}

writers_byte table_writers_byte(const QString& host_table)
{
    return {host_table, static_cast<qint64>(update_lock_byte)};
}

writers_lock table_writers_lock(const table_lock_key& key, const QString& host_table)
{
    return [key, host_table](int wait_ms) -> std::unique_ptr<writers_hold> {
        return std::make_unique<table_put_back_hold>(key, host_table, wait_ms);
    };
}

} // namespace tavro
