#pragma once

namespace tavro {

// Settings 1 to 3 of the promotion settings record (key "PRMPROM" of general_data_path), as
// load_promotion_settings last read them. The grades 10 to 12 rules set the first to True
// themselves.
extern bool both_languages_required;
extern bool second_language_counted;
extern bool degree_diploma_rule;

// Setting 4, read from the PRMPROM record buffer: a "progressed" outcome is withdrawn after
// more than 20 late days.
bool late_day_rule();

// Reads record 1 of the promotion settings of general_data_path into the PRMPROM buffer and
// the three settings above, and closes the file. A step that fails is skipped, so the
// settings keep their earlier values when the file cannot be read.
void load_promotion_settings();
// Reads record 1 of pi11_random.txt of grade_year_path into the PI11 buffer when the file is
// there; otherwise changes nothing.
void load_pi11_settings();

} // namespace tavro
