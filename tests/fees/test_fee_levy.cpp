/*
 * Runs the levy of a debtor's school fees against data files and reads the written records back.
 * The fixture holds a parameters record that a test adjusts before levy() stores it, resets the
 * accounts to one other debtor's record, opens the files and calls the levy, which writes a month
 * plan to the account and a debit to the transactions. The debtor and the account number reach the
 * levy through shared globals, so these are set and the files opened after the test data is
 * written. Two tests let a second workstation in between the levy's reads and writes through hooks
 * on file access.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/services/globals.h"
#include "platform/file_io.h"
#include "platform/packed_member.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/fees/fee_levy.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/money.h"
#include "tests/support/other_workstation.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <thread>

namespace tavro::test {

namespace {

class FeeLevy : public fees_test {
protected:
    // Grade slot 1 "10" and slot 2 "11": T(1) = 500 and T(2) = 900 in both.
    void SetUp() override
    {
        fees_test::SetUp();
        prm = zeroed_record<fee_parameters_record>();
        blank_members(prm, &fee_parameters_record::DP_GRDE_, &fee_parameters_record::DP_LNG_BSK,
                      &fee_parameters_record::DP_KRT_BSK);
        const char* grades[] = {"10", "11", "12", "8", "9", "R", "1", "2", "3", "4",
                                "5",  "6",  "7",  "0", "A", "B", "C", "D", "E", "F"};
        // Slots count from 1 and the array from 0. Grade 13 is in no slot, which a later test
        // relies on.
        for (std::size_t g = 1; g <= 20; ++g)
            prm.DP_GRDE_[g].set(QString::fromLatin1(grades[g - 1]));
        // T(n) is the tariff for n children together, not for the nth child, so a second child
        // adds 900 - 500 = 400. Slots 3 to 20 keep no tariff.
        for (std::size_t g : {1, 2}) {
            prm.set_tariff(1, g, 500);
            prm.set_tariff(2, g, 900);
        }
        // Billing starts in month 1 and covers twelve months, one apart, so a test that changes
        // nothing here bills the whole year.
        prm.DP_BGN_MND = 1;
        prm.DP_PMNTE = 12;
        prm.DP_FRKWN = 1;
        prm.DP_MAX_HEF = 2;
        prm.DP_LNG_BSK.set(u"SCHOOL FEES 2026");
        write_records(accounts, std::vector{account(QStringLiteral("D0009"))});
        write_records(transactions, std::vector<debtor_transaction_record>{});
        // An empty transfer file means no carried balance, so a plain levy writes only its own
        // debit.
        write_records(QStringLiteral("dbt_xfr_random.txt"), std::vector<debtor_balance_transfer_record>{});
    }

    // The levy's files open and debtor D0001 (BOTHA) about to be levied into account record 2.
    static void ready_to_levy(const std::vector<learner>& learners)
    {
        open_fees_files(QStringLiteral("DBTACC"));
        open_fees_files(QStringLiteral("DBTTRN"));
        open_fees_files(QStringLiteral("DBTXFR"));
        keys::DBTCMP.record = debtor(QStringLiteral("D0001"), QStringLiteral("BOTHA"), QStringLiteral("J"),
                                     QStringLiteral("MNR"), learners);
        current_account_record = 2;
    }

    // Levies the debtor into a new account and gives its record.
    debtor_account_record levy(const std::vector<learner>& learners)
    {
        write_records(QStringLiteral("dbt_prm_random.txt"), std::vector{prm});
        // Putting the accounts back to one record makes the new account record 2 on each call, so
        // a test can levy several times. The transactions are not reset here; a test that reads
        // them by record number after more than one levy empties them itself.
        write_records(accounts, std::vector{account(QStringLiteral("D0009"))});
        ready_to_levy(learners);
        EXPECT_TRUE(levy_debtor_fees(QStringLiteral("D0001")));
        EXPECT_EQ(records_in(accounts, 815), 2);
        return record_in<debtor_account_record>(accounts, 2);
    }
    // Gives the plan in cents with the month as the index. Element 0 belongs to no month and stays
    // 0, so whole plans can be compared.
    static std::array<cents, 13> plan_of(const debtor_account_record& r)
    {
        std::array<cents, 13> plan{};
        for (std::size_t m = 1; m <= 12; ++m)
            plan[m] = c(r.DP_BGN_[m]);
        return plan;
    }

    fee_parameters_record prm{};
};

TEST_F(FeeLevy, EachChildAddsItsStepOfTheTariff)
{
    // Billing months 1 and 3; the cap reaches month 1 only.
    prm.DP_PMNTE = 2;
    prm.DP_FRKWN = 2;
    const learner child{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate(2025, 1, 10)};
    struct row {
        int children;
        cents month_3;
    };
    // The first child costs 500, and each further one the step from T(1) to T(2): 900 for two and,
    // with no T(3) set, 900 + 400 = 1300 for three. With DP_MAX_HEF at 2, month 1 stops at 900, so
    // three children give 900 and then 1300.
    for (const row& r : {row{1, 50000}, row{2, 90000}, row{3, 130000}}) {
        SCOPED_TRACE(r.children);
        const auto a = levy(std::vector<learner>(std::size_t(r.children), child));
        const auto plan = plan_of(a);
        EXPECT_EQ(plan[3], r.month_3);
        EXPECT_EQ(plan[1], std::min<cents>(r.month_3, 90000));
        EXPECT_EQ(c(a.DA_BGN_BDG), plan[1] + plan[3]);
    }
}

// The grade table is filled into the parameters record as it is under its lock: another
// workstation's store of the levy's description between this levy's read and its write stays.
TEST_F(FeeLevy, AnotherWorkstationsStoreOfTheParametersDuringALevyStays)
{
    // Slot 3 has no tariffs: the levy fills them in from slot 2.
    write_records(QStringLiteral("dbt_prm_random.txt"), std::vector{prm});
    QTemporaryDir runtime;
    // The other workstation reports that it is ready and then waits for go_on(), so its store
    // falls at a chosen point of the levy and not at a random one.
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        self.reached();
        random_file_of<fee_parameters_record> key{"OTHER_DBTPRM"};
        key.file_number = next_free_file_number(false);
        const QString file = fees(QStringLiteral("dbt_prm_random.txt"));
        EXPECT_TRUE(open_random_file(key.file_number, file, key.record_length()));
        EXPECT_TRUE(change_record(key, 1, [&](std::span<char>) {
            key.record.DP_LNG_BSK.set(u"FEES AS CHANGED");
        }));
        key.close();
    });
    ASSERT_TRUE(other.await_reached());
    // The files are opened before the hook is set, so the hook meets the levy's own first write.
    ready_to_levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate(2025, 1, 10)}});
    clear_write_fault();
    // The parameters' write, the levy's first.
    before_next_write([&] {
        other.go_on();
        // Time for the other's store to land, were it not kept waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    EXPECT_TRUE(levy_debtor_fees(QStringLiteral("D0001")));
    close_data_file(keys::DBTPRM.file_number);
    EXPECT_TRUE(other.finished());
    clear_write_fault();
    const auto stored = record_in<fee_parameters_record>(QStringLiteral("dbt_prm_random.txt"), 1);
    // Both changes must be in the one record. Had the levy written back the copy it read earlier,
    // the other's description would be gone; had the other stored an older copy, the tariff filled
    // into slot 3 would be.
    EXPECT_EQ(stored.DP_LNG_BSK.get().trimmed(), QStringLiteral("FEES AS CHANGED"));
    EXPECT_EQ(cents_of_single(stored.tariff(1, 3)), 50000);
}

// The debtor's account record is cut off between the levy's count and its read (another
// workstation's levy that appended it was put back), and another workstation appends an account
// meanwhile: the levy's account is a new record beside the other's, neither written over.
TEST_F(FeeLevy, AnAccountCutOffByAnotherWorkstationsPutBackIsLeviedAsANewRecordBesideItsAppend)
{
    write_records(QStringLiteral("dbt_prm_random.txt"), std::vector{prm});
    // D0001 already has record 2, the number ready_to_levy sets, so the levy first takes this for
    // an existing account.
    write_records(accounts, std::vector{account(QStringLiteral("D0009")), account(QStringLiteral("D0001"))});
    const QString accounts_file = fees(QString::fromLatin1(accounts));
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        self.reached();
        random_file_of<debtor_account_record> key{"OTHER_DBTACC"};
        key.file_number = next_free_file_number(false);
        EXPECT_TRUE(open_random_file(key.file_number, accounts_file, key.record_length()));
        key.record = account(QStringLiteral("D0777"));
        EXPECT_GT(key.append(), 0);
        key.close();
    });
    ASSERT_TRUE(other.await_reached());
    ready_to_levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate(2025, 1, 10)}});
    clear_write_fault();
    // At the account's read: the file cut back to its first record, and the other's append let go
    // at the next write.
    std::function<void(int)> watch;
    // A read hook serves one read, so it sets itself again until the read is on the accounts file.
    // It captures itself by reference, so the variable must live until the levy is done.
    watch = [&](int fd) {
        if (fd != open_file_descriptor(keys::DBTACC.file_number)) {
            before_next_read(watch);
            return;
        }
        QFile cut(*host_path(accounts_file));
        // One record's length keeps D0009 and drops D0001, so record 2 is gone when the levy goes
        // to read it. A failed assertion here leaves only the hook and not the test.
        ASSERT_TRUE(cut.resize(qint64(sizeof(debtor_account_record))));
        before_next_write([&] {
            other.go_on();
            // Time for the other's append to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
    };
    before_next_read(watch);
    EXPECT_TRUE(levy_debtor_fees(QStringLiteral("D0001")));
    clear_write_fault();
    EXPECT_TRUE(other.finished());
    ASSERT_EQ(records_in(accounts, sizeof(debtor_account_record)), 3);
    QStringList owners;
    // Either append may come first, so records 2 and 3 are checked for their owners without a
    // fixed order. D0009 must still be record 1.
    for (int n = 1; n <= 3; ++n)
        owners << record_in<debtor_account_record>(accounts, n).DA_MST_NR.get().trimmed();
    EXPECT_EQ(owners.value(0), QStringLiteral("D0009"));
    EXPECT_TRUE(owners.contains(QStringLiteral("D0777"))) << owners.join(u',').toStdString();
    ASSERT_TRUE(owners.contains(QStringLiteral("D0001"))) << owners.join(u',').toStdString();
    // The levy must leave the global at the record it really wrote, which may be 3 and no longer
    // the 2 it started from.
    EXPECT_EQ(owners.value(current_account_record - 1), QStringLiteral("D0001"));
    EXPECT_GT(c(record_in<debtor_account_record>(accounts, current_account_record).DA_BGN_BDG), 0);
}

TEST_F(FeeLevy, LeaverPaysUntilTheMonthOfLeaving)
{
    // The star after the grade marks a leaver and makes the date the day of leaving: with 1 April,
    // months 1 to 3 are billed and April is not. Without the star the date is the day of joining,
    // so 1 July bills from month 7 on.
    auto plan = plan_of(levy({{QStringLiteral("BOTHA"), QStringLiteral("10*"), QDate(2026, 4, 1)}}));
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(plan[m], m < 4 ? 50000 : 0) << "month " << m;
    plan = plan_of(levy({{QStringLiteral("BOTHA"), QStringLiteral("10*"), QDate(2025, 4, 1)}}));
    EXPECT_EQ(plan, (std::array<cents, 13>{})) << "left in another year";
    plan = plan_of(levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate(2026, 7, 1)}}));
    EXPECT_EQ(plan[6], 0);
    EXPECT_EQ(plan[7], 50000);
}

TEST_F(FeeLevy, BillingMonthsFollowTheFrequencyAndCapTheFirstOnes)
{
    prm.DP_PMNTE = 4;
    prm.DP_FRKWN = 3;
    prm.DP_MAX_HEF = 1;
    const auto a = levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate()},
                         {QStringLiteral("BOTHA"), QStringLiteral("11"), QDate()}});
    const auto plan = plan_of(a);
    // Every third month from 1 gives 1, 4, 7 and 10. The children are in different grades, so each
    // pays the full T(1), 1000 together. The cap of one child holds months 1 and 4 at 500, and the
    // year comes to 500 + 500 + 1000 + 1000 = 3000.
    const std::array<cents, 13> expected{0, 50000, 0, 0, 50000, 0, 0, 100000, 0, 0, 100000, 0, 0};
    EXPECT_EQ(plan, expected);
    const auto d = record_in<debtor_transaction_record>(transactions, 1);
    EXPECT_EQ(d.DT_TIPE.get(), QStringLiteral("D"));
    EXPECT_EQ(c(d.DT_BEDRAG), 300000);
    EXPECT_EQ(copy_of(d.DT_BGN_MND), 1);
    EXPECT_EQ(copy_of(d.DT_MAANDE), 4);
    EXPECT_EQ(copy_of(d.DT_PAY_NR), 0);
    // The levy's debit has no document number, and the field is filled with blanks to its full
    // length of 20.
    EXPECT_EQ(d.DT_DOKUMNT.get(), QString(20, u' '));
    EXPECT_EQ(d.DT_BESK.get().trimmed(), QStringLiteral("SCHOOL FEES 2026"));
    EXPECT_EQ(copy_of(d.DT_DATUM), serial_of_date(QDate(2026, 3, 5)));
}

TEST_F(FeeLevy, DamagedParametersBillOnlyTheYearsMonthsTheyReach)
{
    // Numbers past an int's range count as its limits; no month is reached by overflowing.
    struct row {
        float first, count, frequency;
        std::vector<int> billed;
    };
    // Months before 1 use up the count without being billed: -5 with 8 months two apart runs -5,
    // -3, -1, 1, 3, 5, 7, 9. From the lowest int, the highest int's count of months ends at -2, so
    // the third row bills nothing. In the second row the step after month 1 is already past the
    // year.
    for (const row& r : {row{1, 1e20f, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, row{1, 2, 1e20f, {1}},
                         row{-1e20f, 1e20f, 1, {}}, row{-5, 8, 2, {1, 3, 5, 7, 9}}, row{1e20f, 3, 1e20f, {}}}) {
        SCOPED_TRACE(testing::Message() << r.first << " " << r.count << " " << r.frequency);
        prm.DP_BGN_MND = r.first;
        prm.DP_PMNTE = r.count;
        prm.DP_FRKWN = r.frequency;
        write_records(transactions, std::vector<debtor_transaction_record>{});
        std::array<cents, 13> expected{};
        for (int m : r.billed)
            expected[std::size_t(m)] = 50000;
        EXPECT_EQ(plan_of(levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate()}})), expected);
    }
}

TEST_F(FeeLevy, CarriedBalanceBecomesAnAdditionalDebitOrACreditNote)
{
    struct row {
        float balance;
        const char* type;
    };
    for (const row& r : {row{250, "A"}, row{-250, "K"}}) {
        SCOPED_TRACE(r.type);
        auto other = zeroed_record<debtor_balance_transfer_record>();
        other.transfer_debtor.set(u"D0002");
        other.transfer_balance = 999;
        auto mine = other;
        mine.transfer_debtor.set(u"D0001");
        mine.transfer_balance = r.balance;
        // The other debtor's balance comes first in the file, so a levy that took the first record
        // would carry 999 instead of 250.
        write_records(QStringLiteral("dbt_xfr_random.txt"), std::vector{other, mine});
        // Emptied for each row, so that the levy's debit is record 1 and the carried balance
        // record 2.
        write_records(transactions, std::vector<debtor_transaction_record>{});
        const auto a = levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate()}});
        EXPECT_EQ(c(a.DA_ADD_DBT), r.balance > 0 ? 25000 : 0);
        EXPECT_EQ(c(a.DA_KRD_NTA), r.balance < 0 ? 25000 : 0);
        ASSERT_EQ(records_in(transactions, 81), 2);
        const auto t = record_in<debtor_transaction_record>(transactions, 2);
        EXPECT_EQ(t.DT_TIPE.get(), QString::fromLatin1(r.type));
        // The amount is positive for both types; A or K alone tells whether it is owed or
        // credited.
        EXPECT_EQ(c(t.DT_BEDRAG), 25000);
        EXPECT_EQ(t.DT_BESK.get().trimmed(), QStringLiteral("BALANCE FORWARD"));
        EXPECT_EQ(copy_of(t.DT_MAANDE), 1);
    }
}

TEST_F(FeeLevy, LearnerOfNoGradeSlotIsNamedAndNotCharged)
{
    // The levy still succeeds with a learner it cannot place: the first child's 500 is billed as
    // usual, and the second is named with the grade in one dialog.
    const auto a = levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate()},
                         {QStringLiteral("BOTHA"), QStringLiteral("13"), QDate()}});
    EXPECT_EQ(plan_of(a)[5], 50000);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("BOTHA CHILD2 (13)")));
    const auto account = record_in<debtor_account_record>(accounts, 2);
    EXPECT_EQ(account.DA_MST_NR.get(), QStringLiteral("D0001"));
    EXPECT_EQ(account.DA_BTL_TPE.get(), QStringLiteral("  ")) << "a new account starts cleared";
}

TEST_F(FeeLevy, RefusalsWriteNothing)
{
    struct row {
        const char* label;
        int fee_months;
        float frequency;
        bool full;
    };
    // Each row breaks one condition and keeps the other two in order, so the refusal can only come
    // from that one.
    for (const row& r : {row{"no fee months", 0, 1, false}, row{"no frequency", 12, 0, false},
                         row{"full transaction file", 12, 1, true}}) {
        SCOPED_TRACE(r.label);
        dialogs().clear();
        fee_month_count = std::int16_t(r.fee_months);
        prm.DP_FRKWN = r.frequency;
        write_records(QStringLiteral("dbt_prm_random.txt"), std::vector{prm});
        // The full file holds 32767 records of 81 blanks, 2654127 bytes, and the levy needs room
        // for one more.
        write_fees_file(QString::fromLatin1(transactions), r.full ? QByteArray(32767 * 81, ' ') : QByteArray());
        ready_to_levy({{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate()}});
        // Taken after the files are opened and just before the levy, so the comparison shows what
        // the levy alone did to the accounts.
        const QByteArray accounts_before = file_bytes(fees(QString::fromLatin1(accounts)));
        EXPECT_FALSE(levy_debtor_fees(QStringLiteral("D0001")));
        EXPECT_EQ(file_bytes(fees(QString::fromLatin1(accounts))), accounts_before);
        EXPECT_EQ(records_in(transactions, 81), r.full ? 32767 : 0);
        EXPECT_EQ(dialogs().calls().size(), 1u);
    }
}

} // namespace

} // namespace tavro::test
