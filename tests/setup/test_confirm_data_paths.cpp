/*
 * Checks what the OK button of the data-path window does with the paths shown in its labels. The
 * rules are tried first on plain values; the other tests open the window through the splash,
 * change labels through scripted folder dialogs and click OK. Answers are queued before the click
 * that uses them, in the order the dialogs come. The outcome is read from the recorded dialogs,
 * the labels, the folders below the test root and the bytes of network.dta. A click that ends the
 * program runs inside program_end_of, whose result is compared with 0.
 */
#include "setup/confirm_data_paths.h"
#include "tests/setup/setup_test.h"

#include <QPushButton>
#include <QTest>

using namespace tavro;
using setup::bad_data_path;

namespace {

using ConfirmPaths = test::setup_test;

// The tests compare these with the recorded dialogs as whole strings, in English because
// open_window clicks the English button by default.
const QString print_question = QStringLiteral("DO YOU WISH TO PRINT THE DATA PATHS FOR THIS COMPUTER ?");
const QString mail_question =
    QStringLiteral("COULD THESE DATA PATHS BE SENT TO TAVRO-NIMBA FOR REKORD KEEPING PURPOSES ?");
const QString confirm_question =
    QStringLiteral("DO YOU DEFINITELY WISH TO CHANGE THE DATA PATHS FOR THIS COMPUTER AS DISPLAYED NOW ?");

// The answer has to be queued first: the click opens the folder dialog, which takes the waiting
// answer before mouseClick returns.
void pick(QLabel* label, const QString& folder)
{
    test::dialogs().answer_text(folder);
    QTest::mouseClick(label, Qt::LeftButton);
}

QColor back(const QLabel* label)
{
    return label->palette().color(QPalette::Window);
}

} // namespace

TEST_F(ConfirmPaths, FirstBadPathByTheRules)
{
    // A set that passes although it holds an empty string, a run of blanks and the word
    // "anything". Each case below therefore fails only through the fields it changes.
    const setup::shown_data_paths good = {
        "F:\\KORVANDIS\\ADMIN", "", "F:\\KORVANDIS\\STAFF\\P2026", "anything", "   ", ""};
    EXPECT_EQ(setup::first_bad_data_path(good), bad_data_path::none);
    // change spoils a copy of the good set and bad is the path the check must name. The cases also
    // fix the edges: letter case counts, the staff folder needs something below it, and "STAF" is
    // shorter than the folder name itself.
    struct rule_case {
        const char* label;
        std::function<void(setup::shown_data_paths&)> change;
        bad_data_path bad;
    } cases[] = {
        {"learners in lower case", [](auto& p) { p.learners = "f:\\korvandis\\admin"; },
         bad_data_path::learners},
        {"fees of blanks", [](auto& p) { p.fees = " "; }, bad_data_path::fees},
        {"fees elsewhere", [](auto& p) { p.fees = "F:\\KORVANDIS\\GELD"; }, bad_data_path::fees},
        {"staff folder itself", [](auto& p) { p.staff = "F:\\KORVANDIS\\STAFF"; }, bad_data_path::staff},
        {"staff empty", [](auto& p) { p.staff = ""; }, bad_data_path::staff},
        {"staff too short", [](auto& p) { p.staff = "STAF"; }, bad_data_path::staff},
        {"media elsewhere", [](auto& p) { p.media = "F:\\BOEKE"; }, bad_data_path::media},
        {"stock elsewhere", [](auto& p) { p.stock = "F:\\WINKEL"; }, bad_data_path::stock},
        {"learners and staff both bad",
         [](auto& p) {
             // With two bad paths in one set the result names learners, so staff is reported only
             // once learners is in order.
             p.learners = "";
             p.staff = "";
         },
         bad_data_path::learners},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case; otherwise the bad learners path of the first case would stay
        // and could hide the later ones.
        setup::shown_data_paths p = good;
        c.change(p);
        EXPECT_EQ(setup::first_bad_data_path(p), c.bad);
    }
}

