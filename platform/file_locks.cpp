#include "platform/disk_locks.h"
#include "platform/file_io.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <utility>

namespace tavro {

namespace {

bool set_range_lock(int fd, qint64 offset, qint64 length, short type, bool wait = true)
{
    // What is read under the lock is read afresh, not as a step read it before.
    if (type != F_UNLCK)
        disk_lock_taken();
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    range.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Takes the range's exclusive lock, waiting at most wait_ms for another holder (for ever when
// negative). *busy tells that another holder kept it past the wait.
bool take_range_lock(int fd, qint64 offset, qint64 length, int wait_ms, bool* busy)
{
    *busy = false;
    if (wait_ms < 0)
        return set_range_lock(fd, offset, length, F_WRLCK);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (set_range_lock(fd, offset, length, F_WRLCK, false))
            return true;
        if (errno != EAGAIN && errno != EACCES)
            return false;
        if (std::chrono::steady_clock::now() >= until) {
            *busy = true;
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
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


namespace {

// The byte whose lock appends take: far past any data file's end, so that it never meets a
// record's lock (change_record) and unlocking it never frees one.
constexpr qint64 append_lock_offset = qint64(1) << 62;

// The files this process holds a lock of, by device and inode, whatever handle took it: an
// advisory lock of one handle keeps out this process's other handles of the file as it keeps
// out other workstations, so a nested hold through another handle would wait on itself.
struct held_lock_entry {
    int depth = 0;
    bool whole_file = false;
};

std::map<std::pair<dev_t, ino_t>, held_lock_entry>& held_locks()
{
    static std::map<std::pair<dev_t, ino_t>, held_lock_entry> held;
    return held;
}

} // namespace

held_file_lock::held_file_lock(int fd, lock_scope scope) : held_file_lock(fd, scope, -1)
{
}

held_file_lock::held_file_lock(int fd, lock_scope scope, int wait_ms)
    : m_fd(fd), m_whole_file(scope == lock_scope::whole_file)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    m_file = {st.st_dev, st.st_ino};
    held_lock_entry& entry = held_locks()[m_file];
    if (entry.depth > 0) {
        // Held already by this process: the outer hold keeps the file, and releases it.
        ++entry.depth;
        m_nested = true;
        m_held = entry.whole_file || !m_whole_file;
        return;
    }
    m_held = m_whole_file ? take_range_lock(fd, 0, 0, wait_ms, &m_busy)
                          : take_range_lock(fd, append_lock_offset, 1, wait_ms, &m_busy);
    if (!m_held) {
        held_locks().erase(m_file);
        return;
    }
    entry.depth = 1;
    entry.whole_file = m_whole_file;
}

held_file_lock::~held_file_lock()
{
    if (!m_held && !m_nested)
        return;
    auto found = held_locks().find(m_file);
    if (found == held_locks().end())
        return;
    if (--found->second.depth > 0)
        return;
    held_locks().erase(found);
    if (m_whole_file)
        unlock_byte_range(m_fd, 0, 0);
    else
        unlock_byte_range(m_fd, append_lock_offset, 1);
}

held_lock_file::held_lock_file(const QString& host_file, int wait_ms) : m_name(QFile::encodeName(host_file))
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(wait_ms, 0));
    // Bounded: each turn follows one removal by another holder.
    for (int turn = 0; turn < 50; ++turn) {
        const int fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        auto lock = std::make_unique<held_file_lock>(fd, lock_scope::whole_file, std::max<int>(int(left.count()), 0));
        if (lock->held() && path_names_open_file(fd, host_file)) {
            m_fd = fd;
            m_lock = std::move(lock);
            return;
        }
        m_busy = lock->busy();
        lock.reset();
        ::close(fd);
        if (m_busy)
            return;
    }
}

held_lock_file::~held_lock_file()
{
    // Removed while still held, so a waiter finds it gone and makes it anew.
    if (m_lock && !m_lock->nested())
        ::unlink(m_name.constData());
    m_lock.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool file_lock_held(int fd)
{
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && held_locks().count({st.st_dev, st.st_ino}) > 0;
}

} // namespace tavro
