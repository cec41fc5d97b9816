/*
 * Turns column headings a quarter so that they read upwards, as a picture for a grid cell and as
 * text on a printer. rotated_heading_picture measures and draws the heading and keeps a copy in
 * one list shared by the whole program. print_heading_picture draws the text afresh from that
 * result and leaves its image unused. The list grows until free_heading_pictures empties it.
 */
#include "common/printing/rotated_headings.h"

#include "platform/printer/printer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavro {

namespace {

// Heading pictures are drawn at 600 dots to the inch.
constexpr double twips_per_dot = 1440.0 / 600;
constexpr int dots_per_metre = 23622; // 600 to the inch

std::vector<QImage>& held_pictures()
{
    static std::vector<QImage> pictures;
    return pictures;
}

} // namespace

print_font heading_font()
{
    return {QStringLiteral("Arial Narrow"), 8.25};
}

double heading_letter_width()
{
    return text_width_twips(heading_font(), QStringLiteral("W"));
}

// The box is as wide as a line is high: a text 900 twips long in a row of 1200 gives a height of
// 1200, or 500 dots at 2.4 twips each.
heading_picture rotated_heading_picture(const QString& heading_text, double row_height,
                                        std::int32_t& back_colour)
{
    if (back_colour == 0)
        back_colour = 0xFFFFFF;
    heading_picture pic;
    pic.text = heading_text;
    pic.width = text_height_twips(heading_font());
    pic.height = std::max(text_width_twips(heading_font(), heading_text), row_height);
    pic.image =
        QImage(std::max(1, static_cast<int>(std::ceil(pic.width / twips_per_dot))),
               std::max(1, static_cast<int>(std::ceil(pic.height / twips_per_dot))), QImage::Format_RGB32);
    pic.image.setDotsPerMeterX(dots_per_metre);
    pic.image.setDotsPerMeterY(dots_per_metre);
    pic.image.fill(Qt::white);
    draw_rotated_text(pic.image, heading_font(), 0, pic.height, 90, heading_text);
    held_pictures().push_back(pic.image);
    return pic;
}

void print_heading_picture(printer& p, const heading_picture& picture, double x, double y)
{
    const auto scale = p.saved_scale();
    const print_font font = p.font();
    p.set_scale(scale_mode::twips);
    p.set_font(heading_font());
    // Text turned by 90 runs up from its start, so it starts at the foot of the box.
    draw_rotated_text(p, x, y + picture.height, 90, picture.text);
    p.set_font(font);
    p.restore_scale(scale);
}

bool draw_rotated_text(printer& target, double x, double y, double angle, const QString& text)
{
    if (text.isEmpty())
        return false;
    target.print_rotated(text, x, y, angle);
    return true;
}

bool draw_rotated_text(QImage& target, const print_font& font, double x, double y, double angle,
                       const QString& text)
{
    QPainter painter;
    if (text.isEmpty() || !painter.begin(&target))
        return false;
    // Scaling comes first, so that x, y and the font count in twips. At 90 degrees the ascent then
    // moves the baseline right, into the box.
    painter.scale(1 / twips_per_dot, 1 / twips_per_dot);
    painter.translate(x, y);
    painter.rotate(-angle);
    painter.setFont(twips_font(font));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, text_ascent_twips(font)), text);
    return painter.end();
}

void free_heading_pictures()
{
    held_pictures().clear();
}

int heading_picture_count()
{
    return static_cast<int>(held_pictures().size());
}

} // namespace tavro
