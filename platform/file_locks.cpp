#include "platform/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavro {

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

held_file_lock::held_file_lock(int fd, lock_scope scope) : m_fd(fd), m_whole_file(scope == lock_scope::whole_file)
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
    m_held = m_whole_file ? lock_byte_range(fd, 0, 0, true) : lock_byte_range(fd, append_lock_offset, 1, true);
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

bool file_lock_held(int fd)
{
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && held_locks().count({st.st_dev, st.st_ino}) > 0;
}

} // namespace tavro
