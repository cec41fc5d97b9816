#pragma once

#include <QString>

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

} // namespace tavro::backup
