/*
 * Turns a stored value into text, a number, a truth value or an order, and supplies the
 * conversions beneath: rounding to integers, reading a number from the front of a text, printing
 * floating-point numbers, and splitting a day serial into date and time. The value methods choose
 * by the stored kind and hand the harder cases to the free functions; flag and compare_values
 * build on number and text. Null is the one kind for which text gives nothing, while number also
 * gives nothing for unreadable text.
 */
#include "platform/value.h"

#include "platform/truncation.h"

#include <QTime>
#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace tavro {

namespace {

const QDate day_zero(1899, 12, 30);

// Prints at most the given significant digits, which hides the binary tail of a float: 0.1f gives
// "0.1" at seven digits. Negative zero and NaN give "0". The cap of 15 keeps the cast to qint64 in
// range; a larger whole number takes the %G form, so 12345678 at seven digits is "1.234568E+07".
QString general_text(double x, int digits)
{
    if (x == 0 || std::isnan(x))
        return QStringLiteral("0");
    // A whole number below the digits' reach prints as its digits ("%G" would give the same).
    if (std::fabs(x) < std::pow(10.0, std::min(digits, 15)) && x == std::trunc(x))
        return QString::number(static_cast<qint64>(x));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, x);
    return QString::fromLatin1(buf);
}

int digit_value(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return 10 + (u - u'A');
    return -1;
}

bool is_skipped_blank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

double round_half_even(double x)
{
    // The default floating-point rounding mode is to nearest, ties to even.
    return std::nearbyint(x);
}

// Rounding comes before the limits: 2.5 gives 2, 3.5 gives 4, 40000 gives 32767.
std::int16_t to_int16(double x)
{
    return truncate_to<std::int16_t>(round_half_even(x));
}

std::int32_t to_int32(double x)
{
    return truncate_to<std::int32_t>(round_half_even(x));
}

