#pragma once

#include "platform/record_layout.h"
#include "platform/value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavro {

class data_control;
class dbase_table;

// Leading and trailing blanks (the space character only, as the stored texts are trimmed).
QString trim_blanks(QStringView text);
QString trim_trailing_blanks(QStringView text);

// A table, record or control value as text: empty text for null, the zero date, a text of
// blanks only and a text that begins with the character of code 0 (a record field never
// written); otherwise the value's text without trailing blanks.
QString field_text(const value& v);

// field_text of a text field of the table's current row, as the stored bytes: for the walks
// that test a field on every row without making its text. Nothing where the index is below 0
// or the field is not a text field (read it with field_text then). Valid until the row moves.
std::optional<QByteArrayView> stored_field_text(const dbase_table& table, int index);

// field_text of a record member with its leading blanks removed too.
template <std::size_t N> QString trimmed_field_text(const fixed_text<N>& member)
{
    return trim_blanks(field_text(value(member.get())));
}

// The bytes of a member as trimmed_field_text reads them: the stretch without its outer blanks,
// empty when the first byte is code 0. Judged in place: no text made.
std::span<const char> trimmed_field_bytes(std::span<const char> bytes);
// Whether the member reads as the text through trimmed_field_text, judged on its bytes.
bool trimmed_field_equals(std::span<const char> bytes, QStringView text);
template <std::size_t N> bool trimmed_field_equals(const fixed_text<N>& member, QStringView text)
{
    return trimmed_field_equals(std::span<const char>(member.bytes), text);
}

// A field of the current row of the control's table as a fixed-width text: `length`
// (default the field's declared size) characters from `start` (1 = the first) of its
// field_text, made up with blanks; a memo field gives its whole field_text. Throws dbase_error
// for a field the table lacks or a control without a current row.
QString field_value_padded(const data_control& control, const QString& field_name, int start = 1,
                           std::optional<int> length = std::nullopt);

// Writes one field of the current row and saves the row, which stays current; every failure
// is ignored. Flags take True for a value equal to True; texts and memos the trimmed text (a
// text cut to the field's size); dates a value whose text is not blank; numbers, and a blank
// date, pad_right of the value to the field's size, which also replaces the caller's value.
// TAVRO-RUVAVO never writes the learners' tables: there it does nothing.
void set_table_field(data_control& control, const QString& field_name, value& v);
void set_table_field(data_control& control, const QString& field_name, const value& v);

// The larger of two values as a number, by the value comparison; an empty first value gives
// 0, and anything that does not convert (null, a text that is no number) gives 0.
double larger_value(const value& a, const value& b);
// The smaller of the two values' texts read by the leading-number rule.
double smaller_value(const value& a, const value& b);
// The value's text read by the leading-number rule.
double to_number(const value& v);
// to_number of the value's field_text: a whole number held as a number (as a number field
// gives it) reads as itself, without the text round trip.
double field_number(const value& v);

// Fixed-width fields. The overloads on a variable replace it with the result, as the callers'
// fields are filled in place; the others leave their argument alone.
//
// pad_left: the last `width` characters of fill characters followed by the trimmed text (a
// longer text loses its leading characters); a fill of blanks only becomes one blank; the
// width is rounded half to even; null gives `width` blanks.
QString pad_left(value& v, double width, const QString& fill = QStringLiteral(" "));
QString pad_left(const value& v, double width, const QString& fill = QStringLiteral(" "));
// pad_right: the first `width` characters of the text without trailing blanks followed by
// fill characters (a longer text loses its trailing characters); an empty fill becomes a blank.
QString pad_right(value& v, double width, const QString& fill = QStringLiteral(" "));
QString pad_right(const value& v, double width, const QString& fill = QStringLiteral(" "));
// pad_centre: the trimmed text centred in `width` (its whole part) characters, an odd blank
// going to the right; a text at least as long as the width gives its first `width`
// characters and leaves the variable unchanged.
QString pad_centre(value& v, double width, const QString& fill = QStringLiteral(" "));
QString pad_centre(const value& v, double width, const QString& fill = QStringLiteral(" "));

// Index of the first element whose trimmed text equals the trimmed text of `sought`
// (case-sensitive), searching from `first` (default 0) to `last` (default the larger of the
// last index and `first`); -1 when there is none.
std::int16_t index_in_array(const std::vector<value>& array, const value& sought,
                            std::optional<int> first = std::nullopt, std::optional<int> last = std::nullopt);

// Sets every element of the array to the value.
template <typename Array, typename T> void fill_array(Array& array, const T& v)
{
    for (auto& element : array)
        element = v;
}

} // namespace tavro
