/*
 * Finds a family's debtor and its account by reading the record files from record 1 up, and turns
 * the stored amounts into the texts that an account display needs. The finders leave the matching
 * record in the file's buffer and its number in a shared current_ variable. The totals and the
 * month grid use one order of seven amounts, three debits followed by four credits, and add in
 * cents. The transactions are read in one pass and then sorted by date text.
 */
#include "ruvavo/fees/debtor_account_load.h"

#include "common/datafiles/fees_files.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "ruvavo/fees/fees_state.h"

#include <algorithm>

namespace tavro {

namespace {

QString upper_trimmed(const QString& text)
{
    return trim_blanks(to_upper_text(text));
}

// Compares the full stored width, padding and letter case included. Both fields must have the same
// length N, or the call doesn't compile.
template <std::size_t N> bool same_bytes(const fixed_text<N>& a, const fixed_text<N>& b)
{
    return a.bytes == b.bytes;
}

} // namespace

// Surname, title and initials must all agree, and the first match wins. On a match the debtor
// stays in the DBTCMP buffer and current_debtor_record holds its number; without one both are
// reset and 0 is returned. A failed read ends the search as if no match existed.
int find_family_debtor(const family_record& family)
{
    auto& dbt = keys::DBTCMP;
    dbt.recount();
    for (int n = 1; n <= dbt.record_count; ++n) {
        if (!dbt.read(n))
            break;
        const debtor_record& d = dbt.record;
        if (same_bytes(d.DD_A_VAN, family.surname) && same_bytes(d.DD_A_TITEL, family.title) &&
            same_bytes(d.DD_A_VRLTR, family.initials)) {
            current_debtor_record = n;
            return n;
        }
    }
    // Nothing of the last debtor read may be shown for this family.
    dbt.clear_buffer();
    current_debtor_record = 0;
    return 0;
}

QString family_identification(const family_record& family)
{
    return trimmed_field_text(family.surname) + u' ' + trimmed_field_text(family.initials) + u' ' +
           trimmed_field_text(family.title);
}

// Returns the first account whose trimmed number matches and leaves it in the DBTACC buffer. A
// miss returns 0 and doesn't touch current_account_record, so the return value is what tells the
// two apart.
int find_account_record(const QString& debtor_number)
{
    auto& acc = keys::DBTACC;
    const QString number = trim_blanks(debtor_number);
    acc.recount();
    for (int n = 1; n <= acc.record_count; ++n) {
        if (!acc.read(n))
            break;
        if (trimmed_field_equals(acc.record.DA_MST_NR, number)) {
            current_account_record = n;
            return n;
        }
    }
    return 0;
}

// The names come from the record passed in but the number from current_debtor_number, so that
// variable must already belong to the same debtor.
QString debtor_identification(const debtor_record& d)
{
    return upper_trimmed(field_text(value(d.DD_A_VAN.get()))) + u' ' + upper_trimmed(field_text(value(d.DD_A_VRLTR.get()))) +
           u' ' + upper_trimmed(field_text(value(d.DD_A_TITEL.get()))) + QStringLiteral(" (") +
           upper_trimmed(current_debtor_number) + u')';
}

QString debtor_line(const debtor_record& d, const debtor_account_record& account)
{
    return debtor_identification(d) + QStringLiteral("  [") + to_upper_text(field_text(value(account.DA_BTL_TPE.get()))) +
           u']';
}

account_totals totals_of(const debtor_account_record& a)
{
    // The order matters: the loop below counts the first three as debits and the other four as
    // credits. Opening debits of 1200.00, interest of 30.00 and payments of 500.00 give debits
    // 1230.00, credits 500.00 and a balance of 730.00.
    const std::array<double, 7> stored{a.DA_BGN_BDG, a.DA_ADD_DBT, a.DA_RNT_HEF, a.DA_ONTVANG,
                                       a.DA_KRD_NTA, a.DA_SUB_ONT, a.DA_RNT_ONT};
    account_totals t;
    cents debits = 0;
    cents credits = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const cents amount = cents_of(stored[i]);
        t.kyk_data[i] = amount_text(amount);
        (i < 3 ? debits : credits) += amount;
    }
    t.balance = debits - credits;
    // Balance first, then debits, then credits.
    t.kyk_totaal = {amount_text(t.balance), amount_text(debits), amount_text(credits)};
    return t;
}

