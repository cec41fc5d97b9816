#pragma once

#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavro {

// True when the code sum of `a` is greater than that of `b`. The code sum adds the
// single-byte codes of a text with every "~" removed and, when what remains is a number, a
// "~" put in front, so that number texts weigh more than letters ("10" > "9" > "R").
// TAVRO-BACKUP marks numbers with "Z" instead.
bool code_sum_greater(const QString& a, const QString& b, QChar marker = u'~');
bool code_sum_greater_z(const QString& a, const QString& b);

// Sorts `list` from index `first` on by code sum, ascending for the order "A" and
// descending for any other; every exchange is made in `companion` too.
void sort_list_box(QStringList& list, QStringList& companion, int first, const QString& order,
                   QChar marker = u'~');

// Sorts elements 1 and up from largest to smallest by the leading-number rule; element 0
// stays. Moved elements are stored back as numbers.
void sort_numbers_descending(std::vector<value>& array);

// A two-row array: rows 1 and 2 (row 0 is unused), columns from 1 up.
using pair_array = std::array<std::vector<value>, 3>;
// Orders columns 1 to `count` by the keys of `key_row` (1 or 2), read by the leading-number
// rule: largest key first for the word "ascending", smallest first for any other word. Both
// rows of moved columns are stored back as numbers.
void sort_pairs_by_key(pair_array& array, int key_row, const QString& order, int count);

} // namespace tavro
