#pragma once

#include <QRectF>
#include <QString>

#include <vector>

class QWidget;

namespace tavro::test {

// A text as a widget's painting draws it: the characters, the box they take (from the ascent
// above the base line to the descent below it), the ink of their glyphs (accents above capitals
// included) and the painter's clip as it drew them (null for none), in the widget's coordinates.
struct drawn_text {
    QString text;
    QRectF box;
    QRectF ink;
    QRectF clip;
};

// The texts that the widget's own painting draws, without its children's: what the user sees
// of them, after the style has done with them (cut short, capitals and all).
std::vector<drawn_text> texts_drawn_by(QWidget& widget);

} // namespace tavro::test
