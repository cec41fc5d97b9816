#include "common/marks/mark_numbers.h"

#include <array>
#include <cmath>
#include <vector>

namespace tavro {

double mark_number(const value& v)
{
    if (v.is_number())
        return v.type() == value::kind::single ? stored_number(static_cast<float>(*v.number())) : *v.number();
    return leading_number(v.text_or_empty());
}

double stored_number(float stored)
{
    return std::isfinite(stored) ? leading_number(single_text(stored)) : 0.0;
}

namespace {

constexpr int small_whole_count = 1000;

// "0" to "999", and "0.0" to "999.0".
const std::array<std::vector<QString>, 2>& small_whole_texts()
{
    static const std::array<std::vector<QString>, 2> texts = [] {
        std::array<std::vector<QString>, 2> t;
        for (int n = 0; n < small_whole_count; ++n) {
            t[0].push_back(QString::number(n));
            t[1].push_back(QString::number(n) + QStringLiteral(".0"));
        }
        return t;
    }();
    return texts;
}

} // namespace

QString fixed_decimals_of_digits(double x, int decimals)
{
    if (!std::isfinite(x))
        return QString::number(x);
    const bool negative = x < 0;
    // A whole number of at most 15 digits needs no rounding.
    if (std::fabs(x) < 1e15 && x == std::trunc(x) && decimals >= 0) {
        QString whole = QString::number(static_cast<qint64>(std::fabs(x)));
        if (decimals > 0)
            whole += u'.' + QString(decimals, u'0');
        return negative ? u'-' + whole : whole;
    }
    // The 15 significant digits of the decimal text, then the decimal exponent of the first.
    const QString e_form = QString::number(std::fabs(x), 'e', 14);
    const qsizetype e_at = e_form.indexOf(u'e');
    QString digits = e_form.left(e_at).remove(u'.');
    const int exponent = e_form.mid(e_at + 1).toInt();
    const int keep = exponent + 1 + decimals;
    QString kept;
    if (keep >= 0) {
        while (digits.size() <= keep)
            digits += u'0';
        kept = digits.left(keep);
        if (digits[keep] >= u'5') {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[i] == u'9')
                kept[i--] = u'0';
            if (i < 0)
                kept.prepend(u'1');
            else
                kept[i] = QChar(kept[i].unicode() + 1);
        }
    }
    while (kept.size() < decimals + 1)
        kept.prepend(u'0');
    while (kept.size() > decimals + 1 && kept[0] == u'0')
        kept.remove(0, 1);
    if (decimals > 0)
        kept.insert(kept.size() - decimals, u'.');
    const bool zero = kept.count(u'0') + kept.count(u'.') == kept.size();
    return negative && !zero ? u'-' + kept : kept;
}

QString fixed_decimals(double x, int decimals)
{
    // The marks up to 1000 share texts made once, as a list writes thousands of them.
    if (x >= 0 && x < small_whole_count && x == std::trunc(x) && (decimals == 0 || decimals == 1))
        return small_whole_texts()[static_cast<std::size_t>(decimals)][static_cast<std::size_t>(x)];
    // A number of up to nine whole digits rounds alike on its 15-digit text and on its scaled
    // value, unless it lies within the text's rounding of a half: those go by the digits.
    constexpr std::array<double, 5> scale{1, 10, 100, 1000, 10000};
    if (std::isfinite(x) && std::fabs(x) < 1e9 && decimals >= 0 && decimals < static_cast<int>(scale.size())) {
        const double scaled = std::fabs(x) * scale[static_cast<std::size_t>(decimals)];
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        // Without decimals a half is exact in both (a sum of whole marks halved): it rounds up.
        const bool exact_half = decimals == 0 && fraction == 0.5;
        if (exact_half || std::fabs(fraction - 0.5) > 1e-13 * scaled + 1e-13) {
            const qint64 rounded = static_cast<qint64>(whole) + (fraction >= 0.5 ? 1 : 0);
            QString digits = QString::number(rounded);
            if (digits.size() < decimals + 1)
                digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
            if (decimals > 0)
                digits.insert(digits.size() - decimals, u'.');
            return x < 0 && rounded != 0 ? u'-' + digits : digits;
        }
    }
    return fixed_decimals_of_digits(x, decimals);
}

double rounded_to(double x, int decimals)
{
    if (std::fabs(x) < 1e15 && x == std::trunc(x) && decimals >= 0)
        return x;
    return fixed_decimals(x, decimals).toDouble();
}

bool is_no_mark(const value& mark)
{
    if (mark.is_null())
        return true;
    const QString text = mark.text_or_empty();
    const QStringView t = QStringView(text).trimmed();
    return t.isEmpty() || (t.size() == 1 && (t[0] == u'A' || t[0] == u'a'));
}

} // namespace tavro
