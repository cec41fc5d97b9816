/*
 * Holds the storage for the values that the windows and routines of the programs share, grouped by
 * subject, with each group also handed to TAVRO_PROGRAM_VALUES. Routines elsewhere fill the values
 * and others read them directly, so a value is meaningful only after the routine that sets it has
 * run. Two small functions turn the working year and grade from text into numbers.
 * reset_program_globals puts the values back to their starting state, together with some state
 * kept by other modules. A new value therefore needs its definition, its place in the group's list
 * and a line in the reset.
 */
#include "common/services/globals.h"

#include "common/services/general_year_folder.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "common/services/public_arrays.h"
#include "common/services/school_pictures.h"

namespace tavro {

bool is_ruvavo_program = false;
QString program_folder;
QString data_drive;
QString install_root;
QString program_data_folder;
QString program_settings_folder;
QString admission_counter_folder;
QString windows_name;
TAVRO_PROGRAM_VALUES(is_ruvavo_program, program_folder, data_drive, install_root, program_data_folder,
                     program_settings_folder, admission_counter_folder, windows_name);

// These stay empty until the data folders are found. A path joined to an empty one would not lead
// into the data, so the search has to come before any use.
QString admin_data_path;
QString funds_data_path;
QString stock_data_path;
QString staff_data_path;
QString hbooks_data_path;
QString timetable_data_path;
QString media_data_path;
QString budget_data_path;
QString general_data_path;
QString school_record_folder;
QString family_data_path;
TAVRO_PROGRAM_VALUES(admin_data_path, funds_data_path, stock_data_path, staff_data_path, hbooks_data_path,
                     timetable_data_path, media_data_path, budget_data_path, general_data_path,
                     school_record_folder, family_data_path);

QString school_name;
QString school_number;
QString province_code;
QString school_address_1;
QString school_address_2;
QString school_address_3;
QString school_phone;
QString school_fax;
QString school_email;
QString principal_name;
QString district_name;
bool express_flag = false;
// Zero until the school record is read. The empty entry 0 of valid_grades is not counted, so a
// count of 12 means that the last grade stands at index 12, not 11.
float grade_count = 0;
QString grade_sort_order;
QString school_crest_path;
TAVRO_PROGRAM_VALUES(school_name, school_number, province_code, school_address_1, school_address_2,
                     school_address_3, school_phone, school_fax, school_email, principal_name,
                     district_name, express_flag, grade_count, grade_sort_order, school_crest_path);

// Year and grade are kept as text because a grade can be a letter such as "R" and because folder
// names are built from the digits: year "2026" gives a family folder ending in "\F26". Code that
// needs to calculate goes through working_year_number and working_grade_number.
QString working_year;
QString working_grade;
QString grade_year_path;
std::int16_t cycle_count = 0;
std::int16_t test_count = 0;
// Kept as a value of its own, not worked out on reading: whoever changes cycle_count or test_count
// must set it again. With 4 cycles and 2 tests it is 6.
std::int16_t slot_count = 0;
// The three arrays run in parallel and have 24 entries so that cycle n can sit at index n; cycle
// 23 is the highest that fits, and a cycle_count above 23 would run past their end.
std::array<QString, 24> cycle_names;
std::array<float, 24> cycle_factors = {};
std::array<float, 24> cycle_weights = {};
bool grade_year_chosen = false;
QString last_chosen_grade;
QString last_chosen_year;
QString print_grade_name;
bool mark_rounding = false;
bool unrounded_marks = false;
bool sma_mark_switch = false;
double promotion_allowance = 0;
std::int16_t report_kind = 0;
QString report_title;
TAVRO_PROGRAM_VALUES(working_year, working_grade, grade_year_path, cycle_count, test_count, slot_count,
                     cycle_names, cycle_factors, cycle_weights, grade_year_chosen, last_chosen_grade,
                     last_chosen_year, print_grade_name, mark_rounding, unrounded_marks, sma_mark_switch,
                     promotion_allowance, report_kind, report_title);

// Five minutes. The reset repeats this number, so a change here must be made there too.
double idle_timeout_seconds = 300;
QString help_file_name;
QString news_document_path;
std::array<double, 3> shade_colour = {255, 192, 158};
bool ruvavo_mode_flag = false;
QString program_home_folder;
// All three colour bytes are 255, which is white in whatever order they are read.
std::uint32_t list_back_colour = 0xFFFFFF;
double grid_shade_colour = 0;
double grid_pick_colour = 0;
bool hide_admin_menu = false;
bool direct_timetable_flag = false;
bool show_chooser_utilities = false;
std::array<float, 3> subject_slot_counts = {};
TAVRO_PROGRAM_VALUES(idle_timeout_seconds, help_file_name, news_document_path, shade_colour,
                     ruvavo_mode_flag, program_home_folder, list_back_colour, grid_shade_colour,
                     grid_pick_colour, hide_admin_menu, direct_timetable_flag, show_chooser_utilities,
                     subject_slot_counts);

double last_activity_time = 0;
TAVRO_PROGRAM_VALUES(last_activity_time);

// A function name and its password share one index, so an entry added to or removed from one list
// must be added to or removed from the other, or later names are checked against the wrong
// password.
std::array<QStringList, 2> wagwoord_lys;
QString asked_function_name;
QString asked_function_prompt;
bool function_password_verdict = false;
TAVRO_PROGRAM_VALUES(wagwoord_lys, asked_function_name, asked_function_prompt, function_password_verdict);

// One set of values serves every use of the dialog. A second dialog overwrites the answer of the
// first, so a caller takes out what it needs before another one can open.
QString file_dialog_title;
QString file_dialog_folder;
bool file_dialog_open = false;
QString file_dialog_file_name;
QString file_dialog_filter;
bool file_dialog_cancelled = false;
TAVRO_PROGRAM_VALUES(file_dialog_title, file_dialog_folder, file_dialog_open, file_dialog_file_name,
                     file_dialog_filter, file_dialog_cancelled);

bool blank_zero_amounts = false;
std::int16_t fees_start_month = 0;
TAVRO_PROGRAM_VALUES(blank_zero_amounts, fees_start_month);

std::array<QString, 2> setup_pair;
product_row_table product_rows;
TAVRO_PROGRAM_VALUES(setup_pair, product_rows);

QString id_check_message;
TAVRO_PROGRAM_VALUES(id_check_message);

QString last_search_text;
TAVRO_PROGRAM_VALUES(last_search_text);

// Takes the number at the start of the text and cuts off any fraction: "2026" gives 2026. It is
// worked out afresh on each call, so it follows a change of working_year at once.
int working_year_number()
{
    return truncate_to<int>(leading_number(working_year));
}

// Grade "10" gives 10, while "R" gives 0; a result of 0 can thus be a real grade and does not
// prove that no grade was chosen.
int working_grade_number()
{
    return truncate_to<int>(leading_number(working_grade));
}

// Gives a test the state of a fresh program start. Values whose start is not zero, false or empty
// are written out again here and must match their definitions above, or a test would run with
// other defaults than the program does.
void reset_program_globals()
{
    // The outcome of the last folder making is remembered outside this file. Left in place, it
    // could answer for a folder of the same name in the next test, which would then not be made.
    forget_last_making();
    ui_language_afrikaans = false;
    is_ruvavo_program = false;
    // The list holds pointers so that clear() empties the globals themselves and not copies of
    // them. A new text value has to be added here by hand; nothing warns when one is left out, and
    // its text would then carry over into the next test.
    for (QString* s : {&program_folder,
                       &data_drive,
                       &install_root,
                       &program_data_folder,
                       &program_settings_folder,
                       &admission_counter_folder,
                       &windows_name,
                       &admin_data_path,
                       &funds_data_path,
                       &stock_data_path,
                       &staff_data_path,
                       &hbooks_data_path,
                       &timetable_data_path,
                       &media_data_path,
                       &budget_data_path,
                       &general_data_path,
                       &school_record_folder,
                       &family_data_path,
                       &school_name,
                       &school_number,
                       &province_code,
                       &school_address_1,
                       &school_address_2,
                       &school_address_3,
                       &school_phone,
                       &school_fax,
                       &school_email,
                       &principal_name,
                       &district_name,
                       &grade_sort_order,
                       &school_crest_path,
                       &working_year,
                       &working_grade,
                       &grade_year_path,
                       &last_chosen_grade,
                       &last_chosen_year,
                       &print_grade_name,
                       &report_title,
                       &help_file_name,
                       &news_document_path,
                       &program_home_folder,
                       &asked_function_name,
                       &asked_function_prompt,
                       &file_dialog_title,
                       &file_dialog_folder,
                       &file_dialog_file_name,
                       &file_dialog_filter,
                       &id_check_message,
                       &last_search_text})
        s->clear();
    express_flag = false;
    grade_count = 0;
    list_back_colour = 0xFFFFFF;
    grid_shade_colour = 0;
    grid_pick_colour = 0;
    hide_admin_menu = false;
    direct_timetable_flag = false;
    show_chooser_utilities = false;
    subject_slot_counts = {};
    // The public arrays and the school pictures are defined elsewhere but belong to the same
    // program state, so they are emptied along with it.
    public_arrays = {};
    school_pictures = {};
    cycle_count = 0;
    test_count = 0;
    // Goes to zero together with the two counts it is the sum of, so that the three still agree.
    slot_count = 0;
    cycle_names = {};
    cycle_factors = {};
    cycle_weights = {};
    grade_year_chosen = false;
    mark_rounding = false;
    unrounded_marks = false;
    sma_mark_switch = false;
    promotion_allowance = 0;
    report_kind = 0;
    idle_timeout_seconds = 300;
    shade_colour = {255, 192, 158};
    ruvavo_mode_flag = false;
    last_activity_time = 0;
    // Both lists are emptied together, which keeps names and passwords in step.
    for (QStringList& list : wagwoord_lys)
        list.clear();
    function_password_verdict = false;
    file_dialog_open = false;
    file_dialog_cancelled = false;
    blank_zero_amounts = false;
    fees_start_month = 0;
    setup_pair = {};
    // Empties names and values of all 13 rows, the unused row 0 included, by assigning a fresh
    // table.
    product_rows = {};
}

} // namespace tavro
