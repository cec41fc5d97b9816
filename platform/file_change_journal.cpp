#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/file_io_internals.h"
#include "platform/file_leftovers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace write_layer {

namespace {

// The folder every change keeps its journal in; empty: the folder of the first file it writes.
QString& journal_folder_setting()
{
    static QString folder;
    return folder;
}

const QByteArray journal_header = "TAVRO CHANGE JOURNAL 1\n";
const QString journal_prefix = QStringLiteral("change_journal.");

// The journal of the change under way: open and locked from its first entry to the change's end,
// so that the next start on any workstation tells a live change from one whose program died.
struct open_journal {
    int fd = -1;
    QByteArray path;
    QString folder;
    bool header_written = false;
    bool names_own_file = false; // its workstation is written in it
};

open_journal& journal()
{
    static open_journal j;
    return j;
}

void add_field(QByteArray& entry, const QByteArray& field)
{
    entry += QByteArray::number(field.size()) + ':' + field;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A name as the journal keeps it: from the journal's folder, so that a workstation that reaches
// the share by another path still finds the file.
QByteArray journal_name_of(const QString& host_file)
{
    return QFile::encodeName(QDir(journal().folder).relativeFilePath(host_file));
}

// The workstation a change ran on: its files outside the data root are its own, and on any
// other workstation the same name is another file.
QByteArray this_workstation()
{
    const QByteArray user = qgetenv("USER").trimmed();
    return QSysInfo::machineHostName().toUtf8() + '/' + (user.isEmpty() ? QByteArray::number(::geteuid()) : user);
}

// A file outside the data root (the shared journal folder's parent): one of this workstation's own.
bool own_file_of_workstation(const QString& host_file)
{
    const open_journal& j = journal();
    if (journal_folder_setting().isEmpty() || j.folder != journal_folder_setting())
        return false;
    const QString from_root = QDir(QFileInfo(j.folder).absolutePath()).relativeFilePath(host_file);
    return from_root == QStringLiteral("..") || from_root.startsWith(QStringLiteral("../")) ||
           QDir::isAbsolutePath(from_root);
}

// Before the first entry that names such a file: the workstation the journal is for.
QByteArray workstation_entry_for(const QString& host_file)
{
    if (journal().names_own_file || !own_file_of_workstation(host_file))
        return QByteArray();
    QByteArray entry("H");
    add_field(entry, this_workstation());
    return entry;
}

bool open_journal_in(const QString& folder)
{
    open_journal& j = journal();
    j.folder = folder;
    for (int n = 1; n < 1000; ++n) {
        const QByteArray path = QFile::encodeName(j.folder + u'/' + journal_prefix + QString::number(n));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            last_error = errno;
            return false;
        }
        // Another start may look at the name between the creation and the lock: it leaves a
        // journal with no header alone, and one it locked first is taken under the next number.
        if (!take_work_lock(fd) || !still_named(fd, path.constData())) {
            ::close(fd);
            continue;
        }
        ::fchmod(fd, 0666);
        j.fd = fd;
        j.path = path;
        j.header_written = false;
        j.names_own_file = false;
        disk_name_changed(QFile::decodeName(path));
        return true;
    }
    last_error = EBUSY;
    return false;
}

// A shared folder that cannot take it (gone, or not writable) leaves the journal beside the file.
bool open_new_journal(const QString& first_file)
{
    return (!journal_folder_setting().isEmpty() && open_journal_in(journal_folder_setting())) ||
           open_journal_in(QFileInfo(first_file).absolutePath());
}

// Appends one entry and makes it last before the write it stands for is made.
bool add_entry(const QString& first_file, const QByteArray& entry)
{
    open_journal& j = journal();
    if (j.fd < 0 && !open_new_journal(first_file))
        return false;
    const QByteArray bytes = (j.header_written ? QByteArray() : journal_header) + entry;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(j.fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            last_error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += n;
    }
    j.header_written = true;
    if (::fdatasync(j.fd) != 0) {
        last_error = errno;
        return false;
    }
    if (seam().after_journal_entry) {
        const std::function<void()> step = std::move(seam().after_journal_entry);
        seam().after_journal_entry = nullptr;
        step();
    }
    return true;
}

// An entry that may begin with the workstation's own: once written, the journal names it.
bool add_entry_naming(const QString& host_file, const QByteArray& entry)
{
    if (!add_entry(host_file, entry))
        return false;
    journal().names_own_file = journal().names_own_file || entry.startsWith('H');
    return true;
}

} // namespace

