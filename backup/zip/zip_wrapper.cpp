#include "backup/zip/zip_wrapper.h"
#include "platform/file_io.h"

#include "platform/file_leftovers.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <utime.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t already_listed_error = 0x800407D1;
constexpr int max_names = 100;
const QString placeholder = QStringLiteral("querty");
// zip's usual balance of size and speed; the library's own default is its slowest level.
constexpr int deflate_level = 6;
// A folder with at least this much to compress is compressed in parts at once.
constexpr std::uintmax_t parallel_bytes = std::uintmax_t(8) << 20;

thread_local QString module_message;

// libzip 1.7 sets up the checks of zip_open on its first call without a lock: two threads that
// open archives at once for the first time in a process can find a new archive "read-only"
// (one in a hundred or so runs of six parallel opens). Every open goes through here, one at a
// time; opening reads no more than the archive's directory, so nothing waits long.
zip_t* open_zip(const char* path, int flags, int* error)
{
    static std::mutex opening;
    const std::lock_guard lock(opening);
    return zip_open(path, flags, error);
}

// What marks a folder as the work folder of an archive in the making: a stamp file of these bytes
// in it, which its writer holds locked for as long as its process lives.
constexpr char work_stamp_name[] = "~TAVRO-BACKUP.work";
constexpr char work_stamp_text[] = "TAVRO-BACKUP: an archive in the making\r\n";
constexpr char work_suffix[] = ".tavro-work";

bool lock_stamp(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &whole);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// A folder of a work folder's name whose stamp this program wrote and no live writer holds.
bool abandoned_work(const fs::path& folder)
{
    std::error_code ec;
    const std::string name = folder.filename().native();
    const std::size_t at = name.rfind(work_suffix);
    if (name.empty() || (name[0] != '~' && name.rfind("tavro-zip-parts", 0) != 0) || at == std::string::npos ||
        name.find_first_not_of("0123456789", at + std::strlen(work_suffix)) != std::string::npos ||
        !fs::is_directory(fs::symlink_status(folder, ec)))
        return false;
    const fs::path stamp = folder / work_stamp_name;
    if (!fs::is_regular_file(fs::symlink_status(stamp, ec)))
        return false;
    const int fd = ::open(stamp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char text[sizeof work_stamp_text] = {};
    const bool ours = ::read(fd, text, sizeof text) == ssize_t(sizeof work_stamp_text - 1) &&
                      std::memcmp(text, work_stamp_text, sizeof work_stamp_text - 1) == 0;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool free = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    ::close(fd);
    return ours && free;
}

} // namespace

archive_work_folder::archive_work_folder(const fs::path& parent, const std::string& stem)
{
    std::error_code ec;
    if (parent.empty())
        return;
    for (int n = 1; n <= 100; ++n) {
        const fs::path folder = parent / (stem + work_suffix + (n == 1 ? std::string() : std::to_string(n)));
        if (!fs::create_directory(folder, ec)) {
            if (ec) {
                m_error = ec.value();
                return;
            }
            continue; // a live writer's, or one to be removed: another number
        }
        const fs::path stamp = folder / work_stamp_name;
        m_stamp = ::open(stamp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool stamped = m_stamp >= 0 && lock_stamp(m_stamp) &&
                             ::write(m_stamp, work_stamp_text, sizeof work_stamp_text - 1) ==
                                 ssize_t(sizeof work_stamp_text - 1);
        if (!stamped) {
            m_error = errno;
            if (m_stamp >= 0)
                ::close(m_stamp);
            m_stamp = -1;
            fs::remove_all(folder, ec);
            return;
        }
        m_path = folder;
        return;
    }
    m_error = EEXIST;
}

archive_work_folder::~archive_work_folder()
{
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
    if (m_stamp >= 0)
        ::close(m_stamp);
}

void remove_abandoned_work(const fs::path& folder)
{
    std::error_code ec;
    std::vector<fs::path> abandoned;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (abandoned_work(it->path()))
            abandoned.push_back(it->path());
    }
    for (const fs::path& path : abandoned)
        fs::remove_all(path, ec);
}

