#pragma once

#include <QDate>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <variant>

namespace tavro {

// Rules of the language the suite's stored texts and numbers were written by.

// Integer conversion: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round_half_even(double x);
// Conversion to a 2-byte or 4-byte integer, saturating at the type's limits.
std::int16_t to_int16(double x);
std::int32_t to_int32(double x);

// The leading-number rule: blanks, tabs and line feeds are skipped wherever they stand,
// then sign, digits, one "." and an exponent (E or D) are read as far as they go;
// "&H" and "&O" read hexadecimal and octal whole numbers; no number gives 0.
double leading_number(QStringView text);

// Number texts: up to 7 (single) or 15 (double) significant digits, exponent form beyond.
QString single_text(float x);
QString double_text(double x);

// Dates are day counts from 1899-12-30 at midnight; the fraction is the time of day.
struct date_value {
    double days = 0;
    auto operator<=>(const date_value&) const = default;
};
inline constexpr double zero_date = 0.0;

double serial_of_date(const QDate& date);
// Whether a day count names a day from 0100-01-01 to 9999-12-31, the dates a date value holds.
// A damaged record may hold any number there, NaN and infinity included.
bool is_date_serial(double days);
// The day, or a null date for a day count that is no date.
QDate date_of_serial(double days);
// hh:mm:ss of the serial's fraction; empty for a day count that is no date.
QString time_text_of_serial(double days);
// yyyy/mm/dd, the short-date form the suite is built for; empty for a day count that is no date.
QString short_date_text(double days);
// The text of a date value: short date, then a blank and the time when it is not midnight;
// a day part of 0 gives the time alone ("00:00:00" for the zero date). Empty for a day count
// that is no date.
QString date_value_text(double days);

// The dynamic value in which table fields, record fields and control texts travel.
class value {
public:
    enum class kind { empty, null, text, int16, int32, single, dbl, date, flag };

    value() = default;
    value(const QString& text) : m_data(text) {}
    value(const char* text) : m_data(QString::fromUtf8(text)) {}
    value(std::int16_t number) : m_data(number) {}
    value(std::int32_t number) : m_data(number) {}
    value(float number) : m_data(number) {}
    value(double number) : m_data(number) {}
    value(bool flag) : m_data(flag) {}
    value(date_value date) : m_data(date) {}
    static value null() { value v; v.m_data = null_tag{}; return v; }

    kind type() const { return static_cast<kind>(m_data.index()); }
    bool is_empty() const { return type() == kind::empty; }
    bool is_null() const { return type() == kind::null; }
    bool is_text() const { return type() == kind::text; }
    bool is_date() const { return type() == kind::date; }
    bool is_flag() const { return type() == kind::flag; }
    bool is_number() const;

    // The text of the value; null has none.
    std::optional<QString> text() const;
    // The text, or empty text for null.
    QString text_or_empty() const;
    // Numeric conversion: numbers and dates by value, flags -1/0, empty 0,
    // a text only when all of it is a number; null and other texts give nothing.
    std::optional<double> number() const;
    bool flag() const;

    // Identity of the stored alternative and its content; for the language's comparison of
    // two values use compare_values().
    bool operator==(const value& other) const = default;

private:
    struct null_tag {
        bool operator==(const null_tag&) const = default;
    };
    std::variant<std::monostate, null_tag, QString, std::int16_t, std::int32_t, float, double,
                 date_value, bool>
        m_data;
};

// The language's comparison of two values: numbers (dates and flags count as numbers) by
// value, texts character by character by code; a number is smaller than any text; empty is 0
// against a number and empty text against a text; anything against null is unordered.
std::partial_ordering compare_values(const value& a, const value& b);

} // namespace tavro
