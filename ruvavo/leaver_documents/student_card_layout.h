#pragma once

#include "platform/printer/print_font.h"

#include <QRgb>
#include <QString>

#include <array>

namespace tavro {

struct print_form_store;

// A font row of the student cards: the font of one kind of card text and its colour.
struct card_font {
    print_font font{QStringLiteral("ARIAL"), 8};
    QRgb colour = qRgb(0, 0, 0);
};
using card_font_rows = std::array<card_font, 14>;

// The card measures in twips (the file holds millimetres).
struct card_measures {
    double top_margin = 0;
    double left_margin = 0;
    double column_gap = 0;
    double row_gap = 0;
    double card_width = 0;
    double card_height = 0;
};

inline constexpr const char* card_layout_file_name = "studentcard.frm";
inline constexpr const char* card_fonts_file_name = "studentcard.fnt";

// The program folder's studentcard.frm into elements 1 to 8: one value each, commas and line
// ends separating alike; a short file gives the missing elements the last value read. Without
// the file the elements keep their texts; an unreadable file empties all eight.
void read_card_layout_file(std::array<QString, 9>& etiket_data);
// The fourteen font rows from the program folder's studentcard.fnt (name, size, bold, italic,
// underline, colour a row); a row with a value of the wrong kind, or missing from a short
// file, stays Arial 8, plain, black.
card_font_rows read_card_fonts();
// What keeps the layout from printing, naming the value; empty text when it can print.
QString card_layout_problem(const std::array<QString, 9>& etiket_data);
// Where the cards reach past the page (width and height in twips): the rows of a sheet, or the
// cards of a row, with the margin and the gaps, against what the page prints, in millimetres;
// empty text when the sheet holds them (or the layout cannot print at all).
QString card_layout_overflow(const std::array<QString, 9>& etiket_data, double page_width,
                             double page_height);
card_measures card_measures_of(const std::array<QString, 9>& etiket_data);

// The three card tables in druk_grid(0) to (2), sized from the measures: the header (crest
// and school name), the photo and the eleven text lines.
void set_up_card_tables(print_form_store& store, const card_measures& m);

} // namespace tavro
