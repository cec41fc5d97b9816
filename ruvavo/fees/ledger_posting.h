#pragma once

#include "ruvavo/fees/money.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavro {

class transaction_index;

// True while the entry being posted is a new one; False when it replaces a transaction of the
// cash book, whose amount the postings then also take off.
extern bool new_entry_flag;
// The debtor handed to the fees product's window of task button 5.
extern QString fees_window_debtor_number;

// An entry of the list of ledger items (data: the record number in the ledger item file) or of
// bank accounts (data: the record number less one in the bank account file).
struct posting_list_entry {
    QString text;
    int data = 0;
};
using posting_list = std::vector<posting_list_entry>;

// The entry window's eight boxes trn_data(1) to trn_data(8), element 0 unused: ledger item,
// bank account, date, document, amount, description, payment-method code, debtor.
using ledger_entry_boxes = std::array<QString, 9>;

// The replaced transaction's row of the entry window's transaction list: the ledger
// transaction's record number, bank account, date and amount (columns 0, 2, 3 and 5).
struct replaced_ledger_row {
    int record = 0;
    QString bank_account;
    QString date;
    QString amount;
};

// The entry values as posted: the boxes read as the entry window gives them.
struct ledger_entry {
    QString item;        // up to its first blank
    QString account;     // trimmed, up to its first blank
    QString date;
    QString document;
    cents amount = 0;
    QString description;
    QString payment_code;
    QString debtor;      // up to its first blank; empty for a blank box
};
ledger_entry ledger_entry_of(const ledger_entry_boxes& boxes);

// Posts one entry of the fees books: the ledger item and its total item, the bank account, the
// ledger transaction with the next document number and, for a debtor other than "0", the
// debtor's payment ("P" of the negated amount) with the account rebuilt. With a replaced row the
// entry replaces that transaction (new_entry_flag False) and its amount is taken off. The caller has the
// ledger item, bank account, ledger transaction, document number and debtor files open. The
// posting is made whole or not at all; False (and said, with the reason) when it was not made.
bool post_ledger_entry(const ledger_entry_boxes& boxes, const posting_list& pos_lys,
                       const posting_list& rek_lys, const std::optional<replaced_ledger_row>& replaced,
                       transaction_index& index);
void post_ledger_item_entry(const QString& item, const QString& date, cents amount, const posting_list& pos_lys,
                            const std::optional<replaced_ledger_row>& replaced);
void post_bank_account_entry(const QString& account, const QString& date, cents amount, const posting_list& rek_lys,
                             const std::optional<replaced_ledger_row>& replaced);
void write_ledger_transaction(const ledger_entry& entry, const posting_list& pos_lys, const posting_list& rek_lys,
                              const std::optional<replaced_ledger_row>& replaced);

} // namespace tavro