bool journal_region(const QString& host_file, const region_write& w, const writers_byte& byte)
{
    if (journal().fd < 0 && !open_new_journal(host_file))
        return false;
    QByteArray entry = workstation_entry_for(host_file);
    // The lock the file's writers take goes before each of its regions, in the same write.
    if (byte.offset >= 0) {
        entry += 'W';
        add_field(entry, journal_name_of(host_file));
        add_field(entry, journal_name_of(byte.host_file));
        add_field(entry, QByteArray::number(byte.offset));
    }
    entry += 'R';
    add_field(entry, journal_name_of(host_file));
    add_field(entry, QByteArray::number(w.offset));
    add_field(entry, QByteArray::number(w.length));
    add_field(entry, w.old);
    add_field(entry, QByteArray::number(w.written.size()));
    add_field(entry, sha256(w.written));
    return add_entry_naming(host_file, entry);
}

bool journal_name(const QByteArray& name, const QByteArray& kept, bool existed, const QByteArray& old)
{
    const QString host = QFile::decodeName(name);
    if (journal().fd < 0 && !open_new_journal(host))
        return false;
    QByteArray entry = workstation_entry_for(host) + 'N';
    add_field(entry, journal_name_of(host));
    add_field(entry, kept.isEmpty() ? QByteArray() : journal_name_of(QFile::decodeName(kept)));
    add_field(entry, existed ? "1" : "0");
    add_field(entry, kept.isEmpty() ? old : QByteArray());
    return add_entry_naming(host, entry);
}

bool journal_placed(const QByteArray& name, bool nothing, const QByteArray& digest)
{
    const QString host = QFile::decodeName(name);
    if (journal().fd < 0)
        return true;
    QByteArray entry("P");
    add_field(entry, journal_name_of(host));
    add_field(entry, nothing ? "1" : "0");
    add_field(entry, digest);
    return add_entry(host, entry);
}

// A copy as the end entry names it: its file's identity when the change ended, so that a copy
// a later change made under the same name is never taken for it.
QByteArray copy_identity(const struct stat& st)
{
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':' +
           QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

bool journal_end(const std::vector<QByteArray>& kept)
{
    if (journal().fd < 0)
        return false;
    // One entry, whole or not there: a journal holds its end with every copy named, or no end.
    QByteArray copies;
    for (const QByteArray& copy : kept) {
        struct stat st {};
        if (::lstat(copy.constData(), &st) != 0)
            continue;
        add_field(copies, journal_name_of(QFile::decodeName(copy)));
        add_field(copies, copy_identity(st));
    }
    QByteArray entry("E");
    add_field(entry, copies);
    return add_entry(QString(), entry);
}

// The change has ended, kept or put back. Without an end entry the journal goes first, so that
// nothing finds a kept change's journal and puts it back.
void end_journal()
{
    open_journal& j = journal();
    if (j.fd < 0)
        return;
    ::unlink(j.path.constData());
    disk_name_changed(QFile::decodeName(j.path));
    ::close(j.fd);
    j = open_journal();
}

namespace {

struct journal_entry {
    char tag = 0;
    QList<QByteArray> fields;
};

// `count` fields from `at` on (-1: to the end), each "<size>:<bytes>"; false when one is cut short.
bool read_fields(const QByteArray& bytes, qsizetype& at, int count, QList<QByteArray>& fields)
{
    for (int f = 0; count < 0 ? at < bytes.size() : f < count; ++f) {
        const qsizetype colon = bytes.indexOf(':', at);
        bool ok = false;
        const qsizetype size = colon < 0 ? -1 : bytes.mid(at, colon - at).toLongLong(&ok);
        if (!ok || size < 0 || colon + 1 + size > bytes.size())
            return false;
        fields.append(bytes.mid(colon + 1, size));
        at = colon + 1 + size;
    }
    return true;
}

// The entries whole: a last one cut short (its write never came) is left out.
std::optional<std::vector<journal_entry>> parse_journal(const QByteArray& bytes)
{
    if (!bytes.startsWith(journal_header))
        return std::nullopt;
    std::vector<journal_entry> entries;
    qsizetype at = journal_header.size();
    const auto field_count = [](char tag) {
        return tag == 'R' ? 6 : tag == 'N' ? 4 : tag == 'P' || tag == 'W' ? 3 : tag == 'E' || tag == 'H' ? 1 : -1;
    };
    while (at < bytes.size()) {
        journal_entry e;
        e.tag = bytes[at++];
        const int count = field_count(e.tag);
        if (count < 0)
            break;
        if (!read_fields(bytes, at, count, e.fields))
            break;
        entries.push_back(std::move(e));
    }
    return entries;
}

QString host_of(const QString& folder, const QByteArray& name)
{
    return QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(name)));
}

