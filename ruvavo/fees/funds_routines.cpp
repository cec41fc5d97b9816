/*
 * Appends debtor transactions, recomputes the debtor's account from them, and appends or edits
 * ledger transactions. A posting goes from add_debtor_transaction through the caller's
 * transaction_index into rebuild_debtor_account, which spreads amounts over months and sets the
 * credits against what is due. The record buffers under keys are shared, so a read replaces what
 * an earlier one left there, and the current record numbers move along with the reads. An account
 * is rebuilt only while fee_month_count is 1 to 12. append_ledger_transaction sets the record
 * number that set_ledger_transaction_field then works on.
 */
#include "ruvavo/fees/funds_routines.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "ruvavo/fees/fees_state.h"

#include <algorithm>
#include <array>

namespace tavro {

namespace {

// The path and count tell which file the index was built from; find_debtor_account compares them
// with the open file. first_record may be used only while built is true.
struct account_index_state {
    bool built = false;
    QString path;
    int count = 0;
    QHash<QString, int> first_record;
};

account_index_state& account_index()
{
    static account_index_state index;
    return index;
}

// The vector is static so that records_of can return a reference even for a debtor it has no entry
// for.
const std::vector<int>& no_records()
{
    static const std::vector<int> none;
    return none;
}

// Reads the accounts in record order and moves current_account_record and the buffer along, so the
// caller has to read its own record afterwards. The first record wins when a number occurs twice:
// with the same number in records 3 and 8 the index gives 3. A failed read leaves built false, so
// a half-filled index is not searched and the next search builds again.
void build_account_index(account_index_state& index, const QString& path, int count)
{
    auto& acc = keys::DBTACC;
    index.first_record.clear();
    index.built = false;
    for (int n = 1; n <= count; ++n) {
        if (!acc.read(n))
            return;
        current_account_record = n;
        const QString number = trimmed_field_text(acc.record.DA_MST_NR);
        if (!index.first_record.contains(number))
            index.first_record.insert(number, n);
    }
    index.built = true;
    index.path = path;
    index.count = count;
}

enum spread_row { row_d, row_a, row_r, row_s, row_k, spread_rows };
using month_cents = std::array<cents, 13>;

// The month shares of one spread transaction. A share is the amount over the months cut to
// the cent; the rest goes into the month that takes it, so the shares add up exactly.
void spread(month_cents& share, char type, cents amount, int start_month, int months)
{
    // A start past 12 becomes 13, so the loop below covers no month. The rest is then the whole
    // amount: R and S put it in month 12, K in the last fee month.
    const int start = std::clamp(start_month, 1, 13);
    const int count = std::clamp(std::min(months, int(fee_month_count)), 1, 12);
    const int end = std::min(start + count - 1, 12);
    const bool cut_at_fee_months = type == 'D' || type == 'A' || type == 'K';
    const int last = cut_at_fee_months ? std::min(end, int(fee_month_count)) : end;
    // 1000 cents over months 1 to 3 give 333 a month, 999 in all; the remaining cent makes month 3
    // 334.
    const cents part = amount / count;
    cents running = 0;
    for (int m = start; m <= last; ++m) {
        share[m] += part;
        running += part;
    }
    // The parts are cut by the full month count, also when the span passes the last fee month. D
    // and A then keep only the parts inside the fee months, and the remainder goes into no month.
    const bool rest_in_end = (type == 'D' || type == 'A') ? start + count - 1 <= fee_month_count : true;
    if (!rest_in_end)
        return;
    // K puts everything left into its last month. With 10 fee months, 600 cents from month 9 over
    // 4 months give 150 in month 9, and 150 plus the remaining 300 in month 10.
    const int rest_month = type == 'K' ? last : end;
    share[rest_month] += amount - running;
}

// The result indexes the share array, so a letter that gives -1 must be skipped first. A new
// spread letter needs a case here and in the switch of rebuild_debtor_account.
int row_of(char type)
{
    switch (type) {
    case 'D':
        return row_d;
    case 'A':
        return row_a;
    case 'R':
        return row_r;
    case 'S':
        return row_s;
    case 'K':
        return row_k;
    default:
        return -1;
    }
}

// DP_R_H_ is not cleared here; the rebuild clears it separately, for the months past the fee
// months.
void clear_month(debtor_account_record& r, int m)
{
    r.DP_BGN_.set(m, 0);
    r.DP_ADD_.set(m, 0);
    r.DP_BET_.set(m, 0);
    r.DP_SUB_.set(m, 0);
    r.DP_R_O_.set(m, 0);
    r.DP_KRD_.set(m, 0);
}

// Sets what is left of a spread share against what is due in month m; a rest moves on.
void set_share_against_due(month_cents& share, cents& total, cents& due,
                           packed_array<double, fee_months>& column, int m, int next, int last,
                           bool whole_share)
{
    if (share[m] > 0 && (due > 0 || whole_share)) {
        // With 300 due and a share of 500, the column gets 300 and 200 moves to the next month. A
        // whole share is taken even when less is due; the due can then fall below zero, and the
        // credits set after it find nothing to pay in that month.
        const cents x = whole_share ? share[m] : std::min(due, share[m]);
        column.set(m, amount_of(x));
        due -= x;
        share[m] -= x;
        // The total drops only by what was placed. What it still holds after the last month is the
        // credit that found nothing due, and the rebuild adds it to that month.
        total -= x;
        if (m < last) {
            share[m + 1] += share[m];
            share[m] = 0;
        }
    } else {
        // In the last month next equals m, and the share stays where it is; adding it to itself
        // and then zeroing it would lose it.
        if (next != m) {
            share[next] += share[m];
            share[m] = 0;
        }
    }
}

void set_total_against_due(cents& total, cents& due, packed_array<double, fee_months>& column, int m)
{
    // Payments have no months of their own, so the total is used up from the first month on. A
    // payment of 500 against 300 and then 100 due gives 300 and 100, and leaves 100 in the total.
    if (due > 0 && total > 0) {
        const cents x = std::min(due, total);
        column.set(m, amount_of(x));
        due -= x;
        total -= x;
    }
}

} // namespace

void transaction_index::clear()
{
    m_built = false;
    m_covered = 0;
    m_records.clear();
}

// Reads in record order, so each debtor's list is ascending. A failed read ends the build but
// still leaves the index built, covering the records before it.
void transaction_index::build()
{
    auto& trn = keys::DBTTRN;
    m_records.clear();
    trn.recount();
    const int count = trn.record_count;
    int n = 1;
    for (; n <= count; ++n) {
        if (!trn.read(n))
            break;
        const QString number = trimmed_field_text(trn.record.DT_MST_NR);
        if (!number.isEmpty())
            m_records[number].push_back(n);
    }
    // n is one past the last record read, whether the loop ran out or a read failed. catch_up
    // therefore starts again at the record that failed.
    current_transaction_record = n;
    m_covered = n - 1;
    m_built = true;
}

void transaction_index::catch_up()
{
    if (!m_built)
        return;
    auto& trn = keys::DBTTRN;
    trn.recount();
    for (int n = m_covered + 1; n <= trn.record_count; ++n) {
        if (!trn.read(n))
            break;
        m_covered = n;
        const QString number = trimmed_field_text(trn.record.DT_MST_NR);
        if (number.isEmpty())
            continue;
        std::vector<int>& records = m_records[number];
        // add puts a record in the list without moving m_covered, so catch_up meets that record
        // again. Without this search its amount would count twice in the account.
        if (std::find(records.begin(), records.end(), n) == records.end())
            records.push_back(n);
    }
}

void transaction_index::add(const QString& debtor_number, int record)
{
    // When the index is not built, nothing is lost: the appended record is in the file, and the
    // later build finds it there.
    if (m_built)
        m_records[trim_blanks(debtor_number)].push_back(record);
}

const std::vector<int>& transaction_index::records_of(const QString& debtor_number) const
{
    const auto found = m_records.constFind(trim_blanks(debtor_number));
    return found == m_records.cend() ? no_records() : *found;
}

void forget_account_index()
{
    account_index() = account_index_state();
}

bool find_debtor_account(const QString& debtor_number)
{
    auto& acc = keys::DBTACC;
    if (!acc.is_open())
        return false;
    acc.recount();
    const int count = acc.record_count;
    if (count <= 0)
        return false;
    account_index_state& index = account_index();
    const QString path = open_file_path(acc.file_number);
    // An append changes the count and another folder changes the path, and either one brings a new
    // build. A DA_MST_NR changed in place changes neither, so it is seen only after
    // forget_account_index.
    if (!index.built || index.path != path || index.count != count)
        build_account_index(index, path, count);
    if (!index.built)
        return false;
    const auto found = index.first_record.constFind(trim_blanks(debtor_number));
    if (found == index.first_record.cend())
        return false;
    // The index holds only record numbers, and a build leaves the last account in the buffer. This
    // read brings the found account into it.
    if (!acc.read(*found))
        return false;
    current_account_record = *found;
    return true;
}

bool fee_months_set(const QString& afrikaans_what, const QString& english_what)
{
    if (fee_month_count >= 1 && fee_month_count <= 12)
        return true;
    const QString months = QString::number(fee_month_count);
    message_box(in_language(QStringLiteral("DIE AANTAL FOOIMAANDE (") + months +
                                QStringLiteral(") IS NIE 1 TOT 12 NIE: ") + afrikaans_what,
                            QStringLiteral("THE NUMBER OF FEE MONTHS (") + months +
                                QStringLiteral(") IS NOT 1 TO 12: ") + english_what),
                dialog_buttons::ok, dialog_icon::exclamation);
    return false;
}

bool add_debtor_transaction(const QString& type, const QString& debtor_number, int account_number, cents amount,
                            const value& date, const QString& document, const QString& description,
                            transaction_index& index, std::optional<int> start_month, std::optional<int> months)
{
    auto& trn = keys::DBTTRN;
    debtor_transaction_record& r = trn.record;
    // The buffer may still hold the last transaction read, so it is zeroed before the fields are
    // set.
    r = zeroed_record<debtor_transaction_record>();
    r.DT_MST_NR.set(debtor_number);
    r.DT_ACC_NR = to_int16(account_number);
    const date_value day = text_to_date(date);
    r.DT_DATUM = day.days;
    // The pay number is the calendar month of the transaction date, so a date in March gives 3.
    r.DT_PAY_NR = static_cast<std::int16_t>(date_of_serial(day.days).month());
    r.DT_TIPE.set(type.left(1));
    r.DT_BEDRAG = amount_of(amount);
    r.DT_DOKUMNT.set(trim_blanks(document));
    r.DT_BESK.set(trim_blanks(description));
    r.DT_TKSC.set(u"");
    r.DT_BGN_MND = to_int16(start_month.value_or(1));
    r.DT_MAANDE = to_int16(months.value_or(fee_month_count));
    // The transaction and the account it is counted into change together.
    stored_change change(QStringLiteral("DIE DEBITEURTRANSAKSIE IS NIE GEMAAK NIE."),
                         QStringLiteral("THE DEBTOR TRANSACTION WAS NOT MADE."));
    const int n = trn.append();
    if (n > 0) {
        current_transaction_record = n;
        // The index must know the new record before the rebuild, which takes its list from there.
        // The rebuild's own result is not used: a debtor without an account still gets the
        // transaction.
        index.add(debtor_number, n);
        rebuild_debtor_account(debtor_number, account_number, index);
    }
    // finish stands first in the condition so that it is called even when the append gave no
    // record.
    if (change.finish() && n > 0)
        return true;
    // The index may already hold the record of the failed change. Clearing it makes the next
    // rebuild read the file afresh.
    index.clear();
    return false;
}

// The account number is not used; the account is found by debtor number alone. All amounts are
// recomputed from the transactions rather than adjusted, so repeating a rebuild does not add a
// transaction twice to the totals.
bool rebuild_debtor_account(const QString& debtor_number, int, transaction_index& index)
{
    if (!fee_months_set(QStringLiteral("DIE REKENING IS NIE HERORGANISEER NIE."),
                        QStringLiteral("THE ACCOUNT WAS NOT REBUILT.")))
        return false;
    // This has to come before change_record, as it sets the current_account_record that is locked
    // and written.
    if (!find_debtor_account(debtor_number))
        return false;
    auto& trn = keys::DBTTRN;
    if (!index.built()) {
        open_fees_files(QStringLiteral("DBTTRN"), funds_data_path);
        index.build();
    }
    const QString number = trim_blanks(debtor_number);
    // The transactions another workstation added since the index was built count too; they are
    // read, and the account written, under the account record's lock, so two rebuilds run one
    // after the other and the later one sees every transaction posted before it began.
    index.catch_up();
    if (index.records_of(number).empty())
        return false;
    auto& acc = keys::DBTACC;
    return change_record(acc, current_account_record, [&](std::span<char>) {
        index.catch_up();
        // The reference is taken after catch_up, because inserting into the hash can move its
        // lists.
        const std::vector<int>& records = index.records_of(number);

        // Totals by letter, and the month shares of the spread letters.
        cents total_d = 0, total_a = 0, total_r = 0, total_s = 0, total_k = 0, total_p = 0, total_i = 0;
        std::array<month_cents, spread_rows> share{};
        for (int n : records) {
            if (!trn.read(n))
                continue;
            current_transaction_record = n;
            const debtor_transaction_record& t = trn.record;
            if (trimmed_field_text(t.DT_MST_NR) != number)
                continue; // overwritten since the index was built
            const QString letter = t.DT_TIPE.get();
            const char type = letter.isEmpty() ? ' ' : letter.at(0).toLatin1();
            const cents amount = cents_of(t.DT_BEDRAG);
            switch (type) {
            case 'P':
                total_p += amount;
                continue;
            case 'I':
                total_i += amount;
                continue;
            case 'D':
                total_d += amount;
                break;
            case 'A':
                total_a += amount;
                break;
            case 'R':
                total_r += amount;
                break;
            case 'S':
                total_s += amount;
                break;
            case 'K':
                total_k += amount;
                break;
            default:
                continue;
            }
            // The default case has already skipped other letters, so row_of cannot give -1 here.
            spread(share[row_of(type)], type, amount, t.DT_BGN_MND, t.DT_MAANDE);
        }

        debtor_account_record& r = acc.record;
        // The totals are stored before the month loop, which counts total_s, total_k, total_p and
        // total_i down as it places them.
        r.DA_BGN_BDG = amount_of(total_d);
        r.DA_ADD_DBT = amount_of(total_a);
        r.DA_ONTVANG = amount_of(total_p);
        r.DA_KRD_NTA = amount_of(total_k);
        r.DA_SUB_ONT = amount_of(total_s);
        r.DA_RNT_HEF = amount_of(total_r);
        r.DA_RNT_ONT = amount_of(total_i);

        // The last month that the credits are set against: the last fee month with a levy, else
        // the last fee month (not month 12, whose values past the fee months are cleared below).
        int last = fee_month_count;
        for (int m = fee_month_count; m >= 1; --m) {
            if (cents_of(r.DP_BGN_[m]) != 0) {
                last = m;
                break;
            }
        }
        for (int m = 1; m <= last; ++m) {
            const int next = std::min(m + 1, last);
            // The due is read first, because clear_month zeroes the column it comes from.
            cents due = cents_of(r.DP_BGN_[m]);
            clear_month(r, m);
            if (share[row_d][m] != 0)
                r.DP_BGN_.set(m, amount_of(share[row_d][m]));
            if (share[row_a][m] != 0) {
                r.DP_ADD_.set(m, amount_of(share[row_a][m]));
                due += share[row_a][m];
            }
            if (share[row_r][m] != 0) {
                r.DP_R_H_.set(m, amount_of(share[row_r][m]));
                due += share[row_r][m];
            }
            set_share_against_due(share[row_s], total_s, due, r.DP_SUB_, m, next, last, false);
            set_share_against_due(share[row_k], total_k, due, r.DP_KRD_, m, next, last, m == fee_month_count);
            set_total_against_due(total_p, due, r.DP_BET_, m);
            set_total_against_due(total_i, due, r.DP_R_O_, m);
        }
        // Credit without a due is kept by adding it to the last month. If that month took 100 of a
        // payment and 100 remains, its column becomes 200. S shares in months after the last one
        // also arrive here, since the loop never took them off the total.
        const auto add_rest = [&](packed_array<double, fee_months>& column, cents rest) {
            if (rest != 0)
                column.set(last, amount_of(cents_of(column[last]) + rest));
        };
        add_rest(r.DP_BET_, total_p);
        add_rest(r.DP_KRD_, total_k);
        add_rest(r.DP_SUB_, total_s);
        add_rest(r.DP_R_O_, total_i);
        for (int m = fee_month_count + 1; m <= 12; ++m) {
            // The amount in DP_BGN_ survives in the months past the fee months: it is set aside
            // before clear_month and put back afterwards.
            const double levied = r.DP_BGN_[m];
            clear_month(r, m);
            r.DP_R_H_.set(m, 0);
            r.DP_BGN_.set(m, levied);
        }
    });
}

QString next_reference_number(QString& reference)
{
    // The width is taken before the reference is trimmed, since the result is padded to the
    // caller's original length.
    const int width = int(reference.size());
    const QString trimmed = trim_blanks(reference);
    reference = trimmed;
    const double number = leading_number(trimmed);
    // A reference that starts with a nonzero number counts up as a whole, with one place more than
    // before, so 99 in two places has room for 100.
    if (number != 0)
        return pad_right(value(double_text(number + 1)), width + 1);
    qsizetype p = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed.at(i).isDigit()) {
            p = i;
            break;
        }
    }
    if (p < 0) {
        reference = pad_right(value(trimmed), width);
        return reference;
    }
    // For A009 the first digit is at position 1, and 009 plus 1 is 10. Padded with zeros to the
    // three places the digits had, it gives A010.
    const double next = leading_number(trimmed.mid(p)) + 1;
    const QString digits = pad_left(value(double_text(next)), double(trimmed.size() - p), QStringLiteral("0"));
    return pad_right(value(trimmed.left(p) + digits), width);
}

