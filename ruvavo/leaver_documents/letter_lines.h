#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavro {

struct print_font;

// The lines a leaver document prints straight onto the letter, in the printer's character
// scale: parts placed at columns counted from 1, lines ended, vertical steps, and frames round
// a run of lines. A line that would stand below the page's footer line starts a new page; a
// frame open at that moment is closed at the foot and opened again at the top of the new
// page, where the lines go on a row below its top. While a report is exported each printed
// line becomes a row of the worksheet instead, its parts in the row's cells from column 1,
// and steps, frames and positions mean nothing.
class letter_lines {
public:
    // Starts the rows of a new letter: the letterhead took the worksheet.
    static void begin_letter();

    // A part at the column, rounded to a whole one with halves to the even; a part whose
    // column the position has passed goes to that column on the next line.
    void at(double column, const QString& text);
    // A part at a position in columns from the left edge, as it stands.
    void at_x(double x, const QString& text);
    // A part right after what the line holds.
    void more(const QString& text);
    // Ends the current line: the position goes to the left edge of the next one.
    void end_line();
    void line_at(double column, const QString& text)
    {
        at(column, text);
        end_line();
    }
    // Moves the position down by the lines given.
    void skip(double lines);
    // A new page when fewer than `lines` lines are left above the footer line. True when one
    // was started.
    bool keep_together(double lines);

    // The letter's frames run from the left offset to half a column short of the page width
    // less the offsets' mean. A frame opened at `top`, with its second outline and its divider
    // at the column position given when asked for.
    void open_frame(double top, bool second_outline = false, std::optional<double> divider = std::nullopt);
    // Draws the open frame down to `bottom` and closes it.
    void close_frame(double bottom);

    // The row of the page's footer line: nothing of the letter prints below it.
    static double footer_line();

private:
    void make_room();
    void draw_frame(double bottom) const;

    QStringList m_row;
    bool m_in_line = false;
    struct frame {
        double top;
        bool second_outline;
        std::optional<double> divider;
    };
    std::optional<frame> m_frame;
};

// The letterhead at the top of the letter's first page (A4 portrait); the position goes to the
// row below it, in the character scale, unless the letter is exported.
void start_letter_on_letterhead();

// A new page of a letter that runs over its page, the position at the top margin of the
// letterhead.
void continue_letter_on_new_page();

// The letter's heading at 15 points bold, centred on the page and moved right by the left
// offset read as millimetres, `before` rows below the position; the position then goes
// `after` rows below the heading's line, the font back at 10 points.
void print_letter_heading(letter_lines& lines, const QString& heading, double before, double after);

// The text broken into lines at most `width` twips wide in the font: at blanks, a word wider
// than the width where line_break_length lets it break; its own line breaks stay. Blank lines inside are kept, blank
// lines at the end are not.
QStringList wrapped_to_width(const QString& text, const print_font& font, double width);

// The principal's signing lines: underlined blanks as long as the caption at column 3 and 17
// at right column `right_column`, and on the next line the caption and the date caption.
void print_signature_lines(letter_lines& lines, const QString& caption, const QString& date_caption,
                           double right_column);
// The principal's name with the ending, or the generic caption when no name is set.
QString principal_caption(const QString& ending, const QString& generic);

} // namespace tavro
