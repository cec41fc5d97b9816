/*
 * Drives the window in which a grade and a year are chosen, by mouse and by keyboard, and checks
 * what it leaves behind. The remembered choice comes from graad_jaar.txt, the years on offer
 * depend on the GENERAL folders present, and the result goes into globals such as working_grade,
 * working_year, grade_year_chosen and active_learners_only. Most tests show the window without
 * blocking through open_chooser(); those that call graad_jaar::choose() must queue their
 * keystrokes on a timer first, since that call returns only when the window closes. As the globals
 * outlast a chooser, tests reset the ones they are about to check.
 */
#include "common/datafiles/random_file.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "tests/learner_browser/learner_browser_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavro;
using namespace Qt::StringLiterals;

namespace {

// The texts from top to bottom, so that comparing them checks the order as well as the contents.
QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// The sample school of 2025 with its grades loaded, as the splash leaves them, and a chooser.
class GradeYearChooser : public test::learner_browser_test {
protected:
    void SetUp() override
    {
        learner_browser_test::SetUp();
        graad_jaar::note_pause_ms = 10;
        make_browser_school();
        // Has to follow the making of the school, whose grades it loads for the chooser's list.
        load_school_details();
    }

    void TearDown() override
    {
        // The hook is static and a test may set it to a lambda that refers to its own local
        // variable, so it must not outlive that test. Left set, it would also make the utilities
        // button appear in later choosers.
        graad_jaar::grade_averages = nullptr;
        learner_browser_test::TearDown();
    }

    // Loads and shows the chooser without a modal loop, so the test carries on while it is open
    // and owns it. The wait for activation matters to the tests that check which widget has the
    // focus.
    std::unique_ptr<graad_jaar> open_chooser()
    {
        auto chooser = std::make_unique<graad_jaar>();
        chooser->Form_Load();
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
        return chooser;
    }
};

} // namespace

TEST_F(GradeYearChooser, OpensWithTheLastGradeAndTheYearsThatHaveData)
{
    // With today in March 2026 the list ends at next year, so 2028 is dropped, and 2010 is dropped
    // as too old while 2011 stays. The sample school brings 2025 itself, and 2026 is absent
    // because it has no folder.
    for (const char* year : {"2010", "2011", "2024", "2027", "2028"})
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G") + QLatin1String(year)));
    write_host("ProgramData/KORVANDIS/graad_jaar.txt", "\"11\"\r\n\"2024\"\r\n");
    // Both the year in the file, 2024, and this one lie before 2025, so whichever the chooser
    // starts from has to be raised to 2025.
    working_year = QStringLiteral("2022");

    auto c = open_chooser();

    EXPECT_EQ(entries(c->rekords_jaar_lys), (QStringList{"2011", "2024", "2025", "2027"}));
    EXPECT_EQ(entries(c->graad_lys), (QStringList{"12", "11", "10", "9", "8"}));
    EXPECT_EQ(c->gj_data[1]->text(), "11");
    EXPECT_EQ(c->gj_data[2]->text(), "2025") << "never earlier than the year before this one";
    EXPECT_EQ(working_grade, "11");
    EXPECT_EQ(working_year, "2025");
    EXPECT_EQ(c->gj_teks[2]->text(), "RECORDS FROM WHICH YEAR");
    EXPECT_FALSE(c->graad_lys->isVisible());
    EXPECT_FALSE(c->gj_nutsprogramme->isVisible()) << "no grade averages window yet";
}

TEST_F(GradeYearChooser, EmptyGradeYearFileIsRewrittenAndTheFirstGradeKept)
{
    write_host("ProgramData/KORVANDIS/graad_jaar.txt", "");
    ui_language_afrikaans = true;

    auto c = open_chooser();

    // The rewritten file holds an empty grade and the year 2025. The 12 in the box is the first
    // entry of the list and is not stored by merely opening the chooser.
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), "\r\n2025\r\n");
    EXPECT_EQ(c->gj_data[1]->text(), "12");
    EXPECT_EQ(c->gj_teks[1]->text(), "GRAAD/GROEP");
}

