/*
 * Tests the debtor account window and the ledger posting by what they leave in the fees files.
 * AccountEntries loads the window and clicks through its grid, detail frame and payment types as a
 * user would. LedgerPosting calls post_ledger_entry directly, then reads the item, bank, ledger,
 * document number and debtor files back from disk. Its fixture writes the item file before the
 * books are opened. Amounts are compared as whole cents, so single and double fields can be held
 * to exact figures.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/records/family_file.h"
#include "common/services/field_helpers.h"
#include "common/windows/check_list_box.h"
#include "platform/file_io.h"
#include "platform/packed_member.h"
#include "platform/suite_path.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/funds_routines.h"
#include "ruvavo/fees/ledger_posting.h"
#include "ruvavo/fees/sk23_rekening.h"
#include "tests/support/other_workstation.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

namespace tavro::test {

namespace {

class AccountEntries : public fees_test {
protected:
    // The detail frame of the sample debtor's levy of 12000 (transaction record 1).
    void open_levy(sk23_rekening& window)
    {
        // Set before Form_Load, which fills the grid searched below.
        current_debtor_record = 1;
        ASSERT_TRUE(window.Form_Load());
        for (int row = 1; row < window.dbt_trn_grid->rowCount(); ++row) {
            // Column 6 holds the transaction's record number as text. Searching for it finds the
            // levy whatever order the grid lists the transactions in.
            if (window.dbt_trn_grid->item(row, 6)->text() == u"1")
                click_row(window.dbt_trn_grid, row);
        }
        ASSERT_TRUE(window.tran_detail->isVisibleTo(&window));
        EXPECT_EQ(window.td_data[2]->text(), QStringLiteral("12000.00"));
    }
};

TEST_F(AccountEntries, DetailFrameStoresAmountsToTheCent)
{
    struct row {
        const char* amount;
        cents stored;
        bool changed;
    };
    // The order of the cases matters: each pass reopens the same stored record and open_levy
    // expects 12000.00, so the case that keeps the amount comes first. The second rounds 1234.567
    // to 1234.57, stored as 123457 cents. A new document number alone does not set
    // account_changed; a new amount does.
    for (const row& r : {row{"12000.00", 1200000, false}, row{"1234.567", 123457, true}}) {
        SCOPED_TRACE(r.amount);
        sk23_rekening window;
        open_levy(window);
        window.td_data[2]->setText(QString::fromLatin1(r.amount));
        window.td_data[3]->setText(QStringLiteral("NEW DOC"));
        QTest::mouseClick(window.td_ok, Qt::LeftButton);
        const auto t = record_in<debtor_transaction_record>(transactions, 1);
        EXPECT_EQ(c(t.DT_BEDRAG), r.stored);
        EXPECT_EQ(trimmed_field_text(t.DT_DOKUMNT), QStringLiteral("NEW DOC"));
        EXPECT_EQ(window.account_changed, r.changed);
        EXPECT_FALSE(window.tran_detail->isVisibleTo(&window));
    }
}

TEST_F(AccountEntries, DayFirstDateIsRefused)
{
    sk23_rekening window;
    open_levy(window);
    const QByteArray before = file_bytes(fees(QString::fromLatin1(transactions)));
    window.td_data[0]->setText(QStringLiteral("05/03/2026"));
    // A valid new amount goes in beside the bad date, so the byte comparison below also shows that
    // a refused date holds back the rest of the entry.
    window.td_data[2]->setText(QStringLiteral("1.00"));
    QTest::mouseClick(window.td_ok, Qt::LeftButton);
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(file_bytes(fees(QString::fromLatin1(transactions))), before);
    EXPECT_FALSE(window.account_changed);
}

TEST_F(AccountEntries, GridOpensNothingInThisProgram)
{
    // SetUp ran as the fees product, so the program is switched before the window loads.
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    family_record f = blank_family_record();
    f.surname.set(u"BOTHA");
    f.initials.set(u"J");
    f.title.set(u"MNR");
    // The window is loaded here with a family record in the GSN key, and current_debtor_record is
    // left as SetUp reset it.
    keys::GSN.record = f;
    sk23_rekening window;
    ASSERT_TRUE(window.Form_Load());
    // click_row fails the test if row 1 has no item, so an empty grid cannot pass for one that
    // ignores the click.
    click_row(window.dbt_trn_grid, 1);
    EXPECT_FALSE(window.tran_detail->isVisibleTo(&window));
    EXPECT_FALSE(window.dbt_kinders->isEnabled());
}

TEST_F(AccountEntries, PaymentTypeIsTheTickedEntryClickedLast)
{
    current_debtor_record = 1;
    sk23_rekening window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    QTest::mouseClick(window.betaaltipes, Qt::LeftButton);
    check_list_box* list = window.betaaltipe_lys_0;
    ASSERT_EQ(list->count(), 3);
    const auto click = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    click(1); // CSH
    click(2); // EFT
    // The second click on EFT takes its tick away, leaving CSH as the only ticked entry although
    // it was not the last one clicked. The account then stores CS, the first two characters of
    // CSH.
    click(2); // EFT unticked again
    QTest::mouseClick(window.bt_ok, Qt::LeftButton);
    EXPECT_EQ(record_in<debtor_account_record>(accounts, 1).DA_BTL_TPE.get(), QStringLiteral("CS"));
    EXPECT_EQ(window.funds_info->text(), QStringLiteral("BOTHA J MNR [CS] (D0001)"));
    EXPECT_FALSE(window.betaaltipe_raam->isVisible());

    // The answers are used in order: the one without a comma brings up the message checked below,
    // and the next is accepted. It is split at the comma and put in capitals, giving the code
    // CHQ2, padded to five characters, and the description CHEQUE TWO.
    dialogs().answer_text(QStringLiteral("no comma"));
    dialogs().answer_text(QStringLiteral("chq2 ,cheque two"));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(dialogs().texts().value(1), QStringLiteral("TYPE CODE, comma, DESCRIPTION PLEASE!"));
    const auto code = record_in<fees_code_record>(QStringLiteral("kde_dta_random.txt"), 5);
    EXPECT_EQ(code.KD_KODE.get(), QStringLiteral("CHQ2 "));
    EXPECT_EQ(code.KD_BESK.get().trimmed(), QStringLiteral("CHEQUE TWO"));
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(window.betaaltipe_lys_1->count(), 4);
}

class LedgerPosting : public fees_test {
protected:
    void SetUp() override
    {
        fees_test::SetUp();
        // The total item has to be in the file before the books are opened on it.
        write_items_with_total();
        open_fee_books();
    }
    void post(const QString& date, const QString& debtor, const std::optional<replaced_ledger_row>& replaced = {},
              const QString& amount = QStringLiteral("150.25"))
    {
        const ledger_entry_boxes boxes{QString(), QStringLiteral("100 SCHOOL FEES"), QStringLiteral("1 FIRST BANK"),
                                       date, QStringLiteral("INV005"), amount, QStringLiteral("PAID"),
                                       QStringLiteral("E"), debtor};
        post_ledger_entry(boxes, pos_lys, rek_lys, replaced, index);
    }
    ledger_item_record item(int n) { return record_in<ledger_item_record>(QStringLiteral("pos_dta_random.txt"), n); }

    // Each entry pairs an item number with its record in the item file: 100 is record 1 and the
    // total 900 is record 2, as write_items_with_total lays them out.
    posting_list pos_lys{{QStringLiteral("100"), 1}, {QStringLiteral("900"), 2}};
    posting_list rek_lys{{QStringLiteral("1"), 0}};
    // Kept between calls of post, so a second posting in the same test works with the index the
    // first one left.
    transaction_index index;
};

TEST_F(LedgerPosting, EntryReachesEveryBook)
{
    post(QStringLiteral("2026/03/05"), QStringLiteral("D0001 BOTHA"));
    // The amount of 150.25 goes to the item and to the total item alike, in the overall figure and
    // in slot 3 for March.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cents_of_single(item(n).PD_UIT_HJ), 15025);
        EXPECT_EQ(cents_of_single(item(n).PD_U_W_[3]), 15025);
    }
    const auto bank = record_in<bank_account_record>(QStringLiteral("rek_dta_random.txt"), 1);
    EXPECT_EQ(c(bank.RD_EXP_[3]), 15025);
    // An entry of type E raises RD_EXP_ and lowers both of these by the same 15025 cents.
    EXPECT_EQ(c(bank.RD_CCB_[3]), -15025);
    EXPECT_EQ(c(bank.RD_BCB_[3]), -15025);
    const auto ledger = record_in<ledger_transaction_record>(QStringLiteral("trn_dta_random.txt"), 1);
    EXPECT_EQ(ledger.TD_POS_NR.get(), QStringLiteral("100  "));
    EXPECT_EQ(ledger.TD_TIPE.get(), QStringLiteral("E"));
    EXPECT_EQ(copy_of(ledger.TD_REK_NR), 1.0f);
    EXPECT_EQ(ledger.TD_KWIT_NR.get(), QStringLiteral("INV005    "));
    EXPECT_EQ(copy_of(ledger.TD_TJ_GEW), -1);
    EXPECT_EQ(c(ledger.TD_BEDRAG), 15025);
    EXPECT_EQ(ledger.TD_DBT_KRD.get(), QStringLiteral("D0001"));
    const auto numbers = record_in<document_number_record>(QStringLiteral("dkm_dta_random.txt"), 1);
    // The posted number INV005 is counted up, and the file keeps INV006 as the next one.
    EXPECT_EQ(numbers.reference_2.get(), QStringLiteral("INV006    "));
    // The sample school has five debtor transactions of 81 bytes, so the payment becomes the
    // sixth. It is stored as a negative amount.
    ASSERT_EQ(records_in(transactions, 81), 6);
    const auto paid = record_in<debtor_transaction_record>(transactions, 6);
    EXPECT_EQ(paid.DT_TIPE.get(), QStringLiteral("P"));
    EXPECT_EQ(c(paid.DT_BEDRAG), -15025);
    // 3000.00 less 150.25 leaves 2849.75.
    EXPECT_EQ(c(record_in<debtor_account_record>(accounts, 1).DA_ONTVANG), 300000 - 15025) << "the account is rebuilt";
}

TEST_F(LedgerPosting, EmptyDateAndDebtorZero)
{
    post(QString(), QStringLiteral("0"));
    // Day 0 of the serial date count falls on 1899-12-30, so an empty date posts to slot 12.
    EXPECT_EQ(cents_of_single(item(1).PD_U_W_[12]), 15025) << "the zero date's month";
    EXPECT_EQ(records_in(transactions, 81), 5) << "no debtor transaction";
}

TEST_F(LedgerPosting, ReplacementTakesTheOldAmountOffItsOwnItem)
{
    post(QStringLiteral("2026/03/05"), QString());
    // The replaced row names the old record, bank account, date and amount. The old 150.25 comes
    // off March and the new 200 goes on to April, so the overall figure ends at 200.00 and not
    // 350.25.
    post(QStringLiteral("2026/04/01"), QString(),
         replaced_ledger_row{1, QStringLiteral("1"), QStringLiteral("2026/03/05"), QStringLiteral("150.25")},
         QStringLiteral("200"));
    EXPECT_EQ(cents_of_single(item(1).PD_UIT_HJ), 20000);
    EXPECT_EQ(cents_of_single(item(1).PD_U_W_[3]), 0);
    EXPECT_EQ(cents_of_single(item(2).PD_U_W_[4]), 20000);
    const auto bank = record_in<bank_account_record>(QStringLiteral("rek_dta_random.txt"), 1);
    EXPECT_EQ(c(bank.RD_EXP_[3]), 0);
    EXPECT_EQ(c(bank.RD_EXP_[4]), 20000);
    EXPECT_EQ(records_in(QStringLiteral("trn_dta_random.txt"), 94), 1) << "replaced in place";
    EXPECT_EQ(c(record_in<ledger_transaction_record>(QStringLiteral("trn_dta_random.txt"), 1).TD_BEDRAG), 20000);
}


// The numbers file emptied after the open: this posting makes its record 1 while another
// workstation opens the file and stores its own number there. Both numbers stay.
TEST_F(LedgerPosting, TheNumbersRecordMadeWhileAnotherWorkstationStoresInItKeepsBoth)
{
    const QString numbers_file = fees(QStringLiteral("dkm_dta_random.txt"));
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        self.reached();
        // The other side has its own key and file number, so its record buffer is separate from
        // the one the posting uses.
        random_file_of<document_number_record> key{"OTHER_DKMDTA"};
        key.file_number = next_free_file_number(false);
        EXPECT_TRUE(open_random_file(key.file_number, numbers_file, key.record_length()));
        // As its open does: an empty file gets a cleared record 1.
        key.clear_buffer();
        // The cleared record is written only while the file is still empty, so it cannot wipe a
        // record 1 the posting has made in the meantime.
        fill_while_empty(key, [&] { key.write(1); });
        // This side changes reference_1 and the posting changes reference_2. If either wrote back
        // a stale copy of the whole record, the other's number would be lost.
        EXPECT_TRUE(change_record(key, 1, [&](std::span<char>) { key.record.reference_1.set(u"R0042"); }));
        key.close();
    });
    ASSERT_TRUE(other.await_reached());
    QFile emptied(*host_path(numbers_file));
    ASSERT_TRUE(emptied.resize(0)) << "in place, under the open";
    const QString ledger_file = fees(QStringLiteral("trn_dta_random.txt"));
    // The first write after the ledger's record is on disk is the numbers record's.
    std::function<void()> watch;
    // The hook serves one write, so it arms itself again until INV005 is on disk. It is declared
    // before it is assigned because the lambda refers to itself.
    watch = [&] {
        const QByteArray ledger = file_bytes(ledger_file);
        // The length is checked first, since a shorter file holds no complete record to decode.
        if (ledger.size() < qsizetype(sizeof(ledger_transaction_record)) ||
            record_from_bytes<ledger_transaction_record>(ledger.left(sizeof(ledger_transaction_record)))
                    .TD_KWIT_NR.get()
                    .trimmed() != u"INV005") {
            before_next_write(watch);
            return;
        }
        // The other workstation is let go just before the posting's next write, the moment at
        // which the two stores can collide.
        other.go_on();
        // Time for the other's store to land, were it not kept waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    clear_write_fault();
    before_next_write(watch);
    post(QStringLiteral("2026/03/05"), QStringLiteral("0"));
    // The hook refers to locals of this test by reference, so it must not stay armed after the
    // posting.
    clear_write_fault();
    // The other side has to be done before the file is read, or its number might not be there yet.
    EXPECT_TRUE(other.finished());
    // Exactly one record long: both sides worked on the same record 1 and neither added a second.
    ASSERT_EQ(file_bytes(numbers_file).size(), qsizetype(sizeof(document_number_record)));
    const auto numbers = record_in<document_number_record>(QStringLiteral("dkm_dta_random.txt"), 1);
    EXPECT_EQ(numbers.reference_1.get().trimmed(), QStringLiteral("R0042"));
    EXPECT_EQ(numbers.reference_2.get().trimmed(), QStringLiteral("INV006"));
}

} // namespace

} // namespace tavro::test
