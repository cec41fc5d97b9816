#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavro {

// The state of the class-selection dialog's ENTIRE GRADE box, kept from one use to the next.
extern bool entire_grade_chosen;
// The classes ticked at the last class selection; 0 means the whole grade. A form keeps the
// classes it chose itself and never reads this count, which another form's choice replaces.
extern std::int16_t selected_class_count;

// The classes of the class file of grade_year_path as the class-selection dialog lists them,
// in file order: the code right-aligned in three characters (a longer code keeps its last
// three), " : ", the description, then the learner count, "(32 LRNRS)". Codes "???", "?",
// "vvv" and blank are no classes; a code already listed (letter case ignored) is not listed
// again. The class file is closed afterwards.
QStringList class_list_items();

// The class code of an entry of the class selection: its text before the colon, trimmed.
QString class_code_of_entry(const QString& entry);
// The grade's print name, "/", the class codes and the year: "12/12A 12B 2026"; for the whole
// grade (no codes) "12/2026", as the other reports name a grade and year.
QString grade_classes_and_year(const QString& classes);
// A job's heading for the classes it holds: the heading, " : " and grade_classes_and_year of
// the entries' codes, as the lists head their pages: "CLASS LISTS : 12/12A 12B 2026",
// "GRADE LIST : 12/2026".
QString heading_for_classes(const QString& heading, const QStringList& class_entries);

// Whether a run over these class filters (an empty one: the whole grade) meets any of the
// learners chosen, given by their classes. A run that meets none has nothing to print and
// stops before the printer choice.
bool run_meets_a_learner(const QStringList& learner_classes, const QStringList& class_filters);

void reset_class_selection_state();

} // namespace tavro
