#pragma once

namespace tavro {

// The outline of a rectangle in the printer's current units (a rule when both corners lie on
// one line): top, right side, bottom, left side. Unless `no_limit`, x2 stays half a column
// inside the letter's right margin or the page width. `second_frame` adds a second outline
// from (x1 + 0.5, y1 + 0.25) to (x2 + 0.25, y2 + 0.25). Nothing while exporting.
void print_rule(double x1, double y1, double x2, double y2, bool second_frame = false, bool no_limit = false);

// A line from (x1, y1) to (x2, y2), or with `bar` a filled black box reaching a tenth of a
// line below y2. Unless `no_limit`, x2 stays inside the printable width when no letter margin
// is in force. Nothing while exporting.
void print_box(double x1, double y1, double x2, double y2, bool bar = false, bool no_limit = false);

} // namespace tavro
