#pragma once

#include <QString>

namespace tavro {

// Works out the debtor's fees for the year from the fee parameters and the learners of the
// debtor buffer, writes the plan into the account at current_account_record (a new record
// past the file's end is appended, starting cleared), takes over a carried balance, and
// appends the D transaction and the A or K transaction of the balance. The caller has
// "DBTACC", "DBTTRN" and "DBTXFR" open. True when it levied. Nothing is written, after a
// message, while fee_month_count is not 1 to 12, when the payment frequency is below 1, or
// when the transaction file cannot take the transactions.
bool levy_debtor_fees(const QString& debtor_number);

} // namespace tavro
