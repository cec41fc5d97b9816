#include "platform/suite_files.h"

#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/file_leftovers.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

// Both names of a rename held, always in one order, so that two workstations renaming between
// the same names never wait on each other.
class held_names {
public:
    held_names(const QString& a, const QString& b)
    {
        const bool in_order = name_lock_of(a) <= name_lock_of(b);
        m_first.emplace(in_order ? a : b);
        if (name_lock_of(a) != name_lock_of(b))
            m_second.emplace(in_order ? b : a);
    }

private:
    std::optional<held_name> m_first;
    std::optional<held_name> m_second;
};

QString host_or_empty(const QString& path)
{
    return host_path(path).value_or(QString());
}

void make_writable(const QString& host)
{
    QFile::setPermissions(host, QFile::permissions(host) | QFileDevice::WriteOwner);
}

QStringList list_entries(const QString& folder, QDir::Filters kind, const QString& pattern)
{
    QStringList names;
    const auto entry = host_entry_of(folder);
    if (!entry || entry->kind != host_kind::folder)
        return names;
    // As on Windows, "*.*" also matches names without a dot.
    const bool any = pattern == u"*" || pattern == u"*.*";
    const QRegularExpression whole(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const host_folder_entry& listed : host_folder_entries(entry->path)) {
        // As the file system's listing filters: with the system entries (links that lead
        // nowhere, pipes) among the files and among the folders.
        const bool other = !listed.folder && !listed.file;
        const bool wanted = other || (kind == QDir::Dirs ? listed.folder : listed.file);
        if (wanted && (any || whole.match(listed.name).hasMatch()))
            names.append(listed.name);
    }
    return names;
}

} // namespace

bool file_exists(const QString& path)
{
    const auto entry = host_entry_of(path);
    return entry && entry->kind == host_kind::file;
}

bool folder_exists(const QString& path)
{
    const auto entry = host_entry_of(path);
    return entry && entry->kind == host_kind::folder;
}

int folder_absence_error(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty())
        return ENOENT;
    struct stat status {};
    if (::stat(QFile::encodeName(host).constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    return errno == ENOTDIR ? ENOTDIR : ENOENT;
}

QString file_on_folder_path(const QString& folder)
{
    if (folder_absence_error(folder) != ENOTDIR)
        return QString();
    const QString path = absolute_suite_path(folder);
    // The drive's root is never a file: the walk starts at its first folder.
    for (qsizetype cut = path.indexOf(u'\\', drive_part(path).size() + 1); cut != -1;
         cut = path.indexOf(u'\\', cut + 1)) {
        if (file_exists(path.left(cut)))
            return path.left(cut);
    }
    return file_exists(path) ? path : QString();
}

namespace {

// The folder made with mkdir, so that a failure leaves its reason (a full disk, a read-only
// parent) as the layer's last write error.
bool make_host_folder(const QString& host)
{
    if (::mkdir(QFile::encodeName(host).constData(), 0777) == 0) {
        disk_name_changed(host);
        return true;
    }
    const int error = errno;
    if (QFileInfo(host).isDir())
        return true;
    // Something that is not a folder holds the name: the reason must say so, not "exists".
    set_last_write_error(error == EEXIST ? ENOTDIR : error);
    return false;
}

bool make_host_folder_path(const QString& host)
{
    if (QFileInfo(host).isDir())
        return true;
    const QString parent = QFileInfo(host).path();
    if (parent != host && !make_host_folder_path(parent))
        return false;
    return make_host_folder(host);
}

} // namespace

bool create_folder(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty()) {
        set_last_write_error(ENOENT);
        return false;
    }
    if (QFileInfo(host).isDir())
        return true;
    return make_host_folder(host);
}

bool create_folder_path(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty()) {
        set_last_write_error(ENOENT);
        return false;
    }
    return make_host_folder_path(host);
}

namespace {

// The source's bytes into the work file, a block at a time.
bool copy_bytes(const QString& source, int to)
{
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        set_last_write_error(errno);
        return false;
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 at = 0;
    bool ok = true;
    for (;;) {
        const qint64 n = read_at(from, block.data(), block.size(), at);
        if (n < 0)
            set_last_write_error(EIO);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!write_at(to, block.constData(), n, at)) {
            ok = false;
            break;
        }
        at += n;
    }
    ::close(from);
    return ok;
}

