#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavro {

// Every path inside the programs is a suite path in the Windows form
// ("F:\KORVANDIS\ADMIN", "\\SERVER\DATA\KORVANDIS"). Only this module turns one into a
// host path, at the moment a file or folder is touched.
//
// Drive C: is the host folder two levels above the running program's folder. Further drives
// come from the drive table at the root of drive C:, one line a drive: the drive ("F:" or
// "\\SERVER\SHARE"), a blank, the host folder (absolute, or relative to drive C:). Drive Z:
// is the host's root folder (a file saved to /tmp is "Z:\tmp\..."); when the table gives Z:
// a folder of its own, the last letter down to D: that the table leaves free stands for it, so
// every host folder has a suite path.

inline constexpr const char* drive_table_file_name = "tavro-drives.txt";
inline constexpr const char* host_root_drive = "Z:";

// Sets drive C: and the program from the host executable that is running.
void init_suite_paths(const QString& host_executable);
// Sets drive C: to a host folder (tests and tools).
void set_drive_c(const QString& host_folder);
QString drive_c_host_folder();
// Sets the running program's folder and file name (without extension) as a suite path.
void set_program(const QString& suite_folder, const QString& name);
QString running_program_folder();
QString running_program_name();

// The current folder against which relative suite paths resolve.
QString current_folder();
void set_current_folder(const QString& suite_folder);

// Drive letter and colon, "\\server\share", or empty text for a relative path; never a
// trailing backslash.
QString drive_part(QStringView path);
// "C:" and the host root's drive always exist; other drives when the drive table names them and their folder
// exists.
bool drive_exists(const QString& drive);
// The path made absolute against the current folder, "." and ".." resolved, separators single,
// no trailing backslash except at a drive root ("C:\").
QString absolute_suite_path(const QString& path);
// The host path: each existing component found without regard to letter case, missing ones
// kept as given. Nothing when the drive does not exist.
std::optional<QString> host_path(const QString& path);
// What stands at a suite path's host path, found with one look at its last name (two where its
// letters differ from the name the folder lists). Nothing when the drive does not exist.
enum class host_kind { missing, file, folder, other };
struct host_entry {
    QString path; // as host_path gives it
    host_kind kind = host_kind::missing;
};
std::optional<host_entry> host_entry_of(const QString& path);

// One user action, while the program works on it without waiting for the user. On a network
// share every look at the data root is a round trip: within a step each folder of a path is
// found once, and a folder is listed once to find a name without regard to letter case. What a
// step knows lapses when the step ends or names are added, removed or renamed
// (disk_names_changed), so another workstation's change is seen at the next step. Steps nest;
// each thread has its own.
class disk_step {
public:
    disk_step();
    ~disk_step();
    disk_step(const disk_step&) = delete;
    disk_step& operator=(const disk_step&) = delete;
};
bool disk_step_under_way();
// Work that adds, moves and removes names past the platform's file layer (TAVRO-BACKUP's
// archives and restores) runs outside any step: nothing is kept while it lasts, and what the step
// knew before it is looked at anew after it.
class outside_disk_step {
public:
    outside_disk_step();
    ~outside_disk_step();
    outside_disk_step(const outside_disk_step&) = delete;
    outside_disk_step& operator=(const outside_disk_step&) = delete;

private:
    int m_depth;
};
// The program waits for the user within a step (a modal window): everything is looked at anew.
void disk_names_changed();
// Every writer that adds, removes or renames a name on the host (or may: an open that creates a
// missing file) calls it with the host path of the name.
void disk_name_changed(const QString& host_name);
// An open that creates a missing file calls it: a name the step knows to be there is no new one.
void disk_name_opened(const QString& host_name);
// The entries of a host folder in the order the file system lists them, each with whether it
// is a folder or a file (links followed): a step lists a folder once.
struct host_folder_entry {
    QString name;
    bool folder = false;
    bool file = false;
};
std::vector<host_folder_entry> host_folder_entries(const QString& host_folder);
// Every write of stored bytes calls it.
void disk_bytes_changed();
// What a step has read of a file may be kept while this stays the same: it changes at every
// write, every change of names, every wait for the user and at the step's end. 0 when no step
// is under way: nothing is kept.
std::uint64_t disk_step_generation();

// The suite path of a host path: on the drive with the longest folder that holds it, the host
// root's drive for a path on no other drive; empty text only when the table names every
// letter from D: to Z: and no drive holds the path.
QString suite_path_of_host(const QString& host);

// A name taken from data that may name a file: letters, digits, blank, "-", "_" and "." only,
// no "..", not blank. Such a name cannot leave the folder it is joined to.
bool is_plain_file_name(const QString& name);

// Text helpers on suite paths.
QString join_suite_path(const QString& folder, const QString& name);
QString parent_suite_folder(const QString& path);
QString suite_file_name(const QString& path);

// Suite paths compared as Windows compares them: without regard to letter case, and by what they
// name, so that a path through another drive or a link onto the same host folder counts as that
// folder. Relative paths are taken against the current folder.
bool same_suite_path(const QString& a, const QString& b);
// Whether `path` is `folder` or lies inside it.
bool suite_path_within(const QString& path, const QString& folder);
// The same, by the paths' own names: the links of the folders above each followed, not a link
// that the path itself is. A folder that is a link onto other data is that other data by
// same_suite_path, but not by these.
bool same_suite_name(const QString& a, const QString& b);
bool suite_path_named_within(const QString& path, const QString& folder);
// The roots of every drive: C:, each drive of the drive table and the host's root drive.
QStringList drive_roots();
// Whether the path is a drive's root: named as one ("C:\", "\\SERVER\SHARE"), or a folder that
// is, through a link or another drive letter, the folder of a drive.
bool is_drive_root(const QString& path);
// The path with every folder name equal to `name` (letter case ignored) replaced by
// `replacement`, which may hold several names; a name that merely contains it stays as it is.
QString replace_suite_folder_name(const QString& path, const QString& name, const QString& replacement);

// Forget the cached drive table (it is also reread when the file changes).
void reload_drive_table();

} // namespace tavro
