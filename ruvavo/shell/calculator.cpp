/*
 * Turns calculator keys into display text and does the arithmetic on doubles. The display is also
 * the working store: operands are read back from it, so a total carries on as the number shown.
 * Three flags, shared by the key handlers, decide whether a digit starts a new number and whether
 * an operator works out, replaces or starts an operation.
 */
#include "ruvavo/shell/calculator.h"

#include "platform/value.h"

#include <cmath>

namespace tavro {

namespace {
const QString error_text = QStringLiteral("ERROR");
}

double calculator::value_of(const QString& text)
{
    return leading_number(text);
}

void calculator::start_entry_if_new()
{
    if (m_new_entry) {
        m_display.clear();
        m_new_entry = false;
    }
}

void calculator::digit(int d)
{
    start_entry_if_new();
    m_display += QString::number(d);
    m_entry_typed = true;
}

void calculator::dot()
{
    start_entry_if_new();
    if (!m_display.contains(u'.'))
        m_display += u'.';
    m_entry_typed = true;
}

bool calculator::work_out(double second, outcome& result)
{
    double value = 0;
    bool failed = false;
    result = outcome::done;
    switch (m_pending.unicode()) {
    case u'+':
        value = m_first + second;
        break;
    case u'-':
        value = m_first - second;
        break;
    case u'*':
        value = m_first * second;
        break;
    case u'/':
        failed = second == 0;
        if (!failed)
            value = m_first / second;
        break;
    default:
        break;
    }
    // Only overflow changes the outcome; a division by zero returns false with outcome done.
    if (!failed && !std::isfinite(value)) {
        failed = true;
        result = outcome::overflow;
    }
    // Set on failure too, so the next digit replaces "ERROR".
    m_new_entry = true;
    m_after_operator = false;
    m_entry_typed = false;
    if (failed) {
        m_display = error_text;
        return false;
    }
    m_display = double_text(value);
    return true;
}

calculator::outcome calculator::operator_key(QChar symbol)
{
    outcome result = outcome::done;
    if (m_after_operator && !m_entry_typed) {
        // A second operator with nothing typed for the first only replaces it.
    } else if (m_after_operator) {
        if (!work_out(value_of(m_display), result)) {
            m_pending = QChar();
            m_first = 0;
            return result;
        }
        m_first = value_of(m_display);
    } else {
        m_first = value_of(m_display);
    }
    m_pending = symbol;
    // The running total stays in view; the next digit starts the operator's entry.
    m_display = double_text(m_first);
    m_new_entry = true;
    m_after_operator = true;
    m_entry_typed = false;
    return result;
}

calculator::outcome calculator::equals()
{
    // The first operand is left alone: 2 + 3 = shows 5, and another "=" adds 2 + 5 to show 7.
    m_second = value_of(m_display);
    outcome result = outcome::done;
    work_out(m_second, result);
    return result;
}

void calculator::reciprocal()
{
    const double v = value_of(m_display);
    if (v == 0)
        return;
    const double r = 1 / v;
    // A tiny value such as 1e-310 passes the zero test, yet its reciprocal is infinite.
    if (std::isfinite(r)) {
        m_display = double_text(r);
    } else {
        m_display = error_text;
        m_new_entry = true;
    }
}

void calculator::negate()
{
    m_display = double_text(-value_of(m_display));
}

void calculator::clear()
{
    // The pending operation survives: 2 + 3, clear, 4 = gives 6.
    m_display.clear();
}

} // namespace tavro