bool is_archive_work_folder(const QString& name)
{
    return name.startsWith(u'~') && name.contains(QLatin1String(work_suffix));
}

bool opens_as_archive(const QString& host_file)
{
    int error = 0;
    zip_t* archive = open_zip(host_file.toUtf8().constData(), ZIP_RDONLY, &error);
    if (archive)
        zip_discard(archive);
    return archive != nullptr;
}

namespace {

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

fs::path to_path(const QString& s)
{
    return fs::path(s.toStdString());
}

QString system_words(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

struct entry {
    std::string name; // relative, "/"-separated, in the name's own bytes; a folder ends in "/"
    fs::path file;
    std::uintmax_t size = 0;
    mode_t mode = 0;
    time_t modified = 0;
    bool folder() const { return !name.empty() && name.back() == '/'; }
};

// Pictures, archives, PDF and Office documents are compressed already: deflating them again
// costs time and saves nothing, so they are stored, as zip -n does.
bool already_compressed(const std::string& name)
{
    static const char* const suffixes[] = {".jpg", ".jpeg", ".png", ".gif", ".zip", ".pdf", ".docx", ".xlsx"};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string suffix = name.substr(dot);
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::find_if(std::begin(suffixes), std::end(suffixes),
                        [&](const char* s) { return suffix == s; }) != std::end(suffixes);
}

// A name the archive cannot hold as it stands: Windows and its unzip read a backslash as a
// folder separator, and the archive keeps a name in 16 bits of length.
bool name_refused(const std::string& name)
{
    return name.find('\\') != std::string::npos || name.size() > 0xFFFF;
}

// The system's error number behind a library error, 0 when it has none.
int system_error_of(zip_error_t* error)
{
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

void fail(zip_report& report, const std::string& entry_name, const QString& detail, int error = 0)
{
    report.failed_entry = shown_name(entry_name);
    report.error = error;
    report.lines += QStringLiteral("zip error: ") +
                    (entry_name.empty() ? QString() : report.failed_entry + QStringLiteral(": ")) + detail +
                    u'\n';
}

// A failure the library gave: its own words, and in the log its numbers, so that the log tells
// which of its errors it was and what the system said.
void library_failure(zip_report& report, const std::string& entry_name, zip_error_t* error)
{
    const QString words = QString::fromUtf8(zip_error_strerror(error));
    fail(report, entry_name, words, system_error_of(error));
    report.library_reason = words;
    report.lines += QStringLiteral("  (library error %1, system error %2)\n")
                        .arg(zip_error_code_zip(error))
                        .arg(zip_error_code_system(error));
}

// The files matching the patterns below the base folder, and with recursion the folders on
// the way, by their names' own bytes. Links are passed over, so nothing outside the base folder
// is read. A folder that cannot be listed is a failure: its files would be missing unseen.
std::int32_t collect_entries(const zip_task& task, std::vector<entry>& entries, zip_report& report)
{
    std::vector<QRegularExpression> patterns;
    for (const QString& pattern_text : task.patterns)
        patterns.push_back(pattern_expression(pattern_text));
    const fs::path base = to_path(task.base_folder);
    std::string last_folder;
    auto consider = [&](const fs::directory_entry& e) {
        struct stat st;
        if (::lstat(e.path().c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            return;
        const std::string relative = e.path().lexically_relative(base).generic_string();
        if (S_ISDIR(st.st_mode)) {
            last_folder = relative + '/';
            if (task.recurse)
                entries.push_back({relative + '/', e.path(), 0, st.st_mode, st.st_mtime});
            return;
        }
        if (!S_ISREG(st.st_mode))
            return;
        const QString name = shown_name(e.path().filename().native());
        if (relative.find('/') == std::string::npos && task.left_out.contains(name, Qt::CaseInsensitive))
            return;
        // A change's journal belongs to the live data root: restored with part of the files, it
        // would put its old bytes into files that have moved on. A work file, lock file or kept
        // copy is a live save's or change's, and restored it would be taken for one.
        if (write_layer_name_of(name) == write_layer_name::live)
            return;
        for (const QRegularExpression& p : patterns) {
            if (p.match(name).hasMatch()) {
                entries.push_back({relative, e.path(), std::uintmax_t(st.st_size), st.st_mode, st.st_mtime});
                return;
            }
        }
    };
    std::error_code ec;
    if (task.recurse) {
        fs::recursive_directory_iterator it(base, ec);
        for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        fs::directory_iterator it(base, ec);
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec))
            consider(*it);
    }
    if (ec) {
        fail(report, last_folder, QStringLiteral("folder cannot be read: ") + system_words(ec.value()),
             ec.value());
        return zip_read_failed;
    }
    std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.name < b.name; });
    for (const entry& e : entries) {
        if (name_refused(e.name)) {
            fail(report, e.name, QStringLiteral("name cannot be archived"));
            return zip_name_refused;
        }
    }
    return zip_ok;
}

// An archive without entries, which the library will not write: the end record alone.
bool write_empty_archive(const QString& archive)
{
    const fs::path target = to_path(archive);
    const fs::path work = to_path(archive + QStringLiteral(".part"));
    FILE* out = std::fopen(work.c_str(), "wb");
    const char end_record[22] = {'P', 'K', 5, 6};
    const bool written = out && std::fwrite(end_record, 1, sizeof end_record, out) == sizeof end_record;
    const bool closed = out && std::fclose(out) == 0;
    std::error_code ec;
    if (written && closed)
        fs::rename(work, target, ec);
    if (!written || !closed || ec)
        fs::remove(work, ec);
    return written && closed && !ec;
}

zip_t* open_new_archive(const fs::path& path, zip_report& report)
{
    int error = 0;
    zip_t* archive = open_zip(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        library_failure(report, std::string(), &e);
        zip_error_fini(&e);
    }
    return archive;
}

// Gives an added entry its compression, permission bits and time.
void describe_entry(zip_t* archive, zip_uint64_t index, const entry& e, zip_int32_t method)
{
    zip_set_file_compression(archive, index, method, method == ZIP_CM_STORE ? 0 : deflate_level);
    // The Unix bits above, and below them the DOS folder and read-only flags that Windows reads.
    const zip_uint32_t dos = (S_ISDIR(e.mode) ? 0x10 : 0) | ((e.mode & S_IWUSR) ? 0 : 0x01);
    zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (zip_uint32_t(e.mode) << 16) | dos);
    zip_file_set_mtime(archive, index, e.modified, 0);
}

