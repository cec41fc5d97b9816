#pragma once

#include <QString>

namespace tavro {

class card_layout_window;
class sk125_d1_prg;

// The placement of the cards on the sheet, kept for the whole job so that a second class goes
// on at the next free place.
struct card_sheet {
    int card_in_row = 0;
    int rows_on_sheet = 0;
    bool first_row_pending = true;
    double card_top = 0; // twips
};
card_sheet& current_card_sheet();

// The cards of the ticked learners of the class line, into the job under way: each card its
// header (crest and school name), photo and text lines, placed on the sheet. A card that
// cannot be made is left out and named at the job's end.
void print_student_cards(sk125_d1_prg& form, const QString& class_line);

// The card layout window, loaded at its first use with the layout file's measures (the
// form's, without a file); while loaded it holds the job's layout.
card_layout_window& student_card_layout(sk125_d1_prg& form);

// Puts the card layout window and the card driver behind the print form (report kind 1).
void install_student_cards();

} // namespace tavro
