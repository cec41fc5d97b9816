#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace tavro {

// Program-wide values shared by the windows and routines of all three programs. Each is set
// by the routine its comment names; tests reset them all with reset_program_globals().

// Program folders (find_program_folders).
extern bool is_ruvavo_program;
extern QString program_folder;
extern QString data_drive; // drive part of the path last checked, e.g. "F:" or "\\SERVER\DATA"
extern QString install_root;
extern QString program_data_folder;
extern QString program_settings_folder;
extern QString admission_counter_folder;
extern QString windows_name;

// Data paths (find_data_folders), one a product, without trailing backslash.
extern QString admin_data_path;
extern QString funds_data_path;
extern QString stock_data_path;
extern QString staff_data_path;
extern QString hbooks_data_path;
extern QString timetable_data_path;
extern QString media_data_path;
extern QString budget_data_path;
extern QString general_data_path;
extern QString school_record_folder;
// The year's family folder: admin_data_path, "\F" and the last two digits of working_year; set
// with the other data paths when a grade and year are chosen.
extern QString family_data_path;

// The school (find_data_folders, load_school_record, load_school_details,
// load_principal_details, load_school_crest).
extern QString school_name;
extern QString school_number;
extern QString province_code;
extern QString school_address_1;
extern QString school_address_2;
extern QString school_address_3;
extern QString school_phone;
extern QString school_fax;
extern QString school_email;
extern QString principal_name;
extern QString district_name;
extern bool express_flag;
extern float grade_count;         // the grades in valid_grades after its empty entry 0
extern QString grade_sort_order;  // "A" ascending; anything else descending
extern QString school_crest_path; // empty when no crest was found

// What is being worked on (the splash, the grade and year chooser).
extern QString working_year;  // four digits
extern QString working_grade; // grade code as text, e.g. "10" or "R"
extern QString grade_year_path;
extern std::int16_t cycle_count;
extern std::int16_t test_count;
extern std::int16_t slot_count; // cycle_count + test_count
// Name and factor of assessment cycle n at index n (1 to 23), from the grade's cycle table.
extern std::array<QString, 24> cycle_names;
extern std::array<float, 24> cycle_factors;
// The cycles' weights as the grade averages window leaves them: each cycle's share in percent
// of the year mark (cycles 1 to cycle_count - 1) or of the promotion mark (the last cycle).
extern std::array<float, 24> cycle_weights;

// The rest of the working context that a grade and year choice sets.
extern bool grade_year_chosen; // the last chooser ended with a choice
extern QString last_chosen_grade;
extern QString last_chosen_year;
extern QString print_grade_name; // the grade's print name without "+" and "*"
extern bool mark_rounding;       // punt_afronding.txt of the grade folder
extern bool unrounded_marks;     // not mark_rounding, until a marks window changes it
extern bool sma_mark_switch;     // sma_oorspronklike_punt.txt of the grade folder
extern double promotion_allowance;
// The report the report chooser last stored, and its caption (the workbook's default name).
extern std::int16_t report_kind;
extern QString report_title;

// Shell (frame window, splash, main menu).
extern double idle_timeout_seconds;
extern QString help_file_name;
// The full path of the news document, a ".pdf" file, set by whoever offers the news; its date
// file is the same path ending ".dte" (open_news_pdf).
extern QString news_document_path;
extern std::array<double, 3> shade_colour;
extern bool ruvavo_mode_flag;
extern QString program_home_folder;
extern std::uint32_t list_back_colour; // colours as &H00BBGGRR
extern double grid_shade_colour;
extern double grid_pick_colour;
// Set by TAVRO-RUVAVO's splash and never cleared: shared windows behave as in that program.
extern bool hide_admin_menu;
extern bool direct_timetable_flag;
extern bool show_chooser_utilities;
// The sizes of the three subject blocks of the learner subject allocation (the main menu).
extern std::array<float, 3> subject_slot_counts;

// Idle lock: the idle clock's reading (idle_clock_seconds) at the latest user activity.
extern double last_activity_time;

// Function passwords: wagwoord_lys[0] holds function names, wagwoord_lys[1] the passwords as
// typed, in parallel. The asked_* values hand a check over to the suite's password window.
extern std::array<QStringList, 2> wagwoord_lys;
extern QString asked_function_name;
extern QString asked_function_prompt;
extern bool function_password_verdict;

// The shared file dialog: the caller sets these before file_dialog and reads them after it.
extern QString file_dialog_title;
extern QString file_dialog_folder;    // start folder before; the chosen file's folder after
extern bool file_dialog_open;         // True: the Open dialog; False: the Save dialog
extern QString file_dialog_file_name; // proposed name before; chosen name without folder after
extern QString file_dialog_filter;    // "Description|*.ext|..." pairs; blank for none
extern bool file_dialog_cancelled;

// Fees grid settings read by the money helpers.
extern bool blank_zero_amounts;
extern std::int16_t fees_start_month;

// Values the local settings file carries from file to file (load_setup_file,
// save_setup_file): a pair of texts and the suite's product rows 1 to 12 (row 0 unused).
struct product_row_table {
    std::array<QString, 13> names;
    std::array<QString, 13> values;

    bool operator==(const product_row_table&) const = default;
};
extern std::array<QString, 2> setup_pair;
extern product_row_table product_rows;

// Reason of the last failed identity-number check, in the program's language (check_id_number).
extern QString id_check_message;

// The last text asked for by a list search (learners, staff, families), offered again as the
// next search's default.
extern QString last_search_text;

// working_year and working_grade read as numbers by the leading-number rule ("R" reads 0).
int working_year_number();
int working_grade_number();

void reset_program_globals();

} // namespace tavro
