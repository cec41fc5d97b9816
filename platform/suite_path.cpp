#include "platform/suite_path.h"
#include "platform/disk_locks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "platform/text_codec.h"

#include <filesystem>
#include <vector>

#include <sys/stat.h>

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

// Host folders are kept ready for joining: the host's root as "", so that "/" and a name follow
// it directly. These turn one form into the other; "" is the root, never the working folder.
QString joinable_host_folder(const QString& folder)
{
    return folder == u"/" ? QString() : folder;
}

QString named_host_folder(const QString& folder)
{
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

// The folder a clean host path is in: "/" for a name at the host's root.
QStringView host_parent(QStringView path)
{
    const qsizetype cut = path.lastIndexOf(u'/');
    return cut > 0 ? path.left(cut) : QStringView(u"/");
}

// A folder's entries as the file system lists them, with their kinds, and the first entry of
// each name with its letters folded.
struct folder_listing {
    std::vector<host_folder_entry> items;
    QHash<QString, QString> by_folded;
    QSet<QString> names;
};

// What a step under way knows of the folders (each thread its own; only a step keeps any): the
// folders found, by their suite path with the letters folded; the folders listed; what stands at
// each host path looked up, by the path as the lookup names it, and the host paths found there.
struct step_knowledge {
    int depth = 0;
    QHash<QString, QString> folders;
    QHash<QString, folder_listing> listings;
    QHash<QString, host_entry> entries;
    QSet<QString> existing;
    // Changes at every write, change of names, wait and step's end.
    std::uint64_t generation = 1;
};

thread_local step_knowledge t_step;

folder_listing list_folder(const QString& folder)
{
    folder_listing listing;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        listing.items.push_back({it.fileName(), info.isDir(), info.isFile()});
        listing.names.insert(it.fileName());
        if (const QString folded = it.fileName().toCaseFolded(); !listing.by_folded.contains(folded))
            listing.by_folded.insert(folded, it.fileName());
    }
    return listing;
}

// The listing of a host folder ("" is "/", the host's root, not the working folder): a step
// lists a folder once.
const folder_listing& listing_of(const QString& folder, folder_listing& unkept)
{
    const QString listed = named_host_folder(folder);
    if (t_step.depth == 0) {
        unkept = list_folder(listed);
        return unkept;
    }
    auto it = t_step.listings.constFind(listed);
    if (it == t_step.listings.cend())
        it = t_step.listings.insert(listed, list_folder(listed));
    return *it;
}

// The entry of the folder whose name is the name without regard to letter case: the first the
// file system lists; empty when there is none.
QString listed_entry(const QString& folder, const QString& name)
{
    folder_listing unkept;
    return listing_of(folder, unkept).by_folded.value(name.toCaseFolded());
}

// The step's listing of a host folder, when it has one.
const folder_listing* listed_in_step(const QString& folder)
{
    if (t_step.depth == 0)
        return nullptr;
    const auto it = t_step.listings.constFind(named_host_folder(folder));
    return it == t_step.listings.cend() ? nullptr : &*it;
}

QString find_entry(const QString& folder, const QString& name)
{
    // A folder the step has listed answers without another look: the years of a data folder
    // looked for one after another.
    if (const folder_listing* listed = listed_in_step(folder))
        return listed->names.contains(name) ? name : listed->by_folded.value(name.toCaseFolded());
    if (QFileInfo::exists(folder + u'/' + name))
        return name;
    return listed_entry(folder, name);
}

// The host folder of the path's folders, as host_path finds them: `last` is the host path the
// path's last name goes into, `found` whether every folder before it was found. A step finds
// each folder once.
struct host_folders {
    QString last;
    QString last_name;
    bool found = true;
    bool has_name = false;
};

std::optional<host_folders> find_host_folders(const QString& path)
{
    QString drive;
    QStringList parts;
    split_absolute(absolute_suite_path(path), drive, parts);
    const auto root = drive_host_folder(drive);
    if (!root)
        return std::nullopt;
    host_folders at;
    at.last = joinable_host_folder(*root);
    const bool stepping = t_step.depth > 0;
    QString key = drive.toCaseFolded();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        if (!at.found) {
            at.last += u'/' + part;
            continue;
        }
        if (stepping) {
            key += u'\\' + part.toCaseFolded();
            if (const auto known = t_step.folders.constFind(key); known != t_step.folders.cend()) {
                at.last = *known;
                continue;
            }
        }
        const QString entry = find_entry(at.last, part);
        at.found = !entry.isEmpty();
        at.last += u'/' + (at.found ? entry : part);
        if (stepping && at.found)
            t_step.folders.insert(key, at.last);
    }
    if (!parts.isEmpty()) {
        at.last_name = parts.back();
        at.has_name = true;
    }
    return at;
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
    return joinable_host_folder(*parent) + u'/' + host->mid(host->lastIndexOf(u'/') + 1);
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

