/*
 * Trims, pads and centres field text, reads and writes table fields, and compares and converts
 * values. A blank here is the space character only; tabs and line ends are kept. Each padding
 * function comes in two forms over one shared helper: the one that takes a changeable value also
 * stores the result in it, the const one only returns it. set_table_field is built on these
 * helpers and wraps its change in the table's edit and update.
 */
#include "common/services/field_helpers.h"

#include "platform/dbase/data_control.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

// Widths beyond this are failures, as a text that long cannot be built.
constexpr double max_width = 65535;

// Padding rounds half to even, so 2.5 gives 2 and 3.5 gives 4; centring rounds down. The range is
// checked before the cast, as casting NaN or a number too large for int is undefined.
std::optional<int> whole_width(double width, bool round_even)
{
    const double w = round_even ? round_half_even(width) : std::floor(width);
    if (std::isnan(w) || w < 0 || w > max_width)
        return std::nullopt;
    return static_cast<int>(w);
}

QChar fill_char(const QString& fill)
{
    return fill.isEmpty() ? QChar(u' ') : fill.front();
}

// The fill goes in front and the right end is kept: 7 with width 3 and fill 0 becomes 0007, then
// 007. A longer text loses its start, so 12345 gives 345. Null gives spaces whatever the fill.
std::optional<QString> padded_left(const value& v, double width, const QString& fill)
{
    const QString f = trim_blanks(fill).isEmpty() ? QStringLiteral(" ") : fill;
    const auto w = whole_width(width, true);
    if (!w)
        return std::nullopt;
    if (v.is_null())
        return QString(*w, u' ');
    const QString s = QString(*w, fill_char(f)) + trim_blanks(v.text_or_empty());
    return s.right(*w);
}

// Only trailing blanks are trimmed, so leading ones keep their place. A text longer than the width
// loses its end.
std::optional<QString> padded_right(const value& v, double width, const QString& fill)
{
    const auto w = whole_width(width, true);
    if (!w)
        return std::nullopt;
    if (v.is_null())
        return QString(*w, u' ');
    const QString s = trim_trailing_blanks(v.text_or_empty()) + QString(*w, fill_char(fill));
    return s.left(*w);
}

// The centred text, or nothing when the value is to stay as it is (the text is long enough
// already); `cut` then holds the result.
std::optional<QString> centred(const value& v, double width, const QString& fill, QString& cut)
{
    // A width that fails counts as 0, and the result is then empty text.
    const int w = whole_width(width, false).value_or(0);
    const auto text = v.text();
    // The size is taken before trimming, so a text that fills the width with its own blanks is not
    // centred again.
    if (text && w <= text->size()) {
        cut = text->left(w);
        return std::nullopt;
    }
    if (!text)
        return QString(w, u' ');
    const QString trimmed = trim_blanks(*text);
    // ABC in width 8 gets (8 - 3) / 2 = 2 fill characters on each side, 7 in all; the missing one
    // is added at the end as a space, not as the fill. The check above keeps half from being
    // negative.
    const int half = (w - static_cast<int>(trimmed.size())) / 2;
    const QString side(half, fill_char(fill));
    QString s = side + trimmed + side;
    if (s.size() < w)
        s += u' ';
    return s;
}

} // namespace

QString trim_blanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString trim_trailing_blanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end).toString();
}

QString field_text(const value& v)
{
    auto text = v.text();
    if (!text)
        return QString();
    if (v.is_date() && *text == u"00:00:00")
        return QString();
    // The trailing blanks are found once, without a trimmed copy: none left is a blank text.
    qsizetype end = text->size();
    while (end > 0 && text->at(end - 1) == u' ')
        --end;
    // A first character of 0 makes the whole text empty, whatever follows. Testing end first keeps
    // front() off an empty text.
    if (end == 0 || text->front() == QChar(0))
        return QString();
    return end == text->size() ? std::move(*text) : text->left(end);
}

