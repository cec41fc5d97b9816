/*
 * Tests the admin menu window and the work behind it: the list of wrong identity numbers, the
 * check for duplicate admission numbers, and the change that renumbers them. Most tests write
 * learner tables per grade, call a list function with the shared data control, and then compare
 * the rows, the dialogs and the counter file. The change works on the list that the check filled,
 * so the check comes first. The check runs once per program run and remembers that outside the
 * window, which is why the fixture resets it around each test. The last test adds a second
 * workstation that writes to the same table while this one waits for the lock.
 */
#include "common/datafiles/table_templates.h"
#include "common/records/learner_admission_change.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/public_arrays.h"
#include "common/services/record_file.h"
#include "common/services/record_locks.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/shell/admin_lists.h"
#include "ruvavo/shell/sk12_mnu.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <map>
#include <thread>

namespace tavro::test {
namespace {

using learner_row = std::map<QString, value>;

value day(int y, int m, int d)
{
    return value(date_value{serial_of_date(QDate(y, m, d))});
}

// A learner of the table: number, surname, names, birth date and identity remainder, and
// the inactive mark.
learner_row learner(double number, const char* surname, const char* names, const char* id_remainder = "5009088",
                    const char* inactive = "", const char* gender = "M")
{
    // The identity number is the birth date followed by the remainder: 080101 and 5009088 give
    // 0801015009088, whose check digit 8 is right. The digits 5009 after the date mean male, which
    // agrees with the default gender "M". A remainder of 5009081 differs only in the check digit
    // and is therefore wrong.
    return {{"PD_T_NR", value(number)},
            {"PD_VAN", value(surname)},
            {"PD_NAME", value(names)},
            {"PD_G_DATUM", day(2008, 1, 1)},
            {"PD_ID_NR", value(id_remainder)},
            {"PD_AKTIEF", value(inactive)},
            {"PD_GESLAG", value(gender)},
            {"PD_KLAS", value("10A")},
            {"PD_T_DATUM", day(2020, 1, 15)}};
}

// Writes a number into a numeric field of row n of a dBASE file, as another workstation's program
// writes it past this process's open table.
void write_number_in_row(const QString& table, int row, const QByteArray& field, double number)
{
    QFile f(*host_path(table));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray head = f.read(32);
    // The dBASE header stores both lengths low byte first: bytes 8 and 9 hold the header length,
    // bytes 10 and 11 the record length.
    const int header_length = quint8(head[8]) | quint8(head[9]) << 8;
    const int record_length = quint8(head[10]) | quint8(head[11]) << 8;
    int offset = 1; // the deletion mark
    // Field descriptors of 32 bytes follow the 32-byte file header and end at a carriage return. A
    // record holds its fields in the same order, so adding up the lengths passed gives the offset
    // of the wanted one.
    for (int at = 32; at + 32 <= header_length; at += 32) {
        f.seek(at);
        const QByteArray d = f.read(32);
        if (d.isEmpty() || d[0] == '\r')
            break;
        const int length = quint8(d[16]);
        // A field name takes eleven bytes and is at most ten characters long, so a zero byte ends
        // it.
        QByteArray name = d.left(11);
        name = name.left(name.indexOf('\0'));
        if (name == field) {
            // Rows count from 1: row 2 starts one record length after the header, and the offset
            // then skips the deletion mark and the fields before this one.
            ASSERT_TRUE(f.seek(header_length + qint64(row - 1) * record_length + offset));
            // The text is padded on the left to the exact field width, with the decimals the
            // descriptor gives. It is not cut when too long, so a number wider than its field
            // fails the check on the written length.
            const QByteArray text = QByteArray::number(number, 'f', quint8(d[17])).rightJustified(length, ' ');
            ASSERT_EQ(f.write(text), length);
            return;
        }
        offset += length;
    }
    FAIL() << "no field " << field.toStdString();
}


// Gives each test a school of 2026 without learners. Tests add the grades they need, so the row
// counts and counter values follow from their own tables alone.
class AdminMenu : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        sample_school_options options;
        options.grades.clear();
        options.families = false;
        make_school(options);
        use_sample_school_paths(2026, QStringLiteral("10"));
        // The first entry is left empty because the grades count from 1.
        public_arrays.valid_grades = {QString(), QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("8"),
                                      QStringLiteral("10"), QStringLiteral("11")};
        // A date in May keeps next year's learners out of the duplicate check; the November test
        // sets its own date.
        set_fixed_today(QDate(2026, 5, 6));
        reset_admission_number_collection();
        set_admission_change_printer(nullptr);
    }