// A grade-year file that holds no settings text, or whose first item is left open by a byte off,
// is named and gives no grade: the box does not take its garbage (which the chooser's OK would
// then store).
TEST_F(GradeYearChooser, UnreadableGradeYearFileIsNamedAndGivesNoGrade)
{
    // In the second case the opening quote has become a #, so the first item has only its closing
    // quote, although the rest of the file is well formed.
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("\x01\x02\x03\xFF\"9\"\0\0") + QByteArray(40, '\x10')},
        {"a byte off at the start", "#9\"\r\n\"2025\"\r\n"},
    };
    for (const auto& [label, garbage] : cases) {
        SCOPED_TRACE(label);
        // The first case leaves its copy under this name; removing it lets the second case be kept
        // as number 1 too.
        QFile::remove(host("ProgramData/KORVANDIS/save/graad_jaar.1.txt"));
        clear_key_states(); // each case is named once, as in a run of its own
        test::dialogs().clear();
        write_host("ProgramData/KORVANDIS/graad_jaar.txt", garbage);

        auto c = open_chooser();

        EXPECT_EQ(c->gj_data[1]->text(), "12");
        // Opening only reports the file: its bytes must still be there for the copy that OK makes
        // later.
        EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), garbage);
        ASSERT_EQ(test::dialogs().texts().size(), 1);
        EXPECT_TRUE(test::dialogs().texts()[0].startsWith(
            u"THE SETTINGS FILE 'C:\\ProgramData\\KORVANDIS\\graad_jaar.txt' CANNOT BE READ"))
            << test::dialogs().texts()[0].toStdString();

        // "Left as it is" holds for the run: the grade chosen is stored over a copy of the file.
        test::dialogs().clear();
        QTest::mouseClick(c->gj_ok, Qt::LeftButton);
        EXPECT_TRUE(grade_year_chosen);
        // What is stored comes from the boxes, the default grade 12 and the year 2025, and nothing
        // of the unreadable text is carried over.
        EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), "\"12\"\r\n\"2025\"\r\n");
        EXPECT_EQ(read_host("ProgramData/KORVANDIS/save/graad_jaar.1.txt"), garbage);
        EXPECT_EQ(
            test::dialogs().texts().value(0),
            u"THE SETTINGS FILE 'C:\\ProgramData\\KORVANDIS\\graad_jaar.txt', WHICH COULD NOT BE READ WHOLE, IS "
            u"WRITTEN ANEW. AS IT WAS, IT IS KEPT AS 'C:\\ProgramData\\KORVANDIS\\save\\graad_jaar.1.txt'."_s);
    }
}

// Yes to "MUST THE GRADE BE CREATED?" could create nothing where a file of the folder's name
// stands: the chooser says so at each OK instead of asking.
TEST_F(GradeYearChooser, AFileInTheWayOfTheGradeFolderIsNamedAtEachOk)
{
    // L1025 is the folder name for grade 10 in 2025, here taken by an ordinary file.
    write_host("KORVANDIS/ADMIN/L1025", "NOT A FOLDER");
    auto c = open_chooser();
    c->gj_data[1]->setText(QStringLiteral("10"));
    // The second round shows that the message is given again and not held back after its first
    // appearance, and that the chooser stays usable in between.
    for (int ok = 1; ok <= 2; ++ok) {
        SCOPED_TRACE(ok);
        test::dialogs().clear();
        QTest::mouseClick(c->gj_ok, Qt::LeftButton);
        EXPECT_EQ(test::dialogs().texts(),
                  QStringList{u"THE FOLDER C:\\KORVANDIS\\ADMIN\\L1025 CANNOT BE CREATED: A FILE OF THAT NAME IS "
                              u"IN THE WAY.\r\n\r\nMOVE OR RENAME THE FILE FIRST."_s});
        EXPECT_TRUE(c->isVisible());
    }
    EXPECT_FALSE(grade_year_chosen);
    EXPECT_EQ(read_host("KORVANDIS/ADMIN/L1025"), "NOT A FOLDER");
}

TEST_F(GradeYearChooser, EscapeLeavesNoChoice)
{
    // Starts as true so that the false at the end proves that choose() itself cleared it.
    grade_year_chosen = true;
    // Fires once the modal loop inside choose() is running, which is when activeModalWidget() can
    // find the chooser.
    QTimer::singleShot(0, [] {
        auto* c = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        QTest::keyClick(c, Qt::Key_Escape);
    });
    graad_jaar::choose(nullptr);
    EXPECT_FALSE(grade_year_chosen);
}

