#pragma once

#include <QTextListFormat>

#include <cmath>

namespace tavro::rtf {

// RTF measures in twips; a document's margins and indents are in pixels of 1/96 inch.
inline constexpr double twips_per_pixel = 15.0;

inline double pixels_of_twips(int twips)
{
    return twips / twips_per_pixel;
}

inline int twips_of_pixels(double pixels)
{
    return static_cast<int>(std::lround(pixels * twips_per_pixel));
}

// The kinds of numbering a paragraph can carry, as QTextListFormat styles.
inline bool is_numbered(QTextListFormat::Style style)
{
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare && style != QTextListFormat::ListStyleUndefined;
}

} // namespace tavro::rtf
