#pragma once

#include <QString>

#include <vector>

namespace tavro {

struct class_list_choices;
struct class_list_state;
struct listed_learner;
class data_control;
class sk125_d2_prg;

// Together with print_built_barcode_list this is print_class_barcode_list, split so that tests
// can read the grid before it prints. Builds the barcode list of one class entry and gender group in the state's grid: one row a
// learner, the admission number's digits, a blank and the surname, in the barcode face. The
// number of learners listed.
int build_barcode_list(class_list_state& state, data_control& table, const class_list_choices& choices,
                       const std::vector<listed_learner>& learners, const QString& class_entry, const QString& gender);
// Prints the built list on the open job, on as many pages as it takes; the font size is 10
// afterwards.
void print_built_barcode_list(class_list_state& state);

// The form's barcode run: the printer choice, then the list of each chosen class (per gender
// group when genders are apart), then the end of the job.
void print_barcode_lists(sk125_d2_prg& form);

} // namespace tavro
