#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

namespace tavro {

// Prints a rich-text box's whole text as a block whose top left corner is at (`left`, `top`),
// twips, keeping its fonts, colours and paragraphs, wrapped to the printable line width and
// kept a column inside the letter's right margin. A text longer than the room down to `bottom`
// (0: the printable height less two lines) goes on over further pages in the same rectangle;
// a rectangle lower than one line of the text prints nothing more. Afterwards the printer is
// in twips half a line below the text, with its font reset. `right`, `frame` and `centre` are
// taken for the callers' sake and change nothing.
void print_rich_text_block(const QTextDocument& box, double left, double top, double right = 0,
                           double bottom = 0, bool frame = false, bool centre = false);

// The width in twips a line of the box wraps at on the printer: the paper's width less the
// margins and the printable area's offsets.
double measure_rich_text(double left_margin, double right_margin, double top_margin = 0,
                         double bottom_margin = 0);

// Renders the box's text into the rectangle from (`left`, `top`) to `bottom`, a right margin
// width inside the paper's right edge (and never past the printable area), page after page;
// returns the bottom of the text printed last, in twips.
double print_rich_text_pages(const QTextDocument& box, double left, double top, double right_margin_width,
                             double bottom);

// The shared list of letterhead names; nothing in these programs fills it.
extern QStringList briefhoof_lys;
// Whether the list holds the name, without its outer blanks.
bool letterhead_known(const QString& name);

} // namespace tavro
