/*
 * Prepares a school with fees for each test and supplies the records, file access and grid clicks
 * that the fees tests share. SetUp makes the sample school, then clears the file numbers, key
 * states and fees state, which outlive a single test. TearDown clears the same three again and
 * drops the fixed date before the base class tears down. The record builders start from a zeroed
 * record and return it by value, so a test has to write it to a file itself.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/fees/fees_state.h"

#include <QTest>

namespace tavro::test {

void fees_test::SetUp()
{
    suite_test::SetUp();
    sample_school_options options;
    options.fees = true;
    make_school(options);
    use_sample_school_paths(2026, QStringLiteral("10"));
    release_all_file_numbers();
    clear_key_states();
    reset_fees_state();
    fee_month_count = 12;
    set_fixed_today(QDate(2026, 3, 5));
    run_as(QStringLiteral("TAVRO-FUNDS"));
}

void fees_test::TearDown()
{
    release_all_file_numbers();
    clear_key_states();
    reset_fees_state();
    set_fixed_today(QDate());
    suite_test::TearDown();
}

QString fees_test::fees(const QString& file)
{
    return join_suite_path(funds_data_path, file);
}

void fees_test::run_as(const QString& program)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\") + program, program);
}

int fees_test::records_in(const QString& file, int length)
{
    // Integer division leaves a partial record at the end uncounted: 486 bytes at length 81 give
    // 6, and so do 500.
    return int(file_bytes(fees(file)).size() / length);
}

void fees_test::write_fees_file(const QString& file, const QByteArray& bytes)
{
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // carries on.
    ASSERT_TRUE(write_file(fees(file), bytes));
}

debtor_record fees_test::debtor(const QString& number, const QString& surname, const QString& initials,
                                const QString& title, const std::vector<learner>& learners)
{
    auto r = zeroed_record<debtor_record>();
    r.DD_A_VAN.set(surname);
    r.DD_A_VRLTR.set(initials);
    r.DD_A_TITEL.set(title);
    r.DD_REK_NR.set(number);
    r.DD_R_VAN.set(surname);
    r.DD_R_VRLTR.set(initials);
    r.DD_R_TITEL.set(title);
    r.DK_AANTAL = float(learners.size());
    std::size_t i = 0;
    for (const learner& l : learners) {
        // Raised before use, so two learners fill slots 1 and 2 as CHILD1 and CHILD2.
        ++i;
        r.DK_VAN_[i].set(l.surname);
        r.DK_NME_[i].set(QStringLiteral("CHILD%1").arg(i));
        r.DK_GRD_[i].set(l.grade);
        // An invalid date is stored as serial 0 instead of being converted.
        r.DK_DTM_.set(i, l.date.isValid() ? serial_of_date(l.date) : 0);
    }
    return r;
}

debtor_account_record fees_test::account(const QString& number)
{
    auto r = zeroed_record<debtor_account_record>();
    r.DA_MST_NR.set(number);
    r.DA_ACC_NR = 1;
    r.DA_BTL_TPE.set(u"");
    return r;
}

debtor_transaction_record fees_test::transaction(const QString& number, const QString& type, double amount,
                                                 int start_month, int months, const QDate& date)
{
    auto r = zeroed_record<debtor_transaction_record>();
    r.DT_MST_NR.set(number);
    r.DT_ACC_NR = 1;
    // The payment number follows the month of the date: the default 2026-01-15 gives 1.
    r.DT_PAY_NR = std::int16_t(date.month());
    r.DT_DATUM = serial_of_date(date);
    r.DT_TIPE.set(type);
    r.DT_BEDRAG = amount;
    r.DT_DOKUMNT.set(u"DOC");
    r.DT_BESK.set(u"DESCRIPTION");
    r.DT_TKSC.set(u"");
    r.DT_BGN_MND = std::int16_t(start_month);
    r.DT_MAANDE = std::int16_t(months);
    return r;
}

void fees_test::click_row(QTableWidget* grid, int row)
{
    grid->window()->show();
    QTableWidgetItem* item = grid->item(row, 0);
    ASSERT_NE(item, nullptr);
    // visualItemRect is relative to the viewport, so the row must be scrolled into view first or
    // the click would land outside it.
    grid->scrollToItem(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
}

void fees_test::write_items_with_total()
{
    auto item = record_in<ledger_item_record>(QStringLiteral("pos_dta_random.txt"), 1);
    // The total begins as a copy of item 1, so every field not set below, figures included, equals
    // that item's.
    auto total = item;
    total.PD_POS_NR.set(u"900");
    total.PD_TOT_POS.set(u"");
    write_records(QStringLiteral("pos_dta_random.txt"), std::vector{item, total});
}

void fees_test::open_fee_books()
{
    for (const char* key : {"POSDTA", "REKDTA", "TRNDTA", "DKMDTA", "DBTACC", "DBTTRN"})
        open_fees_files(QLatin1String(key));
}

} // namespace tavro::test
