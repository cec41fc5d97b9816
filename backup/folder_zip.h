#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavro::backup {

// One archive of a data folder: <target>\<name>.zip of <parent>\<sub folder>.
struct zip_job {
    QString target_folder;
    QString source_parent;
    QString sub_folder;
    QString zip_name; // empty: the sub-folder's name
    // A grade, product or year folder the school need not have: its absence is no failure.
    bool may_be_missing = false;
};

struct zip_outcome {
    QString archive;   // suite path of the archive
    bool made = false; // a new archive replaced the old one
    bool source_missing = false;
    QString message;  // why it was not made, in a line or two
    QString log_file; // the whole library log of a failure, when one was written
};

// The archive path of a job: target folder, "\", zip name (or the sub-folder), ".zip".
QString archive_path(const zip_job& job);

// Packs one data folder, with every file and folder below it, into its archive. The archive is
// written under a work name and replaces the old one only when it is complete; a missing data
// folder, a full disk or an unreadable file keep the old archive and say so in the outcome.
zip_outcome zip_data_folder(const QString& target_folder, const QString& source_parent,
                            const QString& sub_folder, const QString& zip_name);
zip_outcome make_folder_zip(const zip_job& job);
// The archives of the jobs, as many at a time as the machine has cores. `progress` is told,
// on the calling thread, how many are done while the window's events go on.
std::vector<zip_outcome> make_folder_zips(const std::vector<zip_job>& jobs,
                                          const std::function<void(int done)>& progress = {});

struct unzip_outcome {
    bool extracted = false;
    bool archive_missing = false;
    QString message;  // the reason and the entry, in a few lines, as shown
    QString log_file; // the whole library log of a failure, when one was written
};

// Asked, before the archive's files go in, whether the target folder is to be emptied first
// (the restore's question); False puts the files in beside what it holds. Only a folder that is
// there and that the restore may fill is asked about.
using clear_folder_step = std::function<bool(const QString& folder)>;

// Extracts <source>\<zip name>.zip into <target parent>\<sub folder>; an archive of the versions
// of 2006, which stored each name from the drive's root down, gives the files it holds below that
// folder's own path. Every check that can refuse comes first: a target that is a drive's root,
// or is another grade's or a folder the program needs, or reaches one through a link, receives
// nothing. The archive goes into a new work folder (see make_work_folder); only when every entry
// came out whole is the target folder emptied (when clear_first says so) and are the files put in
// as one change, each replacing the entry of its name in any case, so a damaged archive or a full
// disk leaves the data as it was. With `only_files` (groups of patterns, each such as "PPL*.*" or
// "PNT*.*,OBE*.*") only the files that match go in, and a group that matches none is named in the
// outcome's message. An archive in the archive that would replace one of the folder's own is
// left out. Nothing is deleted but what the run made itself, and the work folder goes at
// the end whatever happened: the archive still holds its files. The failures are shown to the
// user, each with its reason and the log that holds the rest.
unzip_outcome unzip_data_folder(const QString& source_folder, const QString& target_parent,
                                const QString& zip_name, const QString& sub_folder,
                                const clear_folder_step& clear_first = {},
                                const QStringList& only_files = {});

// One archive to extract: <source>\<zip name>.zip into <target parent>\<sub folder>.
struct unzip_job {
    QString source_folder;
    QString target_parent;
    QString zip_name;
    QString sub_folder;
    QStringList only_files = {}; // groups of patterns, as for unzip_data_folder
    // A grade's archive: the folder that holds its learner table in the archive is the grade's
    // (see find_folder_in_archive), and names below KORVANDIS\ADMIN come up into the grade folder
    // itself, no KORVANDIS folder of the archive left in it.
    bool grade = false;
};
// The archives of the jobs, extracted as many at a time as the machine has cores into their
// work folders; then, one by one on the calling thread, each target is emptied (clear_first)
// and receives its files. `progress` is told how many are extracted.
std::vector<unzip_outcome> unzip_data_folders(const std::vector<unzip_job>& jobs,
                                              const clear_folder_step& clear_first = {},
                                              const std::function<void(int done)>& progress = {});

// Empties a folder that a restore is about to fill without losing anything yet: every entry (also
// one whose name is not UTF-8) but the archives and the folders that hold one, which stay, moves
// into its sub-folder `aside_name`, which the restore removes
// once its own files are in place or empties back when they cannot be. Refused, with nothing
// moved, for every folder why_not_filled refuses; `why` then says why, also when an entry could
// not be moved.
bool empty_folder(const QString& folder, const QString& aside_name, QString* why = nullptr);

} // namespace tavro::backup