// Whether the file holds bytes with this digest at the offset.
bool holds_digest(int fd, qint64 offset, qint64 size, const QByteArray& digest)
{
    if (open_file_size(fd) < offset + size)
        return false;
    QByteArray held(static_cast<qsizetype>(size), Qt::Uninitialized);
    return read_at(fd, held.data(), size, offset) == size && sha256(held) == digest;
}

enum class outcome { as_before, put_back, left };

// A region goes back only while it holds what the change wrote, under the file's lock; one that
// holds its old bytes was never written (or was put back already).
outcome recover_region(const QString& host, const journal_entry& e, const writers_byte& byte)
{
    const QByteArray name = QFile::encodeName(host);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return outcome::left;
    const qint64 offset = e.fields[1].toLongLong();
    const qint64 length = e.fields[2].toLongLong();
    const QByteArray& old = e.fields[3];
    const qint64 size = e.fields[4].toLongLong();
    const qint64 end = offset + size;
    outcome result = outcome::left;
    {
        // A table's region under its writers' update byte: a lock of the whole file would wait
        // on every reader's shared lock. Any other file's under the whole file's lock.
        std::unique_ptr<held_record_lock> writers;
        std::unique_ptr<held_file_lock> whole;
        const int lock_fd =
            byte.offset >= 0 ? ::open(QFile::encodeName(byte.host_file).constData(), O_RDWR | O_CLOEXEC) : -1;
        if (lock_fd >= 0)
            writers = std::make_unique<held_record_lock>(lock_fd, byte.offset, 1, 30000);
        else
            whole = std::make_unique<held_file_lock>(fd, lock_scope::whole_file, 30000);
        const bool held = writers ? writers->held() : whole->held();
        if (lock_fd >= 0)
            ::close(lock_fd); // the registry holds the lock on a description of its own
        if (!held) {
            result = outcome::left;
        } else if (holds_digest(fd, offset, size, e.fields[5])) {
            if (end > length && open_file_size(fd) != end) {
                result = outcome::left; // another's append follows the change's bytes
            } else {
                bool back = old.isEmpty() || (put_bytes(fd, old, offset) &&
                                              holds_bytes(fd, old.constData(), old.size(), offset));
                if (back && end > length) {
                    const qint64 to = std::max(length, offset + qint64(old.size()));
                    back = ::ftruncate(fd, static_cast<off_t>(to)) == 0;
                }
                result = back ? outcome::put_back : outcome::left;
            }
        } else if (old.isEmpty() ? open_file_size(fd) <= std::max(length, offset)
                                 : holds_bytes(fd, old.constData(), old.size(), offset)) {
            result = outcome::as_before;
        }
    }
    ::close(fd);
    disk_bytes_changed();
    return result;
}

// A copy left beside its file, under the name a later look at the folder knows the user was
// told of: found again by it, it is neither taken for an unseen copy nor told twice.
QString copy_left_beside(const QByteArray& kept, const QByteArray& name)
{
    return QFile::decodeName(set_copy_aside(kept, name).value_or(kept));
}

struct name_recovery {
    outcome result = outcome::as_before;
    QString kept_copy; // left beside the name with its old content
};

// A name gets its old file back only while it holds what the change put there: what any of its
// placings said (each is journaled before its step, so the last may not have been made).
name_recovery recover_name(const QString& folder, const journal_entry& n,
                           const std::vector<const journal_entry*>& placings)
{
    name_recovery r;
    const QString host = host_of(folder, n.fields[0]);
    const QByteArray name = QFile::encodeName(host);
    const QByteArray kept = n.fields[1].isEmpty() ? QByteArray() : QFile::encodeName(host_of(folder, n.fields[1]));
    const bool existed = n.fields[2] == "1";
    struct stat now {};
    const bool there = ::lstat(name.constData(), &now) == 0;
    struct stat kept_status {};
    const bool kept_there = !kept.isEmpty() && ::lstat(kept.constData(), &kept_status) == 0;
    disk_name_changed(host);
    if (existed && !kept.isEmpty() && !kept_there)
        return r; // put back already, or the change ended as it removed its copies
    if (kept_there && there && same_file(now, kept_status)) {
        // The change had not replaced the file yet.
        ::unlink(kept.constData());
        disk_name_changed(QFile::decodeName(kept));
        return r;
    }
    if (!existed && !there)
        return r;
    const QByteArray digest = there ? digest_of_file(name) : QByteArray();
    // Kept by its bytes, and holding them still: the step that would replace it was not made.
    if (existed && kept.isEmpty() && there && digest == digest_of_bytes(n.fields[3]))
        return r;
    const bool holds_placed = std::any_of(placings.begin(), placings.end(), [&](const journal_entry* placed) {
        return placed->fields[1] == "1" ? !there : there && digest == placed->fields[2];
    });
    if (!holds_placed) {
        r.result = outcome::left;
        if (kept_there)
            r.kept_copy = copy_left_beside(kept, name);
        return r;
    }
    r.result = outcome::left;
    if (!existed) {
        if (::unlink(name.constData()) == 0)
            r.result = outcome::put_back;
    } else if (kept_there) {
        if (::rename(kept.constData(), name.constData()) == 0)
            r.result = outcome::put_back;
        else
            r.kept_copy = copy_left_beside(kept, name);
    } else {
        own_work_file work(name + ".back", 0666);
        if (work.open() && put_bytes(work.fd(), n.fields[3], 0) && work.rename_over(name))
            r.result = outcome::put_back;
    }
    if (kept_there)
        disk_name_changed(QFile::decodeName(kept));
    return r;
}

