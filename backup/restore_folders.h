#pragma once

#include <QString>
#include <QStringList>

#include <system_error>

namespace tavro::backup {

// Every folder a restore works with is worked out and checked here: the folder its files go into,
// the work folder they are first extracted into and the staging folder of a restore limited to
// learner file groups. Paths are compared through the suite-path layer, without regard to case and
// by the host folder they reach, and no folder name is replaced inside a path.

// Why a restore may not put its files into `folder`, whose restore table names `stated_target`
// for them: it is not that folder, it is (or holds, or lies in) another grade's folder, or it is
// or holds a folder the program needs (its own, its settings and data folders, the learner data
// folder). Empty text when it may.
QString why_not_filled(const QString& folder, const QString& stated_target);
// Why a restore may not empty `folder`: it is a drive's root, or it may not be filled.
QString why_not_emptied(const QString& folder, const QString& stated_target);

// A folder a restore made for itself, new, so that it may remove it again with everything in it.
struct new_folder {
    QString path;          // suite path; empty when none could be made
    QString tried;         // the first place tried, named when none could be made
    std::error_code error; // and why it could not be made there
};

// The work folder of a restore into `target`: "~<name>.restore" (with a number when that is
// taken) beside the target, inside it when the target is a drive's root, else in the data root's
// temp folder. Never the target, nor inside it (but for a root), nor above it.
new_folder make_work_folder(const QString& target, const QString& name);

// The staging folder of a grade restored by learner file groups: named as the grade folder (with
// a number when that is taken), in the learner folder's sibling BACKUP on a COMPLETE restore
// whose learner folder is named ADMIN, else in the program's folder, else in the data root's temp
// folder. Never the grade folder that receives the files, nor inside or above it.
new_folder make_staging_folder(const QString& learner_folder, bool complete, const QString& grade_folder);

} // namespace tavro::backup
