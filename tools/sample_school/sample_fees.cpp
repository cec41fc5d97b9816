/*
 * Fills a fees folder with debtors, their accounts and transactions, the fee parameters and small
 * code and bank files. One list of debtors, taken from the school roll or from a built-in table,
 * feeds the account, debtor and transaction files, so account numbers, levies and payments agree
 * between them. Each builder fills zeroed records and returns their bytes, and make_sample_fees
 * writes them out. When the old tables are asked for, dBase tables take the place of the code,
 * debtor and transaction files.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/datafiles/fees_records.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>

#include <cmath>
#include <vector>

namespace tavro {

namespace {

// Each row has one learner, whose class is formed from the grade. The row feeds both the record
// files, by way of debtor, and the old tables.
struct sample_debtor {
    const char* number;
    const char* surname;
    const char* initials;
    const char* title;
    const char* learner;
    const char* grade;
    double levy;
    double paid;
};

// A debtor account of the fees folder: the family, its learners and the year's levy and
// payments.
struct debtor {
    // The key that ties the files together: it goes into the debtor, account and transaction
    // records.
    QString number;
    QString surname;
    QString initials;
    QString title;
    QString language;
    struct learner {
        // Stays 0 for the built-in debtors; the roll supplies real numbers.
        float number;
        QString names;
        QString grade;
        QString class_code;
    };
    std::vector<learner> learners;
    // The total over all learners of the family, not an amount per learner.
    double levy;
    double paid;
};

// Debtors of the first sample families.
const sample_debtor sample_debtors[] = {
    {"D0001", "BOTHA", "J", "MNR", "PIETER", "11", 12000.0, 3000.0},
    {"D0002", "DLAMINI", "S", "MEV", "THANDI", "11", 12000.0, 12000.0},
    {"D0003", "NAIDOO", "R", "DR", "ARJUN", "12", 13500.0, 0.0},
};

struct sample_code {
    const char* kind;
    const char* code;
    const char* description;
};

// Used for both the data file and the old table, so the two hold the same codes. KD_KODE in the
// old table has room for five characters.
const sample_code sample_codes[] = {
    {"B", "CSH", "CASH"},
    {"B", "EFT", "ELECTRONIC TRANSFER"},
    {"B", "CHQ", "CHEQUE"},
    {"A", "LEVY", "SCHOOL FEES"},
};

// Record fields and dBase dates both go through this one conversion, so a given day has the same
// number in either.
double day_number(const QDate& date)
{
    return serial_of_date(date);
}

// Puts the records end to end in order, with no separator or header. No rows give empty bytes, and
// so an empty file.
template <typename Record> QByteArray records(const std::vector<Record>& rows)
{
    QByteArray bytes;
    for (const Record& r : rows)
        bytes += record_bytes(r);
    return bytes;
}

QByteArray code_file()
{
    std::vector<fees_code_record> rows;
    for (const sample_code& c : sample_codes) {
        auto r = zeroed_record<fees_code_record>();
        r.KD_TIPE.set(QString::fromLatin1(c.kind));
        r.KD_KODE.set(QString::fromLatin1(c.code));
        r.KD_BESK.set(QString::fromLatin1(c.description));
        rows.push_back(r);
    }
    return records(rows);
}

// The order of the debtors is kept, one record for each.
QByteArray debtor_file(const std::vector<debtor>& debtors)
{
    std::vector<debtor_record> rows;
    for (const debtor& d : debtors) {
        auto r = zeroed_record<debtor_record>();
        r.DD_A_VAN.set(d.surname);
        r.DD_A_VRLTR.set(d.initials);
        r.DD_A_TITEL.set(d.title);
        r.DD_REK_NR.set(d.number);
        // These copy fields set just above, so they must stay after them.
        r.DD_R_VAN = r.DD_A_VAN;
        r.DD_R_VRLTR = r.DD_A_VRLTR;
        r.DD_R_TITEL = r.DD_A_TITEL;
        r.DD_R_TAAL.set(d.language);
        r.DK_AANTAL = static_cast<float>(d.learners.size());
        std::size_t k = 0;
        // Slots are filled from 1, and the loop ends before the index reaches the array's size:
        // with a size of 11, learners go into 1 to 10.
        for (const debtor::learner& l : d.learners) {
            if (++k >= r.DK_VAN_.size())
                break;
            r.DK_TNR_.set(k, l.number);
            // Learners carry no surname of their own in debtor, so the family's is used.
            r.DK_VAN_[k] = r.DD_A_VAN;
            r.DK_NME_[k].set(l.names);
            r.DK_GRD_[k].set(l.grade);
            r.DK_KLS_[k].set(l.class_code);
        }
        r.mail_address.set(d.number.toLower() + QStringLiteral("@example.org"));
        rows.push_back(r);
    }
    return records(rows);
}

// Gives each debtor a single learner with number 0, and a class of the grade and the letter A,
// such as 11A.
std::vector<debtor> sample_debtor_list()
{
    std::vector<debtor> debtors;
    for (const sample_debtor& d : sample_debtors)
        debtors.push_back({QString::fromLatin1(d.number),
                           QString::fromLatin1(d.surname),
                           QString::fromLatin1(d.initials),
                           QString::fromLatin1(d.title),
                           QStringLiteral("ENG"),
                           {{0, QString::fromLatin1(d.learner), QString::fromLatin1(d.grade),
                             QString::fromLatin1(d.grade) + u'A'}},
                           d.levy,
                           d.paid});
    return debtors;
}

// Every third family of the school roll, with the levy of each learner's grade and what it
// has paid by now: in full, in part or nothing.
std::vector<debtor> roll_debtors(const school_roll& roll)
{
    std::vector<debtor> debtors;
    for (std::size_t f = 0; f < roll.families.size(); f += 3) {
        const roll_family& family = roll.families[f];
        // Numbered by the debtors accepted so far, not by the family's place in the roll, so a
        // family skipped below leaves no gap.
        debtor d{QStringLiteral("D%1").arg(debtors.size() + 1, 4, 10, QChar(u'0')),
                 family.surname,
                 family.initials,
                 family.title,
                 family.language == u"A" ? QStringLiteral("AFR") : QStringLiteral("ENG"),
                 {},
                 0,
                 0};
        for (int i : family.learners) {
            const sample_learner& l = roll.learners[static_cast<std::size_t>(i)];
            // A removed learner is neither listed nor charged for.
            if (l.removed)
                continue;
            d.learners.push_back({static_cast<float>(l.number), l.names, l.grade, l.class_code});
            // Grade 8 costs 11500 and grade 11 costs 11000 + 500 * 4 = 13000, the same amounts
            // that parameter_file sets as tariff 1. Change both together. A grade that is not a
            // number counts as 0 and gives 7500.
            d.levy += 11000.0 + 500.0 * (l.grade.toInt() - 7);
        }
        // Must come before the payment is chosen and the debtor stored, so that a family with no
        // learners left gets no account.
        if (d.learners.empty())
            continue;
        // Read before the debtor is added, so the first is kind 0 and has paid in full, the second
        // 40 per cent and the third nothing. A levy of 24500 of kind 1 gives 9800.
        const int kind = static_cast<int>(debtors.size()) % 3;
        d.paid = kind == 0 ? d.levy : (kind == 1 ? std::round(d.levy * 0.4) : 0.0);
        debtors.push_back(d);
    }
    return debtors;
}

// Writes one account, number 1, for each debtor; the transactions refer to the same number.
QByteArray account_file(const std::vector<debtor>& debtors, int year)
{
    std::vector<debtor_account_record> rows;
    for (const debtor& d : debtors) {
        auto r = zeroed_record<debtor_account_record>();
        r.DA_MST_NR.set(d.number);
        r.DA_ACC_NR = 1;
        r.DA_BGN_BDG = d.levy;
        r.DA_BGN_DTM = day_number(QDate(year, 1, 15));
        r.DA_ONTVANG = d.paid;
        r.DA_BGN_MND = 1;
        r.DA_P_MENTE = 10;
        r.DA_FREKWNS = 1;
        r.DA_BTL_TPE.set(u"B");
        // Spreads the levy evenly over slots 1 to 10, in line with the ten set in DA_P_MENTE:
        // 12000 gives 1200 in each.
        for (std::size_t m = 1; m <= 10; ++m)
            r.DP_BGN_.set(m, d.levy / 10);
        // The whole payment goes into slot 2, which matches the February payment in
        // transaction_file.
        r.DP_BET_.set(2, d.paid);
        rows.push_back(r);
    }
    return records(rows);
}

// The levy comes first and the payment, if there is one, straight after it. D0001 gets 12000 of
// type D and 3000 of type P, while D0003 gets only its levy.
QByteArray transaction_file(const std::vector<debtor>& debtors, int year)
{
    std::vector<debtor_transaction_record> rows;
    for (const debtor& d : debtors) {
        auto levy = zeroed_record<debtor_transaction_record>();
        levy.DT_MST_NR.set(d.number);
        levy.DT_ACC_NR = 1;
        levy.DT_PAY_NR = 1;
        levy.DT_DATUM = day_number(QDate(year, 1, 15));
        levy.DT_TIPE.set(u"D");
        levy.DT_BEDRAG = d.levy;
        levy.DT_DOKUMNT.set(u"LEVY");
        levy.DT_BESK.set(u"SCHOOL FEES");
        levy.DT_BGN_MND = 1;
        levy.DT_MAANDE = 10;
        rows.push_back(levy);
        if (d.paid > 0) {
            // Starts as a copy to keep the debtor and account number. A field added to the levy is
            // carried over as well, unless it is set again here.
            auto paid = levy;
            paid.DT_PAY_NR = 2;
            paid.DT_DATUM = day_number(QDate(year, 2, 5));
            paid.DT_TIPE.set(u"P");
            paid.DT_BEDRAG = d.paid;
            paid.DT_DOKUMNT.set(u"R0001");
            paid.DT_BESK.set(u"PAYMENT");
            paid.DT_TKSC.set(u"E");
            paid.DT_BGN_MND = 2;
            paid.DT_MAANDE = 1;
            rows.push_back(paid);
        }
    }
    return records(rows);
}

QByteArray parameter_file(int year)
{
    auto r = zeroed_record<fee_parameters_record>();
    const char* grades[] = {"8", "9", "10", "11", "12"};
    // The record's slots count from 1 and the array from 0, hence g - 1. Slot 1 is grade 8 and
    // slot 5 is grade 12.
    for (std::size_t g = 1; g <= std::size(grades); ++g) {
        r.DP_GRDE_[g].set(QString::fromLatin1(grades[g - 1]));
        r.set_tariff(1, g, 11000.0f + 500.0f * static_cast<float>(g));
        // Reads back the tariff just set, so the order matters: grade 8 gets 11500 and then 5750.
        r.set_tariff(2, g, r.tariff(1, g) / 2);
    }
    r.DP_DISC_.set(1, 10);
    // The start month, the ten months and the date of 15 January agree with what account_file
    // gives each debtor.
    r.DP_BGN_MND = 1;
    r.DP_PMNTE = 10;
    r.DP_FRKWN = 1;
    r.DP_REK_DTM = day_number(QDate(year, 1, 15));
    r.DP_LNG_BSK.set(u"SCHOOL FEES");
    // Gives F2016 for the year 2016.
    r.DP_KRT_BSK.set(QStringLiteral("F") + QString::number(year));
    r.DP_RNT_PRS = 1.5f;
    r.DP_RNT_MND = 3;
    return record_bytes(r);
}

// A file of one record; the fields not set here stay zero.
QByteArray bank_account_file()
{
    auto r = zeroed_record<bank_account_record>();
    r.RD_REK_NR = 1;
    r.RD_BNK_NM.set(u"FIRST BANK");
    r.RD_BESK.set(u"SCHOOL FUND ACCOUNT");
    return record_bytes(r);
}

QByteArray ledger_item_file()
{
    auto r = zeroed_record<ledger_item_record>();
    r.PD_POS_NR.set(u"100");
    r.PD_BESK.set(u"SCHOOL FEES");
    r.PD_HOOF.set(u"INCOME");
    r.PD_TOT_POS.set(u"900");
    return record_bytes(r);
}

// A new table of the fees folder, opened to take rows.
std::unique_ptr<dbase_table> new_table(const QString& folder, const char* name,
                                       const std::vector<dbase_field>& fields)
{
    const QString path = join_suite_path(folder, QLatin1String(name));
    // The table has to exist on disk before it can be opened. A dbase_error raised here is caught
    // in write_fees_tables.
    create_dbase_table(path, fields);
    return dbase_table::open(path, dbase_open_mode::exclusive);
}

// The older tables of the codes, debtors and transactions, as the fees product once kept them.
bool write_fees_tables(const QString& folder, int year)
{
    // A failure at any table ends the work and returns false; tables made before it stay in the
    // folder.
    try {
        auto codes = new_table(folder, "kde_dta.dbf",
                               {dbase_field::character(QStringLiteral("KD_TIPE"), 1),
                                dbase_field::character(QStringLiteral("KD_KODE"), 5),
                                dbase_field::character(QStringLiteral("KD_BESK"), 30)});
        for (const sample_code& c : sample_codes) {
            // Each row is begun with add_new and completed with update, with its fields set in
            // between.
            codes->add_new();
            codes->set_field(QStringLiteral("KD_TIPE"), value(QString::fromLatin1(c.kind)));
            codes->set_field(QStringLiteral("KD_KODE"), value(QString::fromLatin1(c.code)));
            codes->set_field(QStringLiteral("KD_BESK"), value(QString::fromLatin1(c.description)));
            codes->update();
        }
        auto debtors = new_table(folder, "dbt_cmp.dbf",
                                 {dbase_field::character(QStringLiteral("DD_A_VAN"), 30),
                                  dbase_field::character(QStringLiteral("DD_REK_NR"), 5),
                                  dbase_field::character(QStringLiteral("DK_NME_1"), 30),
                                  dbase_field::date(QStringLiteral("DK_DTM_1"))});
        auto transactions = new_table(folder, "dbt_trn.dbf",
                                      {dbase_field::character(QStringLiteral("DT_MST_NR"), 5),
                                       dbase_field::number(QStringLiteral("DT_ACC_NR"), 4),
                                       dbase_field::date(QStringLiteral("DT_DATUM")),
                                       dbase_field::character(QStringLiteral("DT_TIPE"), 1),
                                       dbase_field::number(QStringLiteral("DT_BEDRAG"), 12, 2)});
        // One date serves both the debtor and the transaction rows: 15 January, as in the data
        // files.
        const value levy_date(date_value{day_number(QDate(year, 1, 15))});
        // Adds a debtor and its levy transaction in step, so the numbers match. Payments are not
        // entered in these tables.
        for (const sample_debtor& d : sample_debtors) {
            debtors->add_new();
            debtors->set_field(QStringLiteral("DD_A_VAN"), value(QString::fromLatin1(d.surname)));
            debtors->set_field(QStringLiteral("DD_REK_NR"), value(QString::fromLatin1(d.number)));
            debtors->set_field(QStringLiteral("DK_NME_1"), value(QString::fromLatin1(d.learner)));
            debtors->set_field(QStringLiteral("DK_DTM_1"), levy_date);
            debtors->update();
            transactions->add_new();
            transactions->set_field(QStringLiteral("DT_MST_NR"), value(QString::fromLatin1(d.number)));
            transactions->set_field(QStringLiteral("DT_ACC_NR"), value(1.0));
            transactions->set_field(QStringLiteral("DT_DATUM"), levy_date);
            transactions->set_field(QStringLiteral("DT_TIPE"), value(QStringLiteral("D")));
            transactions->set_field(QStringLiteral("DT_BEDRAG"), value(d.levy));
            transactions->update();
        }
        return true;
    } catch (const dbase_error&) {
        return false;
    }
}

} // namespace

// A null roll selects the three built-in debtors.
bool make_sample_fees(const QString& folder, int year, bool old_tables, const school_roll* roll)
{
    const std::vector<debtor> debtors = roll ? roll_debtors(*roll) : sample_debtor_list();
    if (!create_folder_path(folder))
        return false;
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    // The chain stops at the first write that fails, so the files after it are not written. These
    // files are needed with or without the old tables. The last one is a single document number
    // record of zero bytes.
    bool ok = write_file(in("dbt_acc_random.txt"), account_file(debtors, year)) &&
              write_file(in("dbt_prm_random.txt"), parameter_file(year)) &&
              write_file(in("pos_dta_random.txt"), ledger_item_file()) &&
              write_file(in("rek_dta_random.txt"), bank_account_file()) &&
              write_file(in("rek_dta_convert.txt"), QByteArrayLiteral("#") + QByteArray::number(year) +
                                                        QByteArrayLiteral("-01-10#\r\n")) &&
              write_file(in("dkm_dta_random.txt"), QByteArray(sizeof(document_number_record), '\0'));
    // With the old tables their data files are missing, so the opener converts them.
    if (old_tables)
        return write_fees_tables(folder, year) && ok;
    // The earlier result comes last, so these files are still tried when one above failed, and the
    // return value is false all the same.
    return write_file(in("kde_dta_random.txt"), code_file()) &&
           write_file(in("dbt_cmp_random.txt"), debtor_file(debtors)) &&
           write_file(in("dbt_trn_random.txt"), transaction_file(debtors, year)) && ok;
}

} // namespace tavro
