#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

class data_control;
struct list_column;

// The columns of a listed learner, by position as the printed lists read them (from 1).
enum mark_list_column {
    ml_position = 1,     // the record's place in the table, every record counted
    ml_full_names = 2,   // surname, ", ", first names
    ml_admission = 3,    // admission number as plain decimal text
    ml_reference = 4,    // reference number, 0 when blank
    ml_examination = 5,  // examination number
    ml_printed_name = 6, // surname, ", ", the name part
    ml_class = 7,
    ml_language = 8,
    ml_gender = 9,
    ml_identity = 10,
    ml_iq_verbal = 11,
    ml_iq_non_verbal = 12,
    ml_iq_total = 13,
    ml_sort_key = 14, // surname padded to its field width, ", ", the name part
    ml_column_count = 14,
};

// One learner of the list: cells 1 to 14 at indexes 0 to 13.
struct mark_list_learner {
    QStringList cells;
    const QString& cell(int column) const { return cells[column - 1]; }
};

// The learner list's 14 headings and widths in the interface language.
QList<list_column> mark_list_learner_columns(bool afrikaans);

// Every active learner of the table open on the control, read once from its first record to
// its last, sorted by the sort key (so "VAN" comes before "VAN DER MERWE"). `call_names`
// takes the call name for the name part, else the first name and initials. Also refills the
// shared ppl_lys and klas_lys with the listed learners in table order.
std::vector<mark_list_learner> load_mark_list_learners(data_control& table, bool call_names);

} // namespace tavro
