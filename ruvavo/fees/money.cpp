#include "ruvavo/fees/money.h"

#include "platform/value.h"

#include <cmath>
#include <cstdlib>

namespace tavro {

cents cents_of(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    double hundreds = amount * 100.0;
    // Near a half cent the binary value may lie just below what was written (2.675): decide
    // on the 15-digit reading, as the amounts are shown.
    const double fraction = std::abs(hundreds - std::trunc(hundreds));
    if (std::abs(fraction - 0.5) < 1e-6)
        hundreds = QString::number(hundreds, 'g', 15).toDouble();
    return static_cast<cents>(std::llround(hundreds));
}

cents cents_of_single(float amount)
{
    return cents_of(leading_number(single_text(amount)));
}

cents cents_of_text(const QString& text)
{
    return cents_of(leading_number(text));
}

double amount_of(cents c)
{
    return static_cast<double>(c) / 100.0;
}

float single_of(cents c)
{
    return static_cast<float>(static_cast<double>(c) / 100.0);
}

QString amount_text(cents c, bool blank_zero)
{
    if (c == 0)
        return blank_zero ? QString() : QStringLiteral("0");
    const cents whole = std::llabs(c) / 100;
    const cents part = std::llabs(c) % 100;
    return QStringLiteral("%1%2.%3").arg(c < 0 ? QStringLiteral("-") : QString()).arg(whole).arg(part, 2, 10, QLatin1Char('0'));
}

} // namespace tavro