TEST_F(GradeYearChooser, ClicksOnOkChooseAllOrActiveLearners)
{
    auto c = open_chooser();
    c->gj_data[1]->setText(QStringLiteral("12"));
    // The right button takes the active learners only and the left button, used further down,
    // takes all of them; both accept the grade and close the window.
    QTest::mouseClick(c->gj_ok, Qt::RightButton);
    EXPECT_TRUE(grade_year_chosen);
    EXPECT_TRUE(active_learners_only);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(working_grade, "12");

    auto again = open_chooser();
    EXPECT_EQ(again->gj_data[1]->text(), "12") << "the last choice";
    QTest::mouseClick(again->gj_ok, Qt::LeftButton);
    EXPECT_FALSE(active_learners_only);
    EXPECT_FALSE(again->isVisible());

    // Enter keeps the button of the last mouse press.
    active_learners_only = true;
    // The flag was just set to true against the left click before it, so the check below shows
    // that Enter leaves it as it stands instead of acting like a left click.
    grade_year_chosen = false;
    auto third = open_chooser();
    third->gj_ok->setFocus();
    QTest::keyClick(third->gj_ok, Qt::Key_Return);
    EXPECT_TRUE(grade_year_chosen);
    EXPECT_TRUE(active_learners_only);
    EXPECT_TRUE(test::dialogs().calls().empty());

    // The keys of the right button: active learners only.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        SCOPED_TRACE(key);
        // Both flags go back to false for each key, so that the second key cannot pass on the
        // result of the first.
        active_learners_only = false;
        grade_year_chosen = false;
        auto keyed = open_chooser();
        keyed->gj_ok->setFocus();
        QTest::keyClick(keyed->gj_ok, key, modifiers);
        EXPECT_TRUE(grade_year_chosen);
        EXPECT_TRUE(active_learners_only);
        EXPECT_FALSE(keyed->isVisible());
    }
}

// The keys of a drop-down open the boxes' lists as a click does, the list taking the keys; a
// box still takes what is typed and Enter still moves on.
TEST_F(GradeYearChooser, TheDropDownKeysOpenTheBoxesLists)
{
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_Down, Qt::KeyboardModifiers{Qt::AltModifier}}}) {
        // Each key gets a chooser of its own, while both boxes are tried in the same one: box 1
        // opens the grades and box 2 the years.
        auto c = open_chooser();
        for (int box : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "key " << key << ", box " << box);
            QListWidget* list = box == 1 ? c->graad_lys : c->rekords_jaar_lys;
            // Hidden first, so that the list being visible afterwards can only come from the key.
            list->hide();
            c->gj_data[box]->setFocus();
            QTest::keyClick(c->gj_data[box], key, modifiers);
            EXPECT_TRUE(list->isVisible());
            // The focus has moved to the list, which is why the loop gives it back to a box before
            // each key.
            EXPECT_EQ(QApplication::focusWidget(), list);
        }
    }
}

