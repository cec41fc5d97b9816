#pragma once

#include <QColor>

#include <vector>

class QWidget;

namespace tavro {

// The colours of the lines that paint_gradient draws from the start to the end position, one
// a line, moving evenly from the start to the end colour. A span of 0 gives one line in the
// start colour; an end before the start gives none.
std::vector<QColor> gradient_line_colours(float start_red, float start_green, float start_blue, float end_red,
                                          float end_green, float end_blue, int start_position,
                                          int end_position);

// Paints horizontal lines into the widget's background from the start to the end position
// (pixels of the widget), between the left and right edges (right 0: the full width). The
// painting stays as the widget's background whatever the keep flag, so the flag changes nothing.
void paint_gradient(QWidget* target, float start_red, float start_green, float start_blue, float end_red,
                    float end_green, float end_blue, int start_position, int end_position, bool keep = false,
                    int left_edge = 0, int right_edge = 0);

// A drop shadow: the picture box moves behind the control, shifted right and down by the
// offset (twips), takes the control's size and gets a gradient from shade_colour (red with
// the red flag) to a grey.
void paint_backdrop(QWidget* picture_box, QWidget* control, int offset = 90, bool red = false);

} // namespace tavro
