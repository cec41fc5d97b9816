#pragma once

#include <QString>

namespace tavro {

struct class_list_state;
class data_control;

// The family key of the learner row the control stands on: the parent's surname, initials and
// title, each trimmed, run together.
QString learner_family_key(const data_control& table);

// Finds the family of the key (letter case ignored, the first record of a key winning) in the
// family file of family_data_path and lists its children eldest first in the state's children
// table; the family record stays in the family buffer. False when the family file holds no
// records, the key is unknown or the family has no surname.
bool load_family_children(class_list_state& state, const QString& family_key);

// The eldest (or youngest) child listed stands in the working grade.
bool eldest_in_working_grade(const class_list_state& state);
bool youngest_in_working_grade(const class_list_state& state);

} // namespace tavro
