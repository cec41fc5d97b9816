#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavro::backup {

// An error the wrapper raises to its caller: a number, the source ("CGZipFiles::MakeZipFile")
// and a description.
struct zip_wrapper_error {
    std::uint32_t number = 0;
    QString source;
    QString description;
};

// Result codes of a zip or an extraction; 0 is success.
enum zip_result : std::int32_t {
    zip_ok = 0,
    zip_nothing_to_do = 12,    // no file matched
    zip_write_failed = 14,     // the archive could not be written (folder missing, disk full)
    zip_name_refused = 16,     // a name the archive cannot hold as it stands
    zip_read_failed = 18,      // a file to pack could not be read
    unzip_bad_archive = 3,     // damaged, truncated or not an archive
    unzip_refused_entry = 4,   // an entry would land outside the extraction folder
    unzip_write_failed = 50,   // a file could not be written (disk full, read-only)
    unzip_no_archive = 9,      // the archive is not there
    zip_read_back_failed = 20, // the archive written does not read back whole
};

// What a zip or an extraction reports: every line the library shows ("  adding: x",
// "  inflating: x", the warnings and the error), and where it stopped. No host path appears in
// it: entries are named relative to their folder.
struct zip_report {
    QString lines;
    QString failed_entry; // the entry it stopped at, relative and "/"-separated
    int error = 0;        // the system's error number of a read or write that failed; 0: none known
    QString library_reason; // the archive library's own words for a failure it gave, when it gave one
};

// A file name as the user reads it: its bytes as UTF-8 when they are, else as Windows-1252, the
// code page of names that Windows workstations wrote onto a share.
QString shown_name(const std::string& bytes);

// The work of one archive on host paths, free of the suite's path table, so that several can
// run at once on worker threads.
struct zip_task {
    QString archive;     // host path of the archive to build
    QString base_folder; // host folder the patterns are resolved in; entries are named from it
    QStringList patterns;
    QStringList left_out; // names in the base folder itself (any letter case) that are not packed
    bool recurse = false;
    bool update = false;
    int threads = 1; // how many of a large folder's files may be compressed at once
};
// Builds the archive through a work file that replaces the old archive only when it is
// complete, then reads it back (read_back_archive): zip_ok only for an archive that does; the
// old archive stays when anything before the replacement fails. Hidden files are kept; links are not
// followed. Names keep their bytes (a name that is not UTF-8 is stored as it stands, as Info-ZIP
// does), and each entry keeps its permission bits and time. Files that are compressed already
// (pictures, archives, PDF and Office documents) are stored as they are.
std::int32_t run_zip_task(const zip_task& task, zip_report& report);

// Reads an archive back as an extraction would: it opens whole, holds exactly the entries named
// (their stored bytes, in order) and every entry's data comes out whole against its checksum.
std::int32_t read_back_archive(const QString& archive, const std::vector<std::string>& names,
                               zip_report& report);

struct unzip_task {
    QString archive;        // host path
    QString extract_folder; // host folder, created when missing
    bool honor_directories = true;
    bool overwrite = true;
};
// Extracts every entry of the archive, each under the name bytes it was stored with, with its
// time and, from a Unix archive, its permission bits. The archive is checked whole first: an
// entry with an absolute name, a drive, a ".." component or a link refuses the archive before
// anything is written, so nothing ever lands outside the extraction folder.
std::int32_t run_unzip_task(const unzip_task& task, zip_report& report);

// The folder an archive is made in before it takes the old one's place: "<stem>.tavro-work"
// (with a number when that is taken) in the parent, marked as this program's by a stamp file that
// it keeps locked while it lives, and removed with everything in it when it goes.
class archive_work_folder {
public:
    archive_work_folder(const std::filesystem::path& parent, const std::string& stem);
    ~archive_work_folder();
    archive_work_folder(const archive_work_folder&) = delete;
    archive_work_folder& operator=(const archive_work_folder&) = delete;
    bool made() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }
    int error() const { return m_error; }

private:
    std::filesystem::path m_path;
    int m_stamp = -1;
    int m_error = 0;
};
// Removes the work folders in a folder that a killed or crashed run of this program left: only
// folders of a work folder's name whose stamp it wrote and no live writer holds.
void remove_abandoned_work(const std::filesystem::path& folder);
// Whether a folder's name is a work folder's, to be shown nowhere.
bool is_archive_work_folder(const QString& name);
// Whether a file opens as a ZIP archive (its directory is whole); a work file of an archive
// that was never finished does not.
bool opens_as_archive(const QString& host_file);

// Builds one archive from a list of file patterns ("*.*", "PPL*.*") of a root folder.
class CGZipFiles {
public:
    CGZipFiles();

    bool recurseFolders = false;
    QString ZipFileName;
    bool Encrypted = false;          // kept, not used: archives are not encrypted
    bool IncludeSystemFiles = false; // kept, not used
    // The folder the patterns are resolved in; a bare drive ("F:") stands for the current
    // folder when that lies on it, else for the drive's root.
    QString rootDirectory = QStringLiteral("\\");
    bool UpdatingZip = false;

    // The patterns added, the placeholder not counted.
    int ZipFileCount() const;
    // Raises 0x800407D1 "File is already in Zip List" for a pattern already listed
    // (letter case ignored).
    void AddFile(const QString& pattern);
    void RemoveFile(const QString& pattern);
    // 0 on success. More than 100 list entries (the placeholder included) raise an error.
    std::int32_t MakeZipFile();
    QString GetLastMessage() const;

    // The task MakeZipFile runs, paths resolved: for callers that run it elsewhere.
    bool make_task(zip_task& task) const;

private:
    QStringList m_files;
    QString m_message;
};

// Extracts one archive into a folder.
class CGUnzipFiles {
public:
    bool HonorDirectories = true;
    bool OverWriteFiles = true;
    bool PromptOverwrite = false;
    bool CaseSensitive = true;
    std::int32_t MessageLevel = 2;
    QString ZipFileName;
    QString ExtractDir;

    // A non-empty argument first replaces ZipFileName or ExtractDir. 0 on success.
    std::int32_t Unzip(const QString& archive = QString(), const QString& folder = QString());
    QString GetLastMessage() const;

private:
    QString m_message;
};

// The messages of the most recent zip or extraction on this thread, whichever class ran it.
QString last_zip_message();

} // namespace tavro::backup