// Adds one entry to an open archive: a folder, or a file that the library reads when it writes
// the archive. The file is opened here already, so that one that cannot be read is named.
std::int32_t add_entry(zip_t* archive, const entry& e, zip_report& report)
{
    zip_int64_t index = -1;
    if (e.folder()) {
        index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_GUESS);
    } else {
        FILE* probe = std::fopen(e.file.c_str(), "rb");
        if (!probe) {
            const int error = errno;
            fail(report, e.name, QStringLiteral("cannot be read: ") + system_words(error), error);
            return zip_read_failed;
        }
        std::fclose(probe);
        zip_source_t* source = zip_source_file(archive, e.file.c_str(), 0, -1);
        index = source ? zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0 && source)
            zip_source_free(source);
    }
    if (index < 0) {
        // Two names the library takes for one, or a name it will not hold.
        const bool refused = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_EXISTS ||
                             zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_INVAL;
        library_failure(report, e.name, zip_get_error(archive));
        return refused ? zip_name_refused : zip_read_failed;
    }
    describe_entry(archive, zip_uint64_t(index), e,
                   e.folder() || already_compressed(e.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
    return zip_ok;
}

// Writes the archive (the library writes a work file and renames it over the archive only when
// all is written); the old archive stays when anything fails.
std::int32_t close_archive(zip_t* archive, zip_report& report)
{
    if (zip_close(archive) == 0)
        return zip_ok;
    const int code = zip_error_code_zip(zip_get_error(archive));
    library_failure(report, std::string(), zip_get_error(archive));
    zip_discard(archive);
    return code == ZIP_ER_READ || code == ZIP_ER_OPEN ? zip_read_failed : zip_write_failed;
}

void list_added(const std::vector<entry>& entries, zip_report& report)
{
    for (const entry& e : entries)
        report.lines += QStringLiteral("  adding: ") + shown_name(e.name) + u'\n';
}

std::int32_t write_archive(const zip_task& task, const std::vector<entry>& entries, zip_report& report)
{
    zip_t* archive = open_new_archive(to_path(task.archive), report);
    if (!archive)
        return zip_write_failed;
    for (const entry& e : entries) {
        if (const std::int32_t result = add_entry(archive, e, report); result != zip_ok) {
            zip_discard(archive);
            return result;
        }
    }
    list_added(entries, report);
    return close_archive(archive, report);
}

// A work folder of part archives in the system's temporary folder, removed when it goes.
class part_folder {
public:
    part_folder() : m_work(fs::temp_directory_path(m_ec), "tavro-zip-parts") {}
    bool made() const { return !m_ec && m_work.made(); }
    fs::path part(std::size_t n) const { return m_work.path() / ("part" + std::to_string(n) + ".zip"); }

private:
    std::error_code m_ec;
    archive_work_folder m_work;
};

// A large folder: its files are compressed at once, in parts, each into an archive of its own
// in a work folder; their compressed data are then copied, not compressed again, into the
// archive in the entries' order. Nothing when a part could not be made: the archive is then
// built in one pass, which names what failed.
std::optional<std::int32_t> write_archive_in_parts(const zip_task& task, const std::vector<entry>& entries,
                                                   std::size_t parts, zip_report& report)
{
    part_folder work;
    if (!work.made())
        return std::nullopt;
    // The files, largest first, each into the part with the least to compress so far.
    std::vector<std::size_t> files;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].folder())
            files.push_back(i);
    }
    std::stable_sort(files.begin(), files.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].size > entries[b].size; });
    std::vector<std::vector<std::size_t>> part_files(parts);
    std::vector<std::uintmax_t> load(parts, 0);
    for (std::size_t i : files) {
        const std::size_t lightest = std::size_t(std::min_element(load.begin(), load.end()) - load.begin());
        part_files[lightest].push_back(i);
        load[lightest] += already_compressed(entries[i].name) ? entries[i].size / 16 : entries[i].size;
    }

    std::vector<zip_uint64_t> index_in_part(entries.size(), 0);
    std::vector<std::size_t> part_of(entries.size(), 0);
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (std::size_t p = 0; p < parts; ++p) {
        workers.emplace_back([&, p] {
            zip_report part_report;
            zip_t* archive = open_new_archive(work.part(p), part_report);
            if (!archive) {
                failed = true;
                return;
            }
            zip_uint64_t next = 0;
            for (std::size_t i : part_files[p]) {
                if (failed || add_entry(archive, entries[i], part_report) != zip_ok) {
                    failed = true;
                    zip_discard(archive);
                    return;
                }
                part_of[i] = p;
                index_in_part[i] = next++;
            }
            if (close_archive(archive, part_report) != zip_ok)
                failed = true;
        });
    }
    for (std::thread& t : workers)
        t.join();
    if (failed)
        return std::nullopt;

    std::vector<zip_t*> readers;
    auto discard_readers = [&] {
        for (zip_t* r : readers)
            zip_discard(r);
    };
    for (std::size_t p = 0; p < parts; ++p) {
        int error = 0;
        zip_t* reader = open_zip(work.part(p).c_str(), ZIP_RDONLY, &error);
        if (!reader) {
            discard_readers();
            return std::nullopt;
        }
        readers.push_back(reader);
    }
    zip_t* archive = open_new_archive(to_path(task.archive), report);
    if (!archive) {
        discard_readers();
        return zip_write_failed;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const entry& e = entries[i];
        if (e.folder()) {
            if (const std::int32_t result = add_entry(archive, e, report); result != zip_ok) {
                zip_discard(archive);
                discard_readers();
                return result;
            }
            continue;
        }
        zip_t* reader = readers[part_of[i]];
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(reader, index_in_part[i], 0, &stat);
        // The whole entry with start 0 and length -1: its compressed data, copied as it is.
        zip_source_t* source = zip_source_zip(archive, reader, index_in_part[i], 0, 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            library_failure(report, e.name, zip_get_error(archive));
            zip_discard(archive);
            discard_readers();
            return zip_name_refused;
        }
        describe_entry(archive, zip_uint64_t(index), e, zip_int32_t(stat.comp_method));
    }
    list_added(entries, report);
    const std::int32_t result = close_archive(archive, report);
    discard_readers();
    return result;
}

