/*
 * Drives the window that edits the learners of one debtor, by clicking its buttons and filling its
 * boxes, and compares the result with the debtor record on disk. The window works on the global
 * current_debtor_record and the open debtor file, so both must be ready before Form_Load. Row 0 of
 * the grid holds the headings, so a row number is also the learner's number, and the arrays in the
 * record count learners from 1 too.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/fees_files.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/packed_member.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/sk23_kinders.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {

namespace {

class Sk23Kinders : public fees_test {
protected:
    // The debtor D0001 with this many learners, numbered 101 on, in record 1 of the debtor file;
    // a refused file opens for reading only.
    void use_debtor(int learners, bool refuse_writes = false)
    {
        std::vector<learner> list;
        for (int i = 1; i <= learners; ++i)
            list.push_back({QStringLiteral("CHILD%1").arg(i), QStringLiteral("7"), QDate(2020, 1, i)});
        auto d = debtor(QStringLiteral("D0001"), QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"), list);
        // The numbers follow the slots, 101 in slot 1 and 104 in slot 4, so a test can tell which
        // learner a slot holds after a move.
        for (int i = 1; i <= learners; ++i)
            d.DK_TNR_.set(std::size_t(i), float(100 + i));
        write_records(QStringLiteral("dbt_cmp_random.txt"), std::vector{d});
        // Must come before the opening, which then gets the file for reading only.
        if (refuse_writes)
            refuse_writes_to(*host_path(fees(QStringLiteral("dbt_cmp_random.txt"))));
        open_fees_files(QStringLiteral("DBTCMP"));
        current_debtor_record = 1;
        ASSERT_TRUE(keys::DBTCMP.read(1));
        window.Form_Load();
    }
    // Reads the record afresh from disk, so it shows what was stored and not what the window or
    // the shared record holds.
    debtor_record stored() { return record_in<debtor_record>(QStringLiteral("dbt_cmp_random.txt"), 1); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    sk23_kinders window;
};

TEST_F(Sk23Kinders, AddNeverPassesTheTenthLearner)
{
    use_debtor(10);
    // Tried from the last learner and from the first: the refusal must depend on the count of
    // learners and not on the row chosen, and the learner shown must stay.
    for (int row : {10, 1}) {
        SCOPED_TRACE(row);
        dialogs().clear();
        click_row(window.leerder_grid, row);
        click(window.lrdr_inlees[1]);
        EXPECT_EQ(dialogs().texts(),
                  QStringList{QStringLiteral("THE SYSTEM CAN ONLY ACCOMMODATE 10 LEARNERS PER DEBTOR ...")});
        EXPECT_EQ(window.dk_opskrif->text(), QStringLiteral("LEARNER %1").arg(row));
    }
    click(window.data_ok);
    EXPECT_EQ(trimmed_field_text(stored().DK_VAN_[10]), QStringLiteral("CHILD10"));
    EXPECT_EQ(copy_of(stored().DK_AANTAL), 10.0f);
}

// OK stores only the boxes the user changed, over the debtor as the file holds it: a class
// another workstation changed meanwhile stays, and OK without a change writes nothing.
TEST_F(Sk23Kinders, OkStoresOnlyTheBoxesTheUserChanged)
{
    use_debtor(2);
    click_row(window.leerder_grid, 2);
    const QByteArray before = file_bytes(fees(QStringLiteral("dbt_cmp_random.txt")));
    click(window.data_ok);
    EXPECT_EQ(file_bytes(fees(QStringLiteral("dbt_cmp_random.txt"))), before) << "OK without a change";

    auto other = stored();
    // Changed in the file behind the window's back, whose class box still holds 7. If OK wrote
    // every box, it would put 7 back over 7B.
    other.DK_KLS_[2].set(u"7B");
    write_records(QStringLiteral("dbt_cmp_random.txt"), std::vector{other});
    window.dk_data[1]->setText(QStringLiteral("ANNA"));
    click(window.data_ok);
    EXPECT_EQ(trimmed_field_text(stored().DK_NME_[2]), QStringLiteral("ANNA"));
    EXPECT_EQ(trimmed_field_text(stored().DK_KLS_[2]), QStringLiteral("7B")) << "another workstation's class";
}

TEST_F(Sk23Kinders, SecondRemovePressMovesTheLastLearnerIn)
{
    use_debtor(4);
    click_row(window.leerder_grid, 2);
    // The first press only marks the learner, with a star after the class and the word INACTIVE.
    // The second removes it: CHILD4, number 104, moves into slot 2, slot 4 is cleared and the
    // count falls from 4 to 3. The grid then has 4 rows, the headings and three learners.
    click(window.lrdr_uitvee[0]);
    EXPECT_EQ(window.dk_data[2]->text(), QStringLiteral("7*"));
    EXPECT_EQ(window.dk_data[6]->text(), QStringLiteral("INACTIVE"));
    click(window.lrdr_uitvee[0]);
    const debtor_record d = stored();
    EXPECT_EQ(copy_of(d.DK_AANTAL), 3.0f);
    EXPECT_EQ(trimmed_field_text(d.DK_VAN_[2]), QStringLiteral("CHILD4"));
    EXPECT_EQ(d.DK_TNR_[2], 104.0f);
    EXPECT_EQ(trimmed_field_text(d.DK_VAN_[4]), QString());
    EXPECT_EQ(d.DK_TNR_[4], 0.0f);
    EXPECT_EQ(window.leerder_grid->rowCount(), 4);
    EXPECT_EQ(window.dk_opskrif->text(), QStringLiteral("LEARNER 1"));
}

// Class, hostel and bus of a slot never written hold zero bytes: they show as empty, not as
// boxes of unprintable characters.
TEST_F(Sk23Kinders, TextsNeverWrittenShowEmpty)
{
    use_debtor(1);
    for (int column : {4, 6, 7})
        EXPECT_EQ(window.leerder_grid->item(1, column)->text(), QString()) << column;
    // The surname was written, so it must show; this proves that the empty cells above belong to a
    // filled row.
    EXPECT_EQ(window.leerder_grid->item(1, 1)->text().trimmed(), QStringLiteral("CHILD1"));
    click_row(window.leerder_grid, 1);
    for (std::size_t box : {3, 7, 8})
        EXPECT_EQ(window.dk_data[box]->text(), QString()) << box;
    EXPECT_EQ(window.dk_data[0]->text().trimmed(), QStringLiteral("CHILD1"));
}

TEST_F(Sk23Kinders, FirstLearnerOfADebtorWithoutLearners)
{
    use_debtor(0);
    EXPECT_EQ(window.leerder_grid->rowCount(), 1);
    click(window.lrdr_inlees[1]);
    EXPECT_EQ(window.dk_opskrif->text(), QStringLiteral("LEARNER 1"));
    // Typed in small letters, key by key as a user would, and the box holds capitals.
    QTest::keyClicks(window.dk_data[0], QStringLiteral("nkosi"));
    EXPECT_EQ(window.dk_data[0]->text(), QStringLiteral("NKOSI"));
    window.dk_data[2]->setText(QStringLiteral("8"));
    // One date in three forms: typed with slashes, stored as a serial number, and shown in the
    // grid with points.
    window.dk_data[5]->setText(QStringLiteral("2026/01/15"));
    click(window.data_ok);
    const debtor_record d = stored();
    EXPECT_EQ(copy_of(d.DK_AANTAL), 1.0f);
    EXPECT_EQ(trimmed_field_text(d.DK_VAN_[1]), QStringLiteral("NKOSI"));
    EXPECT_EQ(d.DK_DTM_[1], serial_of_date(QDate(2026, 1, 15)));
    // An ASSERT, because item() gives a null pointer for a row that does not exist and the lines
    // below would follow it.
    ASSERT_EQ(window.leerder_grid->rowCount(), 2);
    EXPECT_EQ(window.leerder_grid->item(0, 1)->text(), QStringLiteral("SURNAME"));
    EXPECT_EQ(window.leerder_grid->item(1, 5)->text(), QStringLiteral("2026.01.15"));
}

TEST_F(Sk23Kinders, DayFirstAdmissionDateIsRefused)
{
    use_debtor(1);
    const QByteArray before = file_bytes(fees(QStringLiteral("dbt_cmp_random.txt")));
    // With the day first the date is turned down with one message and nothing is stored, while the
    // year-first form in the test above is accepted.
    window.dk_data[5]->setText(QStringLiteral("05/03/2026"));
    click(window.data_ok);
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(file_bytes(fees(QStringLiteral("dbt_cmp_random.txt"))), before);
}

TEST_F(Sk23Kinders, AFailedStoreIsSaidEveryTime)
{
    use_debtor(2, true);
    const QByteArray before = file_bytes(fees(QStringLiteral("dbt_cmp_random.txt")));
    // The second press repeats the same change. If the window took the first, failed store as
    // done, it would see nothing to write and stay silent.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        dialogs().clear();
        click_row(window.leerder_grid, 1);
        window.dk_data[0]->setText(QStringLiteral("NKOSI"));
        click(window.data_ok);
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("dbt_cmp_random.txt"), Qt::CaseInsensitive))
            << dialogs().texts()[0].toStdString();
    }
    // Cleared so that the count covers the removal alone: the two presses together must give
    // exactly one message.
    dialogs().clear();
    click_row(window.leerder_grid, 2);
    click(window.lrdr_uitvee[0]);
    click(window.lrdr_uitvee[0]);
    EXPECT_EQ(dialogs().texts().size(), 1) << "the removal is said too";
    EXPECT_EQ(file_bytes(fees(QStringLiteral("dbt_cmp_random.txt"))), before);
    EXPECT_EQ(window.leerder_grid->item(1, 1)->text().trimmed(), QStringLiteral("CHILD1")) << "the grid shows the file";
}

} // namespace

} // namespace tavro::test
