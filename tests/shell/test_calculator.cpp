/*
 * Runs one table of key sequences against the calculator twice: first on the bare calculator
 * object, then through the buttons of its window. A case is a string of keys split into tokens,
 * which press turns into method calls and button_name into the object names of buttons, so both
 * layers must give the same display. Further tests drive the window by keyboard, and repeat equals
 * until a product overflows. The helpers keep no state; what a key does depends on the calculator
 * it is sent to, so cases start with a new one.
 */
#include "ruvavo/shell/MathCalc.h"
#include "ruvavo/shell/calculator.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavro;
using tavro::test::dialogs;

namespace {

// The button of a key as the calculator shows it: "1/X", "+/-", "C", ".", "=", "+", ...
QString button_name(const QString& key)
{
    static const QHash<QString, QString> names = {
        {"+/-", "PlusMinus"}, {"1/X", "Over"},    {"+", "Plus"},    {"-", "Minus"},  {"*", "Times"},
        {"/", "Div"},         {"C", "ClearBttn"}, {".", "DotBttn"}, {"=", "Equals"},
    };
    // Digit buttons share one name pattern, so "7" becomes "Digits(7)"; the other keys are looked
    // up in the table, and a key missing there gives an empty string.
    if (key.size() == 1 && key[0].isDigit())
        return QStringLiteral("Digits(%1)").arg(key);
    return names.value(key);
}

// The keys of a case: "12 + 3" is 1, 2, +, 3.
QStringList keys_of(const char* keys)
{
    QStringList out;
    for (const QString& token : QString::fromLatin1(keys).split(u' ')) {
        // A run of digits is split into single presses, but "1/X" also starts with a digit and
        // must stay whole. "+/-" starts with a sign and takes the other branch anyway.
        if (token.size() > 1 && token[0].isDigit() && token != "1/X") {
            for (QChar digit : token)
                out.append(digit);
        } else {
            out.append(token);
        }
    }
    return out;
}

// Tests the named keys before the operators, because the last branch looks at the first character
// alone: "+/-" would otherwise arrive as a plus.
void press(calculator& calc, const QString& key)
{
    if (key.size() == 1 && key[0].isDigit())
        calc.digit(key.toInt());
    else if (key == ".")
        calc.dot();
    else if (key == "=")
        calc.equals();
    else if (key == "1/X")
        calc.reciprocal();
    else if (key == "+/-")
        calc.negate();
    else if (key == "C")
        calc.clear();
    else
        calc.operator_key(key[0]);
}

struct key_case {
    const char* label;
    const char* keys; // separated by blanks
    const char* display;
};

// Operators work from left to right without precedence: 2 + 3 * 4 gives 5 * 4 = 20. A second
// equals applies the first operand again, so 5 + 3 = = gives 8 + 5 = 13, not 11. C drops the entry
// but keeps the pending operation: 2 + 3 C 4 = gives 2 + 4 = 6.
const key_case key_cases[] = {
    {"second point ignored", "1 . 5 . 2", "1.52"},
    {"reciprocal", "4 1/X", "0.25"},
    {"digit after reciprocal appends", "4 1/X 5", "0.255"},
    {"equals at once", "=", "0"},
    {"equals without operator", "5 =", "0"},
    {"sum", "5 + 3 =", "8"},
    {"repeated equals", "5 + 3 = =", "13"},
    {"operator shows its first operand", "2 +", "2"},
    {"operator shows the running total", "2 + 3 +", "5"},
    {"digit after an operator starts the entry", "2 + 3 + 4", "4"},
    {"operators work out the pending one", "2 + 3 + 4 =", "9"},
    {"point after an operator starts the entry", "2 + . 5 =", "2.5"},
    {"mixed chain", "2 + 3 * 4 =", "20"},
    {"operator with nothing typed replaces", "2 + * 3 =", "6"},
    {"division by zero", "7 / 0 =", "ERROR"},
    {"division by zero in a chain", "7 / 0 +", "ERROR"},
    {"digit after equals starts anew", "5 + 3 = 2", "2"},
    {"operator after equals takes the result", "5 + 3 = * 2 =", "16"},
    {"negate", "5 +/-", "-5"},
    {"negate empty", "+/-", "0"},
    {"clear keeps the operation", "2 + 3 C 4 =", "6"},
    {"thirds", "1 / 3 =", "0.333333333333333"},
    {"large result", "99999999 * 99999999 = =", "9.9999997E+23"},
};

} // namespace

