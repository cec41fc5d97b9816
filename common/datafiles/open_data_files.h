#pragma once

#include <QString>

#include <functional>

namespace tavro {

// A converter of another subsystem: builds the key's data file in the folder from its older
// source. The opener passes the table file name of the key's row (the record source to load
// on the shared data control), or empty text where the row names no table.
using converter_hook = std::function<void(const QString& folder, const QString& table_file)>;
using folder_hook = std::function<void(const QString& folder)>;

// The call points of open_data_files and close-all that other subsystems fill. An empty hook
// skips its step (no conversion, no restart), so the opener works before they are built.
struct opener_hooks {
    converter_hook convert_school_table;
    converter_hook convert_learner_history_table;
    converter_hook convert_ppl_gbrk_table;
    converter_hook convert_hostel_table;
    converter_hook convert_report_comment_table;
    converter_hook convert_outcomes_table;
    converter_hook convert_pig_table;
    converter_hook convert_pi1_table;
    converter_hook convert_rating_scale_table;
    converter_hook convert_subject_settings_table;
    converter_hook merge_su_files;    // table_file empty
    converter_hook build_pi4_vh_file; // table_file empty
    converter_hook convert_subject_allocation_table;
    converter_hook convert_marks_table;
    converter_hook convert_averages_table;
    converter_hook convert_class_averages_table;
    converter_hook convert_hw_table;
    converter_hook convert_hw2_table;
    converter_hook convert_attendance_table;
    converter_hook convert_attendance_total_table;
    converter_hook convert_sbp_table;
    converter_hook convert_attendance_code_table;
    converter_hook convert_lhm_table;
    converter_hook convert_lhp_code_table;
    converter_hook convert_kpd_table;
    converter_hook convert_kpk_code_table;
    converter_hook convert_report_template_table;

    // The fees tables (open_fees_files); each is given the folder and the table's file name.
    converter_hook convert_fees_code_table;
    converter_hook convert_ledger_item_table;
    converter_hook convert_bank_account_table;
    converter_hook convert_debtor_table;
    converter_hook convert_fee_parameter_table; // every request while its table stands
    converter_hook convert_class_info_table;
    converter_hook convert_receipt_table;
    converter_hook convert_debtor_account_table;
    converter_hook convert_debtor_transaction_table;
    converter_hook convert_ledger_transaction_table;
    converter_hook convert_transfer_table;

    // Called for "HWK" when the opened file is empty before 2016.
    folder_hook convert_hw_code_texts;
    // Called for "GSN" before the open while a layout marker is missing: brings the family
    // file into the current layout; False when it must not be opened.
    std::function<bool(const QString& folder)> convert_family_file;
    // Called for "GSN" after the open, whether the file was opened or stayed open.
    folder_hook family_file_opened;
    // Replaces the promotion parameters by the default record.
    folder_hook create_promotion_parameter_file;
    // Close-all releases the record locks of this folder (grade_year_path).
    folder_hook release_folder_locks;
};

opener_hooks& data_file_hooks();
// Back to the built-in hooks (tests).
void reset_data_file_hooks();

// Opens the data file of a key (or of every key with "*") in a data folder, converting,
// upgrading, filling and repairing on the way. A blank folder is the working grade and year's
// learner folder; the second path is a further path whose drive must exist. A missing folder
// is reported; a missing drive ends the program.
void open_data_files(const QString& key = QStringLiteral("*"), const QString& folder = QString(),
                     const QString& second_path = QString());
// The same, and a blank folder variable receives the default folder.
void open_data_files(const QString& key, QString* folder_variable, const QString& second_path = QString());

// Says that a data folder is not there: "THE FOLDER <folder> DOES NOT EXIST!", and why when a
// file holds its name.
void report_missing_folder(const QString& folder);

// Opens the data file of one key of the key table in the folder unless it is open there
// already: a file of the key that another grade's window left open is closed first. Callers
// that used to open a key only when it was closed use this, so they never work on another
// grade's file.
void open_data_file_in(const QString& key, const QString& folder);
// Whether the key's open file lies in the folder (compared as suite paths).
bool data_file_open_in(const QString& key, const QString& folder);

// A learner grade and year folder by its name, L<grade><yy>: learner files are made nowhere
// else.
bool is_grade_folder(const QString& folder);

// The learner folder of the working grade and year: admin_data_path\L<grade><yy>.
QString default_grade_folder();

} // namespace tavro
