#include "common/marks/mark_numbers.h"

#include <cmath>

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

QString fixed_decimals(double x, int decimals)
{
    if (!std::isfinite(x))
        return QString::number(x);
    const bool negative = x < 0;
    // A whole number of at most 15 digits needs no rounding: the common case of a typed mark.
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
    const QString text = mark.text_or_empty().trimmed();
    return text.isEmpty() || text.toUpper() == u"A";
}

} // namespace tavro
