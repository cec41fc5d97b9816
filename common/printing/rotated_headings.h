#pragma once

#include "platform/printer/print_font.h"

#include <QImage>
#include <QRgb>
#include <QString>

namespace tavro {

class printer;

// A column heading turned a quarter to read upwards: the text starts at the bottom left of
// its box and runs up. The picture is what a grid cell keeps of it; the printer draws the
// text itself, so print-outs keep sharp, searchable text.
struct heading_picture {
    QString text;
    double width = 0;  // twips
    double height = 0; // twips: the text's printed width, at least the row's height
    QImage image;
};

// The face headings are drawn in.
print_font heading_font();
// The printed width of "W" in the heading face: the step between a heading's lines.
double heading_letter_width();

// Renders a heading for a row of the given height (twips); the box is as high as the text is
// wide in the heading face, and at least as high as the row. A back colour of 0
// becomes white in the caller's variable.
heading_picture rotated_heading_picture(const QString& heading_text, double row_height,
                                        std::int32_t& back_colour);

// Draws a heading picture with its top left corner at (x, y), in twips.
void print_heading_picture(printer& p, const heading_picture& picture, double x, double y);

// Prints the text turned counter-clockwise by the angle from (x, y), in the printer's current
// font and scale, or draws it on an image in the given font. False when nothing was drawn.
bool draw_rotated_text(printer& target, double x, double y, double angle, const QString& text);
bool draw_rotated_text(QImage& target, const print_font& font, double x, double y, double angle,
                       const QString& text);

// Lets go of the heading pictures rendered since the last call; pictures already kept by grid
// cells stay.
void free_heading_pictures();
// How many heading pictures are held (tests).
int heading_picture_count();

} // namespace tavro