namespace {

// What stands at the last name of a path whose folders were found: one look at the name as
// given, another at the name the folder lists where its letters differ; a step looks once.
host_entry entry_in(const host_folders& folders)
{
    const auto kind_at = [](const QString& host) {
        struct stat status {};
        if (::stat(QFile::encodeName(host).constData(), &status) != 0)
            return host_kind::missing;
        return S_ISREG(status.st_mode) ? host_kind::file : S_ISDIR(status.st_mode) ? host_kind::folder : host_kind::other;
    };
    host_entry found;
    if (!folders.has_name) {
        found.path = named_host_folder(folders.last);
        found.kind = kind_at(found.path);
        return found;
    }
    found.path = folders.last + u'/' + folders.last_name;
    if (!folders.found)
        return found;
    const QString named = found.path;
    if (t_step.depth > 0) {
        if (const auto known = t_step.entries.constFind(named); known != t_step.entries.cend())
            return *known;
    }
    // A name the step's listing of its folder does not hold is not there.
    const folder_listing* listed = listed_in_step(folders.last);
    if (listed && !listed->by_folded.contains(folders.last_name.toCaseFolded())) {
        t_step.entries.insert(named, found);
        return found;
    }
    found.kind = kind_at(found.path);
    if (found.kind == host_kind::missing) {
        if (const QString entry = listed_entry(folders.last, folders.last_name);
            !entry.isEmpty() && entry != folders.last_name) {
            found.path = folders.last + u'/' + entry;
            found.kind = kind_at(found.path);
        }
    }
    if (t_step.depth > 0) {
        t_step.entries.insert(named, found);
        if (found.kind != host_kind::missing)
            t_step.existing.insert(found.path);
    }
    return found;
}

} // namespace

std::optional<QString> host_path(const QString& path)
{
    const auto folders = find_host_folders(path);
    if (!folders)
        return std::nullopt;
    if (!folders->has_name)
        return named_host_folder(folders->last);
    return entry_in(*folders).path;
}

std::optional<host_entry> host_entry_of(const QString& path)
{
    const auto folders = find_host_folders(path);
    if (!folders)
        return std::nullopt;
    return entry_in(*folders);
}

disk_step::disk_step()
{
    ++t_step.depth;
}

disk_step::~disk_step()
{
    if (--t_step.depth == 0)
        disk_names_changed();
}

bool disk_step_under_way()
{
    return t_step.depth > 0;
}

outside_disk_step::outside_disk_step() : m_depth(t_step.depth)
{
    t_step.depth = 0;
    disk_names_changed();
}

outside_disk_step::~outside_disk_step()
{
    disk_names_changed();
    t_step.depth = m_depth;
}

std::uint64_t disk_step_generation()
{
    return t_step.depth > 0 ? t_step.generation : 0;
}

void disk_names_changed()
{
    disk_lock_taken();
    if (!t_step.folders.isEmpty())
        t_step.folders.clear();
}

void disk_name_changed(const QString& host_name)
{
    ++t_step.generation;
    if (t_step.folders.isEmpty() && t_step.listings.isEmpty() && t_step.entries.isEmpty())
        return;
    const QString name = QDir::cleanPath(host_name);
    const QString parent = host_parent(name).toString();
    // The name itself and everything below it, and what its folder's listing and lookups said.
    const auto at_or_below = [&name](const QString& path) {
        return path == name || (path.startsWith(name) && path.size() > name.size() && path[name.size()] == u'/');
    };
    const auto in_parent = [&parent](const QString& path) { return host_parent(path) == parent; };
    t_step.listings.remove(parent);
    t_step.listings.removeIf([&](const auto& it) { return at_or_below(it.key()); });
    t_step.entries.removeIf([&](const auto& it) { return in_parent(it.key()) || at_or_below(it.key()); });
    t_step.existing.removeIf([&](const QString& path) { return in_parent(path) || at_or_below(path); });
    t_step.folders.removeIf([&](const auto& it) { return at_or_below(it.value()); });
}

void disk_name_opened(const QString& host_name)
{
    // A name the step has just found there is no new name.
    if (t_step.depth > 0 && t_step.existing.contains(QDir::cleanPath(host_name)))
        return;
    disk_name_changed(host_name);
}

std::vector<host_folder_entry> host_folder_entries(const QString& host_folder)
{
    folder_listing unkept;
    return listing_of(host_folder, unkept).items;
}

void disk_bytes_changed()
{
    ++t_step.generation;
}

void disk_lock_taken()
{
    ++t_step.generation;
    if (!t_step.listings.isEmpty())
        t_step.listings.clear();
    if (!t_step.entries.isEmpty())
        t_step.entries.clear();
    if (!t_step.existing.isEmpty())
        t_step.existing.clear();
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
