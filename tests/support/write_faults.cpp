#include "tests/support/write_faults.h"

#include "common/datafiles/write_failures.h"
#include "common/services/language.h"
#include "common/services/lock_presence.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/program_runner.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

namespace tavro::test {

void write_try::write(const std::function<void()>& action)
{
    if (arm)
        arm();
    action();
    if (disarm)
        disarm();
    m_wrote = true;
}

namespace {

enum class fault_kind { none, device, replaced, deleted, appended, rewritten };

struct fault_case {
    std::string label;
    fault_kind kind = fault_kind::none;
    write_fault fault;
    int error = 0; // the reason a message must give
    // Another workstation's write: the write of the change it comes before; the record it rewrites
    // (none: it appends), and what the faultless try left there.
    struct other_write_target {
        int before = 2;
        qint64 offset = -1;
        QByteArray bytes;
    } other;
};

// The files (relative path -> bytes) and folders below the root.
struct tree {
    QMap<QString, QByteArray> files;
    QSet<QString> folders;
};

// Each file's length and digest, or its bytes for a log (a file of fixed-length entries that
// only grows), as a try found them.
using digests = QMap<QString, QByteArray>;

struct try_result {
    bool ended = false; // the copy reported back
    int failed = 0;     // checks that failed inside the copy (printed there)
    QStringList texts;
    QStringList shown;
    int writes = 0;
    qint64 growth = 0;
    bool wrote = false;
    digests before; // just before the write
    // Just after it; the shared file without the record another workstation appended, or with
    // the record it rewrote as the file would hold it without that write.
    digests after;
    // The other workstation's bytes stayed (1) or were lost (0); -1: none written; 2: the change
    // held the bytes' lock, so the other workstation's write waits for its end.
    int other_kept = -1;
    bool other_over_change = false; // it wrote over bytes of the change
    // The put-back left the file as the other workstation found it, with its write.
    bool left_as_other_found = false;
    // The shared file's digest with the bytes the change had written under the other
    // workstation's store over them; empty when it wrote over none of the change's.
    QByteArray with_change_under_other;
    QByteArray shared_before; // the shared file just before the write
    QByteArray shared_after;  // and just after it, as after holds it
};

// The audit trail: a line a step could not add is said by the step that failed.
constexpr qsizetype log_entry_length = 258;

bool is_log(const QString& rel)
{
    return QFileInfo(rel).fileName().compare(QLatin1String("Audit_Trail.txt"), Qt::CaseInsensitive) == 0;
}

// The record-lock file: a lock that could not be let go stays, and is said.
bool is_lock_file(const QString& rel)
{
    return QFileInfo(rel).fileName().compare(QLatin1String("user_lock_record.txt"), Qt::CaseInsensitive) == 0;
}

// A run's presence beside a lock file: no stored data, but the sign that the run lives, named
// and filled anew by each run.
bool is_lock_presence(const QString& rel)
{
    return QFileInfo(rel).fileName().startsWith(presence_file_prefix(), Qt::CaseInsensitive);
}

// The workstation's list of the locks it holds: it names a lock the try could not let go.
bool is_workstation_lock_list(const QString& rel)
{
    return QFileInfo(rel).fileName().compare(QLatin1String("workstation_locks.txt"), Qt::CaseInsensitive) ==
           0;
}

tree snapshot(const QString& root)
{
    tree t;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(root).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir()) {
            t.folders.insert(rel);
            continue;
        }
        QFile f(it.filePath());
        t.files.insert(rel, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return t;
}

// The files of the starting tree kept as hard links, so every try starts on the same files:
// the test's own open handles go on naming them even when a try replaced one.
class kept_tree {
public:
    kept_tree(const QString& root, const tree& start) : m_root(root), m_start(start)
    {
        int n = 0;
        for (auto it = start.files.cbegin(); it != start.files.cend(); ++it) {
            const QString link = m_links.path() + u'/' + QString::number(n++);
            if (::link(QFile::encodeName(m_root + u'/' + it.key()).constData(),
                       QFile::encodeName(link).constData()) == 0)
                m_link_of.insert(it.key(), link);
        }
    }

