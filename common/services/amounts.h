#pragma once

#include "platform/value.h"

#include <QString>

#include <optional>

namespace tavro {

struct amount_text {
    QString text;          // two decimals, "." as decimal point, no thousands separators
    bool negative = false; // True for an amount below 0
};

// A money amount as text with two decimals. A blank or zero amount gives "0", or empty text
// while blank_zero_amounts is True. Otherwise the overload on a variable replaces it with its
// text without thousands separators (","). The width and the count of decimals change nothing:
// every digit of the whole part shows and no padding is added.
amount_text format_amount(value& amount, int width, std::optional<int> decimals = std::nullopt);
amount_text format_amount(const value& amount, int width, std::optional<int> decimals = std::nullopt);

} // namespace tavro