// The result points into the caller's bytes and holds only as long as they do. With blanks only,
// the first loop brings end to 0 and the second does not run.
std::span<const char> trimmed_field_bytes(std::span<const char> bytes)
{
    if (bytes.empty() || bytes.front() == '\0')
        return {};
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    return bytes.subspan(begin, end - begin);
}

bool trimmed_field_equals(std::span<const char> bytes, QStringView text)
{
    const std::span<const char> trimmed = trimmed_field_bytes(bytes);
    // One byte is one character in this code page, so the sizes can be compared before any byte is
    // decoded. The comparison is exact, letter case included.
    if (static_cast<qsizetype>(trimmed.size()) != text.size())
        return false;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (char_of_1252(static_cast<unsigned char>(trimmed[i])) != text[static_cast<qsizetype>(i)].unicode())
            return false;
    }
    return true;
}

// Nothing means a negative index or a field for which the table gives no bytes; an empty view
// means a blank field. Leading blanks are kept, unlike in trimmed_field_bytes.
std::optional<QByteArrayView> stored_field_text(const dbase_table& table, int index)
{
    if (index < 0)
        return std::nullopt;
    const std::optional<QByteArrayView> stored = table.text_bytes(index);
    if (!stored)
        return std::nullopt;
    // As field_text: no trailing blanks; empty for blanks only or a first byte 0.
    qsizetype end = stored->size();
    while (end > 0 && (*stored)[end - 1] == ' ')
        --end;
    if (end == 0 || stored->front() == '\0')
        return QByteArrayView();
    return stored->first(end);
}

QString field_value_padded(const data_control& control, const QString& field_name, int start,
                           std::optional<int> length)
{
    const dbase_table& table = control.recordset();
    const int index = table.field_index(field_name);
    if (index < 0)
        throw dbase_error(dbase_failure::unknown_field,
                          QStringLiteral("Table '%1' has no field '%2'.").arg(table.path(), field_name));
    const dbase_field& field = table.fields()[static_cast<std::size_t>(index)];
    const QString text = field_text(table.field(index));
    // A memo comes back whole; start and length do not apply to it.
    if (field.type == 'M')
        return text;
    const int width = length.value_or(field.length);
    // start counts from 1, and anything lower counts as 1. ABCDEF with start 3 and length 2 gives
    // CD. Without a length the field's full width is used, so a later start is made up with blanks
    // at the end.
    return pad_right(value(text.mid(std::max(start, 1) - 1, width)), width);
}

void set_table_field(data_control& control, const QString& field_name, value& v)
{
    // In this program the call writes nothing and leaves the value as it is.
    if (running_program_name() == u"TAVRO-RUVAVO")
        return;
    try {
        dbase_table& table = control.recordset();
        const int index = table.field_index(field_name);
        // An unknown field is passed over silently, where field_value_padded throws.
        if (index < 0)
            return;
        table.edit();
        {
            const dbase_field& field = table.fields()[static_cast<std::size_t>(index)];
            try {
                switch (field.type) {
                case 'L':
                    // Only a value that compares equal to true is stored as true; anything else
                    // becomes false.
                    table.set_field(index,
                                    compare_values(v, value(true)) == std::partial_ordering::equivalent);
                    break;
                case 'C':
                    table.set_field(index, trim_blanks(v.text_or_empty()).left(field.length));
                    break;
                case 'M':
                    // A memo has no declared size to cut to.
                    table.set_field(index, trim_blanks(v.text_or_empty()));
                    break;
                case 'D':
                    // A blank date is not stored as a date: it falls through and is written as
                    // blanks of the field's width.
                    if (!trim_blanks(v.text_or_empty()).isEmpty()) {
                        table.set_field(index, v);
                        break;
                    }
                    [[fallthrough]];
                default:
                    // v is changeable here, so this picks the pad_right that also leaves the
                    // padded text in the caller's value.
                    table.set_field(index, pad_right(v, field.length));
                    break;
                }
            } catch (const dbase_error&) {
                // The table refused the value: the field keeps what it had.
            }
        }
        table.update();
    } catch (const dbase_error&) {
        // Reached when the recordset, edit or update fails. recordset() may itself be what threw,
        // so it is asked for again only when there is a database.
        if (control.has_database())
            control.recordset().cancel_update();
    }
}

