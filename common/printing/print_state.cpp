/*
 * Defines the variables through which the print routines share the state of the job, the page and
 * the export, and gives them back their starting values on request.
 */
#include "common/printing/print_state.h"

#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/suite_path.h"

namespace tavro {

bool export_to_excel = false;
std::array<std::int16_t, 2> print_job_state{};
std::int16_t print_font_size = 10;
std::int16_t print_page_width = 0;
std::int16_t print_page_columns = 0;
float print_bottom_line = 0;
int print_frame_page = 0;
float print_header_bottom = 0;
bool colour_printing = false;
QString report_heading;
QString program_version_text;
bool school_crest_enabled = false;
bool print_go_flag = false;
bool letterhead_loaded = false;
double letter_right = 0;
QString export_folder;
QString export_file_name;
std::int16_t export_sheet_count = 0;
std::int16_t export_row = 0;
// print_job_value_names lists several of these variables as strings, which the compiler does not
// check: one renamed here has to be renamed there by hand.
TAVRO_PROGRAM_VALUES(export_to_excel, print_job_state, print_font_size, print_page_width,
                     print_page_columns, print_bottom_line, print_frame_page, print_header_bottom,
                     colour_printing, report_heading, program_version_text, school_crest_enabled,
                     print_go_flag, letterhead_loaded, letter_right, export_folder, export_file_name,
                     export_sheet_count, export_row);

QString colour_printer_file()
{
    // Built at each call, so it follows a later change of general_data_path.
    return join_suite_path(general_data_path, QLatin1String(colour_printer_file_name));
}

// Repeats the starting values of the definitions above, so a new variable or a changed start, such
// as the font size of 10, has to be entered in both places.
void reset_print_state()
{
    export_to_excel = false;
    print_job_state = {};
    print_font_size = 10;
    print_page_width = 0;
    print_page_columns = 0;
    print_bottom_line = 0;
    print_frame_page = 0;
    print_header_bottom = 0;
    colour_printing = false;
    report_heading.clear();
    program_version_text.clear();
    school_crest_enabled = false;
    print_go_flag = false;
    letterhead_loaded = false;
    letter_right = 0;
    export_folder.clear();
    export_file_name.clear();
    export_sheet_count = 0;
    export_row = 0;
}

} // namespace tavro
