#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// The lines a leaver document prints straight onto the letter, in the printer's character
// scale: parts placed at columns counted from 1, lines ended, vertical steps. While a report
// is exported each printed line becomes a row of the worksheet instead, its parts in the
// row's cells from column 1, and steps and positions mean nothing.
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
    // A new page when fewer than `lines` lines are left below the position. True when one was
    // started.
    bool keep_together(double lines);

private:
    QStringList m_row;
};

// A new page of a letter that runs over its page, the position at the top margin of the
// letterhead.
void continue_letter_on_new_page();

} // namespace tavro