    void TearDown() override
    {
        // The loaded window is held statically and would otherwise live on, with its clock
        // running, into the next test.
        sk12_mnu::unload();
        reset_admission_number_collection();
        // A printer set by a test may hold references to that test's local variables, so it must
        // not outlast the test.
        set_admission_change_printer(nullptr);
        suite_test::TearDown();
    }

    static QString table_of(const QString& grade, int year = 2026)
    {
        return sample_grade_folder(grade, year) + QStringLiteral("\\ppl_cmp.dbf");
    }

    // Rows are stored in the order given, and tests rely on this when they read the numbers back
    // or write into row 2.
    static void write_learners(const QString& grade, const std::vector<learner_row>& rows, int year = 2026)
    {
        ASSERT_TRUE(create_folder_path(sample_grade_folder(grade, year)));
        create_dbase_table(table_of(grade, year), learner_table_fields());
        const auto table = dbase_table::open(table_of(grade, year), dbase_open_mode::exclusive);
        for (const learner_row& r : rows) {
            table->add_new();
            for (const auto& [field, v] : r)
                table->set_field(field, v);
            table->update();
        }
    }

    // The raw bytes with the line end, so that the stored format is checked along with the number.
    // After a check the file holds the next free number, one above the highest in use.
    static QByteArray counter() { return file_bytes(QStringLiteral("C:\\ProgramData\\KORVANDIS\\skl_dta_tnr.txt")); }

    data_control ppl_dta{QStringLiteral("ppl_dta")};
};

TEST_F(AdminMenu, HiddenLoadOnlyCentresAndRunsTheClock)
{
    hide_admin_menu = true;
    sk12_mnu::hide_form();
    sk12_mnu* menu = sk12_mnu::loaded();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    // Nothing of the full load: captions, data path, the duplicate check and its counter.
    EXPECT_EQ(menu->ops_ops1->text(), QStringLiteral("T-N"));
    EXPECT_EQ(menu->admin_ops->text(), QStringLiteral("ops"));
    EXPECT_EQ(menu->admin_dir->text(), QStringLiteral("VANAF"));
    EXPECT_TRUE(menu->shown_list_kind.isEmpty());
    EXPECT_TRUE(counter().isEmpty());
    EXPECT_TRUE(menu->Timer1->isActive());
    EXPECT_FALSE(menu->Timer3->isActive());
    // The label holds "Tyd" until the clock first writes the time, so a changed text proves that
    // Timer1 really fires.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->ops_tyd->text() != QStringLiteral("Tyd"); }, 3000));

    // A second hide keeps the loaded window; after an unload the next one loads anew.
    sk12_mnu::hide_form();
    EXPECT_EQ(sk12_mnu::loaded(), menu);
    EXPECT_FALSE(menu->isVisible());
    sk12_mnu::unload();
    EXPECT_EQ(sk12_mnu::loaded(), nullptr);
    // Unloading again with no window loaded must do no harm.
    sk12_mnu::unload();
    sk12_mnu::hide_form();
    EXPECT_NE(sk12_mnu::loaded(), nullptr);
}

