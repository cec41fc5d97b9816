#pragma once

#include <QString>

namespace tavro {

struct print_form_store;

// The remarks sections of a learner document: the learner's general, parental involvement,
// support and medical remarks files of grade_year_path\opmerkings (those that exist), then
// the family's remarks (always, its heading alone when there is none). Learner files are named
// with the admission number's digits ("Leerder Medies.12345678"); the family file only from a
// stored notes name that is a plain name beginning with a letter. Nothing is written.
void print_remarks_files(print_form_store& store, bool afrikaans, const QString& admission_digits);
// One section: the heading and, below a blank line, teks_area's text inside the margins.
void print_remarks_section(print_form_store& store, const QString& heading);

} // namespace tavro