month_grid month_grid_of(const debtor_account_record& a)
{
    // Same order as in totals_of, and the order of the titles in month_row_titles. Grid rows 1 to
    // 7 take these amounts and row 8 the month's net; row 0 and column 0 are left unfilled here.
    const std::array<const packed_array<double, fee_months>*, 7> rows{
        &a.DP_BGN_, &a.DP_ADD_, &a.DP_R_H_, &a.DP_BET_, &a.DP_KRD_, &a.DP_SUB_, &a.DP_R_O_};
    month_grid grid;
    for (std::size_t m = 1; m <= 12; ++m) {
        cents net = 0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const cents amount = cents_of((*rows[row])[m]);
            grid[row + 1][m].text = amount_text(amount, true);
            net += row < 3 ? amount : -amount;
        }
        // The second value marks a negative net. A month with 400.00 in debits and 550.00 in
        // payments nets -150.00 and is marked.
        grid[8][m] = {amount_text(net, true), net < 0};
    }
    return grid;
}

QStringList month_row_titles(bool afrikaans)
{
    return afrikaans ? QStringList{QStringLiteral("DEBIETE"), QStringLiteral("ADD.DEBTE"), QStringLiteral("RENTE GEHEF"),
                                   QStringLiteral("BETALINGS"), QStringLiteral("KR NOTAS"), QStringLiteral("SUBSIDIES"),
                                   QStringLiteral("RENTE ONTVANG"), QStringLiteral("TOTAAL")}
                     : QStringList{QStringLiteral("DEBITS"), QStringLiteral("ADD.DEBITS"), QStringLiteral("INT. LEVIED"),
                                   QStringLiteral("PAYMENTS"), QStringLiteral("CR NOTES"), QStringLiteral("SUBSIDIES"),
                                   QStringLiteral("INT. RECEIVED"), QStringLiteral("TOTAL")};
}

std::vector<transaction_row> debtor_transaction_rows(const QString& debtor_number)
{
    auto& trn = keys::DBTTRN;
    const QString number = trim_blanks(debtor_number);
    std::vector<transaction_row> rows;
    // Declared outside the loop because its final value is kept below.
    int n = 1;
    trn.recount();
    for (; n <= trn.record_count; ++n) {
        if (!trn.read(n))
            break;
        const debtor_transaction_record& t = trn.record;
        if (t.DT_BEDRAG == 0)
            continue;
        // Judged on the stored bytes: a text made per transaction cost more than reading them.
        if (!upper_trimmed_field_equals(t.DT_MST_NR.bytes, number))
            continue;
        transaction_row row;
        row.date = t.DT_DATUM == 0 ? QString() : display_date(t.DT_DATUM);
        row.type = field_text(value(t.DT_TIPE.get()));
        const QString amount = amount_text(cents_of(t.DT_BEDRAG));
        // Types R, A and D are debits; any other type, a blank one included, lands in the credit
        // column.
        if (row.type == u"R" || row.type == u"A" || row.type == u"D")
            row.debit = amount;
        else
            row.credit = amount;
        row.document = field_text(value(t.DT_DOKUMNT.get()));
        row.description = field_text(value(t.DT_BESK.get()));
        row.record = n;
        rows.push_back(std::move(row));
    }
    // One past the last record after a full pass, so 251 for 250 records, or the number of the
    // record that couldn't be read.
    current_transaction_record = n;
    // Orders by the displayed date text, so undated rows, whose text is empty, come first. The
    // stable sort keeps rows of one date in file order.
    std::stable_sort(rows.begin(), rows.end(), [](const transaction_row& a, const transaction_row& b) {
        return a.date.compare(b.date, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString debtor_notes_file(const debtor_record& debtor)
{
    const QString number = trimmed_field_text(debtor.DD_REK_NR);
    // The prefix makes the checked name non-empty even for a blank number, so a blank is tested by
    // itself. Either case returns an empty path; number 1045 gives dbt_opmerkings.1045.
    if (!is_plain_file_name(QStringLiteral("dbt_opmerkings.") + number) || number.isEmpty())
        return QString();
    return join_suite_path(debtor_notes_folder, QStringLiteral("dbt_opmerkings.") + number);
}

// Reads only the first value of the file. A quoted value keeps its commas and inner blanks, so "A,
// B",5 gives A, B; without a closing quote it runs to the end of the text. An unquoted value stops
// at a comma or line end and is trimmed. An unreadable file gives an empty text, just as an empty
// one does.
QString first_delimited_value(const QString& path)
{
    const std::optional<QByteArray> bytes = read_file(path);
    if (!bytes)
        return QString();
    const QString text = decode_1252(*bytes);
    qsizetype at = 0;
    while (at < text.size() && (text.at(at) == u' ' || text.at(at) == u'\t'))
        ++at;
    if (at < text.size() && text.at(at) == u'"') {
        const qsizetype close = text.indexOf(u'"', at + 1);
        return close < 0 ? text.mid(at + 1) : text.mid(at + 1, close - at - 1);
    }
    qsizetype end = at;
    while (end < text.size() && text.at(end) != u',' && text.at(end) != u'\r' && text.at(end) != u'\n')
        ++end;
    return trim_blanks(text.mid(at, end - at));
}

} // namespace tavro
