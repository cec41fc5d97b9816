/*
 * Tests South African identity numbers, takes a birth date out of them and brings telephone
 * numbers to one form. The tests run in a fixed order and stop at the first that fails, when fail
 * puts the reason, in the language in use, into the shared id_check_message. A passed check leaves
 * that message as it was, so it has meaning only straight after a false result. birth_date_from_id
 * runs the same check first and so can replace the message too.
 */
#include "common/services/id_numbers.h"

#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/truncation.h"

namespace tavro {

namespace {

// Character `position` (from 1) read as a digit by the leading-number rule: a character
// that is no digit reads as 0.
int digit_at(const QString& text, qsizetype position)
{
    return truncate_to<int>(leading_number(text.mid(position - 1, 1)));
}

// For 800101500908 the odd places add up to 8+0+0+5+0+0 = 13. The even places read 011098, doubled
// 22196, whose digits add up to 20. 13 + 20 = 33 leaves 3, so the check digit is 10 - 3 = 7.
int expected_check_digit(const QString& text)
{
    int odd_sum = 0;
    QString even_digits;
    for (qsizetype position = 1; position <= 12; ++position) {
        if (position % 2 == 1)
            odd_sum += digit_at(text, position);
        else
            even_digits += text.mid(position - 1, 1);
    }
    // The even-place characters read as one number, up to the first that is no digit.
    qint64 even_number = 0;
    for (QChar c : even_digits) {
        if (c < u'0' || c > u'9')
            break;
        even_number = even_number * 10 + (c.unicode() - u'0');
    }
    int doubled_sum = 0;
    for (QChar c : QString::number(even_number * 2))
        doubled_sum += c.unicode() - u'0';
    const int r = (odd_sum + doubled_sum) % 10;
    // A remainder of 0 is its own case, as 10 - 0 would give 10, which no single character can
    // match.
    return r == 0 ? 0 : 10 - r;
}

bool fail(const QString& afrikaans, const QString& english)
{
    id_check_message = in_language(afrikaans, english);
    return false;
}

} // namespace

bool check_id_number(const value& number, const std::optional<QString>& gender)
{
    // Positions count in the number as given; callers pass it without leading blanks.
    const QString text = number.text_or_empty();
    const QString trimmed = trim_blanks(text);
    if (trimmed.size() < 7)
        return true;
    if (trimmed.size() != 13)
        return fail(QStringLiteral("Nie 13 karakters nie"), QStringLiteral("Not 13 characters"));
    const double month = leading_number(text.mid(2, 2));
    if (month < 1 || month > 12)
        return fail(QStringLiteral("Karakters 3 en 4 is nie 'n maand nie"),
                    QStringLiteral("Characters 3 and 4 are not a month"));
    // Without a gender this test is skipped. Any text but "M", an empty one included, is tested as
    // female.
    if (gender) {
        const int sequence = digit_at(text, 7);
        if (trim_blanks(*gender).toUpper() == u"M") {
            if (sequence < 5)
                return fail(QStringLiteral("MANLIK - karakter 7 kleiner as 5"),
                            QStringLiteral("MALE - character 7 less than 5"));
        } else if (sequence > 4) {
            return fail(QStringLiteral("VROULIK - karakter 7 groter as 4"),
                        QStringLiteral("FEMALE - character 7 more than 4"));
        }
    }
    if (digit_at(text, 11) > 1)
        return fail(QStringLiteral("Karakter 11 groter as 1"), QStringLiteral("Character 11 more than 1"));
    const int expected = expected_check_digit(text);
    if (digit_at(text, 13) != expected) {
        const QString digit = QString::number(expected);
        return fail(QStringLiteral("Karakter 13 moet ") + digit + QStringLiteral(" wees!"),
                    QStringLiteral("Character 13 must be ") + digit + u'!');
    }
    return true;
}

QString birth_date_from_id(const value& number)
{
    const QString text = number.text_or_empty();
    // A number too short to be checked passes the check but holds no whole birth date.
    if (trim_blanks(text).size() < 13 || !check_id_number(number))
        return QString();
    // 800101... becomes 80/01/01. The check covered the month but not the day, so the reading can
    // still fail and then gives empty text.
    const auto date = read_date_text(text.mid(0, 2) + u'/' + text.mid(2, 2) + u'/' + text.mid(4, 2));
    return date ? display_date(date->days) : QString();
}

QString format_phone_number(const value& number, bool apostrophe)
{
    QString text = number.text_or_empty();
    if (trim_blanks(text).isEmpty())
        return QString();
    text.remove(u' ');
    // Both forms are first brought to the one with "0", so that one replacement serves them: +27
    // 82 555 0100 becomes 0825550100, then +27825550100. Without this step a number already in the
    // +27 form would have its first inner 0 replaced.
    text.replace(QStringLiteral("+27"), QStringLiteral("0"));
    const qsizetype zero = text.indexOf(u'0');
    if (zero >= 0)
        text.replace(zero, 1, QStringLiteral("+27"));
    return apostrophe ? u'\'' + text : text;
}

} // namespace tavro