// A name that could leave the extraction folder: absolute, with a drive, or with "..".
bool unsafe_name(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return true;
    if (name.size() >= 2 && name[1] == ':')
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0 && stop - start == 2)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool is_link_entry(zip_uint8_t system, zip_uint32_t attributes)
{
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The name an entry is extracted under. Entries made on Unix (this program's, Info-ZIP's) keep
// their bytes, whatever they are; so do names marked UTF-8. A name that a Windows zip stored in
// its DOS code page is read through that code page, as the library does.
std::string entry_name(zip_t* archive, zip_uint64_t index, zip_uint8_t system)
{
    const char* name =
        zip_get_name(archive, index, system == ZIP_OPSYS_UNIX ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_GUESS);
    std::string result = name ? name : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool inside(const fs::path& folder, const fs::path& path)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(folder, ec);
    const fs::path b = fs::weakly_canonical(path, ec);
    const auto [end, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return end == a.end();
}

void unzip_fail(zip_report& report, const std::string& name, const QString& detail, int error = 0)
{
    report.failed_entry = shown_name(name);
    report.error = error;
    report.lines += QStringLiteral("unzip: ") +
                    (name.empty() ? QString() : report.failed_entry + QStringLiteral(": ")) + detail +
                    QStringLiteral("\r\n");
}

// A file of the extraction that could not be written, with the system's reason.
std::int32_t write_failed(zip_report& report, const std::string& name)
{
    const int error = errno;
    unzip_fail(report, name, QStringLiteral("cannot be written: ") + system_words(error), error);
    return unzip_write_failed;
}

// The extraction folder, or a folder an entry needs, could not be made.
std::int32_t folder_failed(zip_report& report, const std::string& name, const std::error_code& ec)
{
    unzip_fail(report, name, QStringLiteral("folder cannot be made: ") + system_words(ec.value()),
               ec.value());
    return unzip_write_failed;
}

// Writes one entry's data into a new file; the result code of the first failure.
std::int32_t extract_file(zip_t* archive, zip_uint64_t index, const std::string& name, const fs::path& target,
                          zip_report& report)
{
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        unzip_fail(report, name, QString::fromUtf8(zip_strerror(archive)));
        return unzip_bad_archive;
    }
    std::error_code ec;
    fs::remove(target, ec); // a read-only file is replaced, not written through
    FILE* out = std::fopen(target.c_str(), "wb");
    std::int32_t result = zip_ok;
    if (!out)
        result = write_failed(report, name);
    std::vector<char> buffer(1 << 16);
    zip_int64_t read = 0;
    while (result == zip_ok && (read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        if (std::fwrite(buffer.data(), 1, std::size_t(read), out) != std::size_t(read))
            result = write_failed(report, name);
    }
    if (result == zip_ok && read < 0) {
        unzip_fail(report, name, QString::fromUtf8(zip_file_strerror(file)));
        result = unzip_bad_archive;
    }
    if (out && std::fclose(out) != 0 && result == zip_ok)
        result = write_failed(report, name);
    zip_fclose(file);
    return result;
}

} // namespace

QString shown_name(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    const QString text = utf8(view);
    return utf8.hasError() ? decode_1252(view) : text;
}

namespace {

// The archive of the task written, `written` false when an archive to update was left as it was.
std::int32_t build_archive(const zip_task& task, std::vector<entry>& entries, bool& written,
                           zip_report& report)
{
    written = true;
    std::error_code ec;
    if (!fs::is_directory(to_path(task.base_folder), ec)) {
        fail(report, std::string(), QStringLiteral("folder not found"));
        return zip_nothing_to_do;
    }
    if (const std::int32_t result = collect_entries(task, entries, report); result != zip_ok)
        return result;
    if (entries.empty()) {
        if (task.update && fs::exists(to_path(task.archive), ec)) {
            written = false;
            return zip_ok;
        }
        report.lines += QStringLiteral("zip warning: no files\n");
        return write_empty_archive(task.archive) ? zip_ok : zip_write_failed;
    }
    std::uintmax_t to_compress = 0;
    std::size_t files = 0;
    for (const entry& e : entries) {
        if (!e.folder()) {
            ++files;
            if (!already_compressed(e.name))
                to_compress += e.size;
        }
    }
    const std::size_t parts = std::min<std::size_t>(std::size_t(std::max(task.threads, 1)), files);
    if (parts > 1 && to_compress >= parallel_bytes && !task.update) {
        zip_report part_report;
        if (const auto result = write_archive_in_parts(task, entries, parts, part_report)) {
            report.lines += part_report.lines;
            report.failed_entry = part_report.failed_entry;
            report.error = part_report.error;
            return *result;
        }
    }
    return write_archive(task, entries, report);
}

std::int32_t read_back_failed(zip_report& report, const std::string& name, const QString& detail)
{
    fail(report, name, QStringLiteral("does not read back: ") + detail);
    return zip_read_back_failed;
}

} // namespace

std::int32_t read_back_archive(const QString& archive_path, const std::vector<std::string>& names,
                               zip_report& report)
{
    int error = 0;
    zip_t* archive = open_zip(archive_path.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString detail = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return read_back_failed(report, std::string(), detail);
    }
    std::int32_t result = zip_ok;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count != zip_int64_t(names.size()))
        result =
            read_back_failed(report, std::string(),
                             QStringLiteral("%1 entries where %2 were written").arg(count).arg(names.size()));
    std::vector<char> buffer(1 << 16);
    for (zip_uint64_t i = 0; result == zip_ok && i < zip_uint64_t(count); ++i) {
        const char* stored = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
        if (!stored || names[i] != stored) {
            result = read_back_failed(report, names[i], QStringLiteral("stored under another name"));
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        if (!file) {
            result = read_back_failed(report, names[i], QString::fromUtf8(zip_strerror(archive)));
            break;
        }
        // The last read checks the data against its checksum.
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        }
        if (read < 0)
            result = read_back_failed(report, names[i], QString::fromUtf8(zip_file_strerror(file)));
        if (zip_fclose(file) != 0 && result == zip_ok)
            result = read_back_failed(report, names[i], QString::fromUtf8(zip_strerror(archive)));
    }
    zip_discard(archive);
    return result;
}

