#pragma once

#include <QString>

namespace tavro {

// The steps of TAVRO-RUVAVO's start-up that need no window.

// "Version " and the program's version as major.minor.revision, each without leading zeros.
QString version_text();

// The settings file "setup.dta" in program_data_folder, which TAVRO-RUVAVO reads and never
// creates: line 1 school name and province code, line 2 a language flag (not used), line 3
// a further value carried unchanged, lines 4 to 13 the product rows 1 to 10.
QString setup_dta_file();
// Reads the file into school_name, province_code and product rows 1 to 10; gives line 3 as
// it stands. A value the file does not hold leaves its global as it was.
QString read_setup_dta();
// Rewrites the whole file from the values held, line 3 as it was read. False when it could
// not be written.
bool write_setup_dta(bool afrikaans, const QString& further_line);

// The school of the language step: the school file of school_record_folder opened, setup.dta
// read, the school's name and province taken from the record when setup.dta gave no name
// (an "NK" province is corrected to "NC" in the record), the school details loaded and
// setup.txt rewritten.
void take_school_for_start();

} // namespace tavro
