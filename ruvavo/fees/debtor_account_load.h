#pragma once

#include "common/datafiles/fees_records.h"
#include "common/records/family_record.h"
#include "ruvavo/fees/money.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavro {

// What the debtor account window shows, worked out without widgets.

// The first debtor of "DBTCMP" whose surname, initials and title equal the family's as stored
// (case and blanks count); 0 when none. The debtor buffer then holds it, else it is cleared.
int find_family_debtor(const family_record& family);
// "SURNAME INI TITLE" of the family, each trimmed.
QString family_identification(const family_record& family);

// The first account record of the debtor number, by a pass over "DBTACC" from record 1;
// current_account_record and the account buffer then hold it. 0 when none.
int find_account_record(const QString& debtor_number);

// "SURNAME INI TITLE (nr)", upper case, from the debtor buffer and current_debtor_number.
QString debtor_identification(const debtor_record& debtor);
// The debtor line: the identification, two blanks and the account's payment type in brackets.
QString debtor_line(const debtor_record& debtor, const debtor_account_record& account);

struct account_totals {
    // DEBITS, ADD. DEBTS, INT LEVIED, PAYMENTS, CRD NOTES, SUBSIDIES, INT. RECVD
    std::array<QString, 7> kyk_data;
    // The balance, the total debits and the total credits.
    std::array<QString, 3> kyk_totaal;
    cents balance = 0;
};
account_totals totals_of(const debtor_account_record& account);

// Rows 1 to 8 of the month grid, months 1 to 12: zero amounts blank; row 8 the month's net.
struct month_cell {
    QString text;
    bool negative = false;
};
using month_grid = std::array<std::array<month_cell, 13>, 9>;
month_grid month_grid_of(const debtor_account_record& account);
QStringList month_row_titles(bool afrikaans);

// One listed transaction of the debtor.
struct transaction_row {
    QString date;
    QString type;
    QString debit;
    QString credit;
    QString document;
    QString description;
    int record = 0;
};
// Every transaction of "DBTTRN" of the debtor number with an amount, ordered by date text;
// current_transaction_record ends one past the last record.
std::vector<transaction_row> debtor_transaction_rows(const QString& debtor_number);

// The debtor's notes file in debtor_notes_folder, empty text when DD_REK_NR is no plain name.
QString debtor_notes_file(const debtor_record& debtor);
// The first value of a comma-delimited text file: a quoted value to its closing quote, else to
// the first comma or the line's end. Empty for a missing file.
QString first_delimited_value(const QString& path);

} // namespace tavro