std::int32_t run_zip_task(const zip_task& task, zip_report& report)
{
    // The archive is made and read back in a work folder of its own beside it, and only then put
    // in the old one's place: a run that is killed leaves nothing but that folder, which the next
    // run that writes there removes.
    const fs::path archive = to_path(task.archive);
    remove_abandoned_work(archive.parent_path());
    std::error_code ec;
    if (const fs::path temp = fs::temp_directory_path(ec); !ec)
        remove_abandoned_work(temp);
    const archive_work_folder work(archive.parent_path(), '~' + archive.filename().native());
    if (!work.made()) {
        fail(report, std::string(), QStringLiteral("work folder cannot be made: ") + system_words(work.error()),
             work.error());
        return zip_write_failed;
    }
    zip_task in_work = task;
    in_work.archive = QString::fromStdString((work.path() / archive.filename()).native());
    if (task.update && fs::exists(archive, ec)) {
        fs::copy_file(archive, to_path(in_work.archive), ec);
        if (ec) {
            fail(report, std::string(), QStringLiteral("archive cannot be copied to update it: ") + system_words(ec.value()),
                 ec.value());
            return zip_write_failed;
        }
    }
    std::vector<entry> entries;
    bool written = false;
    std::int32_t result = build_archive(in_work, entries, written, report);
    if (result != zip_ok || !written)
        return result;
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const entry& e : entries)
        names.push_back(e.name);
    result = read_back_archive(in_work.archive, names, report);
    if (result != zip_ok)
        return result;
    fs::rename(to_path(in_work.archive), archive, ec);
    if (ec) {
        fail(report, std::string(), QStringLiteral("archive cannot be put in place: ") + system_words(ec.value()),
             ec.value());
        return zip_write_failed;
    }
    return zip_ok;
}

