#pragma once

#include "common/datafiles/fees_records.h"
#include "common/datafiles/random_file.h"

#include <QString>

namespace tavro {

namespace keys {
// The fees folder's files; never entered in the open-file registry.
extern random_file_of<fees_code_record> FINKDE;
extern random_file_of<document_number_record> DKMDTA;
extern random_file_of<ledger_item_record> POSDTA;
extern random_file_of<bank_account_record> REKDTA;
extern random_file_of<debtor_record> DBTCMP;
extern random_file_of<fee_parameters_record> DBTPRM;
extern random_file_of<debtor_balance_transfer_record> DBTXFR;
extern random_file_of<class_info_record> KLSINFO;
extern random_file_of<receipt_record> KWTDTA;
extern random_file_of<debtor_account_record> DBTACC;
extern random_file_of<debtor_transaction_record> DBTTRN;
extern random_file_of<ledger_transaction_record> TRNDTA;
extern random_file_of<raw_record<20>> TRNTOT;
extern random_file_of<transfer_record> OORDTA;
} // namespace keys

// Opens a fees file by key ("*" for all fourteen) in the fees folder (blank: funds_data_path);
// the third argument is not used. Every request closes the key's file and opens it again.
// While a key's data file is missing, its older table is converted first (before 2015;
// "POSDTA" in any year) through the converter hooks of data_file_hooks(). A conversion that
// leaves no data file keeps the key closed and is not tried again in the run, so the table
// is never hidden behind an empty data file. A missing folder is reported once a call.
void open_fees_files(const QString& key = QStringLiteral("*"), const QString& folder = QString(),
                     const QString& unused = QString());

// "rek_dta_random.txt" from 1056-byte into 1058-byte records, kept "Rek_Dta_random.old",
// marker "rek_dta_convert.txt". A file already current, or missing, only gets the marker. False
// when the file was left as it was (reported).
bool upgrade_account_file(const QString& folder);
// "trn_dta_random.txt" from 90-byte into 94-byte records, kept "trn_dta_random.old", marker
// "trn_convert.txt"; as above.
bool upgrade_ledger_transaction_file(const QString& folder);

} // namespace tavro
