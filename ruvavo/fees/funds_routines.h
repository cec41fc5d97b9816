#pragma once

#include "platform/value.h"
#include "ruvavo/fees/money.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace tavro {

// The debtor transactions of the fees folder by trimmed debtor number, in record order. Built
// from the whole transaction file on first use; appends through add_debtor_transaction keep it
// current, other writers (the levy) are seen only after clear().
class transaction_index {
public:
    bool built() const { return m_built; }
    void clear();
    // Every record of "DBTTRN" whose trimmed DT_MST_NR is not blank.
    void build();
    // Only into a built index: an index holding a single new entry would pass for a built one.
    void add(const QString& debtor_number, int record);
    const std::vector<int>& records_of(const QString& debtor_number) const;
    // Adds the records another workstation appended since the index was built.
    void catch_up();

private:
    bool m_built = false;
    int m_covered = 0; // the records build and catch_up looked at
    QHash<QString, std::vector<int>> m_records;
};

// True when the debtor has an account: current_account_record and the "DBTACC" buffer then
// hold it. The index from trimmed DA_MST_NR to the first record holding it is built on first
// use and again when the open account file is another or has another length.
bool find_debtor_account(const QString& debtor_number);
void forget_account_index();

// Appends one transaction of the debtor (DT_TKSC blank), adds it to the index and rebuilds
// the account. A start month left out is 1, a month count left out fee_month_count. False,
// after a message, when the file could not take the record.
bool add_debtor_transaction(const QString& type, const QString& debtor_number, int account_number, cents amount,
                            const value& date, const QString& document, const QString& description,
                            transaction_index& index, std::optional<int> start_month = std::nullopt,
                            std::optional<int> months = std::nullopt);

// Recomputes the account's seven totals and month columns from the debtor's transactions and
// writes the account record. True when it was written. Nothing is written when the debtor has
// no account or no transaction, or, after a message, while fee_month_count is not 1 to 12.
bool rebuild_debtor_account(const QString& debtor_number, int account_number, transaction_index& index);

// The document number after the reference; the reference itself becomes its trimmed text
// (or, when it holds no digit, the padded result).
QString next_reference_number(QString& reference);

// Appends a blank ledger transaction (zero dates, blank texts, zero numbers, false flags) and
// makes it current_ledger_transaction_record. False when refused.
bool append_ledger_transaction();
// Sets field 1 to 13 of the current ledger transaction and writes the record whole; another
// number sets nothing and still writes it. False when the write failed.
bool set_ledger_transaction_field(int field_number, const value& v);

// The message of a routine that needs fee_month_count: nothing when it is 1 to 12.
bool fee_months_set(const QString& afrikaans_what, const QString& english_what);

} // namespace tavro
