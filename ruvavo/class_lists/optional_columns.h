#pragma once

#include <QString>

#include <array>

namespace tavro {

struct class_list_state;
class data_control;

// The 26 optional columns of a class list: the number of each (the index of its tick in the
// options dialog), its heading in the editor and on the list in both languages, and the text
// of its cell for a learner. Column 15 is the photo: no heading and no text.
inline constexpr int optional_column_total = 26;
inline constexpr int photo_column = 15;
inline constexpr int nick_name_column = 16;

// What a cell is read from: the learner row the table stands on, with the lookups of the row
// (hostel record, history count, additional-data record) already made.
struct learner_row {
    data_control& table;
    class_list_state& state;
    QString admission_digits;
};

struct optional_column {
    int number;
    const char* afrikaans;
    const char* english;
    QString (*cell)(learner_row& row);
};

const std::array<optional_column, optional_column_total + 1>& optional_columns();

// Entry i is the heading of optional column i in the language given; entries 0 and 15 are
// empty, entry 16 is padded with blanks to 25 characters.
std::array<QString, optional_column_total + 1> optional_column_headings(bool afrikaans);

// Age at the reference date in calendar years and months, "yy:mm" (years padded with blanks,
// months with "0"); a learner without a birth date gives "  :00".
QString age_text(double birth_days, double reference_days);
// A cell number as the lists show it: blanks out, "+27" as "0", then the first "0" as "+27".
QString list_phone_number(const QString& number);

} // namespace tavro