TEST_F(AdminMenu, KeysZeroToFourAndNothingElse)
{
    hide_admin_menu = true;
    sk12_mnu::hide_form();
    sk12_mnu* menu = sk12_mnu::loaded();
    ASSERT_NE(menu, nullptr);
    for (const Qt::Key key : {Qt::Key_5, Qt::Key_9, Qt::Key_A})
        QTest::keyClick(menu, key);
    // A zero with the keypad modifier is ignored; the plain zero below closes the menu, after
    // which the pointer must not be used.
    QTest::keyClick(menu, Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(sk12_mnu::loaded(), menu);
    QTest::keyClick(menu, Qt::Key_0);
    EXPECT_EQ(sk12_mnu::loaded(), nullptr);
}

TEST_F(AdminMenu, WrongIdListListsActiveLearnersWithBadNumbers)
{
    write_learners(QStringLiteral("10"), {learner(101, "VENTER", "JAN"),                      // valid
                                          learner(102, "SMIT", "ANNA", "5009081"),             // bad check digit
                                          learner(103, "BOTHA", "PIET", "5009081", "*"),       // inactive
                                          learner(0, "NEL", "KOOS", "5009081"),                // no number
                                          learner(104, "ADAMS", "ZOE", "0"),                   // only the birth date
                                          learner(105, "ADAMS", "ALI", "5009088", "", "V")});  // gender does not match
    write_learners(QStringLiteral("R"), {learner(201, "MOKOENA", "LERATO", "123")});
    write_learners(QStringLiteral("0"), {learner(301, "KHUMALO", "SIPHO", "5009081")});
    // Three of the eight learners are listed. In grade 10 these are SMIT for the check digit and
    // ADAMS ALI, whose gender "V" does not fit the digits 5009. Inactive learners, those without
    // an admission number and those with only a birth date are passed over, and grade 0 is left
    // out although its number is wrong.
    const admin_list list = wrong_id_numbers(ppl_dta);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("3"));
    EXPECT_EQ(list.columns.size(), 5u);
    EXPECT_EQ(list.columns[0].heading, QStringLiteral("GRADE"));
    // Grade R sorts first, then grade 10 by surname and names.
    EXPECT_EQ(list.rows[0].text, QStringLiteral("R"));
    EXPECT_EQ(list.rows[1].sub_items[1], QStringLiteral("ADAMS ALI"));
    EXPECT_EQ(list.rows[2].sub_items[1], QStringLiteral("SMIT ANNA"));
    EXPECT_EQ(list.rows[2].sub_items[0], QStringLiteral("102"));
    EXPECT_EQ(list.rows[2].sub_items[2], QStringLiteral("0801015009081"));
    EXPECT_FALSE(list.rows[2].sub_items[3].isEmpty());
    // The last sub-item is a sort key made of grade, surname and names. It has no heading: the
    // five columns are the row's text and sub-items 0 to 3.
    EXPECT_EQ(list.rows[2].sub_items[4], QStringLiteral(")10_SMIT ANNA"));
    EXPECT_FALSE(file_bytes(QStringLiteral("C:\\ProgramData\\KORVANDIS\\id_check.dte")).isEmpty());
}

TEST_F(AdminMenu, WrongIdListWithoutGradeFoldersListsNobody)
{
    const admin_list list = wrong_id_numbers(ppl_dta);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("0"));
    // With no learner table to look at, not even the id_check.dte file is made, unlike in the test
    // above.
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\ProgramData\\KORVANDIS\\id_check.dte")));
}

TEST_F(AdminMenu, DuplicateCheckFindsNumbersAcrossGradesOncePerRun)
{
    write_learners(QStringLiteral("10"), {learner(1234, "VENTER", "JAN"), learner(1234, "SMIT", "ANNA"),
                                          learner(5000, "NEL", "KOOS")});
    write_learners(QStringLiteral("11"), {learner(1234, "BOTHA", "PIET", "5009088", "*")});
    admin_list list;
    ASSERT_TRUE(check_duplicate_admission_numbers(list, ppl_dta));
    // Three learners share 1234 but two rows come back: VENTER, the first one met, keeps the
    // number and is not listed. The inactive BOTHA is listed too, with the name in red.
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].text, QStringLiteral("10/2026"));
    EXPECT_EQ(list.rows[0].sub_items[1], QStringLiteral("SMIT, ANNA"));
    EXPECT_EQ(list.rows[0].sub_items[4], QStringLiteral("1"));
    EXPECT_FALSE(list.rows[0].name_red);
    EXPECT_EQ(list.rows[1].text, QStringLiteral("11/2026"));
    EXPECT_TRUE(list.rows[1].name_red);
    EXPECT_EQ(list.rows[1].sub_items[5], QStringLiteral("*"));
    // The highest number in use is 5000, so the next free one is 5001.
    EXPECT_EQ(counter(), QByteArray("5001\r\n"));
    // A missing folder of the working year is made.
    EXPECT_TRUE(folder_exists(sample_grade_folder(QStringLiteral("8"), 2026)));

    // The check runs once a program run.
    admin_list again;
    // The duplicates are still in the tables, so false and an empty list can only come from the
    // once-per-run rule.
    EXPECT_FALSE(check_duplicate_admission_numbers(again, ppl_dta));
    EXPECT_TRUE(again.rows.empty());
}