// A journal that names another workstation's own files is that workstation's to act on: here the
// same names are other files.
bool of_another_workstation(const std::vector<journal_entry>& entries)
{
    const QByteArray here = this_workstation();
    return std::any_of(entries.begin(), entries.end(),
                       [&here](const journal_entry& e) { return e.tag == 'H' && e.fields[0] != here; });
}

const journal_entry* end_entry(const std::vector<journal_entry>& entries)
{
    for (const journal_entry& e : entries)
        if (e.tag == 'E')
            return &e;
    return nullptr;
}

// The change ended (kept, or put back as far as it could be) before its program died: all it
// asks is that its copies go. Only a copy that is still the one it kept goes.
void remove_ended_change_copies(const QString& folder, const journal_entry& end)
{
    QList<QByteArray> copies;
    qsizetype at = 0;
    if (!read_fields(end.fields[0], at, -1, copies))
        return;
    for (qsizetype i = 0; i + 1 < copies.size(); i += 2) {
        const QByteArray copy = QFile::encodeName(host_of(folder, copies[i]));
        struct stat st {};
        if (::lstat(copy.constData(), &st) == 0 && copy_identity(st) == copies[i + 1] && ::unlink(copy.constData()) == 0)
            disk_name_changed(QFile::decodeName(copy));
    }
}

// What the dead change made for itself: the work files it never renamed into place and the lock
// files of the names it touched. Each goes as the folder clean takes it, under its own lock, so
// one that a live workstation holds, or has taken over, stays.
void remove_dead_change_leftovers(const QStringList& work_files, const QStringList& touched)
{
    QStringList leftovers = work_files;
    for (const QString& host : work_files + touched)
        leftovers.append(name_lock_of(host));
    for (const QString& host : leftovers) {
        const QFileInfo file(host);
        tidy_write_leftovers(file.path(), {file.fileName()});
    }
}

interrupted_change recover(const QString& folder, const std::vector<journal_entry>& entries)
{
    interrupted_change change;
    if (const journal_entry* end = end_entry(entries)) {
        remove_ended_change_copies(folder, *end);
        return change;
    }
    std::map<QString, outcome> files;
    const auto note = [&](const QString& host, outcome o) {
        if (!change.touched.contains(host))
            change.touched.append(host);
        outcome& worst = files[host];
        worst = std::max(worst, o);
    };
    // A name the change made by opening it (a work file) and never renamed into place is no
    // file of the school's: the next writer takes a work file over.
    const auto placings = [&](auto from, const QByteArray& name) {
        std::vector<const journal_entry*> found;
        for (; from != entries.end(); ++from)
            if (from->tag == 'P' && from->fields[0] == name)
                found.push_back(&*from);
        return found;
    };
    const auto made_only = [&](auto it) { return it->tag == 'N' && it->fields[2] == "0" && placings(it, it->fields[0]).empty(); };
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if ((it->tag == 'R' || it->tag == 'N') && !made_only(it))
            note(host_of(folder, it->fields[0]), outcome::as_before);
    // Newest first, so that each step finds what the change put there last.
    std::map<QByteArray, writers_byte> writers;
    for (const journal_entry& e : entries)
        if (e.tag == 'W')
            writers[e.fields[0]] = {host_of(folder, e.fields[1]), e.fields[2].toLongLong()};
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->tag == 'R') {
            const QString host = host_of(folder, it->fields[0]);
            const auto byte = writers.find(it->fields[0]);
            note(host, recover_region(host, *it, byte == writers.end() ? writers_byte() : byte->second));
        } else if (it->tag == 'N' && !made_only(std::prev(it.base()))) {
            const name_recovery r = recover_name(folder, *it, placings(std::prev(it.base()), it->fields[0]));
            note(host_of(folder, it->fields[0]), r.result);
            if (!r.kept_copy.isEmpty())
                change.kept_copies.append(r.kept_copy);
        }
    }
    QStringList work_files;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (made_only(it))
            work_files.append(host_of(folder, it->fields[0]));
    remove_dead_change_leftovers(work_files, change.touched);
    for (const QString& host : change.touched) {
        if (files[host] == outcome::put_back)
            change.put_back.append(host);
        else if (files[host] == outcome::left)
            change.left.append(host);
    }
    return change;
}

} // namespace