// Whether the host file holds exactly the bytes that `same_as` reads, a block at a time: a
// whole-file write or copy of them would change nothing and is not made, read-only or not.
bool host_file_holds(const QString& host, qint64 length,
                     const std::function<qint64(char*, qint64, qint64)>& same_as)
{
    const QFileInfo info(host);
    if (!info.isFile() || info.size() != length)
        return false;
    const int fd = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray theirs(1 << 20, Qt::Uninitialized);
    bool same = true;
    for (qint64 at = 0; same && at < length; at += theirs.size()) {
        const qint64 n = same_as(theirs.data(), std::min<qint64>(theirs.size(), length - at), at);
        same = n > 0 && holds_bytes(fd, theirs.constData(), n, at);
    }
    ::close(fd);
    return same;
}

bool host_file_holds(const QString& host, const QByteArray& bytes)
{
    return host_file_holds(host, bytes.size(), [&](char* into, qint64 size, qint64 at) {
        std::memcpy(into, bytes.constData() + at, static_cast<size_t>(size));
        return size;
    });
}

bool host_files_same(const QString& from, const QString& to)
{
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool same = host_file_holds(to, open_file_size(fd), [&](char* into, qint64 size, qint64 at) {
        return read_at(fd, into, size, at) == size ? size : -1;
    });
    ::close(fd);
    return same;
}

} // namespace

bool copy_file(const QString& from, const QString& to, bool overwrite)
{
    const QString src = host_or_empty(from);
    const QString dst = host_or_empty(to);
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile())
        return false;
    const bool exists = QFileInfo::exists(dst);
    if (exists) {
        // The same file under another spelling: replacing the target would lose it.
        if (!overwrite || QFileInfo(src).canonicalFilePath() == QFileInfo(dst).canonicalFilePath())
            return false;
        if (host_files_same(src, dst))
            return true;
    }
    // The target keeps what it held until the copy is whole; a read-only target is refused, as
    // the replacing write refuses it.
    if (!replace_host_file(dst, [&](int fd) { return copy_bytes(src, fd); }))
        return false;
    if (!exists)
        QFile::setPermissions(dst, QFile::permissions(src) | QFileDevice::WriteOwner);
    return true;
}

bool copy_folder_contents(const QString& from, const QString& to, QString* failed,
                          const QStringList& left_out)
{
    const auto fail = [failed](const QString& path) {
        if (failed)
            *failed = path;
        return false;
    };
    const QString src = host_or_empty(from);
    if (src.isEmpty() || !QFileInfo(src).isDir() || QFileInfo(src).isSymLink())
        return fail(from);
    if (!folder_exists(to) && !create_folder(to))
        return fail(to);
    QDirIterator it(src, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoSymLinks |
                             QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString source = join_suite_path(from, it.fileName());
        const QString target = join_suite_path(to, it.fileName());
        if (it.fileInfo().isDir()) {
            if (!copy_folder_contents(source, target, failed))
                return false;
        } else if (left_out.contains(it.fileName(), Qt::CaseInsensitive) || is_write_layer_name(it.fileName())) {
            continue;
        } else if (!copy_file(source, target)) {
            return fail(target);
        }
    }
    return true;
}

bool delete_file(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty() || !QFileInfo(host).isFile())
        return false;
    // From the keep to the removal no other workstation's save of the file comes between.
    const held_name held(host);
    keep_name_for_change(host);
    make_writable(host);
    placing_by_change(host);
    if (::unlink(QFile::encodeName(host).constData()) == 0) {
        placed_by_change(host);
        return true;
    }
    set_last_write_error(errno);
    return false;
}

bool delete_folder(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return false;
    const bool removed = QDir(host).removeRecursively();
    disk_name_changed(host);
    return removed;
}

bool move_file(const QString& from, const QString& to)
{
    const QString src = host_or_empty(from);
    const QString dst = host_or_empty(to);
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo::exists(src) || QFileInfo::exists(dst))
        return false;
    std::optional<held_names> held;
    if (QFileInfo(src).isFile()) {
        held.emplace(src, dst);
        keep_name_for_change(src);
        keep_name_for_change(dst);
        placing_by_change(dst, src);
        placing_by_change(src);
    }
    const bool renamed = QDir().rename(src, dst);
    disk_name_changed(src);
    disk_name_changed(dst);
    if (renamed) {
        placed_by_change(src);
        placed_by_change(dst);
        return true;
    }
    // Across file systems a rename fails: copy, then delete.
    if (!QFileInfo(src).isFile() || !copy_file(from, to, false))
        return false;
    make_writable(src);
    const bool removed = QFile::remove(src);
    disk_name_changed(src);
    if (!removed)
        return false;
    placed_by_change(src);
    return true;
}