std::int32_t run_unzip_task(const unzip_task& task, zip_report& report)
{
    int error = 0;
    zip_t* archive = open_zip(task.archive.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        unzip_fail(report, std::string(),
                   QStringLiteral("cannot read the archive: ") + QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return error == ZIP_ER_NOENT ? unzip_no_archive : unzip_bad_archive;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    struct stored {
        std::string name;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
    };
    std::vector<stored> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        stored s;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &s.system, &s.attributes);
        s.name = entry_name(archive, zip_uint64_t(i), s.system);
        if (unsafe_name(s.name) || is_link_entry(s.system, s.attributes)) {
            unzip_fail(report, s.name, QStringLiteral("refused entry (outside the folder)"));
            zip_discard(archive);
            return unzip_refused_entry;
        }
        names.push_back(std::move(s));
    }

    const fs::path folder = to_path(task.extract_folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        zip_discard(archive);
        return folder_failed(report, std::string(), ec);
    }
    std::int32_t result = zip_ok;
    for (zip_int64_t i = 0; i < count && result == zip_ok; ++i) {
        const stored& s = names[std::size_t(i)];
        std::string name = s.name;
        if (!task.honor_directories)
            name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
        if (name.empty())
            continue;
        const fs::path target = folder / name;
        if (name.back() == '/') {
            fs::create_directories(target, ec);
            if (ec)
                result = folder_failed(report, name, ec);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            result = folder_failed(report, name, ec);
            break;
        }
        if (!inside(folder, target.parent_path())) {
            unzip_fail(report, name, QStringLiteral("refused entry (outside the folder)"));
            result = unzip_refused_entry;
            break;
        }
        if (!task.overwrite && fs::exists(target, ec))
            continue;
        result = extract_file(archive, zip_uint64_t(i), name, target, report);
        if (result != zip_ok)
            break;
        report.lines += QStringLiteral("  inflating: ") + shown_name(name) + QStringLiteral("\r\n");
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME)) {
            const struct utimbuf times = {stat.mtime, stat.mtime};
            ::utime(target.c_str(), &times);
        }
        const mode_t mode = mode_t(s.attributes >> 16);
        if (s.system == ZIP_OPSYS_UNIX && S_ISREG(mode))
            ::chmod(target.c_str(), mode & 0777);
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
    zip_report report;
    const std::int32_t result = make_task(task) ? run_zip_task(task, report) : zip_write_failed;
    m_message = report.lines;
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
    zip_report report;
    if (archive_host && folder_host)
        result = run_unzip_task({*archive_host, *folder_host, HonorDirectories, OverWriteFiles}, report);
    else
        report.lines = QStringLiteral("unzip: drive not available\r\n");
    m_message = report.lines;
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
