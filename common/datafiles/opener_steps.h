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

// A restart asked for by a repair step, granted once per key and call so the pass always ends.
step_result restart_once(open_call& call);
int working_year_number();

// School keys.
step_result close_before_open(open_call& call);
step_result read_first_record(open_call& call);
step_result read_or_write_first_record(open_call& call);
step_result read_or_write_blank_mail_record(open_call& call);
// "RT": an existing file is opened anew at every request.
step_result reopen_existing_file(open_call& call);
// "VAKDTA", "PNTDTA", "GEMDTA".
step_result reset_current_record(open_call& call);

// "GSN": the family file's two layout steps, by their markers.
void upgrade_family_file(const QString& folder);
step_result after_family_file_open(open_call& call);

} // namespace tavro
