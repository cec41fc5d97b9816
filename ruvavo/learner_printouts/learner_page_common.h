#pragma once

#include "platform/value.h"

#include <QString>

#include <vector>

namespace tavro {

class data_control;
class report_grid;
struct print_form_store;

// The text of the document's language.
QString in_document_language(const char* afrikaans, const char* english);

// A field of the learner on the control; a table without the field gives it empty.
value learner_value(const data_control& learners, const char* name);
QString learner_text(const data_control& learners, const char* name);
// The family key of the learner's parent: surname, initials and title, each trimmed, run
// together.
QString family_key_of(const data_control& learners);
// The admission number's digits, as the learner remarks files are named.
QString admission_digits(const data_control& learners);

// The width the blocks of the learner pages take across the page, their cell margins included:
// the details grid's ten elevenths of the printable width less two columns, its gap column and
// the margins of its five columns.
double learner_block_width();
// Gives the grid's columns `width` (twips, their cell margins included) in the shares given, a
// share of 0 being a gap column of 10 twips, so that blocks of any number of columns stand
// equally wide on the page.
void share_block_width(report_grid& grid, const std::vector<double>& shares,
                       double width = learner_block_width());

struct details_grid_options {
    bool iq = true;           // the IQ label and values in row 9
    bool cell_number = false; // a tenth row with the learner's cell number
    bool short_rows = false;  // rows at four fifths of their height
    // The grid starts as many twips below the position as the position has lines.
    bool line_gap = true;
};

// The learner's personal, school and medical details in druk_grid(0): five columns (label,
// value, a narrow gap, label, value) in Lucida Console 8, centred at the current position.
void print_details_grid(const data_control& learners, print_form_store& store, const details_grid_options& options);

// Fills druk_grid(0) with the learner's subjects (load_learner_subjects) in the document's
// language: a row for each line of the longest of the academic, combined and non-academic
// blocks, and, when any subject came, the shaded heading row; columns sized for the page.
void fill_subjects_grid(print_form_store& store);

} // namespace tavro
