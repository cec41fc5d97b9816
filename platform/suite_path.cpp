#include "platform/suite_path.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "platform/text_codec.h"

#include <filesystem>

namespace tavro {

namespace {

struct drive_state {
    QString drive_c; // host folder, absolute, no trailing "/"
    QString program_folder = QStringLiteral("C:\\");
    QString program_name;
    QString current;
    QHash<QString, QString> table; // upper-case drive -> host folder
    QDateTime table_time;
    qint64 table_size = -1;
    bool table_loaded = false;
};

drive_state& state()
{
    static drive_state s;
    return s;
}

bool is_separator(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString clean_host(const QString& folder)
{
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

void load_table_if_changed()
{
    drive_state& s = state();
    const QFileInfo info(s.drive_c + u'/' + QLatin1String(drive_table_file_name));
    const bool exists = info.exists();
    const QDateTime time = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    if (s.table_loaded && time == s.table_time && size == s.table_size)
        return;
    s.table.clear();
    s.table_loaded = true;
    s.table_time = time;
    s.table_size = size;
    if (!exists)
        return;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = decode_1252(raw).trimmed();
        const qsizetype blank = line.indexOf(u' ');
        if (line.isEmpty() || blank < 0)
            continue;
        QString drive = line.left(blank).toUpper();
        while (drive.size() > 2 && is_separator(drive.back()))
            drive.chop(1);
        QString folder = line.mid(blank + 1).trimmed();
        if (QDir::isRelativePath(folder))
            folder = s.drive_c + u'/' + folder;
        s.table.insert(drive, clean_host(folder));
    }
}

// The drive that stands for the host's root: Z:, or when the table names Z: the last letter
// down to D: that it leaves free, so that host folders outside the table still have a name.
QString host_root_drive_name()
{
    if (!state().table.contains(QLatin1String(host_root_drive)))
        return QLatin1String(host_root_drive);
    for (char letter = 'Y'; letter >= 'D'; --letter) {
        const QString drive = QChar(letter) + QStringLiteral(":");
        if (!state().table.contains(drive))
            return drive;
    }
    return QString();
}

std::optional<QString> drive_host_folder(const QString& drive)
{
    const QString upper = drive.toUpper();
    if (upper == u"C:")
        return state().drive_c;
    load_table_if_changed();
    const auto it = state().table.constFind(upper);
    if (it != state().table.constEnd())
        return *it;
    if (upper == host_root_drive_name())
        return QStringLiteral("/");
    return std::nullopt;
}

// Splits an absolute suite path into its drive and its components.
void split_absolute(const QString& abs, QString& drive, QStringList& parts)
{
    drive = drive_part(abs);
    const QString rest = abs.mid(drive.size());
    parts.clear();
    QString part;
    for (QChar c : rest) {
        if (is_separator(c)) {
            if (!part.isEmpty())
                parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    if (!part.isEmpty())
        parts.append(part);
}

QString find_entry(const QString& folder, const QString& name)
{
    if (QFileInfo::exists(folder + u'/' + name))
        return name;
    // Below the host's root the folder is given as "": it is "/", not the working folder.
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral("/") : folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// The host path with every link and "." or ".." resolved as far as the path exists, so that two
// suite paths of one host folder give the same text.
std::optional<QString> resolved_host_path(const QString& path)
{
    const auto host = host_path(path);
    if (!host)
        return std::nullopt;
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(host->toStdString(), ec);
    QString text = ec ? QDir::cleanPath(*host) : QString::fromStdString(resolved.native());
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    return text;
}

bool host_within(const QString& path, const QString& folder)
{
    return path == folder || folder == u"/" || path.startsWith(folder + u'/');
}

bool names_drive_root(const QString& absolute)
{
    return absolute.compare(drive_part(absolute) + u'\\', Qt::CaseInsensitive) == 0;
}

// The host path as the path names it: the folders above it with every link followed, its own name
// as its folder lists it, not followed when it is a link.
std::optional<QString> named_host_path(const QString& path)
{
    const QString abs = absolute_suite_path(path);
    if (names_drive_root(abs))
        return resolved_host_path(abs);
    const auto parent = resolved_host_path(parent_suite_folder(abs));
    const auto host = host_path(abs);
    if (!parent || !host)
        return std::nullopt;
    return (*parent == u"/" ? QString() : *parent) + u'/' + host->mid(host->lastIndexOf(u'/') + 1);
}

} // namespace

void set_drive_c(const QString& host_folder)
{
    drive_state& s = state();
    s.drive_c = clean_host(host_folder);
    s.table_loaded = false;
    s.program_folder = QStringLiteral("C:\\");
    s.current = s.program_folder;
}

void init_suite_paths(const QString& host_executable)
{
    const QFileInfo exe(host_executable);
    QDir program_dir = exe.absoluteDir();
    QDir root = program_dir;
    root.cdUp();
    root.cdUp();
    set_drive_c(root.absolutePath());
    set_program(suite_path_of_host(program_dir.absolutePath()), exe.completeBaseName());
}

QString drive_c_host_folder()
{
    return state().drive_c;
}

void set_program(const QString& suite_folder, const QString& name)
{
    state().program_folder = absolute_suite_path(suite_folder);
    state().program_name = name;
    state().current = state().program_folder;
}

QString running_program_folder()
{
    return state().program_folder;
}

QString running_program_name()
{
    return state().program_name;
}

QString current_folder()
{
    return state().current.isEmpty() ? QStringLiteral("C:\\") : state().current;
}

void set_current_folder(const QString& suite_folder)
{
    state().current = absolute_suite_path(suite_folder);
}

QString drive_part(QStringView path)
{
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter())
        return path.left(2).toString();
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        // \\server\share
        qsizetype i = 2;
        while (i < path.size() && !is_separator(path[i]))
            ++i;
        if (i >= path.size())
            return path.toString();
        ++i;
        while (i < path.size() && !is_separator(path[i]))
            ++i;
        QString drive = path.left(i).toString();
        drive.replace(u'/', u'\\');
        return drive;
    }
    return QString();
}

bool drive_exists(const QString& drive)
{
    const QString d = drive.isEmpty() ? drive_part(current_folder()) : drive;
    const auto folder = drive_host_folder(d);
    return folder && QFileInfo(*folder).isDir();
}

QString absolute_suite_path(const QString& path)
{
    QString full;
    const QString drive = drive_part(path);
    if (!drive.isEmpty()) {
        full = drive + u'\\' + path.mid(drive.size());
    } else if (!path.isEmpty() && is_separator(path[0])) {
        full = drive_part(current_folder()) + path;
    } else {
        full = current_folder() + u'\\' + path;
    }

    QString d;
    QStringList parts;
    split_absolute(full, d, parts);
    QStringList kept;
    for (const QString& p : parts) {
        if (p == u".")
            continue;
        if (p == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(p);
    }
    if (d.size() == 2)
        d = d.toUpper();
    return d + u'\\' + kept.join(u'\\');
}

std::optional<QString> host_path(const QString& path)
{
    QString drive;
    QStringList parts;
    split_absolute(absolute_suite_path(path), drive, parts);
    const auto root = drive_host_folder(drive);
    if (!root)
        return std::nullopt;
    // Below the host's root the parts follow its "/" directly.
    QString host = *root == u"/" ? QString() : *root;
    if (parts.isEmpty() && host.isEmpty())
        return QStringLiteral("/");
    bool found = true;
    for (const QString& part : parts) {
        if (found) {
            const QString entry = find_entry(host, part);
            found = !entry.isEmpty();
            host += u'/' + (found ? entry : part);
        } else {
            host += u'/' + part;
        }
    }
    return host;
}

QString suite_path_of_host(const QString& host)
{
    const QString h = clean_host(host);
    load_table_if_changed();
    QString best_drive;
    QString best_folder;
    auto consider = [&](const QString& drive, const QString& folder) {
        const bool inside = h == folder || h.startsWith(folder + u'/') || folder == u"/";
        if (inside && folder.size() > best_folder.size()) {
            best_drive = drive;
            best_folder = folder;
        }
    };
    consider(QStringLiteral("C:"), state().drive_c);
    for (auto it = state().table.cbegin(); it != state().table.cend(); ++it)
        consider(it.key(), it.value());
    if (const QString root = host_root_drive_name(); !root.isEmpty())
        consider(root, QStringLiteral("/"));
    if (best_drive.isEmpty())
        return QString();
    QString rest = h.mid(best_folder.size());
    rest.replace(u'/', u'\\');
    if (!rest.startsWith(u'\\'))
        rest.prepend(u'\\');
    return best_drive + rest;
}

bool is_plain_file_name(const QString& name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_' && c != u'.')
            return false;
    }
    return true;
}

QString join_suite_path(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (is_separator(folder.back()))
        return folder + name;
    return folder + u'\\' + name;
}

QString parent_suite_folder(const QString& path)
{
    const QString abs = absolute_suite_path(path);
    const qsizetype cut = abs.lastIndexOf(u'\\');
    const QString drive = drive_part(abs);
    if (cut <= drive.size())
        return drive + u'\\';
    return abs.left(cut);
}

QString suite_file_name(const QString& path)
{
    qsizetype i = path.size();
    while (i > 0 && !is_separator(path[i - 1]) && path[i - 1] != u':')
        --i;
    return path.mid(i);
}

namespace {

using host_path_of = std::optional<QString> (*)(const QString&);

// Same text first; else the same place on the host, each side found as `host_of` finds it.
bool same_place(const QString& a, const QString& b, host_path_of host_of)
{
    // The same text is the same place: the common case (a file opened from the path a folder
    // makes), asked for each record looked up, where making both paths absolute costs more.
    // Equal texts first: comparing without regard to case folds every character.
    if (a == b || a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    if (absolute_suite_path(a).compare(absolute_suite_path(b), Qt::CaseInsensitive) == 0)
        return true;
    const auto host_a = host_of(a);
    const auto host_b = host_of(b);
    return host_a && host_b && *host_a == *host_b;
}

// Within by text first; else on the host, the folder resolved and the path as `host_of` finds it.
bool place_within(const QString& path, const QString& folder, host_path_of host_of)
{
    const QString p = absolute_suite_path(path);
    QString f = absolute_suite_path(folder);
    if (!f.endsWith(u'\\'))
        f += u'\\';
    if (p.compare(f.left(f.size() - 1), Qt::CaseInsensitive) == 0 || p.startsWith(f, Qt::CaseInsensitive))
        return true;
    const auto host_p = host_of(path);
    const auto host_f = resolved_host_path(folder);
    return host_p && host_f && host_within(*host_p, *host_f);
}

} // namespace

bool same_suite_path(const QString& a, const QString& b)
{
    return same_place(a, b, resolved_host_path);
}

bool suite_path_within(const QString& path, const QString& folder)
{
    return place_within(path, folder, resolved_host_path);
}

bool same_suite_name(const QString& a, const QString& b)
{
    return same_place(a, b, named_host_path);
}

bool suite_path_named_within(const QString& path, const QString& folder)
{
    return place_within(path, folder, named_host_path);
}

QStringList drive_roots()
{
    load_table_if_changed();
    QStringList table = state().table.keys();
    table.sort();
    QStringList roots{QStringLiteral("C:\\")};
    for (const QString& drive : table)
        roots.append(drive + u'\\');
    if (const QString root = host_root_drive_name(); !root.isEmpty())
        roots.append(root + u'\\');
    return roots;
}

bool is_drive_root(const QString& path)
{
    const QString abs = absolute_suite_path(path);
    if (names_drive_root(abs))
        return true;
    const auto host = resolved_host_path(abs);
    if (!host)
        return false;
    for (const QString& root : drive_roots()) {
        if (resolved_host_path(root) == host)
            return true;
    }
    return false;
}

QString replace_suite_folder_name(const QString& path, const QString& name, const QString& replacement)
{
    // The drive stays as it is: a server may be named like a folder.
    QString result = drive_part(path);
    qsizetype start = result.size();
    for (qsizetype i = start; i <= path.size(); ++i) {
        if (i < path.size() && !is_separator(path[i]))
            continue;
        const QStringView part = QStringView(path).mid(start, i - start);
        result += part.compare(name, Qt::CaseInsensitive) == 0 ? QStringView(replacement) : part;
        if (i < path.size())
            result += path[i];
        start = i + 1;
    }
    return result;
}

void reload_drive_table()
{
    state().table_loaded = false;
}

} // namespace tavro
