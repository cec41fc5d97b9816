#pragma once

#include "common/services/general_year_folder.h"

#include <QString>

namespace tavro {

// What creating a missing grade and year folder came to.
enum class folder_creation { declined, created, failed };

// A grade whose folder, or a folder it needs, a file keeps from being made is not offered: the
// user is told which file (failed). Else asks whether grade_year_path must be created and, on
// Yes, creates it with the settings files of the same grade's folder of the year before, the year's family
// folder and the general folder of the year (a copy of the year before's when it is new). Sets
// family_data_path and general_data_path. Each folder is made whole or not at all; a folder or
// file that could not be made is reported with the reason.
folder_creation create_grade_year_folder();

// When general_data_path is the year before's general folder, makes the working year's from it
// (or completes it when it lacks the school record) and makes it general_data_path. False when it
// could not be made (reported).
bool carry_general_folder_forward();

// A grade that may name a folder: one to five letters or digits.
bool is_plain_grade_name(const QString& grade);

// The message of a file that could not be written, naming it, with the reason.
void report_not_written(const QString& path);

} // namespace tavro
