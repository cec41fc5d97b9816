#include "common/services/amounts.h"

#include "common/services/field_helpers.h"
#include "common/services/globals.h"

#include <cmath>

namespace tavro {

namespace {

bool is_blank_or_zero(const value& amount)
{
    const QString text = amount.text_or_empty();
    return trim_blanks(text).isEmpty() || leading_number(text) == 0;
}

// Two decimals, halves away from zero on the number's 15-digit decimal reading, so that an
// amount such as 2.675 (held in binary just below) still rounds up as written.
QString two_decimals(double x)
{
    const double cents = std::round(QString::number(x * 100, 'g', 15).toDouble());
    return QString::number(cents / 100 == 0 ? 0.0 : cents / 100, 'f', 2);
}

amount_text formatted(const QString& digits)
{
    const double x = leading_number(digits);
    return {two_decimals(x), x < 0};
}

} // namespace

amount_text format_amount(value& amount, int width, std::optional<int> decimals)
{
    if (is_blank_or_zero(amount))
        return format_amount(std::as_const(amount), width, decimals);
    QString digits = amount.text_or_empty();
    digits.remove(u',');
    amount = digits;
    return formatted(digits);
}

amount_text format_amount(const value& amount, int, std::optional<int>)
{
    if (is_blank_or_zero(amount))
        return {blank_zero_amounts ? QString() : QStringLiteral("0"), false};
    QString digits = amount.text_or_empty();
    digits.remove(u',');
    return formatted(digits);
}

} // namespace tavro
