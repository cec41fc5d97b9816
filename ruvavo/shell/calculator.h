#pragma once

#include <QChar>
#include <QString>

namespace tavro {

// The four-function calculator behind MathCalc: one display text, two operands and the
// pending operator. An operator works out the operation still pending when a new entry was
// typed for it and shows the running total, so 2 + 3 + shows 5 and 2 + 3 + 4 = gives 9; "="
// keeps the operator and its first operand, so a second "=" applies them again to the new
// display.
class calculator {
public:
    enum class outcome { done, overflow };

    const QString& display() const { return m_display; }

    void digit(int d);
    void dot();
    // '+', '-', '*' or '/'.
    outcome operator_key(QChar symbol);
    outcome equals();
    void reciprocal();
    void negate();
    void clear();

    // The value of a display text, read as a number from its start; empty text gives 0.
    static double value_of(const QString& text);

private:
    void start_entry_if_new();
    // Works out the pending operation on the first operand and the given second one and
    // shows the result; a division by zero or an overflow shows "ERROR" instead. False then.
    bool work_out(double second, outcome& result);

    QString m_display;
    double m_first = 0;
    double m_second = 0;
    QChar m_pending;
    bool m_new_entry = false;
    bool m_after_operator = false; // an operator was chosen and "=" has not followed yet
    bool m_entry_typed = false;    // a digit or point was typed since the last operator or "="
};

} // namespace tavro