TEST(Calculator, KeySequencesGiveTheirDisplay)
{
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(c.label);
        // A new calculator for each case, since a pending operator or an old result would change
        // the next display.
        calculator calc;
        for (const QString& key : keys_of(c.keys))
            press(calc, key);
        EXPECT_EQ(calc.display(), QString::fromLatin1(c.display));
    }
}

TEST(Calculator, OverflowIsReportedAndShowsError)
{
    calculator calc;
    for (const QString& key : keys_of("9999999999 * 9999999999"))
        press(calc, key);
    calculator::outcome outcome = calculator::outcome::done;
    // Each equals multiplies by about 1E10 again, so the value passes the largest double, about
    // 1.8E308, well before the 40 presses run out. The bound keeps the test finite if no overflow
    // is reported.
    for (int i = 0; i < 40 && outcome == calculator::outcome::done; ++i)
        outcome = calc.equals();
    EXPECT_EQ(outcome, calculator::outcome::overflow);
    EXPECT_EQ(calc.display(), "ERROR");
}

class MathCalcWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        calc.show();
        // The keys reach the calculator once it is the active window, not when it shows.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&calc));
    }
    void click(const char* keys)
    {
        for (const QString& key : keys_of(keys)) {
            auto* button = calc.findChild<QPushButton*>(button_name(key));
            // ASSERT leaves this helper but not the test that called it; it keeps mouseClick from
            // getting a null button.
            ASSERT_NE(button, nullptr) << key.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    QString display() const { return calc.findChild<QLabel*>("Display")->text(); }

    MathCalc calc;
};

// An untouched window shows an empty display, although equals on an empty entry shows "0". The
// cases use a fresh window each, for the same reason as the bare calculator does.
TEST_F(MathCalcWindow, ButtonClicksShowTheirResults)
{
    EXPECT_EQ(calc.windowTitle(), "Math Calculator");
    EXPECT_EQ(display(), "");
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(c.label);
        MathCalc fresh;
        fresh.show();
        for (const QString& key : keys_of(c.keys))
            QTest::mouseClick(fresh.findChild<QPushButton*>(button_name(key)), Qt::LeftButton);
        EXPECT_EQ(fresh.findChild<QLabel*>("Display")->text(), QString::fromLatin1(c.display));
    }
}

TEST_F(MathCalcWindow, KeyboardReachesTheButtons)
{
    QWidget* focus = calc.focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, "12.5");
    EXPECT_EQ(display(), "12.5");
    // The pad's plus counts although its digits do not: 12.5 + 2 = 14.5, whereas an accepted pad 7
    // would have made it 12.5 + 72 = 84.5.
    QTest::keyClick(calc.focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(calc.focusWidget(), Qt::Key_7, Qt::KeypadModifier); // the pad's digits do nothing
    QTest::keyClick(calc.focusWidget(), Qt::Key_2);
    QTest::keyClick(calc.focusWidget(), Qt::Key_Equal);
    EXPECT_EQ(display(), "14.5");
    QTest::keyClick(calc.focusWidget(), Qt::Key_Minus, Qt::KeypadModifier);
    // An operator typed on the keyboard also moves the focus to its button, which is why the focus
    // widget is asked for again before each key.
    EXPECT_EQ(calc.focusWidget(), calc.findChild<QPushButton*>("Minus"));
    QTest::keyClick(calc.focusWidget(), Qt::Key_C);
    EXPECT_EQ(display(), "");
    QTest::keyClick(calc.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(calc.isVisible());
}

// Return and Space both press the button that has the focus, so two keys on the 4 give "44".
TEST_F(MathCalcWindow, EnterPressesTheFocusedButton)
{
    auto* four = calc.findChild<QPushButton*>("Digits(4)");
    four->setFocus();
    QTest::keyClick(four, Qt::Key_Return);
    QTest::keyClick(four, Qt::Key_Space);
    EXPECT_EQ(display(), "44");
}

TEST_F(MathCalcWindow, OverflowShowsTheMessage)
{
    click("9999999999 * 9999999999");
    auto* equals = calc.findChild<QPushButton*>("Equals");
    // Stops at the first ERROR, so equals is not pressed again and exactly one message is expected
    // below.
    for (int i = 0; i < 40 && display() != "ERROR"; ++i)
        QTest::mouseClick(equals, Qt::LeftButton);
    EXPECT_EQ(display(), "ERROR");
    EXPECT_EQ(dialogs().texts(), QStringList{"The operation resulted in the following error\nOverflow"});
}
