#pragma once

#include <QString>

namespace tavro {

class data_control;

// The one-time conversions of the fees product's dBASE tables into the fees data files. Each
// is given the folder and a data control pointed at its table; it writes the data file
// through a work file renamed into place when every row converted, and then retires the
// table into the folder's "save" sub-folder. A failure leaves the table and no data file, and
// is reported. A table of more than 32767 rows is reported and left in place.
void convert_fees_code_table(const QString& folder, data_control& control);
void convert_ledger_item_table(const QString& folder, data_control& control);
void convert_bank_account_table(const QString& folder, data_control& control);
void convert_debtor_table(const QString& folder, data_control& control);
void convert_class_info_table(const QString& folder, data_control& control);
void convert_receipt_table(const QString& folder, data_control& control);
void convert_debtor_account_table(const QString& folder, data_control& control);
void convert_debtor_transaction_table(const QString& folder, data_control& control);
void convert_ledger_transaction_table(const QString& folder, data_control& control);
void convert_transfer_table(const QString& folder, data_control& control);
// Rewrites "dbt_prm_random.txt" from "dbt_prm.dbf" from record 1 on, unless the file has
// records and its record 1 has the table's first short description (converted before); the
// former file is copied into "save" first and its surplus records stay.
void convert_fee_parameter_table(const QString& folder, data_control& control);

// Puts the converters above into the opener hooks of open_fees_files.
void install_fees_converters();

} // namespace tavro
