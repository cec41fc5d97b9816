/*
 * Keeps one locked presence file per folder for this run and judges the presence files of other
 * runs by asking whether their lock is held. list_entry_in_presence makes the file when needed,
 * and both it and unlist_entry_in_presence change the list in memory and then write the whole of
 * it out. A lock_presences object is a snapshot taken in its constructor; holder and remove_ended
 * work from that snapshot and do not look at the locks again. The state shared by these calls
 * lives in state(), which starts afresh in a forked process.
 */
#include "common/services/lock_presence.h"

#include "platform/suite_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

// This run's presence beside one lock file.
struct own_presence {
    QString host_file;
    // Stays open as long as the presence is in use: the lock belongs to this open file, and
    // closing it would make the run look dead.
    int fd = -1;
    // Keyed by slot, so listing a slot again replaces its earlier entry.
    std::map<qint64, QByteArray> entries;
};

struct run_state {
    pid_t pid = 0;
    QString token;
    std::map<QString, own_presence> by_folder; // host folder of the lock file
};

// A copy of this process made by fork shares the presences' open files, and so their locks, with
// the process it was copied from; it keeps them (closing them would not free the other's locks)
// and starts presences of its own.
run_state& state()
{
    static run_state s;
    // The pid starts as 0, which no running process has here, so the first call also comes this
    // way and draws the token.
    if (s.pid != ::getpid()) {
        s.by_folder.clear();
        s.pid = ::getpid();
        // A random token keeps the file names of different runs apart. Padding gives it a fixed 16
        // hex digits, so 1f becomes 000000000000001f.
        s.token = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
    }
    return s;
}

std::optional<QString> host_folder_of(const QString& lock_file)
{
    const auto host = host_path(lock_file);
    if (!host)
        return std::nullopt;
    return QFileInfo(*host).absolutePath();
}

// Whether a process holds the presence file's lock: asked, not taken, so judging never
// disturbs the run it judges. A file that cannot be opened or asked counts as live.
bool held_by_live_run(const QString& host_file)
{
    const int fd = ::open(QFile::encodeName(host_file).constData(), O_RDONLY | O_CLOEXEC);
    // Only a file that does not exist is surely without a holder; any other error, such as a
    // refused permission, counts as live.
    if (fd < 0)
        return errno != ENOENT;
    struct flock probe {};
    // A read lock conflicts with the write lock open_presence takes. With start and length left at
    // 0 the question covers the whole file, and the kernel sets l_type to F_UNLCK when nothing
    // stands in the way.
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_GETLK, &probe);
    } while (rc < 0 && errno == EINTR);
    ::close(fd);
    return rc < 0 || probe.l_type != F_UNLCK;
}

// Reads what write_presence wrote: "3 0a1b" is slot 3 with the bytes 0A 1B. Lines without exactly
// two fields or with a slot below 1 are passed over.
std::vector<std::pair<qint64, QByteArray>> entries_of(const QByteArray& bytes)
{
    std::vector<std::pair<qint64, QByteArray>> entries;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() != 2)
            continue;
        bool read = false;
        const qint64 slot = fields[0].toLongLong(&read);
        if (read && slot > 0)
            entries.emplace_back(slot, QByteArray::fromHex(fields[1]));
    }
    return entries;
}

