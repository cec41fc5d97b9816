/*
 * Runs the school-wide learner list, its blanking of duplicate learners and the choice of the
 * records year against real files in a sample school. A test first edits learner records, then
 * opens the list, which asks for a year in a modal dialog before it reads the grades' tables.
 * Answers to modal windows must therefore be queued before the call that opens them. Results are
 * checked in the grid models, in the recorded dialogs and in the files on disk. The globals for
 * year, paths and language are shared by the tests and the windows, so tests set them before use.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/school_record.h"
#include "common/records/learner_state.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/school_details.h"
#include "common/windows/controls.h"
#include "common/windows/report_list_model.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/records_year.h"
#include "ruvavo/learner_browser/rekords_van_jaar.h"
#include "ruvavo/learner_browser/school_learner_list.h"
#include "ruvavo/learner_browser/skl_leerders.h"
#include "tests/learner_browser/learner_browser_test.h"
#include "tests/support/key_presses.h"
#include "tests/support/modal_steps.h"
#include "tests/support/other_workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <thread>

using namespace tavro;

namespace {

// Double-clicks the year in the year-records dialog about to open.
void choose_year_in_next_dialog(const QString& year, std::function<void()> then = {})
{
    // The dialog runs its own event loop and blocks whoever opens it, so the timer is set
    // beforehand and fires inside that loop. Calling this after the dialog has opened would be too
    // late.
    QTimer::singleShot(0, [year, then] {
        auto* d = qobject_cast<rekords_van_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QListWidgetItem* item = d->rekords_jaar_lys->findItems(year, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
        // not to the list widget around it.
        const QPoint at = d->rekords_jaar_lys->visualItemRect(item).center();
        QTest::mouseClick(d->rekords_jaar_lys->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d->rekords_jaar_lys->viewport(), Qt::LeftButton, {}, at);
        // Queued rather than called directly: the double-click must first return and let the
        // caller open its next modal window, which is the one the follow-up step works on.
        if (then)
            QTimer::singleShot(0, then);
    });
}

// Gives a test a fresh sample school. Records have to be changed before open_list, because the
// list shows what it read while loading; a later change to a table does not reach the rows already
// listed.
class SchoolLearnerList : public test::learner_browser_test {
protected:
    void SetUp() override
    {
        learner_browser_test::SetUp();
        make_browser_school();
        load_school_details();
    }

    void TearDown() override
    {
        // Windows are closed while the base fixture is still up, the reverse of the order in
        // SetUp.
        test::close_windows();
        learner_browser_test::TearDown();
    }

    std::unique_ptr<skl_leerders> open_list(const QString& year = QStringLiteral("2025"))
    {
        auto list = std::make_unique<skl_leerders>();
        // Must come before Form_Load, which does not return until a year has been chosen. The
        // check on Form_Load is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        choose_year_in_next_dialog(year);
        EXPECT_TRUE(list->Form_Load());
        list->show();
        return list;
    }

    static report_list_model* rows_of(QTreeView* view) { return report_list_of(view); }

    // The row of the school list for a grade's record position; -1 when not listed.
    static int row_of(skl_leerders* list, const QString& grade, int position)
    {
        // Positions restart in each grade, so 11 and 12 both have a record 1 and the grade has to
        // match too. Tests look rows up this way because sorting moves them.
        const report_list_model* m = rows_of(list->ppl_grid);
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->text(r, 3) == grade && m->text(r, 0) == QString::number(position))
                return r;
        }
        return -1;
    }

    QString counter() const
    {
        // Returns the raw text with its line end, so the expected values include the \r\n.
        return QString::fromLatin1(read_host("ProgramData/KORVANDIS/skl_dta_tnr.txt"));
    }
};

// The untouched school lists 12 learners. The edits drop three of them (12/2, 11/3 and 11/4),
// which leaves 9 rows: 7 active and 2 inactive. Number 1002 then stands on 12/1, 12/5 and 11/2;
// the first one listed is not counted, so 2 duplicates are reported.
TEST_F(SchoolLearnerList, ListsEveryGradeWithDuplicatesInBoldBlue)
{
    // The first grade of the list is 12; 1002 belongs to grade 11's second learner.
    set_learner_fields("12", 1, {{"PD_T_NR", value(1002)}});
    set_learner_fields("12", 5, {{"PD_T_NR", value(1002)}}); // an inactive learner
    set_learner_fields("12", 2, {{"PD_T_NR", value(0)}});
    set_learner_fields("11", 3, {{"PD_VAN", value(QString())}});
    set_learner_fields("11", 4, {{"PD_VAN", value(QStringLiteral("smit"))}});

    auto list = open_list();

    EXPECT_EQ(list->windowTitle(), "ALL LEARNERS IN THE SCHOOL 2025");
    const report_list_model* m = rows_of(list->ppl_grid);
    EXPECT_EQ(m->rowCount(), 9);
    EXPECT_EQ(list->skl_aktief->text(), " ACTIVE = 7 ");
    EXPECT_EQ(list->skl_onaktief->text(), " INACTIVE = 2 ");
    EXPECT_EQ(test::dialogs().texts().last(),
              "2  DUPLICATE LEARNERS IN YOUR SYSTEM ...\r\nRECONCILE ALL LEARNERS DISPLAYED IN BOLD BLUE !");

    struct expected_row {
        const char* grade;
        int position;
        // Both masks use bit n for column n. 0b1110 marks columns 1 to 3 (name, admission number,
        // grade), and 0b100 marks column 2 alone, the admission number.
        std::uint32_t bold_blue;
        std::uint32_t red;
    };
    const expected_row cases[] = {
        {"12", 1, 0, 0},          // listed first with 1002
        {"12", 5, 0b1110, 0b100}, // inactive duplicate: red and bold number
        {"11", 2, 0b1110, 0},     // duplicate
        {"11", 5, 0, 0b100},      // inactive
        {"11", 6, 0, 0},          // positions count the records not listed
    };
    for (const expected_row& c : cases) {
        SCOPED_TRACE(QStringLiteral("grade %1 record %2").arg(c.grade).arg(c.position).toStdString());
        const int r = row_of(list.get(), c.grade, c.position);
        // Stops the test here when the record is not listed, since -1 must not be used as a row
        // below.
        ASSERT_GE(r, 0);
        EXPECT_EQ(m->row(r).bold_blue_cells, c.bold_blue);
        EXPECT_EQ(m->row(r).red_cells, c.red);
    }
    EXPECT_EQ(row_of(list.get(), "12", 2), -1) << "admission number 0";
    EXPECT_EQ(row_of(list.get(), "11", 3), -1) << "no surname";
    EXPECT_EQ(row_of(list.get(), "11", 4), -1) << "surname not starting with a capital";
    const int r = row_of(list.get(), "11", 2);
    // Numbers are right-aligned to eight characters, so even a plain text comparison puts 999
    // before 1002.
    EXPECT_EQ(m->text(r, 2), "    1002");
    EXPECT_EQ(m->text(r, 4), "11B");
    EXPECT_EQ(m->text(r, 7), "0") << "no LURITS number known";
    EXPECT_LE(m->text(0, 1), m->text(m->rowCount() - 1, 1)) << "sorted on the names";
}

// Opening the list is what updates the counter file. The highest admission number in the sample
// school is 1012, so a counter that is too low becomes 1013, the next free number. The -1 is also
// below 1013 and still has to stay, so taking the larger of the two values would not be enough.
TEST_F(SchoolLearnerList, AdmissionCounterNeverGoesDown)
{
    struct counter_case {
        const char* label;
        const char* stored; // nullptr: no file
        const char* after;
    };
    const counter_case cases[] = {
        {"missing file reads as 0", nullptr, "1013\r\n"},
        {"lower counter is raised", "5\r\n", "1013\r\n"},
        {"higher counter stays", "99999\r\n", "99999\r\n"},
        {"numbering off stays off", "-1\r\n", "-1\r\n"},
    };
    for (const counter_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removed for each case, so that a null stored value really means there is no file,
        // whatever the case before left behind.
        QFile::remove(host("ProgramData/KORVANDIS/skl_dta_tnr.txt"));
        if (c.stored)
            write_host("ProgramData/KORVANDIS/skl_dta_tnr.txt", c.stored);
        auto list = open_list();
        EXPECT_EQ(counter(), c.after);
    }
}

// 2027 can be chosen although it has no folders yet. Looking at such a year must give empty counts
// and the plain message without duplicates, and must leave the disk as it was.
TEST_F(SchoolLearnerList, YearWithoutFoldersListsNothingAndCreatesNoFolder)
{
    auto list = open_list("2027");
    EXPECT_EQ(working_year, "2027");
    EXPECT_EQ(rows_of(list->ppl_grid)->rowCount(), 0);
    EXPECT_EQ(list->skl_aktief->text(), " ACTIVE = 0 ");
    EXPECT_EQ(list->skl_onaktief->text(), " INACTIVE = 0 ");
    EXPECT_EQ(test::dialogs().texts().last(), "NO DUPLICATE LEARNERS IN YOUR SYSTEM ...");
    // A grade's folder is named by the grade and the last two digits of the year: L827, L1127 and
    // L1227 must not appear.
    for (const char* grade : {"8", "11", "12"})
        EXPECT_FALSE(folder_exists(QStringLiteral("C:\\KORVANDIS\\ADMIN\\L%1").arg(grade) + "27")) << grade;
}

// A grade whose table breaks off while it is read: the list shows the others and names it.
TEST_F(SchoolLearnerList, AGradeThatCouldNotBeReadIsNamedAndNoDuplicatesAreClaimedForIt)
{
    // Grade 11's table lacks the class and every later field: its first listed row fails.
    create_dbase_table(learner_table_of("11"), {dbase_field::character(QStringLiteral("PD_VAN"), 30),
                                                dbase_field::character(QStringLiteral("PD_NAME"), 30),
                                                dbase_field::number(QStringLiteral("PD_T_NR"), 8)});
    {
        // The inner block lets go of the exclusively opened table before open_list has to read it.
        const auto table = dbase_table::open(learner_table_of("11"), dbase_open_mode::exclusive);
        table->add_new();
        table->set_field(u"PD_VAN", value(QStringLiteral("SMIT")));
        table->set_field(u"PD_NAME", value(QStringLiteral("JAN")));
        // With a capital at the start of the surname and a number other than 0, the row is not
        // passed over as unlisted, so reading goes on to the absent class field and fails there.
        table->set_field(u"PD_T_NR", value(1001));
        table->update();
    }
    // A duplicate within grade 12.
    set_learner_fields("12", 1, {{"PD_T_NR", value(learner_field("12", 2, "PD_T_NR").toInt())}});

    struct language_case {
        bool afrikaans;
        const char* caption;
        const char* message;
    };
    const language_case cases[] = {
        {false, "ALL LEARNERS IN THE SCHOOL 2025 - GRADE 11 NOT READ",
         "GRADE 11 NOT READ: NO DUPLICATES CAN BE CHECKED THERE!\r\n"
         "1  DUPLICATE LEARNERS IN THE OTHER GRADES ...\r\nRECONCILE ALL LEARNERS DISPLAYED IN BOLD BLUE !"},
        {true, "ALLE LEERDERS IN DIE SKOOL 2025 - GRAAD 11 NIE GELEES NIE",
         "GRAAD 11 NIE GELEES NIE: GEEN DUPLIKATE KAN DAAR KONTROLEER WORD NIE!\r\n"
         "1  DUPLIKAATLEERDERS IN DIE ANDER GRADE ...\r\nKONTROLEER ALLE LEERDERS WAT IN DONKER BLOU VERTOON "
         "WORD !"},
    };
    for (const language_case& c : cases) {
        SCOPED_TRACE(c.caption);
        tavro::ui_language_afrikaans = c.afrikaans;
        // The recorded dialogs are counted below, so those of the previous language have to go
        // first. Exactly two may follow: the read failure, then the summary.
        test::dialogs().clear();
        auto list = open_list();
        EXPECT_EQ(list->windowTitle(), c.caption);
        const QStringList messages = test::dialogs().texts();
        ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages[0].startsWith("C:\\KORVANDIS\\ADMIN\\L1125\r\n")) << "the failure itself";
        EXPECT_EQ(messages[1], c.message);
        EXPECT_GE(row_of(list.get(), "12", 1), 0) << "the grades read are listed";
    }
}

TEST_F(SchoolLearnerList, CountLabelsAndSortButtonOnlySort)
{
    auto list = open_list();
    const report_list_model* m = rows_of(list->ppl_grid);
    // The order of the clicks matters, because each sort starts from the state the last one left.
    // This click puts the "*" of column 5 on top, which is descending order; the first click on
    // sorteer then sorts the names in that same direction, and the second one switches to
    // admission numbers.
    QTest::mouseClick(list->skl_onaktief, Qt::LeftButton);
    EXPECT_EQ(m->text(0, 5), "*") << "inactive learners first";
    EXPECT_EQ(m->rowCount(), 12) << "nothing hidden";
    QTest::mouseClick(list->sorteer, Qt::LeftButton);
    EXPECT_GT(m->text(0, 1), m->text(m->rowCount() - 1, 1)) << "names, in the direction last set";
    EXPECT_EQ(list->sorteer->toolTip(), " SORT ALPHABETICALLY ");
    QTest::mouseClick(list->sorteer, Qt::LeftButton);
    EXPECT_EQ(m->text(0, 2), "    1012") << "admission numbers, descending";
    // The label for active learners sorts the other way round, so the inactive ones with "*" end
    // up at the bottom.
    QTest::mouseClick(list->skl_aktief, Qt::LeftButton);
    EXPECT_EQ(m->text(m->rowCount() - 1, 5), "*");
}

// Three records share a number, not two, because only then does a record in the middle of a run
// appear in two pairs. The blanking tests depend on that double row.
class DuplicateBlanking : public SchoolLearnerList {
protected:
    // 1002 three times: grade 12 records 1 and 5 (inactive) and grade 11 record 2.
    void SetUp() override
    {
        SchoolLearnerList::SetUp();
        set_learner_fields("12", 1, {{"PD_T_NR", value(1002)}});
        set_learner_fields("12", 5, {{"PD_T_NR", value(1002)}});
    }

    static std::vector<Qt::CheckState> ticks(skl_leerders* list)
    {
        // Ticks come back in the order of the rows shown, so they can be compared position by
        // position with an expected list.
        std::vector<Qt::CheckState> t;
        const report_list_model* d = rows_of(list->ppl_uitveelys);
        for (int r = 0; r < d->rowCount(); ++r)
            t.push_back(d->row(r).check);
        return t;
    }

    // Goes through setData with the check state role on column 0, the same way a view passes on a
    // click on a check box.
    static void set_all_ticks(skl_leerders* list, Qt::CheckState state)
    {
        report_list_model* d = rows_of(list->ppl_uitveelys);
        for (int r = 0; r < d->rowCount(); ++r)
            d->setData(d->index(r, 0), state, Qt::CheckStateRole);
    }
};

// A run of n equal numbers gives n - 1 pairs of neighbours and so 2(n - 1) rows: A, B, C become
// A-B and B-C, four rows. Only the first row stays unticked, which keeps one record of the run; B
// is ticked on both of its rows.
TEST_F(DuplicateBlanking, DuplicatesListPairsEachRunAndTicksAllButItsFirst)
{
    auto list = open_list();
    QTest::mouseClick(list->uitvee, Qt::LeftButton);
    EXPECT_FALSE(list->ppl_grid->isVisible());
    EXPECT_TRUE(list->ppl_uitveelys->isVisible());
    EXPECT_TRUE(list->uitvee_ok->isVisible());
    const report_list_model* d = rows_of(list->ppl_uitveelys);
    ASSERT_EQ(d->rowCount(), 4) << "A, B, B, C";
    EXPECT_EQ(ticks(list.get()), (std::vector{Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(d->text(r, 1), "    1002");
    // Recognises the inactive record by grade and position instead of by a fixed row, since it may
    // stand in the middle of the run and then fill two rows. The admission number is column 1 in
    // this list, hence bit 1.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(d->row(r).red_cells, d->text(r, 3) == "12" && d->text(r, 0) == "5" ? 0b10u : 0u) << r;

    // The search opens a modal box, so its cancel is queued before the click. Even a cancelled
    // search brings the full list back in place of the duplicates.
    test::dialogs().answer_cancel(); // the search box
    QTest::mouseClick(list->soek_leerders, Qt::LeftButton);
    EXPECT_TRUE(list->ppl_grid->isVisible());
    EXPECT_FALSE(list->ppl_uitveelys->isVisible());
    EXPECT_FALSE(list->uitvee_ok->isVisible());

    // Three different numbers have no equal neighbours, so no pair is formed.
    EXPECT_EQ(duplicate_pairs({1, 2, 3}).size(), 0u);
}

TEST_F(DuplicateBlanking, BlanksOnlyTheTickedRecordsAfterAsking)
{
    auto list = open_list();
    QTest::mouseClick(list->uitvee, Qt::LeftButton);
    const report_list_model* d = rows_of(list->ppl_uitveelys);
    // Three rows are ticked but they stand for two records, because the middle one is listed
    // twice. That is why the question speaks of 2 learners, and why one record may be checked
    // twice below.
    std::vector<std::pair<QString, int>> ticked;
    QString kept_grade;
    int kept_position = 0;
    for (int r = 0; r < d->rowCount(); ++r) {
        if (d->row(r).check == Qt::Checked)
            ticked.emplace_back(d->text(r, 3), d->text(r, 0).toInt());
        else
            kept_grade = d->text(r, 3), kept_position = d->text(r, 0).toInt();
    }

    // The question is asked inside the click, so the answer has to be waiting already.
    test::dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(list->uitvee_ok, Qt::LeftButton);

    EXPECT_TRUE(test::dialogs().texts().last().startsWith(
        "THE SURNAME, NAMES AND ADMISSION NUMBER OF 2 TAGGED LEARNER(S) WILL BE ERASED."));
    EXPECT_EQ(test::dialogs().calls().back().default_answer, dialog_answer::no) << "erased for good";
    EXPECT_FALSE(list->isVisible());
    for (const auto& [grade, position] : ticked) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(grade).arg(position).toStdString());
        EXPECT_EQ(learner_field(grade, position, "PD_VAN"), "");
        EXPECT_EQ(learner_field(grade, position, "PD_NAME"), "");
        EXPECT_EQ(learner_field(grade, position, "PD_T_NR"), "0");
    }
    EXPECT_EQ(learner_field(kept_grade, kept_position, "PD_T_NR"), "1002");
    EXPECT_EQ(learner_field("12", 5, "PD_AKTIEF"), "*") << "the inactive marker is not touched";

    auto again = open_list();
    // 12 learners less the 2 blanked ones. Their records stay in the tables without surname and
    // number, which keeps them off the list.
    EXPECT_EQ(rows_of(again->ppl_grid)->rowCount(), 10);
    EXPECT_EQ(test::dialogs().texts().last(), "NO DUPLICATE LEARNERS IN YOUR SYSTEM ...");
    EXPECT_GE(row_of(again.get(), "11", 6), 0) << "the positions of other records stay";
}

// Before erasing, a record must still hold the admission number the list showed. Here the list
// says 1002 and the table now says 2000, so the record keeps its fields and is reported as "11 2
// (1002)": grade, position and the number as listed.
TEST_F(DuplicateBlanking, ChangedRecordIsSkippedAndReported)
{
    auto list = open_list();
    QTest::mouseClick(list->uitvee, Qt::LeftButton);
    set_all_ticks(list.get(), Qt::Unchecked);
    report_list_model* d = rows_of(list->ppl_uitveelys);
    // The order within the run is not fixed, so the row is searched for. The loop ends because the
    // fixture puts record 2 of grade 11 among the duplicates.
    int row = 0;
    while (!(d->text(row, 3) == "11" && d->text(row, 0) == "2"))
        ++row;
    d->setData(d->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    // Another workstation changed the table since the list was read.
    set_learner_fields("11", 2, {{"PD_T_NR", value(2000)}});

    test::dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(list->uitvee_ok, Qt::LeftButton);

    EXPECT_EQ(learner_field("11", 2, "PD_T_NR"), "2000");
    EXPECT_FALSE(learner_field("11", 2, "PD_VAN").isEmpty());
    EXPECT_TRUE(test::dialogs().texts().last().startsWith("THESE RECORDS WERE NOT ERASED:\r\n11 2 (1002)"));
}

TEST_F(DuplicateBlanking, NothingTickedOrNoAnswerWritesNothing)
{
    // Taken before the list opens, so a change made while loading would show as well. Whole files
    // are compared, which covers headers and records that were never ticked.
    const QByteArray before11 = test::file_bytes(learner_table_of("11"));
    const QByteArray before12 = test::file_bytes(learner_table_of("12"));

    auto list = open_list();
    QTest::mouseClick(list->uitvee, Qt::LeftButton);
    test::dialogs().answer(dialog_answer::no);
    QTest::mouseClick(list->uitvee_ok, Qt::LeftButton);
    EXPECT_TRUE(list->isVisible()) << "a No keeps the list open";

    // Counted after the refused question. With nothing ticked the same button closes the list
    // without asking, so the number of dialogs must stay as it is here.
    const auto calls = test::dialogs().calls().size();
    set_all_ticks(list.get(), Qt::Unchecked);
    QTest::mouseClick(list->uitvee_ok, Qt::LeftButton);
    EXPECT_EQ(test::dialogs().calls().size(), calls) << "nothing to ask";
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(test::file_bytes(learner_table_of("11")), before11);
    EXPECT_EQ(test::file_bytes(learner_table_of("12")), before12);
}

class YearRecords : public SchoolLearnerList {
protected:
    QString lurits_field_of(const QString& year)
    {
        const QByteArray bytes =
            test::file_bytes(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1\\Skl_Dta_random.txt").arg(year));
        return bytes.size() < 1119 ? QStringLiteral("<none>")
                                   : QString::fromLatin1(bytes.mid(446, 4)).trimmed();
    }
};

// The current year here is 2026. 2027 is offered without a folder, while 2010 is left out although
// it has one.
TEST_F(YearRecords, DialogOffersTheYearsWithFoldersAndTheNextYear)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2012")));
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2010")));
    // Starts empty so that the rewrite by Form_Load can be seen: an empty line, then 2026.
    // working_grade is set to 11 for the same reason, to show that loading clears it.
    write_host("ProgramData/KORVANDIS/graad_jaar.txt", "");
    working_grade = QStringLiteral("11");
    keys::SKL.record.lurits_check_year.set(QStringLiteral("2025"));

    rekords_van_jaar d;
    d.Form_Load();
    QStringList years;
    for (int i = 0; i < d.rekords_jaar_lys->count(); ++i)
        years.append(d.rekords_jaar_lys->item(i)->text());
    EXPECT_EQ(years, (QStringList{"2012", "2025", "2027"}));
    EXPECT_EQ(d.rekords_jaar_lys->currentItem(), nullptr) << "the current year has no folder";
    EXPECT_TRUE(d.gj_lurits->isChecked());
    EXPECT_EQ(d.windowTitle(), "RECORDS FROM WHICH YEAR?");
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), "\r\n2026\r\n");
    EXPECT_EQ(working_grade, "");

    d.show();
    // Escape closes a QDialog by default, so this dialog has to hold it back.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "left only by choosing a year";
    // With no item selected, the exit button tries the current year and is refused. The paths must
    // still point to 2025 afterwards.
    QTest::mouseClick(d.rekords_jaar_exit, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible()) << "2026 has no general folder";
    EXPECT_EQ(working_year, "2026");
    EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2025") << "nothing changed by a refusal";
}

// The exit button insists on an existing folder, while a double-click also accepts a year without
// one. For 2027 the first leaves the year at 2025 and the second moves to 2027; neither writes a
// record or sets cycle_count.
TEST_F(YearRecords, ChoiceStoresTheLuritsCheckAndTheYearCounts)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2012")));
    struct choice_case {
        const char* label;
        const char* selected;
        bool lurits;
        bool exit_button;
        bool chosen;
        const char* year;
        const char* stored; // the year's school record field afterwards
        std::int16_t cycles;
    };
    const choice_case cases[] = {
        {"exit refuses a year without folder", "2027", true, true, false, "2025", "<none>", 0},
        {"double click takes it, touching no record", "2027", true, false, true, "2027", "<none>", 0},
        {"check on", "2025", true, true, true, "2025", "2025", 5},
        {"check off", "2025", false, false, true, "2025", "0", 5},
        {"an empty folder gets the school record", "2012", true, true, true, "2012", "2012", 4},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.label);
        // A choice changes the global year and paths, so each case goes back to 2025 and loads
        // that school again. cycle_count is zeroed to show whether the choice set it.
        use_sample_school_paths(2025, QString());
        load_school_details();
        cycle_count = 0;
        EXPECT_EQ(choose_records_year(QString::fromLatin1(c.selected), c.lurits, c.exit_button), c.chosen);
        EXPECT_EQ(working_year, c.year);
        EXPECT_EQ(lurits_field_of(QString::fromLatin1(c.selected)), c.stored);
        EXPECT_EQ(cycle_count, c.cycles);
        if (c.chosen) {
            EXPECT_EQ(general_data_path, QStringLiteral("C:\\KORVANDIS\\GENERAL\\G") + c.year);
            EXPECT_EQ(staff_data_path, QStringLiteral("C:\\KORVANDIS\\STAFF\\P") + c.year);
            // Still 2025 when 2012 or 2027 is taken: the year in force before the choice, while
            // working_year has moved on.
            EXPECT_EQ(last_chosen_year, "2025");
        }
    }
    EXPECT_FALSE(folder_exists(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2027")));
    const QByteArray made = test::file_bytes(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2012\\Skl_Dta_random.txt"));
    EXPECT_EQ(made.size(), 1119) << "one record";
    EXPECT_TRUE(made.startsWith(QByteArray("HO"))) << "the school record loaded before";
}

// A new year's empty school file gets its record from this workstation's choice of the year
// while another workstation starting in that year stores the school's typed name: both stay.
TEST_F(YearRecords, TheYearsFirstSchoolRecordMadeOnTwoWorkstationsAtOnceKeepsBothStores)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2012")));
    const QString folder = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2012");
    const QString file = folder + QStringLiteral("\\Skl_Dta_random.txt");
    QTemporaryDir runtime;
    test::other_workstation other("ANNA", runtime.path(), [&](test::other_workstation& self) {
        // The other side reports here, before it opens the file, so that its open and store can be
        // let loose at the critical moment: after the empty file is made and before its first
        // record is written.
        self.reached();
        open_data_files(QStringLiteral("SKL"), folder);
        EXPECT_TRUE(keys::SKL.is_open());
        store_typed_school_name(QStringLiteral("new school"));
        close_data_file(keys::SKL.file_number);
    });
    ASSERT_TRUE(other.await_reached());
    // The first write once this workstation's open has made the empty file is the record's.
    std::function<void()> watch;
    // The hook serves one write, so it arms itself again as long as the file does not exist. It is
    // declared separately beforehand because the lambda refers to itself.
    watch = [&] {
        if (!file_exists(file)) {
            before_next_write(watch);
            return;
        }
        // The file now exists and this side's record is about to be written. If the other could
        // store its name at this point, the record would overwrite it.
        other.go_on();
        // Time for the other's store to land, were it not kept waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    clear_write_fault();
    before_next_write(watch);
    EXPECT_TRUE(choose_records_year(QStringLiteral("2012"), true, true));
    // Removes the hook, which refers to locals of this test, before anything else writes.
    clear_write_fault();
    EXPECT_TRUE(other.finished());
    const QByteArray made = test::file_bytes(file);
    // Both sides must have used the same record: a second one would double the size. The name
    // comes from the other workstation, in capitals, and the 2012 from this one.
    ASSERT_EQ(made.size(), qsizetype(sizeof(school_record))) << "one record";
    const auto record = record_from_bytes<school_record>(QByteArrayView(made));
    EXPECT_EQ(record.SD_SKOOL.get().trimmed(), QStringLiteral("NEW SCHOOL"));
    EXPECT_EQ(lurits_field_of(QStringLiteral("2012")), QStringLiteral("2012"));
}

// The search button acts on a click, and on Space and Enter once Tab has reached it.
TEST_F(SchoolLearnerList, SearchButtonOfTheChooserHandsBackTheGrade)
{
    for (const test::press_way way : test::every_press_way) {
        SCOPED_TRACE(test::way_name(way));
        graad_jaar chooser;
        chooser.Form_Load();
        chooser.show();
        ASSERT_TRUE(chooser.soek_leerders->isVisibleTo(&chooser));
        // Space and Enter go to the widget with the focus, so Tab has to reach the button first; a
        // click needs no focus beforehand.
        if (way != test::press_way::click)
            ASSERT_TRUE(test::tab_to(chooser.soek_leerders));
        // Queues both steps ahead, since the press below blocks until the year dialog and the
        // learner list have closed. The second step double-clicks a learner of grade 11, which
        // ends the list with that grade.
        choose_year_in_next_dialog(QStringLiteral("2025"), [] {
            auto* list = qobject_cast<skl_leerders*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            const int r = row_of(list, "11", 1);
            const QRect rect = list->ppl_grid->visualRect(rows_of(list->ppl_grid)->index(r, 1));
            QTest::mouseClick(list->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(list->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
        });
        // Starts from a different grade, so the 11 expected afterwards can only come from the
        // learner picked.
        chooser.gj_data[1]->setText(QStringLiteral("12"));
        test::press_by(chooser.soek_leerders, way);
        EXPECT_EQ(chooser.gj_data[1]->text(), "11");
        EXPECT_FALSE(chooser.Animation1->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
