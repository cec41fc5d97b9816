#pragma once

#include <QString>

#include <array>

namespace tavro {

class data_control;

// The boxes of the academic details dialog, 0 to 8, and the language code OK stores.
struct academic_details {
    std::array<QString, 9> boxes;
    // The stored pd_taal until a language is chosen from the list: an unchanged box keeps
    // whatever code the row holds, an empty one included.
    QString language_code;
};

// The boxes as the learner row the control stands on fills them: class, guardian teacher,
// "AFRIKAANS" for the language "A" and "ENGLISH" for any other, years in the grade as a
// number, box 4 empty, transfer grade and year, immigration year and month in two digits.
academic_details read_academic_details(const data_control& ppl_dta);

// The language a list entry ("A : AFRIKAANS", "E : ENGLISH") stands for: its box text and code;
// empty texts for any other entry.
struct language_choice {
    QString box;
    QString code;
};
language_choice chosen_language(const QString& entry);

// The code part of a class or post list entry (the code right-aligned in three, a blank and
// the description): empty for the "NUUT"/"NEW" entry, which carries none.
QString chosen_code(const QString& entry);

// Stores the fields whose boxes differ from those the dialog opened with, over the row as the
// table holds it now, in one update of the row, all or none: a field the user left keeps its
// stored bytes (a blank stays blank), another program's change to it included, and nothing
// is written when no box changed. Gives an empty text when stored, else what went wrong; the
// row is then as it was. The caller holds the learner's record lock.
QString store_academic_details(data_control& ppl_dta, const academic_details& opened,
                               const academic_details& details);

} // namespace tavro
