#include "platform/disk_locks.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tavro {

namespace {

bool set_range_lock(int fd, qint64 offset, qint64 length, short type, bool wait = true, bool afresh = true)
{
    // What is read under the lock is read afresh, not as a step read it before.
    if (type != F_UNLCK && afresh)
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
bool take_range_lock(int fd, qint64 offset, qint64 length, int wait_ms, bool* busy, bool afresh)
{
    *busy = false;
    if (wait_ms < 0)
        return set_range_lock(fd, offset, length, F_WRLCK, true, afresh);
    return take_lock_within(wait_ms, busy,
                            [&] { return set_range_lock(fd, offset, length, F_WRLCK, false, afresh); });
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
constexpr qint64 file_end = std::numeric_limits<qint64>::max();

// The locks this process holds of each file, by device and inode, whatever handle asked: an
// advisory lock of one open file description keeps out the process's other descriptions of the
// file as it keeps out other workstations, so every lock of a file is taken through one
// description of the registry's own, and a hold whose bytes the process holds already is nested
// in those holds. A range is let go only where no other hold of the process still covers it.
struct held_range {
    qint64 from;
    qint64 to; // file_end: however long the file grows
};

struct file_holds {
    int fd = -1;
    std::map<const void*, held_range> holds; // by the object that holds them
    // How many holds cover the bytes from each key to the next (none before the first key): a
    // batch may hold thousands of records, and each take and let-go asks only about its own range.
    std::map<qint64, int> depth;
};

// Makes `at` a key of the depth map, with the depth of the bytes it starts.
std::map<qint64, int>::iterator depth_boundary(std::map<qint64, int>& depth, qint64 at)
{
    auto next = depth.upper_bound(at);
    if (next != depth.begin() && std::prev(next)->first == at)
        return std::prev(next);
    const int covering = next == depth.begin() ? 0 : std::prev(next)->second;
    return depth.emplace_hint(next, at, covering);
}

// Drops a key whose bytes are covered as the bytes before it are.
void merge_boundary(std::map<qint64, int>& depth, qint64 at)
{
    const auto key = depth.find(at);
    if (key == depth.end())
        return;
    const int before = key == depth.begin() ? 0 : std::prev(key)->second;
    if (key->second == before)
        depth.erase(key);
}

void add_depth(file_holds& file, held_range r, int change)
{
    auto from = depth_boundary(file.depth, r.from);
    if (r.to != file_end)
        depth_boundary(file.depth, r.to);
    for (auto it = from; it != file.depth.end() && it->first < r.to; ++it)
        it->second += change;
    merge_boundary(file.depth, r.from);
    if (r.to != file_end)
        merge_boundary(file.depth, r.to);
}

std::map<std::pair<dev_t, ino_t>, file_holds>& held_locks()
{
    static std::map<std::pair<dev_t, ino_t>, file_holds> held;
    return held;
}

// The parts of r no hold of the file covers, in order.
std::vector<held_range> uncovered(const file_holds& file, held_range r)
{
    std::vector<held_range> gaps;
    const auto gap = [&gaps](qint64 from, qint64 to) {
        if (!gaps.empty() && gaps.back().to == from)
            gaps.back().to = to;
        else
            gaps.push_back({from, to});
    };
    auto next = file.depth.upper_bound(r.from);
    int covering = next == file.depth.begin() ? 0 : std::prev(next)->second;
    qint64 at = r.from;
    while (at < r.to) {
        const qint64 to = next == file.depth.end() ? r.to : std::min(next->first, r.to);
        if (covering == 0)
            gap(at, to);
        if (next == file.depth.end())
            break;
        at = next->first;
        covering = next->second;
        ++next;
    }
    return gaps;
}

qint64 lock_length(const held_range& r)
{
    return r.to == file_end ? 0 : r.to - r.from;
}

// A description of the file of the registry's own, open for writing where the file can be.
int own_description(int fd)
{
    const QByteArray same = "/proc/self/fd/" + QByteArray::number(fd);
    const int own = ::open(same.constData(), O_RDWR | O_CLOEXEC);
    return own >= 0 ? own : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

struct hold_result {
    bool held = false;
    bool busy = false;
    bool nested = false; // the process held the bytes already
};

// Takes the bytes (length 0: to the file's end, however long it grows) for the holder.
hold_result take_hold(const void* holder, int fd, qint64 offset, qint64 length, int wait_ms,
                      std::pair<unsigned long, unsigned long>* key, bool afresh = true)
{
    hold_result r;
    struct stat st {};
    if (fd < 0 || offset < 0 || length < 0 || ::fstat(fd, &st) != 0)
        return r;
    *key = {st.st_dev, st.st_ino};
    const held_range range{offset, length == 0 ? file_end : offset + length};
    file_holds& file = held_locks()[*key];
    r.nested = !file.holds.empty() && uncovered(file, range).empty();
    if (!r.nested) {
        if (file.fd < 0)
            file.fd = own_description(fd);
        // Bytes the process holds already are its own: taking the whole range again waits only
        // for other holders of the rest.
        if (file.fd < 0 || !take_range_lock(file.fd, offset, length, wait_ms, &r.busy, afresh)) {
            if (file.holds.empty()) {
                if (file.fd >= 0)
                    ::close(file.fd);
                held_locks().erase(*key);
            }
            return r;
        }
    }
    r.held = true;
    if (const auto before = file.holds.find(holder); before != file.holds.end())
        add_depth(file, before->second, -1);
    file.holds[holder] = range;
    add_depth(file, range, +1);
    return r;
}

void let_go(const void* holder, const std::pair<unsigned long, unsigned long>& key)
{
    auto found = held_locks().find(key);
    if (found == held_locks().end())
        return;
    file_holds& file = found->second;
    const auto hold = file.holds.find(holder);
    if (hold == file.holds.end())
        return;
    const held_range range = hold->second;
    file.holds.erase(hold);
    add_depth(file, range, -1);
    for (const held_range& gap : uncovered(file, range))
        unlock_byte_range(file.fd, gap.from, lock_length(gap));
    if (file.holds.empty()) {
        ::close(file.fd);
        held_locks().erase(found);
    }
}

} // namespace

namespace write_layer {

bool process_holds_locks()
{
    return !held_locks().empty();
}

} // namespace write_layer

held_file_lock::held_file_lock(int fd, lock_scope scope) : held_file_lock(fd, scope, -1)
{
}

held_file_lock::held_file_lock(int fd, lock_scope scope, int wait_ms)
    : m_fd(fd), m_whole_file(scope == lock_scope::whole_file)
{
    const hold_result r = m_whole_file ? take_hold(this, fd, 0, 0, wait_ms, &m_file)
                                       : take_hold(this, fd, append_lock_offset, 1, wait_ms, &m_file);
    m_held = r.held;
    m_busy = r.busy;
    m_nested = r.nested;
}

held_file_lock::~held_file_lock()
{
    if (m_held)
        let_go(this, m_file);
}

held_record_lock::held_record_lock(int fd, qint64 offset, qint64 length, int wait_ms, record_hold hold)
{
    const hold_result r = take_hold(this, fd, offset, length, wait_ms, &m_file, hold == record_hold::for_a_decision);
    m_held = r.held;
    m_busy = r.busy;
}

held_record_lock::~held_record_lock()
{
    if (m_held)
        let_go(this, m_file);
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

QString name_lock_of(const QString& host_file)
{
    const QFileInfo file(host_file);
    return file.path() + u'/' + file.fileName().toLower() + QStringLiteral(".lock");
}

held_name::held_name(const QString& host_file)
    : m_lock(std::make_unique<held_lock_file>(name_lock_of(host_file), 60000))
{
}

held_name::~held_name() = default;

bool held_name::busy() const
{
    return m_lock->busy();
}

held_whole_file::held_whole_file(const QString& host_file, int wait_ms) : m_host(host_file)
{
    m_fd = ::open(QFile::encodeName(host_file).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_lock = std::make_unique<held_file_lock>(m_fd, lock_scope::whole_file, wait_ms);
    m_busy = m_lock->busy();
}

held_whole_file::~held_whole_file()
{
    // Let go before the handle: the hold lives on the registry's own description of the file.
    m_lock.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool held_whole_file::names_held_file() const
{
    struct stat st {};
    return m_fd >= 0 ? path_names_open_file(m_fd, m_host) : ::stat(QFile::encodeName(m_host).constData(), &st) != 0;
}

namespace {

struct noted_lock {
    int notes = 0;
    writers_lock lock;
    writers_byte byte;
};

std::map<std::pair<dev_t, ino_t>, noted_lock>& noted_writers_locks()
{
    static std::map<std::pair<dev_t, ino_t>, noted_lock> noted;
    return noted;
}

// A region's bytes held as a store holds them, after the appends' lock where the region reaches
// past the file's old end: the put-back's look at the length and its cut come under it, so no
// other workstation's append lands between them and is cut off.
class region_hold : public writers_hold {
public:
    region_hold(int fd, const write_layer::region_write& w, int wait_ms)
    {
        const qint64 size = w.written.size();
        if (w.offset + size > w.length) {
            m_appends = std::make_unique<held_file_lock>(fd, lock_scope::appends, wait_ms);
            m_busy = m_appends->busy();
        }
        if (!m_busy && size > 0) {
            m_bytes = std::make_unique<held_record_lock>(fd, w.offset, size, wait_ms);
            m_busy = m_bytes->busy();
        }
    }
    bool busy() const override { return m_busy; }

private:
    std::unique_ptr<held_file_lock> m_appends;
    std::unique_ptr<held_record_lock> m_bytes;
    bool m_busy = false;
};

} // namespace

void note_writers_lock(int fd, writers_lock lock, writers_byte byte)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    noted_lock& noted = noted_writers_locks()[{st.st_dev, st.st_ino}];
    ++noted.notes;
    noted.lock = std::move(lock);
    noted.byte = std::move(byte);
}

void drop_writers_lock(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    const auto found = noted_writers_locks().find({st.st_dev, st.st_ino});
    if (found != noted_writers_locks().end() && --found->second.notes <= 0)
        noted_writers_locks().erase(found);
}

namespace write_layer {

writers_lock writers_lock_of(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    const auto found = noted_writers_locks().find({st.st_dev, st.st_ino});
    return found == noted_writers_locks().end() ? writers_lock() : found->second.lock;
}

writers_byte writers_byte_of(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    const auto found = noted_writers_locks().find({st.st_dev, st.st_ino});
    return found == noted_writers_locks().end() ? writers_byte() : found->second.byte;
}

std::unique_ptr<writers_hold> hold_region(int fd, const region_write& w, int wait_ms)
{
    return std::make_unique<region_hold>(fd, w, wait_ms);
}

} // namespace write_layer

bool file_lock_held(int fd)
{
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && held_locks().count({st.st_dev, st.st_ino}) > 0;
}

} // namespace tavro
