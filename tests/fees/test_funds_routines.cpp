/*
 * Checks the numbering of references, the rebuilding of a debtor's account from its transactions,
 * and the appending of debtor and ledger transactions. The account tests write whole files through
 * book, run a routine, and read the record back from disk, so they judge what was stored and not
 * what is in memory. A transaction_index passes between the routines and tells the rebuild which
 * transaction records belong to a debtor. Amounts are compared in cents, and the global
 * fee_month_count must not be 0 for a rebuild to run.
 */
#include "tests/fees/fees_test.h"
#include "tests/support/other_workstation.h"

#include "common/datafiles/fees_files.h"
#include "platform/packed_member.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/funds_routines.h"

#include <array>

#include <QTemporaryDir>

namespace tavro::test {

namespace {

// A number that runs over keeps its width and leaves the letters alone: INV999 becomes INV000. In
// A1B2 the part after the A counts as 1, so 1B2 becomes 002. A reference without digits comes back
// as it was. The blanks after 13, 8 and 100 are part of the expected result.
TEST(NextReferenceNumber, FollowsTheDocumentNumber)
{
    struct row {
        const char* reference;
        const char* next;
        // The argument as the call leaves it, since it is changed in place: " 7 " comes back
        // trimmed to "7".
        const char* reference_after;
    };
    const row rows[] = {
        {"INV005", "INV006", "INV005"}, {"INV999", "INV000", "INV999"}, {"A1B2", "A002", "A1B2"},
        {"000", "001", "000"},          {"0099", "100  ", "0099"},      {"12", "13 ", "12"},
        {"ABC", "ABC", "ABC"},          {"", "", ""},                   {" 7 ", "8   ", "7"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.reference);
        QString reference = QString::fromLatin1(r.reference);
        EXPECT_EQ(next_reference_number(reference), QString::fromLatin1(r.next));
        EXPECT_EQ(reference, QString::fromLatin1(r.reference_after));
    }
}

class FundsRoutines : public fees_test {
protected:
    // One account for "D0001" (with the month plan given) and its transactions; the files open.
    void book(const std::vector<debtor_transaction_record>& rows, const std::array<double, 13>& plan = {})
    {
        auto a = account(QStringLiteral("D0001"));
        for (std::size_t m = 0; m < 13; ++m)
            a.DP_BGN_.set(m, plan[m]);
        // D0009 goes first, so D0001 is record 2 and a routine that simply took the first account
        // would be caught.
        write_records(accounts, std::vector{account(QStringLiteral("D0009")), a});
        write_records(transactions, rows);
        open_fees_files(QStringLiteral("DBTACC"));
        open_fees_files(QStringLiteral("DBTTRN"));
    }
    // Starts from an index not yet built, so the transactions just written are the ones found.
    // EXPECT_TRUE is used because an ASSERT cannot leave a function that returns a value.
    debtor_account_record rebuilt()
    {
        transaction_index index;
        EXPECT_TRUE(rebuild_debtor_account(QStringLiteral("D0001"), 1, index));
        return record_in<debtor_account_record>(QString::fromLatin1(accounts), 2);
    }
    static std::array<double, 13> every_month(double amount)
    {
        std::array<double, 13> plan{};
        for (std::size_t m = 1; m <= 12; ++m)
            plan[m] = amount;
        return plan;
    }
};

TEST_F(FundsRoutines, SpreadsOverTheFeeMonths)
{
    // 1200 over 12 months is 100 a month, entered from month 3 on, while the total keeps the full
    // 1200. The plan of 1000 a month does not survive: months 1 and 2 end at 0.
    book({transaction(QStringLiteral("D0001"), QStringLiteral("D"), 1200, 3, 12)}, every_month(1000));
    auto r = rebuilt();
    EXPECT_EQ(c(r.DA_BGN_BDG), 120000);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(c(r.DP_BGN_[m]), m >= 3 ? 10000 : 0) << "month " << m;

    // A credit starts in month 3 as well, but its last month takes what is left: nine months of
    // 100 make 900, so month 12 gets 300.
    book({transaction(QStringLiteral("D0001"), QStringLiteral("K"), 1200, 3, 12)}, every_month(1000));
    r = rebuilt();
    EXPECT_EQ(c(r.DA_KRD_NTA), 120000);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(c(r.DP_KRD_[m]), m < 3 ? 0 : m < 12 ? 10000 : 30000) << "month " << m;
}

TEST_F(FundsRoutines, SharesAddUpToTheAmount)
{
    struct row {
        double amount;
        std::array<cents, 3> months;
    };
    // The last month takes the remainder, so no cent is lost: 33.33 + 33.33 + 33.34 = 100, and
    // with a negative amount -83.33 - 83.33 - 83.34 = -250.
    for (const row& r : {row{100, {3333, 3333, 3334}}, row{-250, {-8333, -8333, -8334}}}) {
        SCOPED_TRACE(r.amount);
        book({transaction(QStringLiteral("D0001"), QStringLiteral("D"), r.amount, 1, 3)});
        const auto a = rebuilt();
        for (int m = 1; m <= 3; ++m)
            EXPECT_EQ(c(a.DP_BGN_[m]), r.months[m - 1]) << "month " << m;
        EXPECT_EQ(c(a.DA_BGN_BDG), cents_of(r.amount));
    }
}

TEST_F(FundsRoutines, PaymentsFollowWhatIsDue)
{
    std::array<double, 13> plan{};
    plan[1] = plan[2] = plan[3] = 100;
    // Without a levy the plan stands as what is due, and 250 fills it in order: 100, 100, 50. The
    // other debtor's 999 must not be counted.
    book({transaction(QStringLiteral("D0001"), QStringLiteral("P"), 250),
          transaction(QStringLiteral("D0002"), QStringLiteral("P"), 999),
          transaction(QStringLiteral("D0001"), QStringLiteral("d"), 999)},
         plan);
    auto r = rebuilt();
    EXPECT_EQ(c(r.DA_ONTVANG), 25000);
    EXPECT_EQ(c(r.DA_BGN_BDG), 0) << "a lower-case letter counts nowhere";
    EXPECT_EQ(c(r.DP_BET_[1]), 10000);
    EXPECT_EQ(c(r.DP_BET_[2]), 10000);
    EXPECT_EQ(c(r.DP_BET_[3]), 5000);

    book({transaction(QStringLiteral("D0001"), QStringLiteral("P"), 400)}, plan);
    r = rebuilt();
    EXPECT_EQ(c(r.DP_BET_[3]), 20000) << "what is paid beyond the dues lands in the last month";
    for (int m = 4; m <= 12; ++m)
        EXPECT_EQ(c(r.DP_BET_[m]), 0) << "month " << m;
}

TEST_F(FundsRoutines, NothingWithoutFeeMonthsOrAccount)
{
    // The plan of 5 a month differs from the 100 this levy would give, so a rebuild that went
    // ahead would change the bytes compared at the end.
    book({transaction(QStringLiteral("D0001"), QStringLiteral("D"), 1200, 1, 12)}, every_month(5));
    const QByteArray before = file_bytes(fees(QString::fromLatin1(accounts)));
    transaction_index index;
    fee_month_count = 0;
    EXPECT_FALSE(rebuild_debtor_account(QStringLiteral("D0001"), 1, index));
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("FEE MONTHS (0)")));
    // Put back so that the missing account is the only reason left for the second refusal.
    fee_month_count = 12;
    EXPECT_FALSE(rebuild_debtor_account(QStringLiteral("D0404"), 1, index)) << "no account";
    EXPECT_EQ(file_bytes(fees(QString::fromLatin1(accounts))), before);
}

