#pragma once

namespace tavro {

class data_control;

// The learner line under the page header of a learner document: admission number, surname and
// names at 12 points from column 4, the identity number at column 65 and grade/class at column
// 83 at 10 points, and the photo at the line's right end. The learner table on the control
// stands on the learner; current_learner_number names the photo. A photo that cannot be read
// prints no photo. Leaves the position 1.5 lines below the line.
void print_learner_heading(const data_control& learners);

} // namespace tavro
