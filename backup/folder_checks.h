#pragma once

#include <QString>
#include <QStringList>

namespace tavro::backup {

// The checks that the box on the data side of a run (FROM for a backup, TO for a restore) lies
// in the data root. Each may complete the box text (a drive root gets "KORVANDIS\ADMIN" or
// "KORVANDIS"); a failing check has told the user which folder is missing.

// Learners, families and learner photos: the box must name KORVANDIS\ADMIN. One check serves
// as check_from_admin_folder and check_to_admin_folder.
bool check_admin_folder(QString& box);
// The product folder of a category (STOCK, STAFF, HBOOKS, ROSTER or MEDIA for 4 to 8, none for
// the others) below KORVANDIS. The TO box offers to create a missing product folder (and still
// fails, so Continue is pressed again). One check serves as check_from_product_folder and, with
// to_box, check_to_product_folder.
bool check_product_folder(QString& box, int category, bool to_box);
QString product_folder_name(int category);
// A folder a run needs is missing: "FOLDER <folder> DOES NOT EXIST ... MUST IT BE CREATED ?".
// True when Yes made it; a file at its name is said and nothing asked, and a folder that could
// not be made is said with the reason.
bool offer_missing_folder(const QString& folder);

// The folders of a category for the years and grades chosen that a backup takes from its FROM
// folder ("L1126", "F26", "P2026", "FOTOS", ...), or that a restore of the learner data fills in
// its TO folder; none for a category without folders of its own.
QStringList category_folder_names(int category, const QStringList& years, const QStringList& grades,
                                  bool restore);
// A FROM folder of a backup that holds none of those folders is refused with the folders it
// looked for named; so is a restore's TO folder of the learner data that is a data root or lies
// in a data folder. A restore may go into a learner folder (ADMIN) that holds none yet, and the
// photos into a photo folder itself; a staff backup also looks below STAFF, where the run offers
// to take it from.
bool check_category_folders(const QString& box, int category, const QStringList& years,
                            const QStringList& grades, bool restore);
// A backup's TO folder that is or lies in a data folder a restore fills is refused, naming it:
// a restore of that folder would take the archives with it.
bool check_to_outside_data_folders(const QString& box);

} // namespace tavro::backup
