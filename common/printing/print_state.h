#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tavro {

// Program-wide state of the print framework. Positions are in the printer's character scale
// (columns of 120 twips, lines of 240 twips) unless a name says otherwise.

// The current report goes to a workbook instead of the printer; nothing touches the printer
// or the progress window while it is True.
extern bool export_to_excel;
// Element 0: -1 when the next page header is due whatever the page holds and applies its
// orientation; 0 otherwise. Element 1: the printer's scale width at the last job start.
extern std::array<std::int16_t, 2> print_job_state;
extern std::int16_t print_font_size;    // body size in points: 10 portrait, 8 otherwise
extern std::int16_t print_page_width;   // printable width in columns, rounded (the frame's right edge)
extern std::int16_t print_page_columns; // the same, for reports that read this copy
extern float print_bottom_line;         // last usable line of the page
// The page of the current document whose frame has its bottom rule on print_bottom_line; 0
// while no page of it has one.
extern int print_frame_page;
extern float print_header_bottom;       // line of the rule under the page-header block
extern bool colour_printing;
extern QString report_heading; // heading of the current job; emptied when the job ends
extern QString report_title;   // caption of the report chosen in the report chooser
// Shown in the page header when its first four characters are this year's number.
extern QString program_version_text;
// The page header paints the school crest only when this is set (nothing sets it in these
// programs) and the program kind paints crests at all.
extern bool school_crest_enabled;
// The printer choice's outcome: a paper print was chosen.
extern bool print_go_flag;

// Letter layout state that the frame and box printers read: a letterhead's layout is in force,
// and its right margin in columns (0 until a letterhead was loaded; kept afterwards).
extern bool letterhead_loaded;
extern double letter_right;

// Workbook export: the folder (ending in "\"), worksheets taken by page headers so far, and
// the next free worksheet row (6 below a page heading).
extern QString export_folder;
// The workbook's file name without folder and extension, as the user typed it.
extern QString export_file_name;
extern std::int16_t export_sheet_count;
extern std::int16_t export_row;

// The colour-printing file in the general data folder, and the file of the last export folder
// in the local settings folder.
inline constexpr const char* colour_printer_file_name = "kleur_drukker.txt";
inline constexpr const char* export_folder_file_name = "excel_uitvoer_gids";
QString colour_printer_file();

void reset_print_state();

} // namespace tavro