    void restore() const
    {
        const tree now = snapshot(m_root);
        for (auto it = now.files.cbegin(); it != now.files.cend(); ++it) {
            if (!m_start.files.contains(it.key()))
                QFile::remove(m_root + u'/' + it.key());
        }
        QStringList extra;
        for (const QString& folder : now.folders) {
            if (!m_start.folders.contains(folder))
                extra.append(folder);
        }
        std::sort(extra.begin(), extra.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& folder : extra)
            QDir(m_root + u'/' + folder).removeRecursively();
        for (const QString& folder : m_start.folders)
            QDir().mkpath(m_root + u'/' + folder);
        for (auto it = m_start.files.cbegin(); it != m_start.files.cend(); ++it) {
            const QString path = m_root + u'/' + it.key();
            const QByteArray name = QFile::encodeName(path);
            const auto link = m_link_of.constFind(it.key());
            struct stat at {};
            struct stat kept {};
            if (link != m_link_of.cend() && ::stat(QFile::encodeName(*link).constData(), &kept) == 0 &&
                (::stat(name.constData(), &at) != 0 || at.st_ino != kept.st_ino)) {
                const QByteArray back = name + ".restore";
                ::unlink(back.constData());
                if (::link(QFile::encodeName(*link).constData(), back.constData()) == 0)
                    ::rename(back.constData(), name.constData());
            }
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != it.value()) {
                f.close();
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(it.value());
            }
        }
    }

private:
    QString m_root;
    const tree& m_start;
    QTemporaryDir m_links;
    QMap<QString, QString> m_link_of;
};

QByteArray digest_of(const QString& rel, const QByteArray& bytes)
{
    return is_log(rel) ? bytes
                       : QByteArray::number(bytes.size()) + ':' +
                             QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

digests digests_of(const QString& root)
{
    const tree t = snapshot(root);
    digests d;
    for (auto it = t.files.cbegin(); it != t.files.cend(); ++it)
        d.insert(it.key(), digest_of(it.key(), it.value()));
    return d;
}

bool test_failed()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info && info->result()->Failed();
}

// What another workstation wrote during a try, and where.
struct other_write {
    QByteArray bytes;
    qint64 offset = -1;
    bool over_change = false;
    QByteArray found_then; // the file as the other workstation found it
    bool held_out = false; // the change held the lock of the bytes it writes
};

other_write& other_written()
{
    static other_write w;
    return w;
}

QByteArray host_bytes(const QString& host)
{
    QFile f(host);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The other workstation's program takes the lock of the bytes it writes (a record's store its
// bytes, an append the appends' byte): where the change holds it, the write waits for the change's
// end, so none comes during it.
bool held_by_the_change(const QString& host, qint64 offset, qint64 length)
{
    const int fd = ::open(QFile::encodeName(host).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Another workstation (a second process, through its own write layer) appends a record to the
// host file, or rewrites the record at the offset, as its program would.
void write_as_another_workstation(const QString& host, int record_length, qint64 rewrite_offset,
                                  const QByteArray& found, const QByteArray& record,
                                  const std::function<QByteArray(const QByteArray&)>& store)
{
    other_write& w = other_written();
    // A file not made yet is none the other workstation writes.
    if (!QFileInfo::exists(host))
        return;
    const QByteArray now = host_bytes(host);
    const bool append = rewrite_offset < 0;
    if (!append && rewrite_offset + record_length > now.size())
        return; // no such record yet
    const QByteArray chosen = !append && store ? store(now.mid(rewrite_offset, record_length)) : record;
    w.bytes = chosen.size() == record_length ? chosen : QByteArray(record_length, append ? 'W' : 'X');
    w.offset = append ? now.size() : rewrite_offset;
    constexpr qint64 appends_lock_byte = qint64(1) << 62;
    if (append ? held_by_the_change(host, appends_lock_byte, 1) : held_by_the_change(host, w.offset, record_length)) {
        w.offset = -1;
        w.held_out = true;
        return;
    }
    // Bytes there that the file did not hold when the write began are the change's.
    w.over_change = !append && now.mid(w.offset, record_length) != found.mid(w.offset, record_length);
    w.found_then = now;
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation&) {
        clear_write_fault();
        const outside_change_set outside;
        if (append) {
            append_host_file(host, w.bytes);
            return;
        }
        const int fd = ::open(QFile::encodeName(host).constData(), O_RDWR | O_CLOEXEC);
        write_at(fd, w.bytes.constData(), w.bytes.size(), w.offset);
        ::close(fd);
    });
    // Judged by the file: the copy's exit tells of the test's earlier failures too.
    other.finished();
    if (host_bytes(host).mid(w.offset, w.bytes.size()) != w.bytes) {
        ADD_FAILURE() << "the other workstation could not write " << host.toStdString();
        w.offset = -1;
    }
}

void arm_fault(const fault_case& c, const write_path& path)
{
    inject_write_fault(c.kind == fault_kind::device || c.kind == fault_kind::appended ||
                               c.kind == fault_kind::rewritten
                           ? c.fault
                           : write_fault{});
    if (c.kind == fault_kind::appended || c.kind == fault_kind::rewritten) {
        const QString host = host_path(path.shared_file()).value_or(QString());
        const int length = path.record_length;
        const qint64 offset = c.other.offset;
        const QByteArray found = host_bytes(host);
        const QByteArray record = path.other_record ? path.other_record() : QByteArray();
        other_written() = other_write();
        before_write(c.other.before, [host, length, offset, found, record, store = path.other_store] {
            write_as_another_workstation(host, length, offset, found, record, store);
        });
        return;
    }
    if (c.kind != fault_kind::replaced && c.kind != fault_kind::deleted)
        return;
    const QString host = host_path(path.kept_file()).value_or(QString());
    const bool replace = c.kind == fault_kind::replaced;
    // Another workstation, between the program's open and its write.
    before_next_write([host, replace] {
        const QByteArray name = QFile::encodeName(host);
        if (!replace) {
            ::unlink(name.constData());
            return;
        }
        const QString copy = host + QStringLiteral(".other");
        QFile::remove(copy);
        if (QFile::copy(host, copy))
            ::rename(QFile::encodeName(copy).constData(), name.constData());
    });
}

[[noreturn]] void run_copy(int out, const write_path& path, const fault_case& c, const QString& root)
{
    const bool failed_before = test_failed();
    // Stamps written by the path (audit lines, lock entries) come out the same in every try.
    set_fixed_today(today());
    set_fixed_time(QTime(10, 0));
    dialogs().clear();
    write_try t;
    write_counts counts;
    digests before;
    digests after;
    const QString shared = path.shared_file ? host_path(path.shared_file()).value_or(QString()) : QString();
    QByteArray shared_before;
    QByteArray shared_after;
    t.arm = [&] {
        before = digests_of(root);
        shared_before = shared.isEmpty() ? QByteArray() : host_bytes(shared);
        arm_fault(c, path);
    };
    int other_kept = -1;
    bool left_as_other_found = false;
    QByteArray with_change_under_other;
    t.disarm = [&] {
        counts = writes_since_armed();
        clear_write_fault();
        after = digests_of(root);
        shared_after = shared.isEmpty() ? QByteArray() : host_bytes(shared);
        const other_write& w = other_written();
        if (w.held_out)
            other_kept = 2;
        if ((c.kind != fault_kind::appended && c.kind != fault_kind::rewritten) || w.offset < 0)
            return;
        // The file as the try left it, without the other workstation's bytes: the appended record
        // taken out, the rewritten one as the file held it before (or, where the change's new
        // file was left, as that file holds it).
        QByteArray& bytes = shared_after;
        other_kept = bytes.mid(w.offset, w.bytes.size()) == w.bytes ? 1 : 0;
        const QString rel = QDir(root).relativeFilePath(shared);
        // The change put its fields into the other's store, made before the change reached the
        // record: the other's store is kept, and the record is the change's new one.
        if (other_kept == 0 && c.kind == fault_kind::rewritten && !w.over_change && path.merged &&
            c.other.bytes.size() == w.bytes.size() &&
            bytes.mid(w.offset, w.bytes.size()) ==
                path.merged(w.bytes, shared_before.mid(w.offset, w.bytes.size()), c.other.bytes)) {
            other_kept = 1;
            bytes.replace(w.offset, w.bytes.size(), c.other.bytes);
            after.insert(rel, digest_of(rel, bytes));
            return;
        }
        if (other_kept == 1 && c.kind == fault_kind::appended)
            bytes.remove(w.offset, w.bytes.size());
        if (other_kept == 1) {
            QByteArray found_then = bytes;
            if (c.kind == fault_kind::rewritten)
                found_then.replace(w.offset, w.bytes.size(), w.found_then.mid(w.offset, w.bytes.size()));
            left_as_other_found = found_then == w.found_then;
        }
        if (other_kept == 1 && c.kind == fault_kind::rewritten && w.over_change) {
            QByteArray under = bytes;
            under.replace(w.offset, w.bytes.size(), w.found_then.mid(w.offset, w.bytes.size()));
            with_change_under_other = digest_of(rel, under);
        }
        if (other_kept == 1 && c.kind == fault_kind::rewritten) {
            const QByteArray old_record = shared_before.mid(w.offset, w.bytes.size());
            if (old_record.size() == w.bytes.size())
                bytes.replace(w.offset, w.bytes.size(), old_record);
            if (digest_of(rel, bytes) != before.value(rel) && c.other.bytes.size() == w.bytes.size())
                bytes.replace(w.offset, w.bytes.size(), c.other.bytes);
        }
        after.insert(rel, digest_of(rel, bytes));
    };
    try {
        path.road(t);
    } catch (const program_ended&) {
        ADD_FAILURE() << "the road ended the program";
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the road threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "the road threw";
    }
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << int(test_failed() && !failed_before ? 1 : 0) << dialogs().texts() << t.shown_texts()
          << counts.writes << counts.growth << t.wrote() << before << after << other_kept
          << other_written().over_change << left_as_other_found << with_change_under_other << shared_before
          << shared_after;
    }
    const qint64 size = bytes.size();
    std::cout.flush();
    std::fflush(nullptr);
    bool sent = ::write(out, &size, sizeof size) == ssize_t(sizeof size);
    for (qint64 done = 0; sent && done < size;) {
        const ssize_t n = ::write(out, bytes.constData() + done, size_t(size - done));
        sent = n > 0;
        done += n;
    }
    ::_exit(sent ? 0 : 1);
}

bool read_all(int fd, char* data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        pollfd ready{fd, POLLIN, 0};
        // Long enough for a copy of a sanitized test on a busy machine; a copy that hangs still ends.
        if (::poll(&ready, 1, 300000) == 0)
            return false;
        const ssize_t n = ::read(fd, data + got, size_t(size - got));
        if (n > 0)
            got += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

try_result run_try(const write_path& path, const fault_case& c, const QString& root)
{
    try_result r;
    int ends[2];
    if (::pipe(ends) != 0)
        return r;
    const pid_t pid = fork_test_copy();
    if (pid == 0) {
        ::close(ends[0]);
        run_copy(ends[1], path, c, root);
    }
    ::close(ends[1]);
    qint64 size = 0;
    if (pid > 0 && read_all(ends[0], reinterpret_cast<char*>(&size), sizeof size) && size >= 0) {
        QByteArray bytes(size, '\0');
        if (read_all(ends[0], bytes.data(), size)) {
            QDataStream s(bytes);
            s >> r.failed >> r.texts >> r.shown >> r.writes >> r.growth >> r.wrote >> r.before >> r.after >>
                r.other_kept >> r.other_over_change >> r.left_as_other_found >> r.with_change_under_other >>
                r.shared_before >>
                r.shared_after;
            r.ended = s.status() == QDataStream::Ok;
        }
    }
    ::close(ends[0]);
    if (pid > 0) {
        if (!r.ended)
            ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return r;
}

// The first record the faultless write rewrote in place in the shared file, at its offset with
// what the write left there; none when it rewrote none.
fault_case rewrite_case(const try_result& faultless, int record_length)
{
    fault_case c;
    const QByteArray& old_file = faultless.shared_before;
    const QByteArray& new_file = faultless.shared_after;
    for (qint64 at = 0; record_length > 0 && at + record_length <= std::min(old_file.size(), new_file.size());
         at += record_length) {
        if (old_file.mid(at, record_length) != new_file.mid(at, record_length)) {
            c.other.offset = at;
            c.other.bytes = new_file.mid(at, record_length);
            break;
        }
    }
    return c;
}

std::vector<fault_case> fault_cases(const try_result& faultless, bool kept, int shared_record_length)
{
    std::vector<fault_case> cases;
    cases.push_back({"disk full", fault_kind::device, {ENOSPC, 0, false, 0}, ENOSPC, {}});
    if (faultless.growth > 1)
        cases.push_back(
            {"disk full part-way", fault_kind::device, {ENOSPC, 0, false, faultless.growth / 2}, ENOSPC, {}});
    for (int n = 1; n <= faultless.writes; ++n) {
        cases.push_back({"input/output error at write " + std::to_string(n),
                         fault_kind::device,
                         {EIO, n, false, -1},
                         EIO,
                         {}});
        // A network share may take part of a write and then fail it.
        cases.push_back({"short write at write " + std::to_string(n),
                         fault_kind::device,
                         {EIO, n, false, -1, true},
                         EIO,
                         {}});
    }
    cases.push_back({"read-only", fault_kind::device, {EACCES, 1, true, -1}, EACCES, {}});
    if (kept) {
        cases.push_back({"file replaced", fault_kind::replaced, {}, replaced_file_error, {}});
        cases.push_back({"file deleted", fault_kind::deleted, {}, replaced_file_error, {}});
    }
    // Another workstation writes after the change's first write (which the change may overwrite
    // later), and just before the failing write (over what the change has written by then: a file
    // it replaced whole).
    const fault_case rewrite = rewrite_case(faultless, shared_record_length);
    for (int n = 2; shared_record_length > 0 && n <= faultless.writes; ++n) {
        for (const int after : n > 2 ? std::vector<int>{1, n - 1} : std::vector<int>{1}) {
            const std::string when =
                " after write " + std::to_string(after) + ", write " + std::to_string(n) + " fails";
            fault_case append;
            append.label = "another workstation appends" + when;
            append.kind = fault_kind::appended;
            append.fault = {EIO, n, false, -1};
            append.error = EIO;
            append.other.before = after + 1;
            cases.push_back(append);
            if (rewrite.other.offset < 0)
                continue;
            fault_case c = append;
            c.label =
                "another workstation rewrites the record at " + std::to_string(rewrite.other.offset) + when;
            c.kind = fault_kind::rewritten;
            c.other.offset = rewrite.other.offset;
            c.other.bytes = rewrite.other.bytes;
            cases.push_back(c);
        }
    }
    return cases;
}

std::optional<QByteArray> bytes_of(const digests& d, const QString& rel)
{
    const auto it = d.constFind(rel);
    return it == d.cend() ? std::nullopt : std::optional<QByteArray>(*it);
}

QString describe(const QString& rel, const std::optional<QByteArray>& digest)
{
    if (!digest)
        return QStringLiteral("no file");
    return QStringLiteral("%1 bytes")
        .arg(is_log(rel) ? digest->size() : digest->left(digest->indexOf(':')).toLongLong());
}

// A log holds its old entries and some of the ones the faultless try added, whole.
bool log_allowed(const std::optional<QByteArray>& old_bytes, const std::optional<QByteArray>& new_bytes,
                 const std::optional<QByteArray>& now)
{
    const QByteArray old_log = old_bytes.value_or(QByteArray());
    const QByteArray new_log = new_bytes.value_or(QByteArray());
    const QByteArray now_log = now.value_or(QByteArray());
    if (!now_log.startsWith(old_log) || (now_log.size() - old_log.size()) % log_entry_length != 0)
        return false;
    QSet<QByteArray> added;
    for (qsizetype at = old_log.size(); at + log_entry_length <= new_log.size(); at += log_entry_length)
        added.insert(new_log.mid(at, log_entry_length));
    for (qsizetype at = old_log.size(); at < now_log.size(); at += log_entry_length)
        if (!added.contains(now_log.mid(at, log_entry_length)))
            return false;
    return true;
}

// A message that tells of a success.
bool says_success(const QString& text)
{
    static const QRegularExpression success(QStringLiteral("\\b(SAVED|STORED|GESTOOR|COMPLETE|VOLTOOI)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression negation(QStringLiteral("\\b(NOT|NIE)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return success.match(text).hasMatch() && !negation.match(text).hasMatch();
}

// A message says that the file keeps another workstation's change.
bool says_kept_by_another(const QStringList& texts, const QString& rel)
{
    const QString name = QFileInfo(rel).fileName();
    for (const QString& text : texts)
        if (text.contains(name, Qt::CaseInsensitive) &&
            (text.contains(QLatin1String("ANOTHER WORKSTATION")) ||
             text.contains(QLatin1String("ANDER WERKSTASIE"))))
            return true;
    return false;
}

bool says_every_file_as_it_was(const QStringList& texts)
{
    for (const QString& text : texts)
        if (text.contains(QLatin1String("EVERY FILE IS LEFT AS IT WAS")) ||
            text.contains(QStringLiteral("ELKE LÊER IS GELOS SOOS DIT WAS")))
            return true;
    return false;
}

// Every record of the file holds its old bytes or its new ones; past its old end, where the
// change grew it, records the change added and could not take off again (another workstation's
// append follows them) may hold what the change had written by then.
bool records_old_or_new(const QByteArray& now, const QByteArray& old_file, const QByteArray& new_file,
                        int record_length)
{
    if (record_length <= 0 || now.size() > std::max(old_file.size(), new_file.size()))
        return false;
    for (qsizetype at = 0; at < now.size(); at += record_length) {
        const QByteArray record = now.mid(at, record_length);
        if (record != old_file.mid(at, record_length) && record != new_file.mid(at, record_length) &&
            at < old_file.size())
            return false;
    }
    return true;
}

void check_try(const fault_case& c, const try_result& r, const try_result& faultless_try, const QString& kept,
               const write_path& path, const QString& shared)
{
    const bool one_change = path.one_change;
    const QStringList& apart = path.apart;
    SCOPED_TRACE(c.label);
    SCOPED_TRACE("messages: " + r.texts.join(u" | ").toStdString());
    if (!r.ended) {
        ADD_FAILURE() << "the copy of the test did not report back";
        return;
    }
    EXPECT_EQ(r.failed, 0) << "checks inside the try failed (printed above)";
    EXPECT_TRUE(r.wrote) << "the road never reached its write";
    // The other workstation's write stays; where it lies over the change's bytes, the change is
    // left there and says so.
    const bool other_writes = c.kind == fault_kind::appended || c.kind == fault_kind::rewritten;
    if (c.kind == fault_kind::appended) {
        EXPECT_TRUE(r.other_kept == 1 || r.other_kept == 2) << "the record another workstation appended is gone";
    }
    if (c.kind == fault_kind::rewritten && r.other_kept >= 0) {
        EXPECT_TRUE(r.other_kept == 1 || r.other_kept == 2) << "the record another workstation rewrote is gone";
    }
    const bool kept_by_another = other_writes && says_kept_by_another(r.texts, shared);
    // The failing write never came: the other workstation's write left the road less to write (a
    // record no longer to free). No failure is owed a word, and the shared file and the logs
    // may hold less of the change than the faultless try's.
    const bool fault_met = !other_writes || c.fault.failing_write <= 0 || r.writes >= c.fault.failing_write;

    // Old bytes are what the files held just before the write (opening a window may write
    // files of its own); new ones what the faultless try's write left.
    const digests& start = r.before;
    const digests& faultless = faultless_try.after;
    const digests& after = r.after;
    QSet<QString> all;
    for (const digests* d : {&start, &faultless, &after, &faultless_try.before})
        for (auto it = d->cbegin(); it != d->cend(); ++it)
            all.insert(it.key());
    QStringList lacking;
    QStringList stuck_locks;
    QStringList unreleased_in_list;
    QStringList made_new;
    bool any_new = false;
    bool covered_whole = false;
    for (const QString& rel : all) {
        if (is_lock_presence(rel))
            continue;
        const auto old_bytes = bytes_of(start, rel);
        // A file the faultless write did not change keeps its bytes.
        const auto new_bytes = bytes_of(faultless_try.before, rel) == bytes_of(faultless, rel)
                                   ? old_bytes
                                   : bytes_of(faultless, rel);
        const auto now = bytes_of(after, rel);
        std::vector<std::optional<QByteArray>> allowed{old_bytes, new_bytes};
        // A file opened for the write is created empty, as every open of a missing data file does.
        if (!old_bytes)
            allowed.push_back(digest_of(rel, QByteArray()));
        if (rel == kept && c.kind == fault_kind::replaced)
            allowed = {old_bytes}; // the copy holds the old bytes; nothing may go into it
        if (rel == kept && c.kind == fault_kind::deleted)
            allowed = {std::nullopt, digest_of(rel, QByteArray())};
        bool fits = is_log(rel) && rel != kept
                        ? log_allowed(old_bytes, fault_met ? new_bytes : now, now)
                        : std::find(allowed.begin(), allowed.end(), now) != allowed.end();
        // A file said to keep another workstation's change may keep records of this one, or be
        // left as the other workstation found it (part way through the change).
        if (!fits && rel == shared && (kept_by_another || !fault_met))
            fits =
                r.left_as_other_found || records_old_or_new(r.shared_after, r.shared_before,
                                                            faultless_try.shared_after, path.record_length);
        if (!fits && is_lock_file(rel)) {
            stuck_locks.append(rel);
            continue;
        }
        if (!fits && is_workstation_lock_list(rel)) {
            unreleased_in_list.append(rel);
            continue;
        }
        if (!fits)
            ADD_FAILURE() << rel.toStdString() << " holds neither its old bytes ("
                          << describe(rel, old_bytes).toStdString() << ") nor its new ones ("
                          << describe(rel, new_bytes).toStdString()
                          << "): " << describe(rel, now).toStdString();
        // A missing data file that an open creates empty holds nothing of the change.
        const bool opened_empty = !old_bytes && new_bytes == digest_of(rel, QByteArray());
        // The other workstation's store covers every byte the change wrote in the file: it holds
        // what the change left (the change stood) and what it found (put back) alike.
        const bool covered_by_other = rel == shared && now == old_bytes && !r.with_change_under_other.isEmpty() &&
                                      std::optional<QByteArray>(r.with_change_under_other) == new_bytes;
        if (covered_by_other) {
            covered_whole = true;
        } else if (old_bytes != new_bytes && !opened_empty) {
            if (now == new_bytes) {
                any_new = true;
                made_new.append(rel);
            } else {
                lacking.append(rel);
            }
        }
    }
    // A change of several files is made whole or not at all (a log line and a record lock
    // stand apart from it).
    const auto in_change = [&](const QStringList& files) {
        QStringList kept;
        for (const QString& rel : files)
            if (!is_log(rel) && !is_lock_file(rel) && !is_workstation_lock_list(rel) &&
                !apart.contains(QFileInfo(rel).fileName(), Qt::CaseInsensitive) &&
                !(rel == shared && (kept_by_another || !fault_met)))
                kept.append(rel);
        return kept;
    };
    // Written over the change's bytes, where the change did not stand whole around it: the
    // change is left there and says so.
    if (c.kind == fault_kind::rewritten && r.other_kept == 1 && r.other_over_change && one_change &&
        !made_new.contains(shared) && !covered_whole) {
        EXPECT_TRUE(kept_by_another) << "no message says that " << shared.toStdString()
                                     << " keeps another workstation's change";
    }
    // "Every file is left as it was" is read off the files (of a road whose writes are one change).
    if (one_change && says_every_file_as_it_was(r.texts)) {
        for (const QString& rel : all) {
            const auto old_bytes = bytes_of(start, rel);
            const auto now = bytes_of(after, rel);
            const bool opened_empty = !old_bytes && now == digest_of(rel, QByteArray());
            // A file another workstation replaced or deleted is its change, not this one's.
            const bool others =
                rel == kept && (c.kind == fault_kind::replaced || c.kind == fault_kind::deleted);
            if (!in_change({rel}).isEmpty() && now != old_bytes && !opened_empty && !others)
                ADD_FAILURE() << "a message says every file is as it was, but " << rel.toStdString()
                              << " is not";
        }
        if (c.kind == fault_kind::rewritten && r.other_over_change && r.other_kept == 1)
            ADD_FAILURE() << "a message says every file is as it was, but " << shared.toStdString()
                          << " keeps another workstation's write over the change";
    }
    // A change that says it could not be put back whole, as another workstation wrote over it,
    // may stand in part: the road may go on from the file left new (a marker of its layout).
    if (one_change && !kept_by_another && !in_change(made_new).isEmpty() && !in_change(lacking).isEmpty())
        ADD_FAILURE() << "the change was made in part: new " << in_change(made_new).join(u", ").toStdString()
                      << "; old " << in_change(lacking).join(u", ").toStdString();

    // The reason in the language the try ended in: a road may switch it.
    const QString reason = write_failure_reason(c.error);
    const QString other_reason = [&] {
        const bool language = ui_language_afrikaans;
        ui_language_afrikaans = !language;
        const QString text = write_failure_reason(c.error);
        ui_language_afrikaans = language;
        return text;
    }();
    const auto named = [&](const QStringList& files) {
        for (const QString& text : r.texts)
            for (const QString& rel : files)
                if (text.contains(QFileInfo(rel).fileName(), Qt::CaseInsensitive) &&
                    (text.contains(reason) || text.contains(other_reason)))
                    return true;
        return false;
    };
    for (const QString& rel : stuck_locks)
        EXPECT_TRUE(named({rel})) << "a lock left in " << rel.toStdString() << " is not said with the reason";
    // The list keeps a lock only while a lock file keeps it too (the next start lets it go).
    if (!unreleased_in_list.isEmpty() && stuck_locks.isEmpty())
        ADD_FAILURE() << unreleased_in_list.join(u", ").toStdString() << " names a lock no lock file holds";
    if (!lacking.isEmpty() && fault_met) {
        // The file whose write failed, which may be one the change left as it was.
        EXPECT_TRUE(named(lacking) || named(all.values()))
            << "no message names a file (" << lacking.join(u", ").toStdString()
            << " lack their new bytes) with the reason \"" << reason.toStdString() << "\"";
        for (const QString& text : r.texts)
            EXPECT_FALSE(faultless_try.texts.contains(text) && says_success(text))
                << "said though not all was written: " << text.toStdString();
    }

    // A window showing the record another workstation rewrote shows its bytes.
    const bool shows_others = c.kind == fault_kind::rewritten && r.other_kept == 1;
    if (faultless_try.shown.size() >= 2 && c.kind != fault_kind::deleted && !shows_others) {
        ASSERT_FALSE(r.shown.isEmpty()) << "the road told nothing of its window";
        if (lacking.isEmpty()) {
            EXPECT_EQ(r.shown.last(), faultless_try.shown.last())
                << "the window shows less than the file holds";
        } else if (!any_new) {
            EXPECT_EQ(r.shown.last(), faultless_try.shown.first())
                << "the window shows what the file does not hold";
        }
    }
}

// Whether the checks fail, run in a copy of the test process with its output let go, so that a
// known fault's failures are counted without failing the row.
bool checks_fail_apart(const std::function<void()>& checks)
{
    const pid_t pid = fork_test_copy();
    if (pid == 0) {
        // Shown on asking, to see what a known fault's tries meet.
        if (!qEnvironmentVariableIsSet("TAVRO_SHOW_KNOWN_FAULTS")) {
            const int nothing = ::open("/dev/null", O_WRONLY);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
        }
        // Only the checks' own failures count: the row's earlier ones are in the copy too. A
        // passing check records nothing, so any result the checks add is a failure.
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int earlier = result->total_part_count();
        checks();
        ::_exit(result->total_part_count() > earlier ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

} // namespace

void run_write_faults(const write_path& path, const QString& host_root)
{
    if (path.prepare)
        path.prepare();
    const tree start = snapshot(host_root);
    const kept_tree kept(host_root, start);

    const try_result faultless = run_try(path, {"no fault", fault_kind::none, {}, 0, {}}, host_root);
    ASSERT_TRUE(faultless.ended) << "the faultless try did not report back";
    ASSERT_EQ(faultless.failed, 0) << "the faultless try failed its own checks (printed above)";
    ASSERT_TRUE(faultless.wrote) << "the road never reached its write";
    ASSERT_GT(faultless.writes, 0) << "the path wrote nothing through the write layer";
    ASSERT_NE(faultless.after, faultless.before) << "the path changed no file";

    // A file of records that other workstations write too, changed by a write of several steps,
    // is tried with another workstation writing during the change: the row names it, or says why
    // no other workstation can write it then.
    if (!path.shared_file && !path.alone_because && faultless.writes > 1) {
        QStringList shared;
        for (auto it = faultless.after.cbegin(); it != faultless.after.cend(); ++it)
            // A file an open made empty holds no one's records yet.
            if (it.key().endsWith(QLatin1String("_random.txt"), Qt::CaseInsensitive) &&
                bytes_of(faultless.before, it.key()) != std::optional<QByteArray>(it.value()) &&
                (faultless.before.contains(it.key()) || it.value() != digest_of(it.key(), QByteArray())))
                shared << it.key();
        EXPECT_TRUE(shared.isEmpty())
            << path.name << " changes the shared record files " << shared.join(u' ').toStdString() << " in "
            << faultless.writes
            << " writes: name the one other workstations append to as the row's shared_file (with its "
               "record_length), or say in alone_because why no other workstation can write it meanwhile";
    }

    QString kept_rel;
    if (path.kept_file) {
        const auto host = host_path(path.kept_file());
        ASSERT_TRUE(host.has_value());
        kept_rel = QDir(host_root).relativeFilePath(*host);
        ASSERT_TRUE(faultless.before.contains(kept_rel)) << kept_rel.toStdString();
    }

    QString shared_rel;
    if (path.shared_file) {
        const auto host = host_path(path.shared_file());
        ASSERT_TRUE(host.has_value());
        shared_rel = QDir(host_root).relativeFilePath(*host);
    }
    const std::vector<fault_case> cases =
        fault_cases(faultless, path.kept_file != nullptr, path.shared_file ? path.record_length : 0);
    // A row whose tries with another workstation are known to fail runs them still, and fails
    // once none does: the fault is mended and the row's mark comes off.
    int other_tries = 0;
    int other_tries_failing = 0;
    for (const fault_case& c : cases) {
        kept.restore();
        const try_result r = run_try(path, c, host_root);
        const bool other = c.kind == fault_kind::appended || c.kind == fault_kind::rewritten;
        if (!other || !path.fails_with_another_workstation) {
            check_try(c, r, faultless, kept_rel, path, shared_rel);
            continue;
        }
        ++other_tries;
        other_tries_failing += checks_fail_apart([&] { check_try(c, r, faultless, kept_rel, path, shared_rel); })
                                   ? 1
                                   : 0;
    }
    kept.restore();
    if (path.fails_with_another_workstation) {
        EXPECT_GT(other_tries_failing, 0) << path.name << " passes every try with another workstation now: take off "
                                          << "its fails_with_another_workstation";
        std::cout << "[ write faults ] " << path.name << ": " << other_tries_failing << " of " << other_tries
                  << " tries with another workstation fail (" << path.fails_with_another_workstation << ")"
                  << std::endl;
    }
    std::cout << "[ write faults ] " << path.name << ": " << cases.size() << " tries (" << faultless.writes
              << " writes, " << faultless.growth << " bytes of growth)" << std::endl;
}

std::string write_path_name(const ::testing::TestParamInfo<write_path>& info)
{
    return info.param.name;
}

void PrintTo(const write_path& path, std::ostream* out)
{
    *out << path.name;
}

} // namespace tavro::test
