/*
 * Builds the calculator window in code and hands its clicks and keys to a calculator object, which
 * does the arithmetic and holds the display text. Each handler works on that object first and then
 * goes through show_outcome, which copies the text to the label, so the window keeps no number of
 * its own. Keys reach the same handlers as the clicks, by way of an event filter on the buttons.
 */
#include "ruvavo/shell/MathCalc.h"

#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {

// The object name lets a button be found by name from outside; the caption comes later, from
// set_captions.
QPushButton* make_button(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(twips_to_size(button, 465, 450));
    return button;
}

} // namespace

// CustomizeWindowHint drops the default title-bar buttons and only the title is asked for again,
// so Escape, handled in Form_KeyDown, is the window's own way out.
MathCalc::MathCalc(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("MathCalc"));
    setFont(point_font(QStringLiteral("Verdana"), 9.75));
    setFixedSize(twips_to_size(this, 3180, 3420));

    Display = new QLabel(this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Display->setFrameStyle(QFrame::Box | QFrame::Plain);
    set_back_colour(Display, bgr_colour(0x00C0FFFF));
    Display->setMinimumHeight(twips_to_pixels_y(Display, 450));

    for (std::size_t i = 0; i < Digits.size(); ++i)
        Digits[i] = make_button(this, QStringLiteral("Digits(%1)").arg(i));
    PlusMinus = make_button(this, QStringLiteral("PlusMinus"));
    Over = make_button(this, QStringLiteral("Over"));
    Plus = make_button(this, QStringLiteral("Plus"));
    Minus = make_button(this, QStringLiteral("Minus"));
    Times = make_button(this, QStringLiteral("Times"));
    Div = make_button(this, QStringLiteral("Div"));
    ClearBttn = make_button(this, QStringLiteral("ClearBttn"));
    DotBttn = make_button(this, QStringLiteral("DotBttn"));
    Equals = make_button(this, QStringLiteral("Equals"));
    // Equals spans two grid columns: two button widths plus the 4 pixels of spacing between them,
    // so its right edge lines up with the column above.
    Equals->setFixedWidth(2 * twips_to_pixels_x(Equals, 465) + 4);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    const std::array<std::array<QPushButton*, 5>, 3> rows = {{
        {Digits[1], Digits[2], Digits[3], PlusMinus, Over},
        {Digits[4], Digits[5], Digits[6], Plus, Minus},
        {Digits[7], Digits[8], Digits[9], Times, Div},
    }};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            grid->addWidget(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], r, c);
    grid->addWidget(ClearBttn, 3, 0);
    grid->addWidget(Digits[0], 3, 1);
    grid->addWidget(DotBttn, 3, 2);
    grid->addWidget(Equals, 3, 3, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Display);
    layout->addLayout(grid);

    set_captions();

    // The index is captured by value, because the loop variable is gone by the time a button is
    // clicked.
    for (std::size_t i = 0; i < Digits.size(); ++i)
        connect(Digits[i], &QPushButton::clicked, this, [this, i] { Digits_Click(static_cast<int>(i)); });
    connect(DotBttn, &QPushButton::clicked, this, &MathCalc::DotBttn_Click);
    connect(Plus, &QPushButton::clicked, this, [this] { operator_Click(u'+'); });
    connect(Minus, &QPushButton::clicked, this, &MathCalc::Minus_Click);
    connect(Times, &QPushButton::clicked, this, [this] { operator_Click(u'*'); });
    connect(Div, &QPushButton::clicked, this, [this] { operator_Click(u'/'); });
    connect(Equals, &QPushButton::clicked, this, &MathCalc::Equals_Click);
    connect(Over, &QPushButton::clicked, this, &MathCalc::Over_Click);
    connect(PlusMinus, &QPushButton::clicked, this, &MathCalc::PlusMinus_Click);
    connect(ClearBttn, &QPushButton::clicked, this, &MathCalc::ClearBttn_Click);

    // Key presses go to the button that has the focus, so each button needs the filter. This has
    // to stay below the creation of the buttons: findChildren sees only those that exist already.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(this);
}

void MathCalc::set_captions()
{
    setWindowTitle(QStringLiteral("Math Calculator"));
    for (std::size_t i = 0; i < Digits.size(); ++i)
        Digits[i]->setText(QString::number(i));
    PlusMinus->setText(QStringLiteral("+/-"));
    Over->setText(QStringLiteral("1/X"));
    Plus->setText(QStringLiteral("+"));
    Minus->setText(QStringLiteral("-"));
    Times->setText(QStringLiteral("*"));
    Div->setText(QStringLiteral("/"));
    ClearBttn->setText(QStringLiteral("C"));
    DotBttn->setText(QStringLiteral("."));
    Equals->setText(QStringLiteral("="));
}

// The label is brought up to date before the message box, which holds up the code until it is
// answered. Handlers whose calculator call gives no outcome to report pass done and only refresh
// the label.
void MathCalc::show_outcome(calculator::outcome outcome)
{
    Display->setText(m_calculator.display());
    if (outcome == calculator::outcome::overflow)
        message_box(QStringLiteral("The operation resulted in the following error\nOverflow"));
}

void MathCalc::Digits_Click(int index)
{
    m_calculator.digit(index);
    show_outcome(calculator::outcome::done);
}

void MathCalc::DotBttn_Click()
{
    m_calculator.dot();
    show_outcome(calculator::outcome::done);
}

void MathCalc::operator_Click(QChar symbol)
{
    show_outcome(m_calculator.operator_key(symbol));
}

void MathCalc::Minus_Click()
{
    // The pad's minus key comes through here too, so the focus moves to this button from the
    // keyboard as well, and a Space typed next clicks Minus again.
    Minus->setFocus();
    operator_Click(u'-');
}

void MathCalc::Equals_Click()
{
    show_outcome(m_calculator.equals());
}

void MathCalc::Over_Click()
{
    m_calculator.reciprocal();
    show_outcome(calculator::outcome::done);
}

void MathCalc::PlusMinus_Click()
{
    m_calculator.negate();
    show_outcome(calculator::outcome::done);
}

void MathCalc::ClearBttn_Click()
{
    m_calculator.clear();
    show_outcome(calculator::outcome::done);
}

// Returning true keeps the key from the button, which happens only for Escape. Other keys go on to
// the button, so Space still clicks it. The dialog itself has no filter, so a key the button
// passes up to its parent is not handled a second time.
bool MathCalc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool MathCalc::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The numeric pad's digits do nothing here; its operator keys do.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Qt numbers the digit keys in sequence, so the difference is the digit: Key_7 - Key_0 gives
    // 7, the index that Digits_Click takes.
    if (!keypad && key >= Qt::Key_0 && key <= Qt::Key_9) {
        Digits_Click(key - Qt::Key_0);
    } else if (!keypad && key == Qt::Key_Period) {
        DotBttn_Click();
    } else if (key == Qt::Key_C) {
        ClearBttn_Click();
    } else if (keypad && key == Qt::Key_Asterisk) {
        operator_Click(u'*');
    } else if (keypad && key == Qt::Key_Plus) {
        operator_Click(u'+');
    } else if (keypad && key == Qt::Key_Minus) {
        Minus_Click();
    } else if (keypad && key == Qt::Key_Slash) {
        // On the main keyboard plus works as equals; only the numeric pad's plus, caught further
        // up, adds.
        operator_Click(u'/');
    } else if (!keypad && (key == Qt::Key_Equal || key == Qt::Key_Plus)) {
        Equals_Click();
    }
    return false;
}

} // namespace tavro
