/*
 * Turns fields of a staff record into the texts shown in boxes and lists, and reads a typed amount
 * back into a number. No state is kept, so the functions can be called in any order. Both money
 * writers share one formatter, and the reader strips the commas it puts in.
 */
#include "ruvavo/staff/staff_page_texts.h"

#include "common/records/staff_general_record.h"
#include "common/services/field_helpers.h"
#include "common/services/text_helpers.h"

#include <cmath>

namespace tavro {

QString staff_page_caption(const staff_general_record& general)
{
    return trimmed_field_text(general.post_number) + u' ' + trimmed_field_text(general.title) + u' ' +
           names_with_initials(value(trimmed_field_text(general.first_names)), 1) + u' ' +
           trimmed_field_text(general.surname);
}

telephone_parts split_telephone(const QString& stored)
{
    const qsizetype bracket = stored.indexOf(u')');
    if (bracket < 0)
        return {QString(), stored};
    // For "(012)345 6789" the bracket is at 4: left(4) gives "(012", which becomes "012", and the
    // number starts at 5, "345 6789".
    QString code = stored.left(bracket);
    code.remove(u'(');
    return {code, stored.mid(bracket + 1)};
}

namespace {

QString grouped(double amount, bool digit_before_point)
{
    // The sign is set aside so that rounding and grouping work on a positive number.
    const bool negative = amount < 0;
    // Two decimals, rounded half away from zero as the display always did.
    const long long cents = std::llround(std::fabs(amount) * 100.0);
    const QString whole = QString::number(cents / 100);
    QString digits;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: "1234567" gets one before i =
        // 1 (6 left) and one before i = 4 (3 left).
        if (i > 0 && (whole.size() - i) % 3 == 0)
            digits += u',';
        digits += whole[i];
    }
    if (cents / 100 == 0 && !digit_before_point)
        digits.clear();
    const QString fraction = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to nothing, such as -0.004, gets no minus sign.
    return (negative && cents != 0 ? QStringLiteral("-") : QString()) + digits + u'.' + fraction;
}

} // namespace

QString money_text(double amount)
{
    return grouped(amount, true);
}

QString money_text_focused(double amount)
{
    return grouped(amount, false);
}

std::optional<double> read_money_text(const QString& text)
{
    QString plain = text;
    plain.remove(u',');
    plain = plain.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double amount = plain.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        return std::nullopt;
    return amount;
}

QStringList yes_no_items(bool afrikaans)
{
    return afrikaans ? QStringList{QStringLiteral("JA"), QStringLiteral("NEE")}
                     : QStringList{QStringLiteral("YES"), QStringLiteral("NO")};
}

QStringList appointment_type_items(bool afrikaans)
{
    if (afrikaans)
        return {QStringLiteral("PERMANENT"), QStringLiteral("TYDELIK"), QStringLiteral("AFLOS"),
                QStringLiteral("NIE ONDERWYS"), QStringLiteral("BEHEERLIGGAAM")};
    return {QStringLiteral("PERMANENT"), QStringLiteral("TEMPORARY"), QStringLiteral("SUBSTITUTE"),
            QStringLiteral("NON EDUCATION"), QStringLiteral("GOVERNING BODY")};
}

} // namespace tavro
