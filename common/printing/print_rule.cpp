/*
 * Draws rules, frames and filled bars on the current printer, in the units in force there. Both
 * routines return at once during an export, and otherwise pull their x ends back to the page limit
 * before they draw.
 */
#include "common/printing/print_rule.h"

#include "common/printing/print_state.h"
#include "platform/printer/printer.h"

#include <algorithm>

namespace tavro {

namespace {

constexpr QRgb black = qRgb(0, 0, 0);

void outline(printer& p, double x1, double y1, double x2, double y2)
{
    p.line(x1, y1, x2, y1, black);
    p.line(x2, y1, x2, y2, black);
    p.line(x1, y2, x2, y2, black);
    p.line(x1, y1, x1, y2, black);
}

} // namespace

void print_rule(double x1, double y1, double x2, double y2, bool second_frame, bool no_limit)
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    if (!no_limit) {
        // With letter_right 10 and a scale width of 95, x2 is at most 84.5. Without a letter
        // margin the limit is print_page_width less half a column, turned from twips into the
        // printer's units.
        if (letter_right != 0)
            x2 = std::min(x2, p.scale_width() - letter_right - 0.5);
        else
            x2 = std::min(x2, p.from_twips_x((print_page_width - 0.5) * 120));
    }
    outline(p, x1, y1, x2, y2);
    if (second_frame)
        outline(p, x1 + 0.5, y1 + 0.25, x2 + 0.25, y2 + 0.25);
}

void print_box(double x1, double y1, double x2, double y2, bool bar, bool no_limit)
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    if (!no_limit && letter_right == 0) {
        // Both ends: an upright line past the page edge would otherwise slant down to it.
        x1 = std::min(x1, p.scale_width());
        x2 = std::min(x2, p.scale_width());
    }
    if (bar)
        p.box(x1, y1, x2, y2 + p.from_twips_y(24), black, true);
    else
        p.line(x1, y1, x2, y2, black);
}

} // namespace tavro
