#pragma once

#include "ruvavo/learner_browser/working_grade_year.h"

namespace tavro {

class data_control;

// The utilities button of the grade and year chooser: sets the working grade, year and data
// paths of the chooser's boxes for the grade averages window, much as the OK step does but
// without cleaning folders, reading the grade's switches and the admission counter, or
// touching grade_year_chosen, last_chosen_year and promotion_allowance. `chosen` when the
// context is set and the chooser may close.
choice_result grade_year_utilities(const grade_year_boxes& boxes, data_control& ppl_dta);

} // namespace tavro
