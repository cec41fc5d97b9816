// Two workstations posting to one ledger item and one bank account at the same moment: every
// amount is added to the totals, none lost to the other's read of the record before it.
#include "tests/fees/fees_test.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/random_file.h"
#include "ruvavo/fees/ledger_posting.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

namespace tavro::test {

namespace {

class PostingsAtOnce : public fees_test {
protected:
    void SetUp() override
    {
        fees_test::SetUp();
        write_items_with_total();
    }

    // One cent at a time to item 100 (and its total 900) and to bank account 1, in March.
    static void post_cents(int count)
    {
        release_all_file_numbers();
        open_fee_books();
        const posting_list pos_lys{{QStringLiteral("100"), 1}, {QStringLiteral("900"), 2}};
        const posting_list rek_lys{{QStringLiteral("1"), 0}};
        new_entry_flag = true;
        for (int i = 0; i < count; ++i) {
            post_ledger_item_entry(QStringLiteral("100"), QStringLiteral("2026/03/05"), 1, pos_lys, std::nullopt);
            post_bank_account_entry(QStringLiteral("1"), QStringLiteral("2026/03/05"), 1, rek_lys, std::nullopt);
        }
    }
};

TEST_F(PostingsAtOnce, EveryAmountReachesTheTotals)
{
    constexpr int each = 400;
    const auto bank_before = record_in<bank_account_record>(QStringLiteral("rek_dta_random.txt"), 1);
    const auto item_before = record_in<ledger_item_record>(QStringLiteral("pos_dta_random.txt"), 1);
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        self.reached();
        post_cents(each);
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    post_cents(each);
    ASSERT_TRUE(other.finished());

    const auto bank = record_in<bank_account_record>(QStringLiteral("rek_dta_random.txt"), 1);
    EXPECT_EQ(c(bank.RD_EXP_[3]) - c(bank_before.RD_EXP_[3]), 2 * each);
    EXPECT_EQ(c(bank.RD_BCB_[3]) - c(bank_before.RD_BCB_[3]), -2 * each);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const auto item = record_in<ledger_item_record>(QStringLiteral("pos_dta_random.txt"), n);
        EXPECT_EQ(cents_of_single(item.PD_UIT_HJ) - cents_of_single(item_before.PD_UIT_HJ), 2 * each);
        EXPECT_EQ(cents_of_single(item.PD_U_W_[3]) - cents_of_single(item_before.PD_U_W_[3]), 2 * each);
    }
}

} // namespace

} // namespace tavro::test
