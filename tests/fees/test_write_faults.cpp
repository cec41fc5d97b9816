/*
 * Puts the fee bookings through run_write_faults, which checks that a booking's files change
 * together or not at all. Each booking is a static function that prepares its input, opens the
 * books and hands just the booking call to write_try::write. The test at the end lists these
 * functions with the files to watch and passes them on one by one. The window path also reports
 * the amount it shows before and after the change, so screen and file can be compared.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/fees_files.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "ruvavo/fees/fee_levy.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/funds_routines.h"
#include "ruvavo/fees/ledger_posting.h"
#include "ruvavo/fees/sk23_rekening.h"
#include "tests/support/write_faults.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {

namespace {

// The fees books' write paths: a posting, a debtor's payment, a levy and an entry changed in the
// debtor's account window. Each writes several files that stand or fall together.
class FeesWriteFaults : public fees_test {
protected:
    void SetUp() override
    {
        fees_test::SetUp();
        // The posting below refers to items 100 and 900, so the items must be on file before a
        // path runs.
        write_items_with_total();
    }

    // A payment of debtor D0001 posted to item 100 and bank account 1.
    static void posting(write_try& t)
    {
        open_fee_books();
        // The lists are keyed by the bare number, while the boxes further down hold the number
        // followed by a name, as in "100 SCHOOL FEES".
        const posting_list pos_lys{{QStringLiteral("100"), 1}, {QStringLiteral("900"), 2}};
        const posting_list rek_lys{{QStringLiteral("1"), 0}};
        // Filled by position, and every value is a QString: two values swapped would still compile
        // and post something else.
        const ledger_entry_boxes boxes{QString(),
                                       QStringLiteral("100 SCHOOL FEES"),
                                       QStringLiteral("1 FIRST BANK"),
                                       QStringLiteral("2026.03.05"),
                                       QStringLiteral("INV005"),
                                       QStringLiteral("150.25"),
                                       QStringLiteral("PAID"),
                                       QStringLiteral("E"),
                                       QStringLiteral("D0001")};
        transaction_index index;
        // The opening of the books stays outside write(), so that what is tried there is the
        // booking alone.
        t.write([&] { post_ledger_entry(boxes, pos_lys, rek_lys, std::nullopt, index); });
    }

    static void debtor_transaction(write_try& t)
    {
        open_fee_books();
        // A new, empty index for each run, so nothing is carried over from an earlier try.
        transaction_index index;
        t.write([&] {
            add_debtor_transaction(QStringLiteral("I"), QStringLiteral("D0001"), 1, 2500,
                                   value(QStringLiteral("2026.03.05")), QStringLiteral("INT"),
                                   QStringLiteral("INTEREST"), index);
        });
    }

    // The levy of a new account for debtor D0001 with two learners in grade 10.
    static void levy(write_try& t)
    {
        auto prm = zeroed_record<fee_parameters_record>();
        // Zeroing leaves zero bytes in text members as well; these are blanked so that grades not
        // in use read as blank text. Grade 10 is then filled in, the grade of both learners below.
        blank_members(prm, &fee_parameters_record::DP_GRDE_, &fee_parameters_record::DP_LNG_BSK,
                      &fee_parameters_record::DP_KRT_BSK);
        prm.DP_GRDE_[1].set(u"10");
        prm.set_tariff(1, 1, 500);
        prm.set_tariff(2, 1, 900);
        prm.DP_BGN_MND = 1;
        prm.DP_PMNTE = 12;
        prm.DP_FRKWN = 1;
        prm.DP_MAX_HEF = 2;
        prm.DP_LNG_BSK.set(u"SCHOOL FEES 2026");
        write_records(QStringLiteral("dbt_prm_random.txt"), std::vector{prm});
        // Written without records, so that the transfer file exists when it is opened just below.
        write_records(QStringLiteral("dbt_xfr_random.txt"), std::vector<debtor_balance_transfer_record>{});
        for (const char* key : {"DBTACC", "DBTTRN", "DBTXFR", "DBTPRM"})
            open_fees_files(QLatin1String(key));
        const learner child{QStringLiteral("BOTHA"), QStringLiteral("10"), QDate(2025, 1, 10)};
        keys::DBTCMP.record = debtor(QStringLiteral("D0001"), QStringLiteral("BOTHA"), QStringLiteral("J"),
                                     QStringLiteral("MNR"), {child, child});
        // One past the last record, which makes the levy append a new account instead of
        // overwriting one. The count is known only after DBTACC has been opened above.
        current_account_record = keys::DBTACC.record_count + 1;
        t.write([] { levy_debtor_fees(QStringLiteral("D0001")); });
    }

    // The levy's amount typed anew in the account window's detail frame, then OK; the window
    // opened again shows what the file holds.
    static void account_entry(write_try& t)
    {
        // Loads debtor record 1 and clicks the row whose column 6 reads 1, the entry's record
        // number in the file; the click fills the detail boxes. Row 0 is the heading and is
        // skipped. The row is searched for because the grid's order need not be the file's.
        const auto shown_amount = [](sk23_rekening& window) {
            current_debtor_record = 1;
            EXPECT_TRUE(window.Form_Load());
            for (int row = 1; row < window.dbt_trn_grid->rowCount(); ++row) {
                if (window.dbt_trn_grid->item(row, 6)->text() == u"1")
                    click_row(window.dbt_trn_grid, row);
            }
            return window.td_data[2]->text();
        };
        {
            // This window lives in a block of its own, so it is gone before the second one opens
            // and the second amount cannot come from its controls.
            sk23_rekening window;
            t.shown(shown_amount(window));
            window.td_data[2]->setText(QStringLiteral("12345.67"));
            // Typing changes just the box; the click on OK is what writes, so it alone goes into
            // write().
            t.write([&] { QTest::mouseClick(window.td_ok, Qt::LeftButton); });
        }
        sk23_rekening window;
        t.shown(shown_amount(window));
    }
};

TEST_F(FeesWriteFaults, EveryBookingIsMadeWholeOrNotAtAll)
{
    // Another workstation posts to the same books meanwhile: the file each booking rewrites.
    const auto items = [] { return fees(QStringLiteral("pos_dta_random.txt")); };
    const auto account_file = [] { return fees(QString::fromLatin1(accounts)); };
    const auto transaction_file = [] { return fees(QString::fromLatin1(transactions)); };
    // record_length belongs to shared_file: item records for the posting, account records for the
    // debtor transaction and the levy, transaction records for the changed entry. A new path must
    // keep the two in step. For the levy and the changed entry the kept and the shared file are
    // the same.
    const write_path paths[] = {
        {.name = "fee_posting",
         .road = posting,
         .kept_file = [] { return fees(QStringLiteral("trn_dta_random.txt")); },
         .shared_file = items,
         .record_length = int(sizeof(keys::POSDTA.record))},
        {.name = "debtor_transaction",
         .road = debtor_transaction,
         .kept_file = transaction_file,
         .shared_file = account_file,
         .record_length = int(sizeof(keys::DBTACC.record))},
        {.name = "fee_levy",
         .road = levy,
         .kept_file = account_file,
         .shared_file = account_file,
         .record_length = int(sizeof(keys::DBTACC.record))},
        {.name = "account_entry",
         .road = account_entry,
         .kept_file = transaction_file,
         .shared_file = transaction_file,
         .record_length = int(sizeof(keys::DBTTRN.record))},
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

} // namespace

} // namespace tavro::test