void set_table_field(data_control& control, const QString& field_name, const value& v)
{
    // The copy takes the padding that the other overload may store, so the caller's value stays
    // unchanged.
    value copy = v;
    set_table_field(control, field_name, copy);
}

double larger_value(const value& a, const value& b)
{
    // An empty first value gives 0 even when the second is larger; the second is not tested this
    // way.
    if (a.is_empty() || (a.is_text() && a.text_or_empty().isEmpty()))
        return 0;
    // a is kept when the two are equal or cannot be ordered.
    const value& larger = compare_values(a, b) == std::partial_ordering::less ? b : a;
    return larger.number().value_or(0);
}

double smaller_value(const value& a, const value& b)
{
    return std::min(to_number(a), to_number(b));
}

double to_number(const value& v)
{
    return leading_number(v.text_or_empty());
}

double field_number(const value& v)
{
    if (v.is_number()) {
        // Whole numbers below these print as their digits, so their text reads back exactly.
        const double limit = v.type() == value::kind::single ? 1e7 : 1e15;
        const double x = *v.number();
        // Fractions, larger numbers, NaN and infinity fail this test and go through their text
        // below.
        if (x == std::trunc(x) && std::fabs(x) < limit)
            return x + 0.0; // -0 reads as 0, as its text "0" does
    }
    return to_number(field_text(v));
}

// When the width fails, the text is returned unpadded and v keeps its value.
QString pad_left(value& v, double width, const QString& fill)
{
    const auto s = padded_left(v, width, fill);
    if (!s)
        return v.text_or_empty();
    v = *s;
    return *s;
}

QString pad_left(const value& v, double width, const QString& fill)
{
    return padded_left(v, width, fill).value_or(v.text_or_empty());
}

QString pad_right(value& v, double width, const QString& fill)
{
    const auto s = padded_right(v, width, fill);
    if (!s)
        return v.text_or_empty();
    v = *s;
    return *s;
}

QString pad_right(const value& v, double width, const QString& fill)
{
    return padded_right(v, width, fill).value_or(v.text_or_empty());
}

QString pad_centre(value& v, double width, const QString& fill)
{
    QString cut;
    const auto s = centred(v, width, fill, cut);
    // A text already long enough is returned cut, but v keeps it whole: ABCDEF with width 4
    // returns ABCD.
    if (!s)
        return cut;
    v = *s;
    return *s;
}

QString pad_centre(const value& v, double width, const QString& fill)
{
    QString cut;
    return centred(v, width, fill, cut).value_or(cut);
}

std::int16_t index_in_array(const std::vector<value>& array, const value& sought, std::optional<int> first,
                            std::optional<int> last)
{
    // A one-element array is searched too: callers read anything but -1 as a find.
    if (array.empty())
        return -1;
    const int upper = static_cast<int>(array.size()) - 1;
    const int from = std::max(first.value_or(0), 0);
    // Clamped to the last element, so a last beyond the array is harmless; a first beyond it
    // leaves the loop empty and gives -1.
    const int to = std::min(last.value_or(std::max(upper, from)), upper);
    const QString wanted = trim_blanks(sought.text_or_empty());
    for (int i = from; i <= to; ++i) {
        // Both sides are compared as trimmed text with letter case counting, and the first match
        // wins. The index returned counts from the start of the array, not from first.
        if (trim_blanks(array[static_cast<std::size_t>(i)].text_or_empty()) == wanted)
            return static_cast<std::int16_t>(i);
    }
    return -1;
}

} // namespace tavro
