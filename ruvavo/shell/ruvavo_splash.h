#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace tavro {

// The start-up splash: finds the program and data folders, refuses a second copy, checks the
// drives, makes the year folders, and two seconds later (or at a click on a language) settles
// the language and the school and hands over to the main menu.
class ruvavo_splash : public QWidget {
    Q_OBJECT
public:
    explicit ruvavo_splash(QWidget* parent = nullptr);

    // The load's checks, in order. May end the program.
    void Form_Load();
    void Timer1_Timer();
    // The language step: 1 Afrikaans, 2 English.
    void chk_lang_Click(int index);

    QTimer* Timer1 = nullptr;
    std::array<QPushButton*, 3> chk_lang{}; // 1 and 2; entry 0 unused
    QLabel* lblVersion = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblBrand = nullptr;
    QLabel* lblSlogan = nullptr;

    // The skin's colour, drawn at random at load.
    QColor skin_colour;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void hand_over();

    bool m_loading = false;
    bool m_handed_over = false;
};

} // namespace tavro
