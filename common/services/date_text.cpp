/*
 * Turns date texts into day counts and day counts into display text, and gives month and weekday
 * names in Afrikaans or English. Parsing ends in read_date_text, which tries the fixed
 * ten-character form before the slower regular expression; show_date and text_to_date settle some
 * forms themselves and hand it the rest. A time of day is carried as the fraction of the day
 * count. The names come from constant tables whose entry 0 is empty, and the program's language
 * and fees_start_month are read at each call, so a change shows at once.
 */
#include "common/services/date_text.h"

#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace tavro {

namespace {

struct month_names {
    const char* afrikaans;
    const char* english;
    const char* afrikaans_short;
    const char* english_short;
};

const std::array<month_names, 13> months = {{
    {"", "", "", ""},
    {"JANUARIE", "JANUARY", "JAN", "JAN"},
    {"FEBRUARIE", "FEBRUARY", "FEB", "FEB"},
    {"MAART", "MARCH", "MRT", "MAR"},
    {"APRIL", "APRIL", "APR", "APR"},
    {"MEI", "MAY", "MEI", "MAY"},
    {"JUNIE", "JUNE", "JUN", "JUN"},
    {"JULIE", "JULY", "JUL", "JUL"},
    {"AUGUSTUS", "AUGUST", "AUG", "AUG"},
    {"SEPTEMBER", "SEPTEMBER", "SEP", "SEP"},
    {"OKTOBER", "OCTOBER", "OKT", "OCT"},
    {"NOVEMBER", "NOVEMBER", "NOV", "NOV"},
    {"DESEMBER", "DECEMBER", "DES", "DEC"},
}};

const std::array<const char*, 8> weekdays_afrikaans = {"",         "SONDAG",    "MAANDAG", "DINSDAG",
                                                       "WOENSDAG", "DONDERDAG", "VRYDAG",  "SATERDAG"};
const std::array<const char*, 8> weekdays_english = {"",          "SUNDAY",   "MONDAY", "TUESDAY",
                                                     "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// The window turns at 30: 29 gives 2029 and 30 gives 1930. The caller passes 0 to 99 only.
int two_digit_year(int year)
{
    return year < 30 ? 2000 + year : 1900 + year;
}

// The table index of a month: from fees_start_month when the start month is not 1.
int month_index(int month, int start)
{
    if (start == 1)
        return month;
    // Counts on from the start month and wraps after December. With fees_start_month 3, month 1
    // gives 3 and month 11 gives 13 % 12 = 1; month 10 gives 12 % 12 = 0, which stands for
    // December and so becomes 12.
    const int index = (fees_start_month + month - 1) % 12;
    return index == 0 ? 12 : index;
}

QString month_entry(int index, bool afrikaans, bool abbreviated)
{
    // Checked before the cast below, which would turn a negative index into a huge one.
    if (index < 0 || index > 12)
        return QString();
    const month_names& m = months[static_cast<std::size_t>(index)];
    return QString::fromUtf8(abbreviated ? (afrikaans ? m.afrikaans_short : m.english_short)
                                         : (afrikaans ? m.afrikaans : m.english));
}

} // namespace

namespace {

// The year/month/day form a date field's text always has, read without the expression (the
// learner list reads one a row); nullopt when the text has any other form.
std::optional<std::optional<date_value>> read_stored_date_text(QStringView text)
{
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/')
        return std::nullopt;
    // Reads count digits from position at; -1 marks a character other than 0 to 9, so the whole
    // text then counts as another form.
    const auto digits = [text](int at, int count) {
        int n = 0;
        for (int i = at; i < at + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            n = n * 10 + (text[i].unicode() - u'0');
        }
        return n;
    };
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // From here the form is right, so a refusal is an empty inner value, not nullopt. A four-digit
    // year below 100, such as 0024, is refused here as in read_date_text.
    if (year < 100)
        return std::optional<date_value>();
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::optional<date_value>();
    return std::optional<date_value>(date_value{serial_of_date(date)});
}

} // namespace

std::optional<date_value> read_date_text(QStringView text)
{
    // A set outer optional is the final answer even when it holds no date: 2023/02/31 ends here
    // and never reaches the expression.
    if (const auto stored = read_stored_date_text(text))
        return *stored;
    // Static, so the pattern is built once. Groups 1 to 3 are year, month and day, 4 to 6 the time
    // and 7 the AM or PM; the two separators need not be the same.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{1,4})\s*[/.-]\s*(\d{1,2})\s*[/.-]\s*(\d{1,2}))"
                       R"((?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QStringView year_text = match.capturedView(1);
    int year = year_text.toInt();
    // The number of digits typed decides, not the value: 24 becomes 2024, while 024 and 0024 are
    // refused.
    if (year_text.size() <= 2)
        year = two_digit_year(year);
    else if (year_text.size() == 3 || year < 100)
        return std::nullopt;
    const QDate date(year, match.capturedView(2).toInt(), match.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    double days = serial_of_date(date);
    if (match.hasCaptured(4)) {
        int hour = match.capturedView(4).toInt();
        const int minute = match.capturedView(5).toInt();
        const int second = match.hasCaptured(6) ? match.capturedView(6).toInt() : 0;
        if (match.hasCaptured(7)) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            const bool pm = match.capturedView(7).front().toUpper() == u'P';
            // The remainder makes 12 AM hour 0 and 12 PM hour 12; 1 PM becomes 13.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        // 18:00 is 64800 seconds and adds 0.75 to the day count.
        days += (hour * 3600 + minute * 60 + second) / 86400.0;
    }
    return date_value{days};
}

QString display_date(double days)
{
    // The stored form written by hand, with dots: the locale's formatter costs a list's column
    // more than the rest of its cells.
    return short_date_text(days).replace(u'/', u'.');
}

QString show_date(const value& v)
{
    const auto text = v.text();
    if (!text)
        return QString();
    const QString& s = *text;
    const QString t = trim_blanks(s);
    // The zero date has only a time as its text, in either clock form, and shows as nothing.
    if (t.isEmpty() || t == u"00:00:00" || t == u"12:00:00 AM")
        return QString();
    if (s.size() >= 8 && s[4] == u'.' && s[7] == u'.')
        return s;
    // The text is only cut by position, so 20240315 gives 2024.03.15.
    if (!s.contains(u'.') && !s.contains(u'/') && !s.contains(u'-'))
        return s.left(4) + u'.' + s.mid(4, 2) + u'.' + s.right(2);
    if (t.endsWith(u'M'))
        return QString();
    // Four-digit years are kept, so a date before 1930 is not moved a century on; a time
    // after the date is left out of the display.
    const auto date = read_date_text(s);
    return date ? display_date(date->days) : QString();
}

date_value text_to_date(const value& v)
{
    const QString s = v.text_or_empty();
    if (trim_blanks(s).isEmpty())
        return date_value{zero_date};
    // Positions count from 1. One past the end gives a null character, so a short text fails the
    // separator tests instead of being read out of bounds.
    const auto at = [&s](qsizetype position) { return position <= s.size() ? s[position - 1] : QChar(); };
    if (at(5) == u'/' && at(8) == u'/')
        return read_date_text(s).value_or(date_value{zero_date});
    const auto separator = [](QChar c) { return c == u'.' || c == u'-'; };
    // These offsets count from 0: in 2024.03.15 they take 03 and 15.
    const double month = leading_number(s.mid(5, 2));
    const double day = leading_number(s.mid(8, 2));
    if (!separator(at(5)) || !separator(at(8)) || month < 1 || month > 12 || day < 1 || day > 31)
        return date_value{serial_of_date(today())};
    // Rebuilt with slashes, which drops anything after the day. 2023.02.31 passes the range check
    // above but names no day, so it gives the zero date.
    return read_date_text(s.left(4) + u'/' + s.mid(5, 2) + u'/' + s.mid(8, 2))
        .value_or(date_value{zero_date});
}

QString month_name(int month, const std::optional<QString>& language, int start)
{
    // A language that is given but blank counts as English here, unlike in month_abbreviation.
    const bool afrikaans = language ? *language == u"A" : ui_language_afrikaans;
    return month_entry(month_index(month, start), afrikaans, false);
}

QString month_abbreviation(int month, const std::optional<QString>& language, int start)
{
    // Must come before month_index: with fees_start_month 3, month -1 would become index 1 and
    // give January.
    if (month == -1)
        return QString();
    const bool afrikaans =
        language && !trim_blanks(*language).isEmpty() ? *language == u"A" : ui_language_afrikaans;
    return month_entry(month_index(month, start), afrikaans, true);
}

QString weekday_name(int day, std::optional<bool> afrikaans)
{
    // Keeps the index inside the eight entries; day 0 passes and gives the empty one.
    if (day < 0 || day > 7)
        return QString();
    const auto& names = afrikaans.value_or(ui_language_afrikaans) ? weekdays_afrikaans : weekdays_english;
    return QString::fromLatin1(names[static_cast<std::size_t>(day)]);
}

} // namespace tavro
