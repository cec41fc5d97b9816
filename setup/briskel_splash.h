#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace tavro::setup {

// QUORIN-LINK's splash: refuses a second copy, finds the program folders, shows the version
// and, two seconds later or at a click on a language, stores the language and hands over to
// the data-path window.
class briskel_splash : public QWidget {
    Q_OBJECT
public:
    explicit briskel_splash(QWidget* parent = nullptr);

    // May end the program (a second copy).
    void Form_Load();
    void Timer1_Timer();
    // 1 Afrikaans, 2 English.
    void chk_lang_Click(int index);

    std::array<QPushButton*, 3> chk_lang{}; // 1 and 2; entry 0 unused
    QLabel* lblVersion = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblPlatforms = nullptr;
    QTimer* Timer1 = nullptr;

    // akSkin1's start colour, drawn at random at load.
    QColor skin_colour;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void hand_over();

    bool m_handed_over = false;
};

} // namespace tavro::setup
