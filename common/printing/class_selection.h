#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavro {

// The state of the class-selection dialog's ENTIRE GRADE box, kept from one use to the next.
extern bool entire_grade_chosen;
// The classes ticked at the last class selection; 0 means the whole grade.
extern std::int16_t selected_class_count;

// The classes of the class file of grade_year_path as the class-selection dialog lists them,
// in file order: the code right-aligned in three characters (a longer code keeps its last
// three), " : ", the description, then the learner count, "(32 LRNRS)". Codes "???", "?",
// "vvv" and blank are no classes; a code already listed (letter case ignored) is not listed
// again. The class file is closed afterwards.
QStringList class_list_items();

void reset_class_selection_state();

} // namespace tavro
