#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// The eight data paths of the network file and the folders derived from them.

// A failed check starts QUORIN-LINK and reads the paths again; after this many passes the
// program gives up with the install message.
inline constexpr int data_path_passes = 3;

// What find_data_folders does once it has opened the school file: the suite's programs take
// the school's name (asking for it when the record has none), number and settings folder;
// TAVRO-BACKUP stops there and reads the school itself.
enum class data_folders_mode { suite, backup };

// Reads the network file (writing the default one when it names no learner path), checks the
// learner and staff paths and drives, and sets the eight data paths, general_data_path,
// school_record_folder, admission_counter_folder, data_drive, school_name, school_number and
// program_settings_folder. A failed check starts QUORIN-LINK and reads again, or ends the
// program. Returns early, leaving school_number and program_settings_folder, when the school
// has no name and none is typed, or when the general folder is not there.
void find_data_folders(data_folders_mode mode = data_folders_mode::suite);

// The name typed for a school record that has none goes into the open school file's record 1,
// the rest of the record kept as the file holds it; a file with no record yet gets one.
void store_typed_school_name(const QString& typed);

// What a read of the network file found: a whole file (or none), a damaged one, or one that
// begins with no whole line.
enum class network_read { whole, damaged, no_paths };
// Reads the whole lines the network file begins with (whole_network_lines), as the programs write
// them, into the eight data paths: a line cut short or of bytes no program writes is no path, and
// a path the file does not give, also that of a damaged line, stays as it was. A damaged file is
// named once a run and left as it is; no_paths gives nothing and says nothing (the caller does).
// found, when given, takes the bytes read.
network_read read_network_file(QByteArray* found = nullptr);

// Sets the eight data paths to the defaults on the program's drive for working_year and
// writes them, bare, as a new network file. False when the file could not be written.
bool write_default_network_file();

// Deletes copies, backups, temporary files, month calendars older than three years before
// working_year and empty files from data folders. Data files, conversion markers and dBASE
// tables are always kept. What saves and changes left is tidied (tidy_write_leftovers), and the
// old copies found in all the folders are told in one message.
void clean_data_folders(const QStringList& folders);
inline void clean_data_folder(const QString& folder)
{
    clean_data_folders({folder});
}

// What the message of a missing data drive or folder names.
enum class missing_place { network_drive, folder };
enum class data_use { any, learners, staff };
enum class administrator { network, system };

// "NETWORK DRIVE  <name>  NOT AVAILABLE ...", two line ends and "CONTACT YOUR NETWORK
// ADMINISTRATOR !", in the program's language; "FOLDER  " for a folder, "FOR 'STAFF' " or
// "FOR 'LEARNERS/FAMILIES' " before "NOT AVAILABLE" for what the place holds, and "SYSTEM" for
// the system administrator.
QString not_available_text(missing_place place, const QString& name, data_use use = data_use::any,
                           administrator contact = administrator::network);

// The drive or share that holds the data root: the path before "\KORVANDIS", in any case (the
// path's drive when it holds no "\KORVANDIS").
QString data_root_prefix(const QString& admin_path);
// The general folder of a year: every folder named "ADMIN", in any case, replaced by "GENERAL\G"
// and the year.
QString general_folder_of(const QString& admin_path, const QString& year);

} // namespace tavro