TEST_F(ConfirmPaths, BadStaffPathBeepsAndMarksItsLabelOnly)
{
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    pick(w->staff_dir, QStringLiteral("C:\\KORVANDIS\\STAFF"));
    // The pick has already written to network.dta, so the bytes are taken after it. The comparison
    // at the end then shows what OK alone did.
    const QByteArray stored = read_host(settings("network.dta"));
    // Drops the folder dialog of the pick, so that the empty list below speaks for the OK click
    // only.
    test::dialogs().clear();
    ASSERT_TRUE(w->staff_dir->isHidden()) << "TAVRO-STAFF is not installed: its row is hidden";

    QTest::mouseClick(w->sk_ok, Qt::LeftButton);
    EXPECT_FALSE(w->staff_dir->isHidden()) << "the bad path is shown, not marked out of sight";
    EXPECT_EQ(test::dialogs().beeps(), 1);
    EXPECT_TRUE(test::dialogs().calls().empty()) << "no message, no question";
    EXPECT_EQ(back(w->staff_dir), QColor(255, 0, 0));
    EXPECT_EQ(w->staff_dir->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The learners label keeps the ordinary background, so only the row at fault is marked.
    EXPECT_EQ(back(w->admin_dir), QColor(255, 224, 192));
    EXPECT_EQ(read_host(settings("network.dta")), stored);
}

TEST_F(ConfirmPaths, GoodPathsAreConfirmedCreatedAndStored)
{
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("N"));
    ASSERT_NE(w, nullptr);
    // B2027 differs from the default B2026, which tells the picked path from an untouched one, and
    // the small letters show that the file receives capitals.
    pick(w->media_dir, QStringLiteral("c:\\korvandis\\media\\b2027"));
    test::dialogs().clear();

    test::dialogs().answer(dialog_answer::no);  // print
    test::dialogs().answer(dialog_answer::yes); // confirm
    test::dialogs().answer(dialog_answer::no);  // mail
    // Entry 0 is the print question and entry 2 the mail question; the confirmation between them
    // has its text checked but not its icon.
    const auto questions_asked = [] {
        EXPECT_EQ(test::dialogs().texts(), (QStringList{print_question, confirm_question, mail_question}));
        EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::question);
        EXPECT_EQ(test::dialogs().calls()[2].icon, dialog_icon::information);
    };
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(w->sk_ok, Qt::LeftButton); }, questions_asked), 0);
    EXPECT_TRUE(QFileInfo(host("KORVANDIS/STAFF/P2026")).isDir());
    EXPECT_TRUE(QFileInfo(host("KORVANDIS/ROSTER/R2026")).isDir());
    EXPECT_TRUE(QFileInfo(host("KORVANDIS/MEDIA/B2027")).isDir());
    // The fees path is still stored in the file below; only its folder is left unmade, unlike
    // those of staff, time-table and media.
    EXPECT_FALSE(QFileInfo(host("KORVANDIS/FUNDS/2026")).exists()) << "no fees folder is made";
    // Eight lines, each ended by CR LF. No names stand beside the paths, so the position of a line
    // alone tells which path it is.
    const QByteArray stored = read_host(settings("network.dta"));
    // Every path is stored as it stands: the picked one as its picker wrote it, bare.
    EXPECT_EQ(stored.toStdString(), "C:\\KORVANDIS\\ADMIN\r\nC:\\KORVANDIS\\FUNDS\\2026\r\nC:\\KORVANDIS\\STOCK\\V2026\r\n"
                      "C:\\KORVANDIS\\STAFF\\P2026\r\nC:\\KORVANDIS\\HBOOKS\r\n"
                      "C:\\KORVANDIS\\ROSTER\\R2026\r\nC:\\KORVANDIS\\MEDIA\\B2027\r\n"
                      "C:\\KORVANDIS\\BUDGET\\B2026\r\n");
    EXPECT_EQ(read_host(settings("network.ntw")), stored) << "the network alternative follows";
}

TEST_F(ConfirmPaths, NoToTheConfirmationEndsWithoutStoring)
{
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    const QByteArray stored = read_host(settings("network.dta"));
    // Two answers, for printing and for the confirmation. None is queued for mailing, which is
    // asked only after a yes to the confirmation.
    test::dialogs().answer(dialog_answer::no);
    test::dialogs().answer(dialog_answer::no);
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(w->sk_ok, Qt::LeftButton); }), 0);
    EXPECT_EQ(read_host(settings("network.dta")), stored);
    // The folders, like the file, wait for the yes: the time-table folder that the good run
    // creates is absent here.
    EXPECT_FALSE(QFileInfo(host("KORVANDIS/ROSTER/R2026")).exists());
}

