#pragma once

#include <QString>

#include <cstdint>

namespace tavro {

// Values the account window, its entries, the statement and the learners window share.

// The number of fee months in the year, that is the fees year's last month (1 to 12).
// Nothing in this program sets it; the rebuild and the levy do nothing while it is not 1 to 12.
extern std::int16_t fee_month_count;
// The trimmed DD_REK_NR of the debtor shown.
extern QString current_debtor_number;
// Record numbers of the debtor shown, its account, and the last transaction and ledger
// transaction read or written.
extern int current_debtor_record;
extern int current_account_record;
extern int current_transaction_record;
extern int current_ledger_transaction_record;
// funds_data_path and "\opmerkings".
extern QString debtor_notes_folder;

// The values above as at a program start, and the account index forgotten (tests).
void reset_fees_state();

} // namespace tavro
