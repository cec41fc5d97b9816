#pragma once

#include <array>

class QColor;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace tavro {

// The members a start-up splash keeps of its face, filled in as the face is made.
struct splash_face_members {
    QLabel*& lblBrand;
    QLabel*& lblProductName;
    QLabel*& lblSlogan;
    QLabel*& lblVersion;
    std::array<QPushButton*, 3>& chk_lang; // 1 and 2; entry 0 unused
    QTimer*& Timer1;
};

// The face of the programs' splashes: the maker's name, the product, the slogan and the version
// centred one under the other, the two language buttons at the foot and the language timer,
// started.
void make_splash_face(QWidget* splash, const splash_face_members& members);

// The language buttons 1 and 2 side by side, centred across the splash, their tops at `top`.
void place_language_buttons(QWidget* splash, const std::array<QPushButton*, 3>& chk_lang, int top,
                            int button_height);

// The timer that settles the language when no button is clicked: it fires once, two seconds on.
QTimer* make_language_timer(QWidget* splash);

// The splash centred and painted at once, with its MDI sub-window, before the load's slow steps.
void show_splash_now(QWidget* splash);
// The splash and its sub-window with the rounded corners of the programs' splashes.
void round_splash_corners(QWidget* splash);

// The skin behind the face: white into the skin's colour, darker at the foot, with an edge;
// rounded when a corner radius is given.
void paint_splash_skin(QWidget* splash, const QColor& skin, double corner_radius = 0);

} // namespace tavro