bool replace_file(const QString& from, const QString& to)
{
    const QString src = host_or_empty(from);
    const QString dst = host_or_empty(to);
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile())
        return false;
    const held_names held(src, dst);
    keep_name_for_change(src);
    keep_name_for_change(dst);
    placing_by_change(dst, src);
    placing_by_change(src);
    if (std::rename(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()) == 0) {
        placed_by_change(src);
        placed_by_change(dst);
        return true;
    }
    set_last_write_error(errno);
    return false;
}

bool write_file_replacing(const QString& path, const QByteArray& bytes, const QString& work_path)
{
    const QString host = host_or_empty(path);
    const QString work = work_path.isEmpty() ? QString() : host_or_empty(work_path);
    if (host.isEmpty() || (!work_path.isEmpty() && work.isEmpty()))
        return false;
    if (host_file_holds(host, bytes))
        return true;
    return replace_host_file(
        host, [&](int fd) { return bytes.isEmpty() || write_at(fd, bytes.constData(), bytes.size(), 0); },
        work);
}

qint64 file_length(const QString& path)
{
    const QString host = host_or_empty(path);
    const QFileInfo info(host);
    return !host.isEmpty() && info.isFile() ? info.size() : -1;
}

QDateTime file_date(const QString& path)
{
    const QString host = host_or_empty(path);
    const QFileInfo info(host);
    return !host.isEmpty() && info.exists() ? info.lastModified() : QDateTime();
}

bool set_read_only(const QString& path, bool read_only)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty() || !QFileInfo::exists(host))
        return false;
    QFileDevice::Permissions p = QFile::permissions(host);
    const auto write =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    p = read_only ? (p & ~write) : (p | QFileDevice::WriteOwner);
    return QFile::setPermissions(host, p);
}

QStringList list_files(const QString& folder, const QString& pattern)
{
    return list_entries(folder, QDir::Files, pattern);
}

QStringList list_folders(const QString& folder)
{
    return list_entries(folder, QDir::Dirs, QStringLiteral("*"));
}

namespace {

// The whole files a step has read, by host path: kept while disk_step_generation stays the same.
struct step_files {
    // A step that reads many large files (a run over every grade) keeps only the latest.
    static constexpr qint64 most_bytes = 16 * 1024 * 1024;
    std::uint64_t generation = 0;
    qint64 bytes = 0;
    QHash<QString, QByteArray> files;
};

std::optional<QByteArray> read_host_file(const QString& host)
{
    const int fd = open_host(QFile::encodeName(host).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // As long as the file says it is, in one read where a byte more than that finds its end,
    // and on to its end should it have grown since.
    QByteArray bytes;
    qint64 size = std::max<qint64>(open_file_size(fd), 0);
    qint64 at = 0;
    for (;;) {
        bytes.resize(static_cast<qsizetype>(size) + 1);
        const ssize_t got = ::pread(fd, bytes.data() + at, static_cast<size_t>(size + 1 - at), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        at += got;
        if (got == 0 || at <= size)
            break;
        size = std::max<qint64>(2 * size, 4096);
    }
    bytes.truncate(static_cast<qsizetype>(at));
    ::close(fd);
    return bytes;
}

} // namespace

std::optional<QByteArray> read_file(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty())
        return std::nullopt;
    const std::uint64_t generation = disk_step_generation();
    if (generation == 0)
        return read_host_file(host);
    // A step reads a file once: settings read for each line of a job.
    static thread_local step_files kept;
    if (kept.generation != generation) {
        kept.files.clear();
        kept.bytes = 0;
        kept.generation = generation;
    }
    if (const auto it = kept.files.constFind(host); it != kept.files.cend())
        return *it;
    auto bytes = read_host_file(host);
    if (bytes && bytes->size() <= step_files::most_bytes) {
        if (kept.bytes + bytes->size() > step_files::most_bytes) {
            kept.files.clear();
            kept.bytes = 0;
        }
        kept.files.insert(host, *bytes);
        kept.bytes += bytes->size();
    }
    return bytes;
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    return write_file_replacing(path, bytes);
}

bool append_file(const QString& path, const QByteArray& bytes)
{
    const QString host = host_or_empty(path);
    return !host.isEmpty() && append_host_file(host, bytes);
}

} // namespace tavro
