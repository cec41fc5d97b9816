#include "platform/suite_files.h"

#include "platform/suite_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace tavro {

namespace {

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
    const QString host = host_or_empty(folder);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return names;
    // As on Windows, "*.*" also matches names without a dot.
    const bool any = pattern == u"*" || pattern == u"*.*";
    const QRegularExpression whole(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    QDirIterator it(host, kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (any || whole.match(name).hasMatch())
            names.append(name);
    }
    return names;
}

} // namespace

bool file_exists(const QString& path)
{
    const QString host = host_or_empty(path);
    return !host.isEmpty() && QFileInfo(host).isFile();
}

bool folder_exists(const QString& path)
{
    const QString host = host_or_empty(path);
    return !host.isEmpty() && QFileInfo(host).isDir();
}

bool create_folder(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty())
        return false;
    if (QFileInfo(host).isDir())
        return true;
    return QDir().mkdir(host);
}

bool create_folder_path(const QString& path)
{
    const QString host = host_or_empty(path);
    return !host.isEmpty() && QDir().mkpath(host);
}

bool copy_file(const QString& from, const QString& to, bool overwrite)
{
    const QString src = host_or_empty(from);
    const QString dst = host_or_empty(to);
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile())
        return false;
    if (QFileInfo::exists(dst)) {
        // The same file under another spelling: removing the target would lose it.
        if (!overwrite || QFileInfo(src).canonicalFilePath() == QFileInfo(dst).canonicalFilePath())
            return false;
        make_writable(dst);
        if (!QFile::remove(dst))
            return false;
    }
    if (!QFile::copy(src, dst))
        return false;
    make_writable(dst);
    return true;
}

bool copy_folder_contents(const QString& from, const QString& to, QString* failed)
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
    make_writable(host);
    return QFile::remove(host);
}

bool delete_folder(const QString& path)
{
    const QString host = host_or_empty(path);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return false;
    return QDir(host).removeRecursively();
}

bool move_file(const QString& from, const QString& to)
{
    const QString src = host_or_empty(from);
    const QString dst = host_or_empty(to);
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo::exists(src) || QFileInfo::exists(dst))
        return false;
    if (QDir().rename(src, dst))
        return true;
    // Across file systems a rename fails: copy, then delete.
    if (!QFileInfo(src).isFile() || !QFile::copy(src, dst))
        return false;
    make_writable(src);
    return QFile::remove(src);
}

bool replace_file(const QString& from, const QString& to)
{
    const QString src = host_or_empty(from);
    const QString dst = host_or_empty(to);
    return !src.isEmpty() && !dst.isEmpty() && QFileInfo(src).isFile() &&
           std::rename(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()) == 0;
}

bool write_file_replacing(const QString& path, const QByteArray& bytes, const QString& work_path)
{
    const QString work = work_path.isEmpty() ? path + QStringLiteral(".new") : work_path;
    if (write_file(work, bytes) && replace_file(work, path))
        return true;
    delete_file(work);
    return false;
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

std::optional<QByteArray> read_file(const QString& path)
{
    QFile file(host_or_empty(path));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(host_or_empty(path));
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

bool append_file(const QString& path, const QByteArray& bytes)
{
    QFile file(host_or_empty(path));
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace tavro
