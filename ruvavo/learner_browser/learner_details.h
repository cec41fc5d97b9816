#pragma once

#include <QString>

#include <array>

namespace tavro {

class data_control;

// What the learner browser shows of the learner on the current row of its learner table.

// The 24 boxes of the detail panel, index 1 to 24 (index 0 unused).
using panel_texts = std::array<QString, 25>;
panel_texts learner_panel_texts(const data_control& ppl_dta);

// The panel's identity number: the birth date as yymmdd before a stored remainder of seven
// characters (or none), else the stored number as it is.
QString panel_id_number(const data_control& ppl_dta);

// Surname, names and the admission number in brackets.
QString learner_heading(const data_control& ppl_dta);

// The first of <admin_data_path>\fotos\<number>.jpg and .bmp, then the same below "FOTOS",
// for the admission number's digits; empty text when there is none.
QString panel_photo_file(const QString& admission_number);

// The grade's cycle table pi1_dta, opened on the control: its count and each cycle's name and
// factor into cycle_count, cycle_names and cycle_factors. A table without records, or one
// that fails to open, leaves them as they were. The control is closed afterwards.
void load_cycle_table(data_control& pi1_dta);

// The grade's data files that the detail pages read, opened by key: subjects, marks,
// attendance, behaviour, extramural, the family file of the year, and the promotion messages
// and code lists with them.
void open_grade_data_files();

} // namespace tavro
