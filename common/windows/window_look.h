#pragma once

#include <QColor>

namespace tavro {

// A colour written as &H00BBGGRR (blue in the high byte, red in the low one).
inline QColor bgr_colour(unsigned int bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

} // namespace tavro
