#pragma once

#include "platform/value.h"

namespace tavro {

struct print_form_store;

// One learner's data for the documents, the learner being current_learner_number. Every
// loader empties what it fills before it looks at the file, so a learner never prints the
// data of the learner before.

// The nine subject lists, from the learner's subject allocation (blocks A, S and N, each code
// once where it is met first). A learner without an allocation record gets an empty one
// appended to the file.
void load_learner_subjects(print_form_store& store);
// Only ppl_vakke, in the same order; the name lists stay empty.
void load_learner_subject_codes(print_form_store& store);
// marks_table from the learner's marks of the subjects in ppl_vakke (rows 1 to 23).
void load_learner_marks_table(print_form_store& store);
// The days of working_year from the admission date (when it lies in that year) on which the
// learner carries an absence mark.
void load_learner_absences(print_form_store& store, const value& admission_date);
// h_w_grid: the learner's merits and demerits with their code texts and points.
void load_behaviour_grid(print_form_store& store);
// b_m_grid: the learner's extra-mural activities and levels or teams, named in the document's
// language.
void load_extramural_grid(print_form_store& store);

} // namespace tavro
