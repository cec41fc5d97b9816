#pragma once

#include "ruvavo/shell/calculator.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace tavro {

// The small four-function calculator; shown modeless or modal by its caller, which passes
// nothing in and reads nothing back. Escape closes it.
class MathCalc : public QDialog {
    Q_OBJECT
public:
    explicit MathCalc(QWidget* parent = nullptr);

    QLabel* Display = nullptr;
    std::array<QPushButton*, 10> Digits{};
    QPushButton* PlusMinus = nullptr;
    QPushButton* Over = nullptr;
    QPushButton* Plus = nullptr;
    QPushButton* Minus = nullptr;
    QPushButton* Times = nullptr;
    QPushButton* Div = nullptr;
    QPushButton* ClearBttn = nullptr;
    QPushButton* DotBttn = nullptr;
    QPushButton* Equals = nullptr;

protected:
    // The window sees every key first, then the focused button gets it as well.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions();
    void Digits_Click(int index);
    void DotBttn_Click();
    void operator_Click(QChar symbol);
    void Minus_Click();
    void Equals_Click();
    void Over_Click();
    void PlusMinus_Click();
    void ClearBttn_Click();
    // Handles a key; True when the key closed the window.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void show_outcome(calculator::outcome outcome);

    calculator m_calculator;
};

} // namespace tavro