TEST_F(AdminMenu, DuplicateCheckNeverMovesTheCounterBack)
{
    write_file(QStringLiteral("C:\\ProgramData\\KORVANDIS\\skl_dta_tnr.txt"), "9000\r\n");
    admin_list list;
    check_duplicate_admission_numbers(list, ppl_dta);
    EXPECT_EQ(counter(), QByteArray("9000\r\n"));
    // Without this reset the next call would return at once, and the check on "-1" would pass
    // without testing anything.
    reset_admission_number_collection();
    // A school without learners starts its counter at 1; numbering switched off stays off.
    write_file(QStringLiteral("C:\\ProgramData\\KORVANDIS\\skl_dta_tnr.txt"), "-1\r\n");
    check_duplicate_admission_numbers(list, ppl_dta);
    EXPECT_EQ(counter(), QByteArray("-1\r\n"));
}

TEST_F(AdminMenu, InNovemberNextYearsLearnersCountWhenAdmittedThatYear)
{
    set_fixed_today(QDate(2026, 11, 20));
    // Both numbers turn up again in next year's grade 11, but only SMIT was admitted in 2027.
    // BOTHA keeps the default admission date of 2020, so the second 777 is not reported and one
    // row remains.
    write_learners(QStringLiteral("10"), {learner(1234, "VENTER", "JAN"), learner(777, "NEL", "KOOS")});
    auto admitted_next_year = learner(1234, "SMIT", "ANNA");
    admitted_next_year["PD_T_DATUM"] = day(2027, 1, 10);
    auto admitted_this_year = learner(777, "BOTHA", "PIET");
    write_learners(QStringLiteral("11"), {admitted_next_year, admitted_this_year}, 2027);
    admin_list list;
    ASSERT_TRUE(check_duplicate_admission_numbers(list, ppl_dta));
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].text, QStringLiteral("11/2027"));
}

TEST_F(AdminMenu, ChangeGivesNewNumbersFromTheCounterAndPrintsThem)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-NIMBA"), QStringLiteral("TAVRO-NIMBA"));
    write_learners(QStringLiteral("10"), {learner(1234, "VENTER", "JAN"), learner(1234, "SMIT", "ANNA"),
                                          learner(1234, "BOTHA", "PIET", "5009088", "*"), learner(5000, "NEL", "KOOS")});
    admin_list list;
    ASSERT_TRUE(check_duplicate_admission_numbers(list, ppl_dta));
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(counter(), QByteArray("5001\r\n"));
    QStringList printed_lines;
    // Takes the place of real printing and keeps the lines for the checks below; returning true
    // reports that the printing worked.
    set_admission_change_printer([&](const QString&, const QStringList& lines) {
        printed_lines = lines;
        return true;
    });
    dialogs().answer(dialog_answer::yes);
    change_duplicate_admission_numbers(list, ppl_dta);
    // Only one number is drawn although two learners change: the active SMIT takes 5001, which
    // moves the counter to 5002, while the inactive BOTHA needs none.
    EXPECT_EQ(counter(), QByteArray("5002\r\n"));
    EXPECT_TRUE(list.rows[0].name_green);
    EXPECT_TRUE(list.rows[1].name_green);
    const auto table = dbase_table::open(table_of(QStringLiteral("10")), dbase_open_mode::shared);
    std::vector<double> numbers;
    for (table->move_first(); !table->eof(); table->move_next())
        numbers.push_back(table->field("PD_T_NR").number().value_or(-1));
    // In file order: VENTER keeps 1234, SMIT gets 5001, BOTHA is set to 0 and NEL stays at 5000. A
    // field without a number would show up as -1.
    EXPECT_EQ(numbers, (std::vector<double>{1234, 5001, 0, 5000}));
    ASSERT_EQ(printed_lines.size(), 2);
    EXPECT_TRUE(printed_lines[1].contains(QStringLiteral("INACTIVE (REMOVED)"))) << printed_lines.join(u'|').toStdString();
    EXPECT_TRUE(printed_lines[0].contains(QStringLiteral("5001"))) << printed_lines.join(u'|').toStdString();
}

