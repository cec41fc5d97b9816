#include "backup/zip/zip_wrapper.h"

#include "platform/suite_path.h"

#include <QDir>
#include <QRegularExpression>

#include <zip.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t already_listed_error = 0x800407D1;
constexpr int max_names = 100;
const QString placeholder = QStringLiteral("querty");

thread_local QString module_message;

// "*.*" matches every name, as on Windows; a trailing ".*" also matches a name without a dot.
QRegularExpression pattern_expression(const QString& pattern)
{
    QString pattern_text = pattern.trimmed();
    bool optional_extension = false;
    if (pattern_text.endsWith(QStringLiteral(".*"))) {
        pattern_text.chop(2);
        optional_extension = true;
    }
    QString expression;
    for (QChar c : pattern_text) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    if (optional_extension)
        expression += QStringLiteral("(\\..*)?");
    return QRegularExpression(QStringLiteral("^") + expression + u'$',
                              QRegularExpression::CaseInsensitiveOption);
}

QString from_path(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

fs::path to_path(const QString& s)
{
    return fs::path(s.toStdString());
}

struct entry {
    QString name; // relative, "/"-separated; a folder ends in "/"
    fs::path file;
};

// The files matching the patterns below the base folder, and with recursion the folders
// on the way. Links are passed over, so nothing outside the base folder is read.
std::vector<entry> collect_entries(const zip_task& task)
{
    std::vector<QRegularExpression> patterns;
    for (const QString& pattern_text : task.patterns)
        patterns.push_back(pattern_expression(pattern_text));
    std::vector<entry> entries;
    const fs::path base = to_path(task.base_folder);
    std::error_code ec;
    auto consider = [&](const fs::directory_entry& e) {
        std::error_code entry_error;
        const fs::file_status status = e.symlink_status(entry_error);
        if (fs::is_symlink(status))
            return;
        const QString relative = from_path(fs::relative(e.path(), base, entry_error)).replace(u'\\', u'/');
        if (fs::is_directory(status)) {
            if (task.recurse)
                entries.push_back({relative + u'/', e.path()});
            return;
        }
        if (!fs::is_regular_file(status))
            return;
        const QString name = from_path(e.path().filename());
        for (const QRegularExpression& p : patterns) {
            if (p.match(name).hasMatch()) {
                entries.push_back({relative, e.path()});
                return;
            }
        }
    };
    if (task.recurse) {
        for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.name < b.name; });
    return entries;
}

// An archive without entries, which the library will not write: the end record alone.
bool write_empty_archive(const QString& archive)
{
    const fs::path target = to_path(archive);
    const fs::path work = to_path(archive + QStringLiteral(".part"));
    {
        std::ofstream out(work, std::ios::binary | std::ios::trunc);
        const char end_record[22] = {'P', 'K', 5, 6};
        if (!out.write(end_record, sizeof end_record) || !out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(work, target, ec);
    if (ec)
        fs::remove(work, ec);
    return !ec;
}

// A name that could leave the extraction folder: absolute, with a drive, or with "..".
bool unsafe_name(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return true;
    if (name.size() >= 2 && name[1] == u':')
        return true;
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == u"..")
            return true;
    return false;
}

bool is_link_entry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool inside(const fs::path& folder, const fs::path& path)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(folder, ec);
    const fs::path b = fs::weakly_canonical(path, ec);
    const auto [end, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return end == a.end();
}

} // namespace

