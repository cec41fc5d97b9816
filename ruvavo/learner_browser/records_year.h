#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// What the year-records dialog does apart from its window: the years it offers and the
// context a chosen year sets for the school-wide learner list.

// A year folder path with its last four characters (the year) replaced; a path shorter than
// that is left as it is.
QString path_of_year(const QString& path, const QString& year);

// From 15 years before this one to the next year, ascending: each year whose general year
// folder exists, and the next year always.
QStringList records_years();

// The grade last chosen, read from the grade and year file into working_grade. An empty file
// is first rewritten with an empty grade and the current year. Failures leave working_grade.
void read_records_grade();

// Whether the LURITS-number check is on in the school record last loaded.
bool lurits_check_on();

// Takes the selected year (the current year when none, or one before 1950, is selected) as
// working_year and points the year's folders at it. With `exit_button` a year whose general
// year folder is missing is refused before anything changes: False, and the dialog stays.
// When the year's school folder exists its school record gets the LURITS-check setting, the
// general folder is cleaned and the year's cycle and test counts are set.
bool choose_records_year(const QString& selected, bool lurits_check, bool exit_button);

} // namespace tavro
