#pragma once

#include <QString>

namespace tavro {

// Every lock on one learner (marks sheet, learner list administration, admission-number
// change) is taken as "LEERDER" or "LEARNER" by the program's language, with the
// identification working_grade, ":" and the text of current_learner_number (10:12345).
QString learner_lock_type();
QString learner_lock_identification();
QString learner_lock_identification(float number);

} // namespace tavro