// The chooser opens offering the grade last chosen, selected: the grade typed replaces it.
TEST_F(GradeYearChooser, TheGradeTypedAsItOpensReplacesTheOneOffered)
{
    write_host("ProgramData/KORVANDIS/graad_jaar.txt", "\"12\"\r\n\"2025\"\r\n");
    QString typed;
    // Capturing typed by reference works because choose() does not return before the Escape at the
    // end of this lambda closes the window.
    QTimer::singleShot(0, [&typed] {
        auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
        ASSERT_EQ(QApplication::focusWidget(), chooser->gj_data[1]);
        EXPECT_EQ(chooser->gj_data[1]->selectedText(), "12");
        // Sent to whatever has the focus, as a user's typing would be, without selecting the text
        // first. Had the offered 12 not been selected, the box would now hold both.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        typed = chooser->gj_data[1]->text();
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    graad_jaar::choose(nullptr);
    EXPECT_EQ(typed, "12") << "not 1212";
}

TEST_F(GradeYearChooser, EnterMovesOnAndTheListsFillTheBoxes)
{
    auto c = open_chooser();
    c->gj_data[1]->setFocus();
    QTest::keyClick(c->gj_data[1], Qt::Key_Return);
    EXPECT_TRUE(c->gj_data[2]->hasFocus());
    QTest::keyClick(c->gj_data[2], Qt::Key_Return);
    EXPECT_TRUE(c->gj_ok->hasFocus());

    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2013")));
    // The folder for 2013 was made after the chooser had opened, so the form is loaded again to
    // bring that year into the list.
    c->Form_Load();
    QTest::mouseClick(c->gj_data[2], Qt::LeftButton);
    ASSERT_TRUE(c->rekords_jaar_lys->isVisible());
    QListWidgetItem* year = c->rekords_jaar_lys->findItems(QStringLiteral("2013"), Qt::MatchExactly).value(0);
    ASSERT_NE(year, nullptr);
    QTest::mouseClick(c->rekords_jaar_lys->viewport(), Qt::LeftButton, {},
                      c->rekords_jaar_lys->visualItemRect(year).center());
    EXPECT_EQ(c->gj_data[2]->text(), "2013");
    // The click on the list sets the global at once, without waiting for OK; the same holds for
    // the grade below.
    EXPECT_EQ(working_year, "2013");
    // These counts go with the working year, so they are checked as soon as 2013 is in force.
    EXPECT_EQ((std::array{cycle_count, test_count, slot_count}), (std::array<std::int16_t, 3>{4, 8, 12}));
    EXPECT_FALSE(c->rekords_jaar_lys->isVisible());

    QTest::mouseClick(c->gj_data[1], Qt::LeftButton);
    ASSERT_TRUE(c->graad_lys->isVisible());
    QListWidgetItem* grade = c->graad_lys->findItems(QStringLiteral("10"), Qt::MatchExactly).value(0);
    QTest::mouseClick(c->graad_lys->viewport(), Qt::LeftButton, {},
                      c->graad_lys->visualItemRect(grade).center());
    EXPECT_EQ(c->gj_data[1]->text(), "10");
    EXPECT_EQ(working_grade, "10");
    EXPECT_FALSE(c->graad_lys->isVisible());
}

TEST_F(GradeYearChooser, ArrowKeysWalkTheOpenGradeListAndEnterOpensTheGrade)
{
    auto c = open_chooser();
    // The grades run downwards from 12, so from 11 the Down key reaches 10 and the Up key comes
    // back to 11.
    c->gj_data[1]->setText(QStringLiteral("11"));
    QTest::mouseClick(c->gj_data[1], Qt::LeftButton);
    ASSERT_TRUE(c->graad_lys->isVisible());
    grade_year_chosen = false;
    for (const auto& [key, grade] : {std::pair{Qt::Key_Down, "10"}, std::pair{Qt::Key_Up, "11"}}) {
        // Goes to the focus widget, which must still be the list after the first key or the second
        // would miss it.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(c->gj_data[1]->text(), grade);
        EXPECT_TRUE(c->graad_lys->isVisible()) << "the list stays open for the next key";
        EXPECT_EQ(QApplication::focusWidget(), c->graad_lys);
    }
    // Enter in the grade list does the work of OK: it accepts the grade under the cursor and
    // closes the chooser.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(grade_year_chosen);
    EXPECT_EQ(working_grade, "11");
    EXPECT_FALSE(c->isVisible());
}

TEST_F(GradeYearChooser, UnknownGradeBeepsAndDropsTheList)
{
    auto c = open_chooser();
    c->gj_data[1]->clear();
    // The school's grades are 8 to 12, so 7 is refused with a single beep; the window stays open
    // and drops its grade list to show what can be chosen.
    QTest::keyClicks(c->gj_data[1], QStringLiteral("7"));
    QTest::mouseClick(c->gj_ok, Qt::LeftButton);
    EXPECT_EQ(test::dialogs().beeps(), 1);
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->graad_lys->isVisible());
    EXPECT_FALSE(grade_year_chosen);
}

TEST_F(GradeYearChooser, GradeOrderButtonSortsTheListInPlace)
{
    // Set before the details are loaded again, since the grades are put in order by that load.
    // Ascending order puts 8 first.
    grade_sort_order = QStringLiteral("A");
    load_school_details();
    auto c = open_chooser();
    ASSERT_EQ(entries(c->graad_lys).first(), "8");
    // One click turns A into D and refills the list of the window already open, with no need to
    // load the form again.
    QTest::mouseClick(c->grade_sort, Qt::LeftButton);
    EXPECT_EQ(grade_sort_order, "D");
    EXPECT_EQ(entries(c->graad_lys), (QStringList{"12", "11", "10", "9", "8"}));
    EXPECT_TRUE(c->isVisible());
}

TEST_F(GradeYearChooser, UtilitiesCloseTheChooserBeforeTheAveragesWindow)
{
    QString seen;
    // Notes the globals at the moment of the call, which proves that the path and the grade's name
    // are already set when the averages window starts. It is installed before the chooser opens
    // because the utilities button shows only when there is a hook.
    graad_jaar::grade_averages = [&seen](QWidget*) { seen = grade_year_path + u' ' + print_grade_name; };
    auto c = open_chooser();
    ASSERT_TRUE(c->gj_nutsprogramme->isVisible());
    c->gj_data[1]->setText(QStringLiteral("12"));
    QTest::mouseClick(c->gj_nutsprogramme, Qt::LeftButton);
    // The folder of grade 12 in 2025, then a space and the grade's name.
    EXPECT_EQ(seen, "C:\\KORVANDIS\\ADMIN\\L1225 12");
    EXPECT_FALSE(c->isVisible());
    // Leaving by way of the utilities does not count as choosing a grade, even though the grade's
    // path has been set.
    EXPECT_FALSE(grade_year_chosen);
}
