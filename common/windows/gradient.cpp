/*
 * Paints colour gradients into a widget's own background and uses them for drop shadows. The
 * colours are worked out first, one entry a line, then drawn into a pixmap that becomes the
 * palette brush of the widget's background role. The next painting starts from that same brush, so
 * earlier lines stay while the widget keeps its size. A shadow's box is placed before it is
 * painted, because the painting takes its size from the widget.
 */
#include "common/windows/gradient.h"

#include "common/services/globals.h"
#include "common/windows/form_helpers.h"
#include "platform/value.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace tavro {

namespace {

int colour_part(double part)
{
    // QColor takes parts outside 0 to 255 as invalid, so 260 becomes 255 and -3 becomes 0.
    return std::clamp(static_cast<int>(round_half_even(part)), 0, 255);
}

} // namespace

std::vector<QColor> gradient_line_colours(float start_red, float start_green, float start_blue, float end_red,
                                          float end_green, float end_blue, int start_position,
                                          int end_position)
{
    std::vector<QColor> lines;
    if (end_position < start_position)
        return lines;
    const int span = end_position - start_position;
    // A span of 0 would divide by zero; it draws the one line in the start colour.
    const double steps = span > 0 ? span : 1;
    // Both ends get a line: red from 0 to 100 over positions 10 to 14 has a span of 4 and a step
    // of 25, giving 0, 25, 50, 75 and 100. The running sums stay unrounded, so rounding errors do
    // not add up.
    const double step_red = (end_red - start_red) / steps;
    const double step_green = (end_green - start_green) / steps;
    const double step_blue = (end_blue - start_blue) / steps;
    double red = start_red, green = start_green, blue = start_blue;
    lines.reserve(static_cast<size_t>(span) + 1);
    for (int y = start_position; y <= end_position; ++y) {
        lines.emplace_back(colour_part(red), colour_part(green), colour_part(blue));
        red += step_red;
        green += step_green;
        blue += step_blue;
    }
    return lines;
}

void paint_gradient(QWidget* target, float start_red, float start_green, float start_blue, float end_red,
                    float end_green, float end_blue, int start_position, int end_position, bool keep,
                    int left_edge, int right_edge)
{
    Q_UNUSED(keep);
    if (!target || target->width() <= 0 || target->height() <= 0)
        return;
    const QSize size = target->size();
    QPalette palette = target->palette();
    const QBrush current = palette.brush(target->backgroundRole());
    QPixmap picture = current.texture();
    // A background without a picture gives a null pixmap of size 0 by 0, so it also starts afresh
    // here.
    if (picture.size() != size) {
        picture = QPixmap(size);
        picture.fill(current.color());
    }

    const int right = right_edge != 0 ? right_edge : size.width();
    const std::vector<QColor> lines = gradient_line_colours(
        start_red, start_green, start_blue, end_red, end_green, end_blue, start_position, end_position);
    QPainter painter(&picture);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int y = start_position + static_cast<int>(i);
        painter.setPen(lines[i]);
        painter.drawLine(left_edge, y, right, y);
    }
    painter.end();

    palette.setBrush(target->backgroundRole(), QBrush(picture));
    target->setPalette(palette);
    // Without this a child widget would not fill itself from its palette, and the picture would
    // not show.
    target->setAutoFillBackground(true);
    target->update();
}

void paint_backdrop(QWidget* picture_box, QWidget* control, int offset, bool red)
{
    if (!picture_box || !control)
        return;
    const double start_red = red ? 255 : shade_colour[0];
    const double start_green = red ? 0 : shade_colour[1];
    const double start_blue = red ? 0 : shade_colour[2];
    const double grey = shade_colour[2];

    QPoint position = control->pos();
    // pos() counts from the control's own parent, so under another parent the place is converted
    // through screen coordinates.
    if (picture_box->parentWidget() != control->parentWidget() && picture_box->parentWidget())
        position = picture_box->parentWidget()->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)));
    picture_box->setGeometry(position.x() + twips_to_pixels_x(picture_box, offset),
                             position.y() + twips_to_pixels_y(picture_box, offset), control->width(),
                             control->height());
    // stackUnder works only between widgets of the same parent.
    if (picture_box->parentWidget() == control->parentWidget())
        picture_box->stackUnder(control);
    paint_gradient(picture_box, static_cast<float>(start_red), static_cast<float>(start_green),
                   static_cast<float>(start_blue), static_cast<float>(grey), static_cast<float>(grey),
                   static_cast<float>(grey), 0, picture_box->height(), false, 0, 0);
}

} // namespace tavro
