#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

struct class_list_choices;
struct class_list_state;
class data_control;
class sk125_d2_prg;

// One learner of the form's learner list: the record position in the learner table (from 1),
// the admission number and the text the form shows while the learner is added.
struct listed_learner {
    int position = 0;
    double admission_number = 0;
    QString item_text;
};

// The learners of the form's list, in its order.
std::vector<listed_learner> listed_learners(const sk125_d2_prg& form);

// Splits a class entry ("<code> : <description> (<count> LRNRS)") into class_filter and
// class_filter_text; a blank code with a description gives "???", which matches nobody.
void split_class_entry(const QString& entry);

// Moves the table to the learner's record and tells whether the learner belongs in the list of
// the class entry and gender group ("M", "VF" or ""). Sets learner_language, learner_is_lsen and
// family_record_loaded on the way. Barcode lists test only gender, language, status and family.
bool select_class_list_learner(class_list_state& state, data_control& table, const class_list_choices& choices,
                               const listed_learner& learner, const QString& class_entry, const QString& gender,
                               bool barcode_list = false);

// Builds the list of one class entry and gender group in the state's grid: the title and
// headings, the selected learners' rows (or gallery cells), and for a list the column layout,
// the order, the numbers and the blank lines. The number of learners listed.
int build_class_list(class_list_state& state, data_control& table, const class_list_choices& choices,
                     const std::vector<listed_learner>& learners, const QString& class_entry, const QString& gender);

// Lays out the columns of a built list: fixed widths from the page width, the headed columns
// as wide as their headings and their longest values, the photo column, the blank columns
// sharing what is left. A list too wide for its page narrows its fixed columns to their texts,
// then takes a smaller font: no value is cut and nothing runs off the page.
void lay_out_class_list_columns(class_list_state& state, const class_list_choices& choices);
// Orders the learner rows (numeric order, then the editor's sort mark) and numbers them.
void order_class_list_rows(class_list_state& state, const class_list_choices& choices);

// Prints the built list (its copies and pages) or gallery on the open job.
void print_built_class_list(class_list_state& state, const class_list_choices& choices, const QString& class_entry,
                            const QString& gender);

// The form's entry point: builds and prints the list of one class entry and gender group. A
// failure is reported with the class and the learner, and the next list goes on.
void print_class_list(sk125_d2_prg& form, const QString& class_entry, const QString& gender);

} // namespace tavro