std::int32_t run_zip_task(const zip_task& task, QString& message)
{
    std::error_code ec;
    if (!fs::is_directory(to_path(task.base_folder), ec)) {
        message += QStringLiteral("zip error: folder not found: ") + task.base_folder + u'\n';
        return zip_nothing_to_do;
    }
    const std::vector<entry> entries = collect_entries(task);
    if (entries.empty()) {
        if (task.update && fs::exists(to_path(task.archive), ec))
            return zip_ok;
        message += QStringLiteral("zip warning: no files in ") + task.base_folder + u'\n';
        return write_empty_archive(task.archive) ? zip_ok : zip_write_failed;
    }
    int error = 0;
    const int flags = ZIP_CREATE | (task.update ? 0 : ZIP_TRUNCATE);
    zip_t* archive = zip_open(task.archive.toUtf8().constData(), flags, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        message += QStringLiteral("zip error: ") + QString::fromUtf8(zip_error_strerror(&e)) + u'\n';
        zip_error_fini(&e);
        return zip_write_failed;
    }
    for (const entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (e.name.endsWith(u'/')) {
            zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t* source = zip_source_file(archive, e.file.c_str(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                   : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            message += QStringLiteral("zip error: ") + QString::fromUtf8(zip_strerror(archive)) + u'\n';
            zip_discard(archive);
            return zip_read_failed;
        }
        // The library's own default is the slowest level; 6 is zip's usual balance.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        message += QStringLiteral("  adding: ") + e.name + u'\n';
    }
    // The library writes a work file and renames it over the archive only when all is written.
    if (zip_close(archive) != 0) {
        message += QStringLiteral("zip error: ") + QString::fromUtf8(zip_strerror(archive)) + u'\n';
        zip_discard(archive);
        return zip_write_failed;
    }
    return zip_ok;
}

std::int32_t run_unzip_task(const unzip_task& task, QString& message)
{
    int error = 0;
    zip_t* archive = zip_open(task.archive.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        message += QStringLiteral("unzip: cannot read ") + task.archive + QStringLiteral(": ") +
                   QString::fromUtf8(zip_error_strerror(&e)) + QStringLiteral("\r\n");
        zip_error_fini(&e);
        return error == ZIP_ER_NOENT ? unzip_no_archive : unzip_bad_archive;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (unsafe_name(name) || is_link_entry(archive, zip_uint64_t(i))) {
            message +=
                QStringLiteral("unzip: refused entry ") + name + QStringLiteral(" (outside the folder)\r\n");
            zip_discard(archive);
            return unzip_refused_entry;
        }
        names.push_back(QString(name).replace(u'\\', u'/'));
    }

    const fs::path folder = to_path(task.extract_folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<char> buffer(1 << 16);
    std::int32_t result = zip_ok;
    for (zip_int64_t i = 0; i < count && result == zip_ok; ++i) {
        QString name = names[std::size_t(i)];
        if (!task.honor_directories)
            name = name.section(u'/', -1);
        if (name.isEmpty())
            continue;
        const fs::path target = folder / to_path(name);
        if (name.endsWith(u'/')) {
            fs::create_directories(target, ec);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (!inside(folder, target.parent_path())) {
            message +=
                QStringLiteral("unzip: refused entry ") + name + QStringLiteral(" (outside the folder)\r\n");
            result = unzip_refused_entry;
            break;
        }
        if (!task.overwrite && fs::exists(target, ec))
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            message += QStringLiteral("unzip: ") + name + QStringLiteral(": ") +
                       QString::fromUtf8(zip_strerror(archive)) + QStringLiteral("\r\n");
            result = unzip_bad_archive;
            break;
        }
        fs::remove(target, ec); // a read-only file is replaced, not written through
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
            if (!out.write(buffer.data(), read)) {
                result = unzip_write_failed;
                break;
            }
        }
        if (read < 0)
            result = unzip_bad_archive;
        if (result == zip_ok && !out.flush())
            result = unzip_write_failed;
        out.close();
        if (result != zip_ok) {
            message += QStringLiteral("unzip: ") + name + QStringLiteral(": ") +
                       (result == unzip_bad_archive ? QString::fromUtf8(zip_file_strerror(file))
                                                    : QStringLiteral("write error (disk full?)")) +
                       QStringLiteral("\r\n");
        } else {
            message += QStringLiteral("  inflating: ") + name + QStringLiteral("\r\n");
            if (stat.valid & ZIP_STAT_MTIME) {
                const struct utimbuf times = {stat.mtime, stat.mtime};
                utime(target.c_str(), &times);
            }
        }
        zip_fclose(file);
    }
    zip_discard(archive);
    return result;
}

CGZipFiles::CGZipFiles() : m_files{placeholder}
{
}

int CGZipFiles::ZipFileCount() const
{
    return int(m_files.size()) - 1;
}

void CGZipFiles::AddFile(const QString& pattern)
{
    if (m_files.contains(pattern, Qt::CaseInsensitive))
        throw zip_wrapper_error{already_listed_error, QStringLiteral("CGZip::AddFile"),
                                QStringLiteral("File is already in Zip List")};
    m_files.append(pattern);
}

void CGZipFiles::RemoveFile(const QString& pattern)
{
    for (qsizetype i = 1; i < m_files.size(); ++i) {
        if (m_files[i].compare(pattern, Qt::CaseInsensitive) == 0) {
            m_files.removeAt(i);
            return;
        }
    }
}

bool CGZipFiles::make_task(zip_task& task) const
{
    if (m_files.size() > max_names)
        throw zip_wrapper_error{9, QStringLiteral("CGZipFiles::MakeZipFile"),
                                QStringLiteral("Subscript out of range")};
    QString root = rootDirectory.trimmed().toUpper();
    // A bare drive stands for its current folder, as the library starts from there.
    if (root.size() == 2 && root[1] == u':')
        root = drive_part(current_folder()).compare(root, Qt::CaseInsensitive) == 0 ? current_folder()
                                                                                    : root + u'\\';
    const auto base = host_path(root);
    const auto archive = host_path(ZipFileName);
    if (!base || !archive)
        return false;
    task.archive = *archive;
    task.base_folder = *base;
    task.patterns = m_files.mid(1); // the placeholder matches nothing
    task.recurse = recurseFolders;
    task.update = UpdatingZip;
    return true;
}

std::int32_t CGZipFiles::MakeZipFile()
{
    m_message.clear();
    zip_task task;
    const std::int32_t result = make_task(task) ? run_zip_task(task, m_message) : zip_write_failed;
    module_message = m_message;
    return result;
}

QString CGZipFiles::GetLastMessage() const
{
    return m_message;
}

std::int32_t CGUnzipFiles::Unzip(const QString& archive, const QString& folder)
{
    if (!archive.isEmpty())
        ZipFileName = archive;
    if (!folder.isEmpty())
        ExtractDir = folder;
    m_message.clear();
    const auto archive_host = host_path(ZipFileName);
    const auto folder_host = host_path(ExtractDir);
    std::int32_t result = unzip_no_archive;
    if (archive_host && folder_host)
        result = run_unzip_task({*archive_host, *folder_host, HonorDirectories, OverWriteFiles}, m_message);
    else
        m_message = QStringLiteral("unzip: drive not available\r\n");
    module_message = m_message;
    return result;
}

QString CGUnzipFiles::GetLastMessage() const
{
    return m_message;
}

QString last_zip_message()
{
    return module_message;
}

} // namespace tavro::backup
