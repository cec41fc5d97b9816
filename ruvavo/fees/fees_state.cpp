/*
 * Holds the values that the fees windows and routines share, and puts them back to zero or empty
 * text. Record number 0 stands for no record, as records count from 1.
 */
#include "ruvavo/fees/fees_state.h"

#include "common/services/program_values.h"
#include "ruvavo/fees/funds_routines.h"

namespace tavro {

std::int16_t fee_month_count = 0;
QString current_debtor_number;
int current_debtor_record = 0;
int current_account_record = 0;
int current_transaction_record = 0;
int current_ledger_transaction_record = 0;
QString debtor_notes_folder;
TAVRO_PROGRAM_VALUES(fee_month_count, current_debtor_number, current_debtor_record, current_account_record,
                     current_transaction_record, current_ledger_transaction_record, debtor_notes_folder);

void reset_fees_state()
{
    fee_month_count = 0;
    current_debtor_number.clear();
    current_debtor_record = 0;
    current_account_record = 0;
    current_transaction_record = 0;
    current_ledger_transaction_record = 0;
    debtor_notes_folder.clear();
    // The account index is kept outside these values, so clearing them alone would leave it built.
    forget_account_index();
}

} // namespace tavro
