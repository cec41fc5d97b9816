#pragma once

namespace tavro {

// Ends a full page of a grid: on the next line, at column print_page_width - 8, ".../" and the
// next page's number in Lucida Console 10; then a new page, whose header is due again.
void print_continuation_mark();

// The current line lies within `lines` of the page's end.
bool near_page_end(double lines);

} // namespace tavro
