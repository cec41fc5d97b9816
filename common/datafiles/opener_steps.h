#pragma once

// Steps that open_data_files runs for particular keys; only the opener and its key table use
// this header.

#include "common/datafiles/key_table.h"

#include <QSet>
#include <QString>

namespace tavro {

struct open_call {
    QString key; // as requested: "*" or one key
    QString folder;
    const data_file_key* row = nullptr;
    // Shared by "PI11", "PI3" and "SBI": only the first of them to need a retry gets one.
    int retry_allowance = 0;
    bool restarted_after_conversion = false;
    QSet<const data_file_key*> converted;
    QSet<const data_file_key*> restarted_for_repair;

    QString path() const;
    QString path_of(const QString& file_name) const;
    random_file& state() const { return *row->state; }
};

// A repair step that restarts the pass runs once per key and call, so the pass always ends.
bool repair_allowed(open_call& call);

// School keys.
step_result read_first_record(open_call& call);
// "SKL": a school file of a year's general folder that holds no whole school record is mended
// first; a record that still is none (its copy could not be kept) is not taken as the school's.
step_result close_and_mend_school_file(open_call& call);
step_result read_school_record(open_call& call);
step_result read_or_write_first_record(open_call& call);
step_result read_or_write_blank_mail_record(open_call& call);
// "RT": an existing file is opened anew at every request.
step_result reopen_existing_file(open_call& call);
// "VAKDTA", "PNTDTA", "GEMDTA".
step_result reset_current_record(open_call& call);

// Layout upgrades, each when its marker or kept file is absent; False when the file must not
// be opened.
bool upgrade_family_file(const QString& folder);
bool upgrade_school_additional_when_due(const QString& folder);
bool upgrade_learner_history_when_due(const QString& folder);
bool upgrade_pig_when_due(const QString& folder);
bool upgrade_cycles_when_due(const QString& folder);
bool upgrade_pi5_when_due(const QString& folder);
bool upgrade_averages_when_due(const QString& folder);
bool upgrade_attendance_when_due(const QString& folder);

// Settings and repairs.
step_result copy_settings_when_missing(open_call& call);       // "PI3", before the open
step_result cycle_definition_steps(open_call& call);           // "PI11"
step_result read_adjustment_settings(open_call& call);         // "PI1SMA"
step_result fill_empty_rating_scale(open_call& call);          // "PI2"
step_result subject_settings_steps(open_call& call);           // "PI3"
step_result fill_empty_level_table(open_call& call);           // "PSMB"
step_result cut_long_task_marks(open_call& call);              // "PI4VH"
step_result compare_weights_count(open_call& call);            // "PI5"
step_result repair_promotion_parameters(open_call& call);      // "PRMPROM"
step_result absorb_older_behaviour_notes(open_call& call);     // "HW2"
step_result build_behaviour_code_texts(open_call& call);       // "HWK"
step_result restart_oversized_attendance(open_call& call);     // "S_B"
step_result retry_attendance_code_conversion(open_call& call); // "SBI"

step_result after_family_file_open(open_call& call);

} // namespace tavro