// Two workstations taking payments of one debtor at the same moment, each with the index it
// built when it began: the account ends with every payment of both.
TEST_F(FundsRoutines, PaymentsOnTwoWorkstationsAtOnceAllReachTheAccount)
{
    constexpr int each = 60;
    book({transaction(QStringLiteral("D0001"), QStringLiteral("D"), 1200, 1, 12)});
    const auto take_payments = [] {
        release_all_file_numbers();
        forget_account_index();
        open_fees_files(QStringLiteral("DBTACC"));
        open_fees_files(QStringLiteral("DBTTRN"));
        transaction_index index;
        // Built before the first payment, so it knows nothing of the records the other workstation
        // adds during the loop.
        index.build();
        for (int i = 0; i < each; ++i)
            add_debtor_transaction(QStringLiteral("P"), QStringLiteral("D0001"), 1, 100, value(QString()),
                                   QStringLiteral("R1"), QStringLiteral("PAID"), index, 2, 1);
    };
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        self.reached();
        take_payments();
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    take_payments();
    ASSERT_TRUE(other.finished());
    // The levy and 60 payments from each side make 121 records; at 100 cents each, the payments
    // come to 12000 cents.
    EXPECT_EQ(records_in(QString::fromLatin1(transactions), int(sizeof(debtor_transaction_record))), 1 + 2 * each);
    EXPECT_EQ(c(record_in<debtor_account_record>(QString::fromLatin1(accounts), 2).DA_ONTVANG), 2 * each * 100);
}

