#pragma once

#include <QColor>

namespace tavro {

// Window sizes are given in twips; at the usual 96 dots an inch a pixel is 15 twips.
constexpr int twips_to_pixels(int twips)
{
    return twips / 15;
}

// A colour written as &H00BBGGRR (blue in the high byte, red in the low one).
inline QColor bgr_colour(unsigned int bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

} // namespace tavro