QStringList kept_copies_named_in_journals(const QString& host_folder)
{
    QStringList kept;
    const QString folder = QDir(host_folder).absolutePath();
    const QStringList names =
        QDir(folder).entryList({journal_prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file_name : names) {
        QFile in(folder + u'/' + file_name);
        if (!is_change_journal(file_name) || !in.open(QIODevice::ReadOnly))
            continue;
        const auto entries = parse_journal(in.readAll());
        for (const journal_entry& e : entries.value_or(std::vector<journal_entry>())) {
            if (e.tag == 'N' && !e.fields[1].isEmpty())
                kept.append(host_of(folder, e.fields[1]));
        }
    }
    return kept;
}

// A journal whose program has died, held under its work lock while this lives (a live program,
// here or on another workstation, holds that lock: its change is under way) and read whole.
class dead_journal {
public:
    explicit dead_journal(const QByteArray& path) : m_path(path)
    {
        m_fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0 || !take_work_lock(m_fd) || !still_named(m_fd, path.constData()))
            return;
        QFile in;
        if (in.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            m_bytes = in.readAll();
        m_held = true;
    }
    ~dead_journal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    dead_journal(const dead_journal&) = delete;
    dead_journal& operator=(const dead_journal&) = delete;

    // The entries of a journal held, of this workstation's changes; none when it has no header yet.
    std::optional<std::vector<journal_entry>> entries() const
    {
        if (!m_held)
            return std::nullopt;
        auto entries = parse_journal(m_bytes);
        if (entries && of_another_workstation(*entries))
            return std::nullopt;
        return entries;
    }

    void remove() const
    {
        ::unlink(m_path.constData());
        disk_name_changed(QFile::decodeName(m_path));
    }

private:
    QByteArray m_path;
    QByteArray m_bytes;
    int m_fd = -1;
    bool m_held = false;
};

void remove_ended_journal(const QString& host_folder, const QString& file_name)
{
    const QString folder = QDir(host_folder).absolutePath();
    const dead_journal journal(QFile::encodeName(folder + u'/' + file_name));
    const auto entries = journal.entries();
    if (const journal_entry* end = entries ? end_entry(*entries) : nullptr) {
        remove_ended_change_copies(folder, *end);
        journal.remove();
    }
}

} // namespace write_layer

using namespace write_layer;

void set_change_journal_folder(const QString& host_folder)
{
    journal_folder_setting() = host_folder.isEmpty() ? QString() : QDir(host_folder).absolutePath();
}

QString change_journal_folder()
{
    return journal_folder_setting();
}

bool is_change_journal(const QString& file_name)
{
    static const QRegularExpression pattern(QStringLiteral("^change_journal\\.\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(file_name).hasMatch();
}

std::vector<interrupted_change> finish_interrupted_changes(const QStringList& host_folders)
{
    std::vector<interrupted_change> found;
    QStringList seen;
    for (const QString& given : host_folders) {
        const QString folder = QDir(given).absolutePath();
        if (given.isEmpty() || seen.contains(folder))
            continue;
        seen.append(folder);
        const QStringList names =
            QDir(folder).entryList({journal_prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& file_name : names) {
            if (!is_change_journal(file_name))
                continue;
            const dead_journal journal(QFile::encodeName(folder + u'/' + file_name));
            // One with no header is being made, or its maker died before it wrote anything.
            if (const auto entries = journal.entries()) {
                interrupted_change change = recover(folder, *entries);
                if (!change.touched.isEmpty())
                    found.push_back(std::move(change));
                journal.remove();
            }
        }
    }
    return found;
}

} // namespace tavro
