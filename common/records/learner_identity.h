#pragma once

#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavro {

class data_control;

// A learner's 13-character identity number: the six digits of the birth date (yymmdd) and the
// stored remainder made seven digits long. Without a source the values come from the current
// row of the learner table on the control; with any source (the removed-learner lists pass
// "DEL") from the removed-learner record last read into the "PPLDEL" buffer. Never fails: what
// cannot be read counts as empty.
QString learner_id_number(const data_control& control, const std::optional<QString>& source = std::nullopt);
// The same from the two values themselves.
QString learner_id_from(const value& birth_date, const value& remainder);

// True when working_grade is one of the grades; otherwise says that the grade is not valid
// for this function and gives False.
bool grade_valid_for_function(const QStringList& grades);

// The description of a class code in the class file of grade_year_path (all 30 characters as
// stored), or empty text. Codes match trimmed on the file's side only, case-sensitive.
QString class_name_of(const QString& class_code);

// Fills the population-group (B1..B6) and home-language (E1..E12) lists in the program's
// language, each emptied first.
void fill_population_language_lists(QStringList& population, QStringList& languages);

// Reads behaviour code n of the code texts file of general_data_path into the "HWK" buffer.
// False, the buffer untouched, for a number outside 1 to the record count.
bool behaviour_code_record(int code_number);

} // namespace tavro
