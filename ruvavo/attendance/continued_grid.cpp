/*
 * Helpers for reports whose grid runs over several pages: one closes a full page with a pointer to
 * the next, the other tells how near the print position is to the page's end.
 */
#include "ruvavo/attendance/continued_grid.h"

#include "common/printing/print_state.h"
#include "platform/printer/printer.h"

namespace tavro {

void print_continuation_mark()
{
    printer& p = current_printer();
    p.set_font_name(QStringLiteral("Lucida Console"));
    p.set_font_size(10);
    p.new_line();
    p.set_current_x(print_page_width - 8);
    // The page number is read before new_page, so page 3 ends with ".../4".
    p.print(QStringLiteral(".../") + QString::number(p.page() + 1));
    p.new_page();
    print_job_state[0] = -1;
}

bool near_page_end(double lines)
{
    const printer& p = current_printer();
    // With a page height of 60 and `lines` at 10, this turns true just past 50.
    return p.current_y() > p.scale_height() - lines;
}

} // namespace tavro