TEST_F(AdminMenu, ChangeAnsweredNoChangesNothing)
{
    write_learners(QStringLiteral("10"), {learner(1234, "VENTER", "JAN"), learner(1234, "SMIT", "ANNA")});
    admin_list list;
    check_duplicate_admission_numbers(list, ppl_dta);
    dialogs().answer(dialog_answer::no);
    change_duplicate_admission_numbers(list, ppl_dta);
    // The check had already moved the counter to 1235, one above 1234. Answering no keeps that
    // value and takes no number from it.
    EXPECT_EQ(counter(), QByteArray("1235\r\n"));
    EXPECT_FALSE(list.rows[0].name_green);
}

TEST_F(AdminMenu, WrongIdListPrintsFiveColumnsWithoutTheSortKey)
{
    std::vector<learner_row> rows;
    // The two-digit ending, 00 to 69, makes the order by name the same as the order by number.
    // Seventy rows are enough to need a second page.
    for (int i = 0; i < 70; ++i)
        rows.push_back(learner(100 + i, "SMIT", qPrintable(QStringLiteral("ANNA%1").arg(i, 2, 10, QChar(u'0'))), "5009081"));
    write_learners(QStringLiteral("10"), rows);
    const admin_list list = wrong_id_numbers(ppl_dta);
    ASSERT_EQ(list.rows.size(), 70u);
    dialogs().answer(dialog_answer::yes);
    print_shown_list(list, QStringLiteral("I"));
    const QString out = printed().text();
    EXPECT_TRUE(out.contains(QStringLiteral("LEARNERS WITH INCORRECT ID NUMBERS : 2026"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\"ERROR WITH ID\"")));
    EXPECT_TRUE(out.contains(QStringLiteral("\"SMIT ANNA00\"")));
    // The sort key of the first row ends in "_SMIT ANNA00", so finding that text would mean the
    // key had been printed as a column.
    EXPECT_FALSE(out.contains(QStringLiteral("_SMIT ANNA00")));
    EXPECT_TRUE(out.contains(QStringLiteral("\"2.../\""))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("page 2")));
}

} // namespace
// Another workstation renumbers a listed learner after this one looked at the row and before it
// holds the learner (the other holds the lock file as it writes, as its own lock's scan does, so
// this one's lock waits for it): read again under the lock, the row keeps the other's number, no
// counter number is taken and no file is renumbered.
TEST_F(AdminMenu, ALearnerRenumberedBetweenTheLookAndTheLockIsLeftAlone)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-NIMBA"), QStringLiteral("TAVRO-NIMBA"));
    write_learners(QStringLiteral("10"), {learner(1234, "VENTER", "JAN"), learner(1234, "SMIT", "ANNA")});
    admin_list list;
    ASSERT_TRUE(check_duplicate_admission_numbers(list, ppl_dta));
    ASSERT_EQ(list.rows.size(), 1u);
    // Taken after the check, which itself writes the counter, so a later difference can only come
    // from the change.
    const QByteArray counter_before = counter();
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        // The other side holds the lock file before it reports that it is ready, so the change
        // below cannot get its own lock until the new number is written.
        record_file held(1);
        ASSERT_TRUE(held.open(lock_file(), true));
        self.reached();
        // The pause gives this workstation time to look at the row while it still holds 1234. If
        // the write came first, the test would not reach the second reading under the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Row 2 is SMIT, the one learner listed. The helper closes the file when it returns, so
        // 7777 is on disk before the lock is released.
        write_number_in_row(table_of(QStringLiteral("10")), 2, "PD_T_NR", 7777);
        held.close();
    });
    ASSERT_TRUE(other.await_reached());
    // Queued before the other side goes on, so that the question is answered at once and the
    // change reaches the lock within the pause.
    dialogs().answer(dialog_answer::yes);
    other.go_on();
    change_duplicate_admission_numbers(list, ppl_dta);
    EXPECT_TRUE(other.finished());
    const auto table = dbase_table::open(table_of(QStringLiteral("10")), dbase_open_mode::shared);
    std::vector<double> numbers;
    for (table->move_first(); !table->eof(); table->move_next())
        numbers.push_back(table->field("PD_T_NR").number().value_or(-1));
    EXPECT_EQ(numbers, (std::vector<double>{1234, 7777}));
    EXPECT_EQ(counter(), counter_before) << "no number taken";
    // The name turns green only for a learner this workstation renumbered, so the row stays
    // unmarked.
    EXPECT_FALSE(list.rows[0].name_green);
}

} // namespace tavro::test