TEST_F(FundsRoutines, AddedTransactionRebuildsFromEveryTransaction)
{
    book({transaction(QStringLiteral("D0001"), QStringLiteral("D"), 1200, 1, 12)});
    transaction_index index; // not built yet: the rebuild must still see the earlier levy
    // The amount is given in cents here, so 30000 is 300.00, whereas the levy of 1200 above is in
    // whole units and reads back as 120000 cents.
    ASSERT_TRUE(add_debtor_transaction(QStringLiteral("P"), QStringLiteral("D0001"), 1, 30000, value(QString()),
                                       QStringLiteral("  R0001"), QStringLiteral("PAID"), index, 2, 1));
    const auto t = record_in<debtor_transaction_record>(QString::fromLatin1(transactions), 2);
    EXPECT_EQ(copy_of(t.DT_DATUM), 0.0);
    EXPECT_EQ(copy_of(t.DT_PAY_NR), 12);
    EXPECT_EQ(t.DT_DOKUMNT.get(), QStringLiteral("R0001").leftJustified(20));
    EXPECT_EQ(t.DT_TKSC.get(), QStringLiteral(" "));
    const auto r = record_in<debtor_account_record>(QString::fromLatin1(accounts), 2);
    EXPECT_EQ(c(r.DA_BGN_BDG), 120000);
    EXPECT_EQ(c(r.DA_ONTVANG), 30000);
    ASSERT_TRUE(index.built());
    EXPECT_EQ(index.records_of(QStringLiteral("D0001")), (std::vector<int>{1, 2}));
}

TEST_F(FundsRoutines, FullTransactionFileRefusesTheAppend)
{
    book({});
    // 32767 records of 81 bytes, as many as a signed 16-bit record number can count. The file is
    // opened again afterwards so that the append meets the full file.
    write_fees_file(QString::fromLatin1(transactions), QByteArray(32767 * 81, ' '));
    open_fees_files(QStringLiteral("DBTTRN"));
    transaction_index index;
    EXPECT_FALSE(add_debtor_transaction(QStringLiteral("P"), QStringLiteral("D0001"), 1, 100, value(QString()),
                                        QString(), QString(), index));
    EXPECT_EQ(file_bytes(fees(QString::fromLatin1(transactions))).size(), 32767 * 81);
    EXPECT_FALSE(dialogs().calls().empty());
}

TEST_F(FundsRoutines, LedgerTransactionStartsBlankAndTakesFields)
{
    open_fees_files(QStringLiteral("TRNDTA"));
    // The new record becomes the current one, which the field setters below write to, as they take
    // no record number.
    ASSERT_TRUE(append_ledger_transaction());
    EXPECT_EQ(current_ledger_transaction_record, 1);
    // Fields are chosen by number and fitted to the member: field 5 is cut to 10 characters, the
    // text 12.345 in field 8 is stored as 12.35, and true in field 6 as -1.
    ASSERT_TRUE(set_ledger_transaction_field(5, value(QStringLiteral("INV005-LONG-NUMBER"))));
    ASSERT_TRUE(set_ledger_transaction_field(8, value(QStringLiteral("12.345"))));
    ASSERT_TRUE(set_ledger_transaction_field(6, value(true)));
    const auto r = record_in<ledger_transaction_record>(QStringLiteral("trn_dta_random.txt"), 1);
    EXPECT_EQ(r.TD_KWIT_NR.get(), QStringLiteral("INV005-LON"));
    EXPECT_EQ(copy_of(r.TD_BEDRAG), 12.35);
    EXPECT_EQ(copy_of(r.TD_TJ_GEW), -1);
    EXPECT_EQ(copy_of(r.TD_TJ_CANC), 0);
    EXPECT_EQ(copy_of(r.TD_DATUM), 0.0);
    EXPECT_EQ(r.TD_BESK.get(), QString(30, u' '));
}

} // namespace

} // namespace tavro::test
