/*
 * Drives the folder search of the data folder window through simulated clicks and checks what it
 * asks and what it then keeps. Each window test lays out folders on mapped host drives, opens the
 * window, queues the answers and clicks. It then compares the recorded questions with an exact
 * list, so both their order and their number count. Accepted folders are checked in the window's
 * labels and, in places, in the global paths. The last test calls the question builder directly,
 * without a window.
 */
#include "setup/folder_search.h"
#include "tests/setup/setup_test.h"

#include <QPushButton>
#include <QTest>

using namespace tavro;

namespace {

using FolderSearch = test::setup_test;

// Returns the recorded dialog texts in call order, so one list comparison catches a missing, extra
// or misplaced question.
QStringList asked()
{
    QStringList out;
    for (const dialog_request& r : test::dialogs().calls())
        out.append(r.text);
    return out;
}

} // namespace

TEST_F(FolderSearch, ResetBlanksTheLabelsAndAsksAtEachFind)
{
    // With no staff folder on C:, the staff question comes only for F:. A further question on C:
    // would use up a queued answer and shift the later ones.
    ASSERT_TRUE(QDir(host("KORVANDIS/STAFF")).removeRecursively());
    map_drive(QStringLiteral("F:"), QStringLiteral("drive-f"));
    ASSERT_TRUE(QDir().mkpath(host("drive-f/KORVANDIS/ADMIN")));
    ASSERT_TRUE(QDir().mkpath(host("drive-f/KORVANDIS/STAFF/P2026")));
    ASSERT_TRUE(QDir().mkpath(host("drive-f/KORVANDIS/FUNDS"))); // no year folder: no question
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/ROSTER/R2026")));  // ROSTER, not ROSTR: no question
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    // Read after the window has opened, so that only a write made by the reset could change the
    // comparison at the end.
    const QByteArray stored = read_host(settings("network.dta"));
    test::dialogs().clear();

    // The answers are used in the order of the questions, which goes drive by drive: both C:
    // folders come before the first on F:. A No on C: does not end the search for that category,
    // as ADMIN is offered again on F:.
    test::dialogs().answer(dialog_answer::no);  // C: learners
    test::dialogs().answer(dialog_answer::yes); // C: general
    test::dialogs().answer(dialog_answer::yes); // F: learners
    test::dialogs().answer(dialog_answer::yes); // F: staff
    QTest::mouseClick(w->paths_reset, Qt::LeftButton);

    EXPECT_EQ(asked(),
              (QStringList{
                  "KORVANDIS\\ADMIN  FOLDER FOUND ON  C:\rDO YOU WISH TO USE  C:\\KORVANDIS\\ADMIN  ?",
                  "KORVANDIS\\GENERAL\\G2026  FOLDER FOUND ON  C:\rDO YOU WISH TO USE  "
                  "C:\\KORVANDIS\\GENERAL\\G2026  ?",
                  "KORVANDIS\\ADMIN  FOLDER FOUND ON  F:\rDO YOU WISH TO USE  F:\\KORVANDIS\\ADMIN  ?",
                  "KORVANDIS\\STAFF\\P2026  FOLDER FOUND ON  F:\rDO YOU WISH TO USE  "
                  "F:\\KORVANDIS\\STAFF\\P2026  ?",
              }));
    EXPECT_EQ(test::dialogs().calls().front().icon, dialog_icon::information);
    EXPECT_EQ(test::dialogs().calls().front().buttons, dialog_buttons::yes_no);
    EXPECT_EQ(w->admin_dir->text(), "F:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(w->staff_dir->text(), "F:\\KORVANDIS\\STAFF\\P2026");
    EXPECT_FALSE(w->staff_dir->isHidden()) << "a found row shows its label";
    // Found rows are compared exactly, while the kept rows below are trimmed because their labels
    // may carry surrounding spaces.
    EXPECT_EQ(w->alg_dir->text(), "C:\\KORVANDIS\\GENERAL\\G2026");
    EXPECT_EQ(w->funds_dir->text().trimmed(), "C:\\KORVANDIS\\FUNDS\\2026") << "not found anew: kept";
    // This text would be the same had the folder been accepted, so the proof that ROSTER was
    // passed over is its absence from the list of questions.
    EXPECT_EQ(w->rostr_dir->text().trimmed(), "C:\\KORVANDIS\\ROSTER\\R2026");
    EXPECT_EQ(admin_data_path, "F:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(funds_data_path, "C:\\KORVANDIS\\FUNDS\\2026") << "a row without a Yes keeps its path";
    EXPECT_EQ(read_host(settings("network.dta")), stored) << "the reset stores nothing";
}

TEST_F(FolderSearch, SearchButtonLooksForTheLastPickersCategory)
{
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/ROSTER/R2026")));
    map_drive(QStringLiteral("M:"), QStringLiteral("drive-m"));
    ASSERT_TRUE(QDir().mkpath(host("drive-m/KORVANDIS/ROSTER/R2026")));
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    // Queued before the click, because the picker asks for its path while the click is being
    // handled.
    test::dialogs().answer_text(QStringLiteral("c:\\korvandis\\roster\\r2025"));
    QTest::mouseClick(w->rostr_dir, Qt::LeftButton);
    // The search button depends on this value, so the test stops here if the picker did not set
    // it.
    ASSERT_EQ(w->search_category, 3);
    test::dialogs().clear();

    test::dialogs().answer(dialog_answer::no);
    test::dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(w->soek_folders, Qt::LeftButton);
    // The typed path ended in r2025, yet the search offers R2026: the picker fixes the category,
    // not the folder name looked for.
    EXPECT_EQ(asked(), (QStringList{"KORVANDIS\\ROSTER\\R2026  FOLDER FOUND ON  C:\rDO YOU WISH TO USE  "
                                    "C:\\KORVANDIS\\ROSTER\\R2026  ?",
                                    "KORVANDIS\\ROSTER\\R2026  FOLDER FOUND ON  M:\rDO YOU WISH TO USE  "
                                    "M:\\KORVANDIS\\ROSTER\\R2026  ?"}));
    EXPECT_EQ(w->rostr_dir->text(), "M:\\KORVANDIS\\ROSTER\\R2026");
    EXPECT_EQ(timetable_data_path, "M:\\KORVANDIS\\ROSTER\\R2026");
}

TEST_F(FolderSearch, StaffCaptionOffersTheStaffSearch)
{
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/STAFF/P2026")));
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"), 1);
    ASSERT_NE(w, nullptr);
    test::dialogs().clear();
    QTest::mouseClick(w->dfs_teks[0], Qt::LeftButton);
    EXPECT_TRUE(test::dialogs().calls().empty()) << "only the staff caption offers a search";

    // Two answers are needed: the first agrees to search at all, the second accepts the folder
    // found on C:.
    test::dialogs().answer(dialog_answer::yes);
    test::dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(w->dfs_teks[1], Qt::LeftButton);
    EXPECT_EQ(asked(), (QStringList{"WIL U DIE DATA LêERS VIR PERSONEEL SOEK IN ALLE SKYWE/GIDSE ?",
                                    "KORVANDIS\\STAFF\\P2026 GIDS BESTAAN OP C:\rWIL U  "
                                    "C:\\KORVANDIS\\STAFF\\P2026  GEBRUIK?"}));
    EXPECT_EQ(w->staff_dir->text(), "C:\\KORVANDIS\\STAFF\\P2026");
}

// The staff flag changes only the Afrikaans spacing: one space instead of two before GIDS and
// before the drive. The English text is the same for both values.
TEST_F(FolderSearch, QuestionWordsInBothLanguages)
{
    struct question_case {
        bool afrikaans;
        bool staff;
        const char* text;
    } cases[] = {
        {false, false, "KORVANDIS\\ADMIN  FOLDER FOUND ON  F:\rDO YOU WISH TO USE  F:\\KORVANDIS\\ADMIN  ?"},
        {false, true, "KORVANDIS\\ADMIN  FOLDER FOUND ON  F:\rDO YOU WISH TO USE  F:\\KORVANDIS\\ADMIN  ?"},
        {true, false, "KORVANDIS\\ADMIN  GIDS BESTAAN OP  F:\rWIL U  F:\\KORVANDIS\\ADMIN  GEBRUIK?"},
        {true, true, "KORVANDIS\\ADMIN GIDS BESTAAN OP F:\rWIL U  F:\\KORVANDIS\\ADMIN  GEBRUIK?"},
    };
    for (const question_case& c : cases) {
        // The language reaches the question through this global and not as an argument, so it is
        // set anew for each case before the call.
        ui_language_afrikaans = c.afrikaans;
        // The folder is passed with its leading backslash, which the first mention drops and the
        // second uses to join it to the drive: F: and \KORVANDIS\ADMIN give F:\KORVANDIS\ADMIN.
        EXPECT_EQ(
            setup::found_folder_question(QStringLiteral("F:"), QStringLiteral("\\KORVANDIS\\ADMIN"), c.staff),
            QString::fromUtf8(c.text));
    }
}
