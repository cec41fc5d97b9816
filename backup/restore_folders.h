#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <system_error>

namespace tavro::backup {

// Every folder a restore works with is worked out and checked here: the folder its files go into
// and the work folder they are first extracted into. Each folder is compared by what it is on the
// disk (links followed, without regard to case) with the folders that must be kept, and no folder
// name is replaced inside a path.

// Why a restore may not put its files into `target`, nor empty it: it is a drive's root; it is, holds, or
// through a link lies in a folder the program needs (its own, its settings, every data path of
// the network file, a drive's root); or it is, holds or lies in another grade's folder. A data
// folder that a restore fills (the general or staff folder of any year, the family folder of any
// year, the photo folder, a grade folder, ...) may be the target only by its own name, never
// through a link of another name; the guard finds them all on the disk from the data paths, set
// or not. Empty text when it may.
QString why_not_filled(const QString& target);

// Why a restore may not empty or fill `folder` now: a table in it is open in a program (TAVRO-RUVAVO
// on this or another workstation holds its learner tables locked while a window shows the grade),
// which would go on with files set aside or deleted under it. Empty text when none is open.
QString why_in_use(const QString& folder);

// The data folder a restore fills or empties (a grade's, a year's, the families' or the photos')
// that `folder` is or lies in on the disk, of the workstation's data root or of the one `folder`
// lies in; empty when none. Archives kept there are not safe from a restore.
QString data_folder_holding(const QString& folder);

// A learner grade's folder: L, the grade code, the year's two digits.
bool is_grade_folder_name(const QString& name);

// A data folder's name: a grade's, the families' of a year, the photos', or a year folder of the
// general folder or a product.
bool is_data_folder_name(const QString& name);

// One workstation's restore of a folder at a time: the claim is an advisory lock (which a file
// server relays to its other clients, and which ends with its process however it ends) on the
// file restore_claim_file_name() in the folder, removed when the claim ends; a folder not there
// yet needs none. A second restore of the folder, on this or another workstation, is refused
// while the first runs, so that neither sets aside, empties or reads back the other's files.
// The file keeps the steps the restore takes in the folder: a claim taken on a file that holds
// steps (its restore was killed) undoes them, or ends them when all its files were in place.
class restore_claim {
public:
    explicit restore_claim(const QString& target); // tries once; never waits
    ~restore_claim();
    restore_claim(const restore_claim&) = delete;
    restore_claim& operator=(const restore_claim&) = delete;
    // Why the folder could not be claimed; empty when it is held.
    const QString& refusal() const { return m_refusal; }
    // The claim's file, open for the journal of the restore's steps; -1 when none is held.
    int journal() const { return m_fd; }
    // What this claim found of a restore that was killed in the folder, and made of it; empty
    // when none was.
    const QString& left_by_killed_restore() const { return m_killed; }

private:
    QString m_refusal;
    QString m_killed;
    std::string m_file;
    int m_fd = -1;
};

// Finds the restores killed in the data folders of the workstation's data root (every grade,
// families, photo and year folder) and puts each folder right (see restore_claim): what was found
// and done, a line for each.
QStringList recover_killed_restores();

// A folder a restore made for itself, new, so that it may remove it again with everything in it.
struct new_folder {
    QString path;          // suite path; empty when none could be made
    QString tried;         // the first place tried, named when none could be made
    std::error_code error; // and why it could not be made there
    QString made_above;    // the highest folder above it that was made for it; empty when none
};

// The work folder of a restore into `target`: "~<name>.restore" (with a number when that is
// taken) beside the target, inside it when the target is a drive's root, else in the data root's
// temp folder. Never the target, nor inside it (but for a root), nor above it.
new_folder make_work_folder(const QString& target, const QString& name);

// Removes a folder the restore made, with everything in it, and the folders made for it above it
// that are empty again.
void remove_new_folder(const new_folder& folder);

} // namespace tavro::backup
