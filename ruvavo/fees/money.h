#pragma once

#include <QString>

#include <cstdint>

namespace tavro {

// Money in whole cents between reading and writing a record, so that sums and shares of
// amounts come out exact.
using cents = std::int64_t;

// An 8-byte stored amount, rounded to the cent.
cents cents_of(double amount);
// A 4-byte stored amount (tariffs, discounts, balances) read through its 7-digit text, so
// 12.1 stays 12.10 and does not become 12.1000003.
cents cents_of_single(float amount);
// A typed or formatted amount by the leading-number rule, rounded to the cent.
cents cents_of_text(const QString& text);
// The double, or the single, nearest the cents.
double amount_of(cents c);
float single_of(cents c);

// "-1234.50": two decimals, no separators; 0 gives "0", or empty text when blank_zero.
QString amount_text(cents c, bool blank_zero = false);

} // namespace tavro