bool append_ledger_transaction()
{
    auto& ledger = keys::TRNDTA;
    // Zeroing comes first, as it covers the whole record; the text fields are blanked after it.
    ledger.record = zeroed_record<ledger_transaction_record>();
    blank_members(ledger.record, &ledger_transaction_record::TD_POS_NR, &ledger_transaction_record::TD_TIPE,
                  &ledger_transaction_record::TD_KWIT_NR, &ledger_transaction_record::TD_BESK,
                  &ledger_transaction_record::TD_DBT_KRD, &ledger_transaction_record::TD_FAKTUUR,
                  &ledger_transaction_record::TD_TKSC);
    const int n = ledger.append();
    if (n <= 0)
        return false;
    current_ledger_transaction_record = n;
    return true;
}

bool set_ledger_transaction_field(int field_number, const value& v)
{
    auto& ledger = keys::TRNDTA;
    // A date value is converted directly, and anything else through its text, with a missing value
    // becoming empty text.
    const auto day = [&] { return v.is_date() ? text_to_date(v).days : text_to_date(value(v.text_or_empty())).days; };
    const auto text = [&](auto& field) { field.set(v.text_or_empty()); };
    // A value, not a reference: the record's fields lie packed, at any address.
    const auto flag = [&] { return std::int16_t(v.flag() ? -1 : 0); };
    // One field into the record as it is under its lock: the others stay as the file holds them.
    return change_record(ledger, current_ledger_transaction_record, [&](std::span<char>) {
        ledger_transaction_record& r = ledger.record;
        switch (field_number) {
        case 1:
            r.TD_DATUM = day();
            break;
        case 2:
            text(r.TD_POS_NR);
            break;
        case 3:
            text(r.TD_TIPE);
            break;
        case 4:
            r.TD_REK_NR = static_cast<float>(to_number(v));
            break;
        case 5:
            text(r.TD_KWIT_NR);
            break;
        case 6:
            r.TD_TJ_GEW = flag();
            break;
        case 7:
            text(r.TD_BESK);
            break;
        case 8:
            // The amount passes through cents, so the field gets a value in whole cents.
            r.TD_BEDRAG = amount_of(cents_of(to_number(v)));
            break;
        case 9:
            text(r.TD_DBT_KRD);
            break;
        case 10:
            text(r.TD_FAKTUUR);
            break;
        case 11:
            r.TD_TJ_CANC = flag();
            break;
        case 12:
            r.TD_ACT_DTE = day();
            break;
        case 13:
            text(r.TD_TKSC);
            break;
        default:
            break;
        }
    });
}

} // namespace tavro
