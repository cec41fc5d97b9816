/*
 * Sorts lists and numeric arrays in place by exchange: each position is compared with every later
 * one, and the two are swapped at once when they stand in the wrong order. Texts are weighed by a
 * sum of byte codes, so two different texts can weigh the same. A companion list or partner row
 * moves along with its key.
 */
#include "common/services/sorting.h"

#include "common/services/field_helpers.h"
#include "platform/text_codec.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace tavro {

namespace {

bool reads_as_number(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

// With the marker "~" (126), "10" weighs 126 + 49 + 48 = 223, "9" 126 + 57 = 183 and "R" 82.
// Markers already in the text are removed first, so they neither count nor keep a number from
// being recognised.
int code_sum(const QString& text, QChar marker)
{
    QString s = text;
    s.remove(marker);
    if (reads_as_number(s))
        s.prepend(marker);
    // The first k characters, k being the trimmed length: leading blanks count, trailing
    // characters of the same number do not.
    const QByteArray bytes = encode_1252(s).left(trim_blanks(s).size());
    int sum = 0;
    for (char b : bytes)
        sum += static_cast<unsigned char>(b);
    return sum;
}

} // namespace

bool code_sum_greater(const QString& a, const QString& b, QChar marker)
{
    return code_sum(a, marker) > code_sum(b, marker);
}

bool code_sum_greater_z(const QString& a, const QString& b)
{
    return code_sum_greater(a, b, u'Z');
}

void sort_list_box(QStringList& list, QStringList& companion, int first, const QString& order, QChar marker)
{
    const bool ascending = order == u"A";
    const qsizetype count = list.size();
    for (qsizetype i = std::max(first, 0); i < count - 1; ++i) {
        for (qsizetype j = i + 1; j < count; ++j) {
            // For "A" a pair is exchanged when the earlier sum is greater, otherwise when it is
            // not greater, so equal sums then change places too.
            if (code_sum_greater(list[i], list[j], marker) != ascending)
                continue;
            list.swapItemsAt(i, j);
            // j is the larger index, so this test covers both when the companion is shorter.
            if (j < companion.size())
                companion.swapItemsAt(i, j);
        }
    }
}

void sort_numbers_descending(std::vector<value>& array)
{
    const std::size_t size = array.size();
    // Not written as size - 1, which would wrap round for an empty array.
    for (std::size_t i = 1; i + 1 < size; ++i) {
        for (std::size_t j = i + 1; j < size; ++j) {
            const double a = to_number(array[i]);
            const double b = to_number(array[j]);
            if (a < b) {
                array[i] = b;
                array[j] = a;
            }
        }
    }
}

void sort_pairs_by_key(pair_array& array, int key_row, const QString& order, int count)
{
    if (key_row != 1 && key_row != 2)
        return;
    std::vector<value>& keys = array[static_cast<std::size_t>(key_row)];
    std::vector<value>& partners = array[key_row == 1 ? 2 : 1];
    const bool largest_first = order == u"ascending";
    // Column 0 is unused: rows of 6 and 4 elements with a count of 5 give 3 as the last column,
    // and an empty row gives -1, so nothing is sorted.
    const int last = std::min<int>(count, static_cast<int>(std::min(keys.size(), partners.size())) - 1);
    for (int i = 1; i < last; ++i) {
        for (int j = i + 1; j <= last; ++j) {
            const auto ui = static_cast<std::size_t>(i);
            const auto uj = static_cast<std::size_t>(j);
            const double key_i = to_number(keys[ui]);
            const double key_j = to_number(keys[uj]);
            if (largest_first ? !(key_i < key_j) : !(key_i > key_j))
                continue;
            const double partner_i = to_number(partners[ui]);
            const double partner_j = to_number(partners[uj]);
            keys[ui] = key_j;
            keys[uj] = key_i;
            partners[ui] = partner_j;
            partners[uj] = partner_i;
        }
    }
}

} // namespace tavro