TEST_F(ConfirmPaths, MappingTooDeepRestoresTheDefaults)
{
    map_drive(QStringLiteral("F:"), QStringLiteral("drive-f"));
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    // DATA stands where KORVANDIS is expected directly below the drive. F: is mapped beforehand,
    // so the depth of the path is what is wrong and not a missing drive.
    pick(w->admin_dir, QStringLiteral("F:\\DATA\\ADMIN"));
    pick(w->funds_dir, QStringLiteral("F:\\DATA\\FUNDS"));
    test::dialogs().clear();

    QTest::mouseClick(w->sk_ok, Qt::LeftButton);
    // Exactly one dialog: the message takes the place of the three questions, and the click
    // returns to a window that stays open.
    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    EXPECT_EQ(test::dialogs().calls()[0].text,
              "YOUR NETWORK MAPPING IS ONE LEVEL TOO DEEP!!\r\n\r\n"
              "IN A NETWORK ENVIRONMENT THE 'KORVANDIS' FOLDER WITH ALL ITS SUB FOLDERS (ON THE SERVER)\r\n"
              "MUST BE STORED IN A PARENT FOLDER I.E. 'TAVRO-NIMBA' AND ONLY THIS PARENT FOLDER\r\n"
              "MUST BE SHARED AS DRIVE F:, M: or Z:!!\r\n"
              "THE SYSTEM WILL NOW RECREATE THE MAPPINGS TO THE DEFAULTS...");
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_TRUE(read_host(settings("network.dta"))
                    .startsWith("C:\\KORVANDIS\\ADMIN\r\nC:\\KORVANDIS\\FUNDS\\2026\r\n"));
    EXPECT_EQ(w->admin_dir->text(), "C:\\KORVANDIS\\ADMIN") << "the labels show what OK will store";
    EXPECT_EQ(w->funds_dir->text(), "C:\\KORVANDIS\\FUNDS\\2026");
}

TEST_F(ConfirmPaths, ResetThenOkKeepsThePathsTheResetDidNotFindAnew)
{
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("N"));
    ASSERT_NE(w, nullptr);
    const QList<QByteArray> before = read_host(settings("network.dta")).split('\n');
    // Eight lines ended by a line feed split into nine pieces, the last one empty. Each of the
    // others keeps its carriage return, which is why the comparisons below end in \r.
    ASSERT_EQ(before.size(), 9);
    test::dialogs().clear();
    // The reset asks about three folders. Fees and time-table are not among them, so their labels
    // must keep the stored paths.
    test::dialogs().answer(dialog_answer::yes); // C:\KORVANDIS\ADMIN
    test::dialogs().answer(dialog_answer::yes); // C:\KORVANDIS\STAFF\P2026
    test::dialogs().answer(dialog_answer::yes); // C:\KORVANDIS\GENERAL\G2026
    QTest::mouseClick(w->paths_reset, Qt::LeftButton);
    EXPECT_TRUE(test::dialogs().all_answers_used());
    EXPECT_EQ(w->funds_dir->text().trimmed(), "C:\\KORVANDIS\\FUNDS\\2026");
    EXPECT_EQ(w->rostr_dir->text().trimmed(), "C:\\KORVANDIS\\ROSTER\\R2026");
    test::dialogs().clear();

    test::dialogs().answer(dialog_answer::no);  // print
    test::dialogs().answer(dialog_answer::yes); // confirm
    test::dialogs().answer(dialog_answer::no);  // mail
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(w->sk_ok, Qt::LeftButton); }), 0);
    const QList<QByteArray> after = read_host(settings("network.dta")).split('\n');
    ASSERT_EQ(after.size(), 9);
    // Index 1 is the second line and index 5 the sixth. Both must survive the reset and the OK
    // that follows, without the blanks the labels may carry.
    EXPECT_EQ(after[1], "C:\\KORVANDIS\\FUNDS\\2026\r") << "fees";
    EXPECT_EQ(after[5], "C:\\KORVANDIS\\ROSTER\\R2026\r") << "time-table";
    EXPECT_EQ(after[0], "C:\\KORVANDIS\\ADMIN\r");
}