// Rewrites the open file in place, since the lock is tied to it; a new file renamed over it would
// not carry the lock.
bool write_presence(const own_presence& p)
{
    QByteArray bytes;
    for (const auto& [slot, entry] : p.entries)
        bytes += QByteArray::number(slot) + ' ' + entry.toHex() + '\n';
    qint64 done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where the last one
        // stopped.
        const ssize_t n = ::pwrite(p.fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                   static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // A list shorter than the one before would otherwise keep the old file's tail as extra
    // entries.
    return ::ftruncate(p.fd, static_cast<off_t>(bytes.size())) == 0;
}

// Makes this run's presence in the folder and takes its lock.
own_presence* open_presence(const QString& folder)
{
    run_state& s = state();
    if (auto found = s.by_folder.find(folder); found != s.by_folder.end()) {
        // Still the file in the folder: a presence removed by hand is made again.
        struct stat held {};
        struct stat named {};
        // Device and inode together identify a file, so this tells whether the name still leads to
        // the file this run has locked.
        if (::fstat(found->second.fd, &held) == 0 &&
            ::stat(QFile::encodeName(found->second.host_file).constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return &found->second;
        ::close(found->second.fd);
        s.by_folder.erase(found);
    }
    own_presence p;
    p.host_file = QDir(folder).filePath(presence_file_prefix() + s.token + QStringLiteral(".txt"));
    p.fd = ::open(QFile::encodeName(p.host_file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    disk_name_changed(p.host_file);
    if (p.fd < 0)
        return nullptr;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int rc;
    do {
        // F_OFD_SETLK does not wait. The lock belongs to the open file and not to the process, so
        // closing another descriptor of the same file does not let go of it.
        rc = ::fcntl(p.fd, F_OFD_SETLK, &whole);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        ::close(p.fd);
        return nullptr;
    }
    // The pointer stays good while other folders are added, as a std::map does not move its
    // elements; it ends when this folder's presence is erased.
    return &s.by_folder.emplace(folder, std::move(p)).first->second;
}

} // namespace

QString presence_file_prefix()
{
    return QStringLiteral("lock_holder_");
}

lock_presences::lock_presences(const QString& lock_file)
{
    const auto folder = host_folder_of(lock_file);
    // With no host folder the snapshot stays empty, and holder answers not_listed for everything.
    if (!folder)
        return;
    run_state& s = state();
    const auto own = s.by_folder.find(*folder);
    const QDir dir(*folder);
    const QStringList names =
        dir.entryList({presence_file_prefix() + QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        presence p;
        p.host_file = dir.filePath(name);
        p.this_run = own != s.by_folder.end() && own->second.host_file == p.host_file;
        p.live = p.this_run || held_by_live_run(p.host_file);
        QFile file(p.host_file);
        if (p.this_run) {
            // This run's own list is taken from memory, which needs no reading of the file.
            p.entries.assign(own->second.entries.begin(), own->second.entries.end());
        } else if (file.open(QIODevice::ReadOnly)) {
            p.entries = entries_of(file.readAll());
        } else if (file.exists()) {
            p.live = true; // not readable: it may list anything, and nothing it lists is freed
        }
        m_presences.push_back(std::move(p));
    }
}

entry_holder lock_presences::holder(qint64 slot, const QByteArray& entry) const
{
    bool dead = false;
    for (const presence& p : m_presences) {
        for (const auto& [s, e] : p.entries) {
            // Slot and bytes must both match, because a slot may have been given to another entry
            // since a dead run listed it.
            if (s != slot || e != entry)
                continue;
            if (p.this_run)
                return entry_holder::this_run;
            if (p.live)
                return entry_holder::live_run;
            // The search goes on after a dead match, since a live run may list the same slot and
            // bytes, and that answer outweighs this one.
            dead = true;
        }
    }
    return dead ? entry_holder::dead_run : entry_holder::not_listed;
}

void lock_presences::remove_ended(const std::vector<QByteArray>& entries_by_slot) const
{
    for (const presence& p : m_presences) {
        if (p.live)
            continue;
        const bool all_gone = std::none_of(p.entries.begin(), p.entries.end(), [&](const auto& listed) {
            const auto [slot, entry] = listed;
            // Slots count from 1 and the vector from 0, so slot 3 is looked up at index 2. A slot
            // past the end counts as gone, and a presence that lists nothing is removed as well.
            return slot <= static_cast<qint64>(entries_by_slot.size()) &&
                   entries_by_slot[static_cast<std::size_t>(slot - 1)] == entry;
        });
        if (all_gone) {
            QFile::remove(p.host_file);
            disk_name_changed(p.host_file);
        }
    }
}

bool list_entry_in_presence(const QString& lock_file, qint64 slot, const QByteArray& entry)
{
    const auto folder = host_folder_of(lock_file);
    own_presence* p = folder ? open_presence(*folder) : nullptr;
    if (!p)
        return false;
    p->entries[slot] = entry;
    return write_presence(*p);
}

void unlist_entry_in_presence(const QString& lock_file, qint64 slot)
{
    const auto folder = host_folder_of(lock_file);
    if (!folder)
        return;
    run_state& s = state();
    const auto found = s.by_folder.find(*folder);
    // With no presence or no such slot there is nothing to change; no presence is made just to
    // take an entry off.
    if (found == s.by_folder.end() || found->second.entries.erase(slot) == 0)
        return;
    write_presence(found->second);
}

} // namespace tavro