// Blanks are dropped before parsing, even between digits, so "1 234 kg" reads as 1234. Reading
// stops at the first character that does not fit, and no leading number gives 0, so the result
// cannot tell "abc" from "0".
double leading_number(QStringView text)
{
    // Short texts (nearly all) are read without a heap allocation.
    QVarLengthArray<char16_t, 64> s;
    for (QChar c : text) {
        if (!is_skipped_blank(c))
            s.append(c.unicode());
    }
    const auto at = [&s](qsizetype i) { return QChar(s[i]); };

    if (s.size() >= 2 && at(0) == u'&') {
        const QChar radix = at(1).toUpper();
        const int base = radix == u'H' ? 16 : radix == u'O' ? 8 : 0;
        if (base != 0) {
            // Unsigned, so sixteen hexadecimal digits cannot overflow.
            quint64 n = 0;
            int count = 0;
            for (qsizetype i = 2; i < s.size() && count < 16; ++i, ++count) {
                const int d = digit_value(at(i));
                if (d < 0 || d >= base)
                    break;
                n = n * base + static_cast<quint64>(d);
            }
            // Short literals are 2-byte integers, longer ones 4-byte: wrap as those do.
            if (n <= 0xFFFF && n > 0x7FFF)
                return static_cast<double>(static_cast<qint64>(n) - 0x10000);
            // The value, not the count of digits typed, picks the width: &HFFFF is -1, &H10000
            // stays 65536, &HFFFFFFFF is -1 again.
            if (n <= 0xFFFFFFFFULL && n > 0x7FFFFFFF)
                return static_cast<double>(static_cast<qint64>(n) - 0x100000000LL);
            return static_cast<double>(n);
        }
    }

    QVarLengthArray<char, 64> num;
    qsizetype i = 0;
    if (i < s.size() && (at(i) == u'+' || at(i) == u'-'))
        num.append(static_cast<char>(s[i++]));
    bool digits = false;
    bool point = false;
    // The digits as a whole number and how many follow the point, for the exact reading below.
    std::uint64_t whole = 0;
    int digit_count = 0;
    int decimals = 0;
    for (; i < s.size(); ++i) {
        const QChar c = at(i);
        if (c.isDigit() && c.unicode() < 128) {
            num.append(static_cast<char>(c.unicode()));
            digits = true;
            // Past 15 digits whole stops growing but the count goes on, which sends the text to
            // strtod; num holds every digit.
            if (++digit_count <= 15)
                whole = whole * 10 + (c.unicode() - u'0');
            if (point)
                ++decimals;
        } else if (c == u'.' && !point) {
            num.append('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    const bool exponent = i < s.size() && (at(i).toUpper() == u'E' || at(i).toUpper() == u'D');
    // "-12.50" arrives as whole 1250 with two decimals: 1250 / 100 is 12.5, then the sign comes
    // from num[0]. decimals never exceeds digit_count, so the index stays inside the table.
    if (!exponent && digit_count <= 15) {
        // Up to 15 digits and a power of ten up to 10^15 are exact doubles, so one division
        // rounds as strtod does (marks and counts are read here for every cell).
        constexpr std::array<double, 16> powers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double x = static_cast<double>(whole) / powers[static_cast<std::size_t>(decimals)];
        return num[0] == '-' ? -x : x;
    }
    // strtod does not take D as an exponent mark, so either letter is rewritten as e: "1D3" gives
    // 1000. An exponent without digits is left off, so "5E+" is 5.
    if (i < s.size() && (at(i).toUpper() == u'E' || at(i).toUpper() == u'D')) {
        qsizetype j = i + 1;
        QVarLengthArray<char, 16> exp;
        exp.append('e');
        if (j < s.size() && (at(j) == u'+' || at(j) == u'-'))
            exp.append(static_cast<char>(s[j++]));
        bool exp_digits = false;
        for (; j < s.size() && at(j).isDigit() && s[j] < 128; ++j) {
            exp.append(static_cast<char>(s[j]));
            exp_digits = true;
        }
        if (exp_digits)
            num.append(exp.constData(), exp.size());
    }
    num.append('\0');
    return std::strtod(num.constData(), nullptr);
}

QString single_text(float x)
{
    return general_text(static_cast<double>(x), 7);
}

QString double_text(double x)
{
    return general_text(x, 15);
}

double serial_of_date(const QDate& date)
{
    return static_cast<double>(day_zero.daysTo(date));
}

// The bounds are exclusive so that a time on the first or last day still counts: 2958465.99 is
// late on 31 December 9999. The check also keeps the later casts to integers in range.
bool is_date_serial(double days)
{
    return days > -657435.0 && days < 2958466.0; // false for NaN
}

QDate date_of_serial(double days)
{
    if (!is_date_serial(days))
        return QDate();
    // Truncation goes toward zero because the fraction is a time counted forward even in a
    // negative serial: -1.25 is 29 December 1899 at 06:00.
    return day_zero.addDays(static_cast<qint64>(std::trunc(days)));
}

QString time_text_of_serial(double days)
{
    if (!is_date_serial(days))
        return QString();
    const double fraction = std::fabs(days - std::trunc(days));
    int seconds = static_cast<int>(std::lround(fraction * 86400.0));
    // The last half second of a day rounds to 86400, which addSecs would wrap to 00:00:00 while
    // the date text stayed on the old day.
    if (seconds >= 86400)
        seconds = 86399;
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

QString short_date_text(double days)
{
    const QDate date = date_of_serial(days);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy/MM/dd"));
    // Written by hand: the locale's formatter costs more than the rest of a row's checks.
    char text[10];
    const auto put = [&text](int at, int digits, int number) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = static_cast<char>('0' + number % 10);
    };
    put(0, 4, date.year());
    text[4] = '/';
    put(5, 2, date.month());
    text[7] = '/';
    put(8, 2, date.day());
    return QString::fromLatin1(text, 10);
}

QString date_value_text(double days)
{
    if (!is_date_serial(days))
        return QString();
    const double whole = std::trunc(days);
    const bool has_time = days != whole;
    // Day zero shows a time alone: 0.5 is "12:00:00" and 0 is "00:00:00". On other days the time
    // appears only when there is a fraction, so 2 is "1900/01/01".
    if (whole == 0)
        return time_text_of_serial(days);
    if (!has_time)
        return short_date_text(days);
    return short_date_text(days) + u' ' + time_text_of_serial(days);
}

bool value::is_number() const
{
    switch (type()) {
    case kind::int16:
    case kind::int32:
    case kind::single:
    case kind::dbl:
        return true;
    default:
        return false;
    }
}

std::optional<QString> value::text() const
{
    switch (type()) {
    case kind::empty:
        return QString();
    case kind::null:
        return std::nullopt;
    case kind::text:
        return std::get<QString>(m_data);
    case kind::int16:
        return QString::number(std::get<std::int16_t>(m_data));
    case kind::int32:
        return QString::number(std::get<std::int32_t>(m_data));
    case kind::single:
        return single_text(std::get<float>(m_data));
    case kind::dbl:
        return double_text(std::get<double>(m_data));
    case kind::date:
        return date_value_text(std::get<date_value>(m_data).days);
    case kind::flag:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

QString value::text_or_empty() const
{
    return text().value_or(QString());
}

std::optional<double> value::number() const
{
    switch (type()) {
    case kind::empty:
        return 0.0;
    case kind::null:
        return std::nullopt;
    // The whole text must be a number: "12 kg" gives nothing, where leading_number gives 12. A
    // text starting with & goes to that lenient reader, so "&H1F" gives 31 and "&HZZ" gives 0
    // rather than nothing.
    case kind::text: {
        const QString t = std::get<QString>(m_data).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
        if (t.startsWith(u'&'))
            return leading_number(t);
        return std::nullopt;
    }
    case kind::int16:
        return std::get<std::int16_t>(m_data);
    case kind::int32:
        return std::get<std::int32_t>(m_data);
    case kind::single:
        return std::get<float>(m_data);
    case kind::dbl:
        return std::get<double>(m_data);
    case kind::date:
        return std::get<date_value>(m_data).days;
    case kind::flag:
        return std::get<bool>(m_data) ? -1.0 : 0.0;
    }
    return std::nullopt;
}

// The words are matched first because number() cannot read them. What has no number, such as null
// or "abc", is false.
bool value::flag() const
{
    if (type() == kind::flag)
        return std::get<bool>(m_data);
    if (type() == kind::text) {
        const QString t = std::get<QString>(m_data).trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    const auto n = number();
    return n && *n != 0;
}

// Null on either side is unordered, so <, > and == are all false. A number, date or flag sorts
// before any text, whatever it says: 5 is less than "3". Two texts compare as texts, so "10" comes
// before "9". Empty acts as "" beside text and as 0 beside a number.
std::partial_ordering compare_values(const value& a, const value& b)
{
    if (a.is_null() || b.is_null())
        return std::partial_ordering::unordered;
    if (a.is_text() || b.is_text()) {
        if (!a.is_text() && !a.is_empty())
            return std::partial_ordering::less;
        if (!b.is_text() && !b.is_empty())
            return std::partial_ordering::greater;
        return a.text_or_empty().compare(b.text_or_empty(), Qt::CaseSensitive) <=> 0;
    }
    // Both are numbers, dates, flags or empty, all of which convert.
    return *a.number() <=> *b.number();
}

} // namespace tavro
