#pragma once

#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavro {

// A heading font of a letterhead; a blank name leaves the font in force unapplied.
struct letter_font {
    QString name;
    std::int16_t size = 0;
    double colour = 0; // &H00BBGGRR
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const letter_font&) const = default;
};

// The letter layout state: the letterhead chosen by the letter option dialogs, and what the
// last load of it gave. Margins are in character cells (rows of 240 twips top and bottom,
// columns of 120 twips left and right). letterhead_loaded and letter_right live with the
// print state, as the page header and the frame printers read them.
extern QString letterhead_name;
extern std::int16_t letter_kind; // the last character of the letterhead's name; 1 = framed
extern bool letter_name_line;
extern bool letter_address_block;
extern bool letter_crests;
extern QString letter_crest_position; // "L", "M" or else right
extern QString letter_crest_size;     // "S"/"K", "M", "L"/"G"
extern double letter_top;
extern double letter_bottom;
extern double letter_left;
extern letter_font letter_name_font;
extern letter_font letter_address_font;

inline constexpr const char* letterhead_file_name = "brf_hoof.txt";

// Loads the first letterhead of brf_hoof.txt in the general data folder whose name begins
// with letterhead_name, and its fonts file <name>.txt. Without a match (or without a readable
// file) every layout value keeps its value and letterhead_loaded stays False.
void load_letterhead_settings();

// The names of the letterhead file's layouts, in file order, each once; empty when the file is
// missing or unreadable.
QStringList letterhead_layout_names();

// Positions inside the letter's margins, in columns.
double letter_x(const value& column);
double letter_x2(const value& column);
double letter_centre();

// Millimetres in character cells, as the margins hold them.
double millimetres_to_columns(double mm);
double millimetres_to_rows(double mm);

// Clears the letter layout state, as at the program's start.
void reset_letter_state();

} // namespace tavro
