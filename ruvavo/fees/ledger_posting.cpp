/*
 * Posts one entry of the fees books as a single change across several record files, either as a
 * new entry or in place of an earlier one. post_ledger_entry turns the boxes into a ledger_entry,
 * sets new_entry_flag, then runs the item totals, bank account, ledger transaction and debtor
 * payment inside one stored_change, whose finish() decides the result. The item step must come
 * before the transaction is written, because it reads the earlier item from that same record. A
 * replacement is booked as two movements: the new amount goes on, and the old one comes off under
 * its own item, account and month.
 */
#include "ruvavo/fees/ledger_posting.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/funds_routines.h"

namespace tavro {

bool new_entry_flag = true;
QString fees_window_debtor_number;
TAVRO_PROGRAM_VALUES(new_entry_flag, fees_window_debtor_number);

namespace {

QString up_to_first_blank(const QString& text)
{
    // Without a blank indexOf gives -1 and the whole text is kept; "120 PAPER" gives "120".
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

std::optional<int> data_of(const posting_list& list, const QString& text)
{
    // The whole text must match, and the first match wins. A miss is nullopt and not 0, because 0
    // is real data: it stands for record 1 in the bank account list.
    for (const posting_list_entry& e : list) {
        if (e.text == text)
            return e.data;
    }
    return std::nullopt;
}

int month_of(const QString& date)
{
    // The month number is used unchanged as the index into the month arrays of the item and bank
    // account records.
    return date_of_serial(text_to_date(value(date)).days).month();
}

// Adds the amount (negative: takes it off) to the item's year and month expenditure.
void add_to_item(int record, int month, cents amount)
{
    // Added to the record as it is under its lock: another workstation posts to the item too.
    auto& items = keys::POSDTA;
    change_record(items, record, [&](std::span<char>) {
        ledger_item_record& r = items.record;
        // The sum is made in cents because the fields are 4-byte singles: 12.1 held plus 250 cents
        // is 1210 + 250 = 1460, stored as 14.6.
        r.PD_UIT_HJ = single_of(cents_of_single(r.PD_UIT_HJ) + amount);
        r.PD_U_W_.set(std::size_t(month), single_of(cents_of_single(r.PD_U_W_[std::size_t(month)]) + amount));
    });
}

// The item and the item that totals it.
void add_to_item_and_total(const QString& item, int month, cents amount, const posting_list& pos_lys)
{
    const std::optional<int> record = data_of(pos_lys, item);
    if (!record)
        return;
    add_to_item(*record, month, amount);
    // The total item's text comes from the record buffer that the change above has just filled, so
    // it must be read after that change and before the next one replaces the buffer.
    const QString total = trimmed_field_text(keys::POSDTA.record.PD_TOT_POS);
    if (const std::optional<int> total_record = data_of(pos_lys, total))
        add_to_item(*total_record, month, amount);
}

void add_to_bank_account(int record, int month, cents amount)
{
    auto& accounts = keys::REKDTA;
    change_record(accounts, record, [&](std::span<char>) {
        bank_account_record& r = accounts.record;
        const auto m = std::size_t(month);
        // Only the entry's own month is touched: an amount of 5000 cents raises the first field by
        // 50.00 and lowers the other two by 50.00. A negative amount, used to take a replaced
        // entry off, does the reverse.
        r.RD_EXP_.set(m, amount_of(cents_of(r.RD_EXP_[m]) + amount));
        r.RD_CCB_.set(m, amount_of(cents_of(r.RD_CCB_[m]) - amount));
        r.RD_BCB_.set(m, amount_of(cents_of(r.RD_BCB_[m]) - amount));
    });
}

void set_entry_fields(ledger_transaction_record& r, const ledger_entry& entry)
{
    r.TD_POS_NR.set(entry.item);
    // The type letter follows the language in use when the entry is posted: "U" in Afrikaans, "E"
    // in English.
    r.TD_TIPE.set(in_language(QStringLiteral("U"), QStringLiteral("E")));
    r.TD_REK_NR = static_cast<float>(to_number(value(entry.account)));
    r.TD_DATUM = text_to_date(value(entry.date)).days;
    r.TD_KWIT_NR.set(entry.document);
    r.TD_BEDRAG = amount_of(entry.amount);
    r.TD_BESK.set(entry.description);
    r.TD_DBT_KRD.set(entry.debtor);
    r.TD_FAKTUUR.set(u"");
    r.TD_TKSC.set(entry.payment_code);
}

} // namespace

ledger_entry ledger_entry_of(const ledger_entry_boxes& boxes)
{
    ledger_entry e;
    e.item = up_to_first_blank(boxes[1]);
    // The account is trimmed before the cut, so " 3 CHEQUE" gives "3" and not an empty text.
    e.account = up_to_first_blank(trim_blanks(boxes[2]));
    e.date = boxes[3];
    e.document = boxes[4];
    e.amount = cents_of_text(boxes[5]);
    e.description = boxes[6];
    e.payment_code = boxes[7];
    e.debtor = trim_blanks(boxes[8]).isEmpty() ? QString() : up_to_first_blank(boxes[8]);
    return e;
}

void post_ledger_item_entry(const QString& item, const QString& date, cents amount, const posting_list& pos_lys,
                            const std::optional<replaced_ledger_row>& replaced)
{
    // The replaced transaction's own item, read before the posting overwrites its record.
    QString replaced_item;
    if (!new_entry_flag && replaced && keys::TRNDTA.read(replaced->record))
        replaced_item = trimmed_field_text(keys::TRNDTA.record.TD_POS_NR);
    // With the same item and month, replacing 100.00 by 120.00 adds 12000 cents and then takes off
    // 10000, a net 20.00. If the date moved to another month, each month gets its own share.
    add_to_item_and_total(item, month_of(date), amount, pos_lys);
    if (!new_entry_flag && replaced)
        add_to_item_and_total(replaced_item, month_of(replaced->date), -cents_of_text(replaced->amount), pos_lys);
}

void post_bank_account_entry(const QString& account, const QString& date, cents amount, const posting_list& rek_lys,
                             const std::optional<replaced_ledger_row>& replaced)
{
    // The list data is one less than the record number, hence the + 1. An account that is not in
    // the list is passed over without stopping the rest of the posting.
    if (const std::optional<int> data = data_of(rek_lys, account))
        add_to_bank_account(*data + 1, month_of(date), amount);
    if (new_entry_flag || !replaced)
        return;
    if (const std::optional<int> data = data_of(rek_lys, trim_blanks(replaced->bank_account)))
        add_to_bank_account(*data + 1, month_of(replaced->date), -cents_of_text(replaced->amount));
}

void write_ledger_transaction(const ledger_entry& entry, const posting_list& pos_lys, const posting_list& rek_lys,
                              const std::optional<replaced_ledger_row>& replaced)
{
    // One known side is enough: a transaction is written when either the item or the account is in
    // its list.
    if (!data_of(pos_lys, entry.item) && !data_of(rek_lys, entry.account))
        return;
    auto& ledger = keys::TRNDTA;
    if (!new_entry_flag) {
        if (!replaced)
            return;
        // Only the entry's fields: the year-end and cancel marks stay as the file holds them.
        if (change_record(ledger, replaced->record, [&](std::span<char>) { set_entry_fields(ledger.record, entry); }))
            current_ledger_transaction_record = replaced->record;
        return;
    }
    if (!append_ledger_transaction())
        return;
    // The fields go into the buffer after the append and are then written at
    // current_ledger_transaction_record.
    set_entry_fields(ledger.record, entry);
    ledger.record.TD_TJ_GEW = -1;
    if (!ledger.write(current_ledger_transaction_record))
        return;
    // The other numbers of the record stay as another workstation may have stored them.
    auto& numbers = keys::DKMDTA;
    const auto set_next = [&](std::span<char>) {
        // The next number is worked out from this entry's own document, so the sequence continues
        // from whatever number the entry carried. A replacement returns earlier and leaves the
        // stored number alone.
        QString document = entry.document;
        numbers.record.reference_2.set(next_reference_number(document));
        numbers.record.reference_date_2 = text_to_date(value(entry.date)).days;
    };
    store_first_record(numbers, [&] { numbers.clear_buffer(); }, set_next);
}

bool post_ledger_entry(const ledger_entry_boxes& boxes, const posting_list& pos_lys,
                       const posting_list& rek_lys, const std::optional<replaced_ledger_row>& replaced,
                       transaction_index& index)
{
    // The posting steps read this flag, so it is set before the first of them runs.
    new_entry_flag = !replaced.has_value();
    if (boxes[1].isEmpty() && boxes[2].isEmpty())
        return true;
    const ledger_entry entry = ledger_entry_of(boxes);
    // True here means there was nothing to post, not that something was stored; no change has been
    // opened yet.
    if (entry.amount == 0 && entry.item.isEmpty() && entry.account.isEmpty())
        return true;
    // The books change together: a posting half made would leave totals that no transaction
    // explains.
    stored_change posting(QStringLiteral("DIE BOEKING IS NIE GEMAAK NIE."),
                          QStringLiteral("THE POSTING WAS NOT MADE."));
    post_ledger_item_entry(entry.item, entry.date, entry.amount, pos_lys, replaced);
    post_bank_account_entry(entry.account, entry.date, entry.amount, rek_lys, replaced);
    write_ledger_transaction(entry, pos_lys, rek_lys, replaced);
    // The payment reduces what the debtor owes, so an entry of 150.00 is passed on as -15000
    // cents.
    if (!entry.debtor.isEmpty() && entry.debtor != u"0")
        add_debtor_transaction(QStringLiteral("P"), entry.debtor, 1, -entry.amount, value(entry.date), entry.document,
                               entry.description, index);
    if (posting.finish())
        return true;
    // The index may name the payment's record, which is gone again.
    index.clear();
    return false;
}

} // namespace tavro
