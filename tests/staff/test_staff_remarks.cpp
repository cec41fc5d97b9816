/*
 * Drives the staff details window and its remarks frame with simulated keys and mouse clicks, then
 * judges the result by the text on the screen, the files in the staff folder and the dialogs that
 * were raised. The fixture opens one member and builds the window; the tests open the frame from
 * the remarks button, type, and leave by OK, the exit button, Esc or the window's close. Answers
 * to dialogs are queued before the step that raises them. The idle time-out and idle clock are
 * state outside the fixture, so tests about the lock set them themselves.
 */
#include "tests/staff/staff_member_test.h"

#include "common/services/passwords.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/staff_remarks_frame.h"
#include "tests/support/other_workstation.h"
#include "tests/support/save_question.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <memory>

namespace tavro::test {

namespace {

// The window in details is built over member and list.prs_lys, and the frame belongs to that
// window. A test that replaces details therefore gets a new frame as well, and a widget pointer
// kept from the old one must not be used.
class StaffRemarks : public staff_member_test {
protected:
    void SetUp() override
    {
        staff_member_test::SetUp();
        // The member opened here has post number 12, which is why the remarks files checked below
        // end in .12.
        open_member(1);
        details = std::make_unique<sk411_inlees>(member, list.prs_lys);
        details->show();
        // A fatal failure in SetUp keeps the test body from running, so no test types into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(details.get()));
        // Where the keys go is judged in the active window; on a real display it comes later.
        ASSERT_TRUE(QTest::qWaitForWindowActive(details.get()));
    }

    // Gives a suite path, not a path of the host's file system. The suite helpers such as
    // file_exists and read_file take it as it is; Qt's own file classes need it put through
    // host_path first.
    static QString remarks(const char* name)
    {
        return join_suite_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings")), QLatin1String(name));
    }

    // Looked up through details on each call instead of being stored, so it follows a window that
    // a test has rebuilt. It must not be called while details is empty.
    staff_remarks_frame* frame() const { return details->teks_raam; }

    // Types at the cursor's present place and replaces a selection if there is one. A caller that
    // wants to append or overwrite has to move the cursor or select the text first.
    void type_remarks(const QString& text)
    {
        QTextEdit* area = frame()->teks_area;
        area->setFocus();
        QTest::keyClicks(area, text);
    }
};

TEST_F(StaffRemarks, TheOpenedMembersRemarksKeepTheirFormat)
{
    ASSERT_TRUE(ruvavo_mode_flag) << "remarks are saved in TAVRO-RUVAVO too";
    // The box now says 15 while the opened member is 12. The save has to go by the opened member,
    // or one member's remarks would land under another's number.
    details->prs_data[1]->setText(QStringLiteral("15")); // typed, not saved
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    ASSERT_TRUE(frame()->isVisible());
    // Nothing is selected, so the button sets the format for the text typed next. The second click
    // turns bold off again before italics go on, which leaves " slanted" italic only.
    QTest::mouseClick(frame()->rtf_bold, Qt::LeftButton);
    type_remarks(QStringLiteral("Bold"));
    QTest::mouseClick(frame()->rtf_bold, Qt::LeftButton);
    QTest::mouseClick(frame()->rtf_italics, Qt::LeftButton);
    type_remarks(QStringLiteral(" slanted"));
    // Return starts a new paragraph first, so the bullet takes in "point" and not the line above
    // it.
    QTest::keyClick(frame()->teks_area, Qt::Key_Return);
    QTest::mouseClick(frame()->teks_bullet, Qt::LeftButton);
    type_remarks(QStringLiteral("point"));
    QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(file_exists(remarks("personeel_opmerkings.12")));
    EXPECT_FALSE(file_exists(remarks("personeel_opmerkings.15"))) << "the box names no file";
    // The current post number does follow the box, which shows that the file name was not taken
    // from it.
    EXPECT_EQ(current_post_number, "15");

    // Emptying the area first means the text checked below can only have come from the stored
    // file, not from what was left on the screen.
    frame()->teks_area->clear();
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    const QTextDocument* doc = frame()->teks_area->document();
    EXPECT_EQ(doc->toPlainText(), "Bold slanted\npoint");
    QTextCursor at(doc->firstBlock());
    // charFormat tells the format of the character before the cursor. In "Bold slanted" position 2
    // therefore judges the "o" of the bold word, and position 8 the "a" of the italic one.
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(8);
    EXPECT_TRUE(at.charFormat().fontItalic());
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(doc->lastBlock().textList() != nullptr) << "the bullet reads back";
}

// A word typed and deleted again leaves the remarks as they were opened: OK writes no file, and
// makes none for a member who has none.
TEST_F(StaffRemarks, AWordTypedAndDeletedAgainWritesNothing)
{
    // Runs the same steps for a member without remarks and for one who has them. A failed ASSERT
    // inside the lambda leaves only the lambda, not the test.
    const auto type_and_delete = [this] {
        QTest::mousePress(details->opmerkings, Qt::LeftButton);
        ASSERT_TRUE(frame()->isVisible());
        // With the cursor at the end, the backspaces take away only what was just typed and leave
        // existing remarks alone.
        frame()->teks_area->moveCursor(QTextCursor::End);
        type_remarks(QStringLiteral(" word"));
        // " word" is five characters with its space, so five backspaces bring back exactly the
        // text that was opened.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(frame()->teks_area, Qt::Key_Backspace);
        QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
        EXPECT_FALSE(frame()->isVisible());
    };
    type_and_delete();
    EXPECT_FALSE(file_exists(remarks("personeel_opmerkings.12")));

    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    type_remarks(QStringLiteral("Moved to Durban"));
    QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
    const QByteArray stored = file_bytes(remarks("personeel_opmerkings.12"));
    ASSERT_FALSE(stored.isEmpty());
    const QDateTime written = QFileInfo(*host_path(remarks("personeel_opmerkings.12"))).lastModified();
    // Lets the time move on, so that a second write would get a later modification time than the
    // one noted above.
    QTest::qWait(20);
    type_and_delete();
    EXPECT_EQ(file_bytes(remarks("personeel_opmerkings.12")), stored);
    // Equal bytes alone would not show a file rewritten with the same content; the unchanged time
    // does.
    EXPECT_EQ(QFileInfo(*host_path(remarks("personeel_opmerkings.12"))).lastModified(), written);
}

TEST_F(StaffRemarks, TypingKeepsTheProgramAwakeAndTheTypedTextIsSaved)
{
    // The frame's idle lock armed by its menu, a time-out far shorter than the typing, and a
    // pointer that never moves. The lock's clock is the test's: a loaded machine's pauses do
    // not count as the typist's.
    write_default_passwords();
    // The clock function holds its own share of this value, so it stays valid even if the function
    // is still installed when the test body has ended.
    auto clock = std::make_shared<double>(0);
    set_idle_clock([clock] { return *clock; });
    reset_idle_clock();
    // Declared before program, so it outlives the callback that refers to it.
    int looks = 0; // the frame's looks at the pointer: one a tick of its idle watch
    auto program = std::make_unique<startup>();
    program->cursor_position = [&looks] {
        ++looks;
        return QPoint(10, 10);
    };
    program->show();
    // A QPointer turns null when its object is destroyed, so it tells later whether this very menu
    // is still there.
    QPointer<sk9_mnu> menu = program->show_main_menu();
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    ASSERT_TRUE(frame()->isVisible());
    // The lock can destroy the window behind the back of the unique_ptr in details. This pointer
    // notices that; details.get() would go on giving the old address.
    QPointer<sk411_inlees> window = details.get();
    reset_idle_clock();
    idle_timeout_seconds = 0.3;

    // Key by key, as a typist does, with pauses that together outlast the time-out; the idle
    // watch looks at the clock in every pause.
    frame()->teks_area->setFocus();
    // Fifteen keys at 0.2 seconds each make 3.0 seconds, ten times the time-out, while each single
    // pause stays below 0.3. If one key did not count as activity, the next pause would bring the
    // idle time to 0.4 and the lock would fall.
    for (const QChar key : QStringLiteral("Moved to Durban")) {
        *clock += 0.2;
        // Waits for a look made after the clock moved, so no pause goes by unseen by the watch.
        // The 10000 is in real milliseconds and has nothing to do with the test's clock.
        const int before = looks;
        ASSERT_TRUE(QTest::qWaitFor([&] { return looks > before; }, 10000)) << "the idle watch stopped";
        if (window.isNull() || !window->isVisible())
            break;
        QTest::keyClick(frame()->teks_area, key.toLatin1());
    }
    // Worked out before details is touched, and before the ASSERT below can leave the test. If the
    // window is already destroyed, the unique_ptr has to let go of it first, or it would delete it
    // a second time.
    const bool window_kept = !window.isNull() && window->isVisible();
    if (window.isNull())
        (void)details.release(); // the lock has destroyed it
    ASSERT_TRUE(window_kept) << "the lock closed the window while the user typed";
    EXPECT_FALSE(menu.isNull()) << "the lock loaded the menu afresh";

    QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
    frame()->teks_area->clear();
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    EXPECT_EQ(frame()->teks_area->toPlainText(), "Moved to Durban");
    program.reset();
}

TEST_F(StaffRemarks, TheFontButtonSetsTheChosenFontAndCancelChangesNothing)
{
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    // Courier, 14 points, bold, not italic, underlined and red: the same values are checked one by
    // one on the typed text below.
    dialogs().answer_font(font_choice{QStringLiteral("Courier"), 14, true, false, true, QStringLiteral("#ff0000")});
    QTest::mouseClick(frame()->rtf_font, Qt::LeftButton);
    type_remarks(QStringLiteral("Big"));
    // The second dialog is cancelled, and the text typed after it must still carry the font of the
    // first choice.
    dialogs().answer_cancel();
    QTest::mouseClick(frame()->rtf_font, Qt::LeftButton);
    type_remarks(QStringLiteral("ger"));
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[1].kind, dialog_kind::font);
    // The recorded call holds the font the dialog was opened with, so this shows the first choice
    // being offered again.
    EXPECT_EQ(dialogs().calls()[1].font.family, "Courier") << "the dialog starts on its previous choice";
    EXPECT_EQ(frame()->teks_area->toPlainText(), "Bigger");

    QTextCursor at(frame()->teks_area->document()->firstBlock());
    // In "Bigger", position 2 judges the "i" typed before the cancelled dialog and position 5 the
    // "e" typed after it.
    for (int position : {2, 5}) {
        at.setPosition(position);
        const QTextCharFormat format = at.charFormat();
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), "Courier") << position;
        EXPECT_EQ(format.fontPointSize(), 14) << position;
        EXPECT_EQ(format.fontWeight(), QFont::Bold) << position;
        EXPECT_FALSE(format.fontItalic()) << position;
        EXPECT_TRUE(format.fontUnderline()) << position;
        EXPECT_EQ(format.foreground().color(), QColor(Qt::red)) << position;
    }
    EXPECT_TRUE(frame()->teks_area->hasFocus());
}

TEST_F(StaffRemarks, PrivateRemarksOpenAfterTheSystemPassword)
{
    ASSERT_TRUE(save_system_password(QStringLiteral("GEHEIM")));
    // A wrong password gives one beep and leaves the frame closed.
    dialogs().answer_text(QStringLiteral("VERKEERD"));
    QTest::mousePress(details->opmerkings, Qt::RightButton);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(dialogs().beeps(), 1);

    // The first round makes the file, the second opens and extends it. Without a cursor move in
    // between, " second" has to land after "first", which the last check of this test relies on.
    for (const char* text : {"first", " second"}) {
        SCOPED_TRACE(text);
        dialogs().answer_text(QStringLiteral("GEHEIM"));
        QTest::mousePress(details->opmerkings, Qt::RightButton);
        ASSERT_TRUE(frame()->isVisible());
        EXPECT_TRUE(frame()->private_remarks_flag);
        type_remarks(QLatin1String(text));
        QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
        EXPECT_TRUE(file_exists(remarks("privaat_opmerkings.12")));
    }
    // Private remarks have a file of their own; saving them must not make the ordinary one.
    EXPECT_FALSE(file_exists(remarks("personeel_opmerkings.12")));
    // Other workstations still read it: its permissions are those of any file here.
    const QFile::Permissions permissions = QFile::permissions(*host_path(remarks("privaat_opmerkings.12")));
    EXPECT_TRUE(permissions & QFile::ReadGroup);
    dialogs().answer_text(QStringLiteral("GEHEIM"));
    QTest::mousePress(details->opmerkings, Qt::RightButton);
    EXPECT_EQ(frame()->teks_area->toPlainText(), "first second");
}

// Esc while the frame shows closes the frame, not the window; Esc and the window system's close
// (Alt+F4, the window manager's close) with typed remarks ask first, No the default: Cancel goes
// on editing, No closes without a save, Yes saves and closes. Nothing typed, nothing is asked.
TEST_F(StaffRemarks, EscAndTheWindowSystemsCloseAskAboutTypedRemarks)
{
    const bool x11 = QGuiApplication::platformName() == u"xcb";
    // The window manager is looked for only on X11, where it decides whether a real Alt+F4 can be
    // sent.
    const bool wm = x11 && window_manager_runs();
    const QString file = remarks("personeel_opmerkings.12");
    // An answer of none means that no question is expected and none is queued. The two last
    // columns tell what must still be visible afterwards: Esc never takes the window along, while
    // the window's close answered with No takes both.
    const struct {
        const char* label;
        bool esc;
        const char* typed;
        dialog_answer answer;
        bool frame_stays;
        bool window_stays;
    } cases[] = {
        {"Esc, nothing typed", true, "", dialog_answer::none, false, true},
        {"Esc, Cancel", true, "Moved", dialog_answer::cancel, true, true},
        {"Esc, No", true, "Moved", dialog_answer::no, false, true},
        {"the window's close, Cancel", false, "Moved", dialog_answer::cancel, true, true},
        {"the window's close, No", false, "Moved", dialog_answer::no, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!details->isVisible()) {
            details->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(details.get()));
        }
        // The Cancel cases leave the frame open with their text in it. It is left here so that the
        // next case starts from the stored state, with only its own text typed.
        if (frame()->isVisible())
            QTest::mouseClick(frame()->teks_exit, Qt::LeftButton); // leaves without a save or a word
        QTest::mousePress(details->opmerkings, Qt::LeftButton);
        ASSERT_TRUE(frame()->isVisible());
        type_remarks(QLatin1String(c.typed));
        // Done after the preparations, so that only dialogs raised by the closing step are
        // counted.
        dialogs().clear();
        if (c.answer != dialog_answer::none)
            dialogs().answer(c.answer);
        // Closing takes the most real road there is: Alt+F4 through the display where a window
        // manager runs, a close message sent to the window on X11 without one, and a close from
        // Qt's window system elsewhere.
        if (c.esc) {
            QTest::keyClick(frame()->teks_area, Qt::Key_Escape);
        } else if (wm) {
            EXPECT_TRUE(active_on_display(details.get()));
            EXPECT_TRUE(act_on_display({"key", "alt+F4"}));
        } else if (x11) {
            send_close_message(details.get());
        } else {
            close_from_window_system(details.get());
        }
        (void)QTest::qWaitFor([&] { return !dialogs().calls().empty() || !details->isVisible(); }, 3000);
        // The wait above ends at a dialog or a hidden window. With nothing typed neither comes, so
        // it runs its full three seconds and its result is not looked at. On X11 the extra time
        // lets late events arrive before the state is judged.
        QTest::qWait(x11 ? 200 : 0);
        EXPECT_EQ(frame()->isVisible(), c.frame_stays);
        EXPECT_EQ(details->isVisible(), c.window_stays);
        if (c.frame_stays) {
            EXPECT_EQ(frame()->teks_area->toPlainText(), QLatin1String(c.typed));
        }
        ASSERT_NO_FATAL_FAILURE(expect_save_question(c.answer != dialog_answer::none,
                                                     "THE TYPED REMARKS HAVE NOT BEEN SAVED.\r\n\r\nSAVE THEM NOW?"));
        // Not one of these cases answers Yes, so no file may appear in any of them.
        EXPECT_FALSE(file_exists(file));
    }

    // Yes saves, by either road.
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc, Yes" : "the window's close, Yes");
        details->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(details.get()));
        QTest::mousePress(details->opmerkings, Qt::LeftButton);
        // The second round opens with the text the first one saved; selecting it all makes the
        // typing replace it instead of adding to it.
        frame()->teks_area->selectAll();
        type_remarks(esc ? QStringLiteral("Moved to Durban") : QStringLiteral("Moved to Cape Town"));
        dialogs().answer(dialog_answer::yes);
        if (esc)
            QTest::keyClick(frame()->teks_area, Qt::Key_Escape);
        else if (x11)
            send_close_message(details.get());
        else
            close_from_window_system(details.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 3000));
        // After Yes, Esc closes the frame alone, while the window's close goes through and hides
        // the window too. That is why the window is shown again before the remarks are reopened.
        EXPECT_EQ(details->isVisible(), esc);
        frame()->teks_area->clear();
        details->show();
        QTest::mousePress(details->opmerkings, Qt::LeftButton);
        EXPECT_EQ(frame()->teks_area->toPlainText(), esc ? "Moved to Durban" : "Moved to Cape Town");
        QTest::mouseClick(frame()->teks_exit, Qt::LeftButton);
    }
}

// A keyboard user reaches the remarks button by Tab and opens the remarks with Space or Enter,
// and the private remarks with the menu key and the system password.
TEST_F(StaffRemarks, TheRemarksButtonWorksFromTheKeyboard)
{
    ASSERT_TRUE(save_system_password(QStringLiteral("GEHEIM")));
    ASSERT_TRUE(details->opmerkings->focusPolicy() & Qt::TabFocus);
    // Focus is given back to the button each time, since it moves to the text area while the frame
    // is open.
    const auto press = [this](Qt::Key key) {
        details->opmerkings->setFocus(Qt::TabFocusReason);
        QTest::keyClick(details->opmerkings, key);
    };
    press(Qt::Key_Space);
    ASSERT_TRUE(frame()->isVisible());
    EXPECT_FALSE(frame()->private_remarks_flag);
    EXPECT_TRUE(frame()->teks_area->hasFocus());
    QTest::keyClicks(frame()->teks_area, QStringLiteral("Typed at the keyboard"));
    // Text has been typed, so Esc will ask; Yes stores it, and the next opening with Return reads
    // it back.
    dialogs().answer(dialog_answer::yes);
    QTest::keyClick(frame()->teks_area, Qt::Key_Escape);
    EXPECT_FALSE(frame()->isVisible());

    press(Qt::Key_Return);
    ASSERT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->teks_area->toPlainText(), "Typed at the keyboard");
    // Nothing was typed since the opening, so Esc closes without a question and no answer is
    // queued.
    QTest::keyClick(frame()->teks_area, Qt::Key_Escape);

    // Both context-menu keys open the private remarks, as the right button does.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        SCOPED_TRACE(key);
        dialogs().answer_text(QStringLiteral("GEHEIM"));
        details->opmerkings->setFocus(Qt::TabFocusReason);
        QTest::keyClick(details->opmerkings, key, modifiers);
        ASSERT_TRUE(frame()->isVisible());
        EXPECT_TRUE(frame()->private_remarks_flag);
        // The ordinary remarks hold text by now, so an empty area shows that the private ones were
        // opened and not those.
        EXPECT_TRUE(frame()->teks_area->toPlainText().isEmpty());
        // The queued password was used up, so the frame did not open without asking for it.
        EXPECT_TRUE(dialogs().all_answers_used());
        QTest::keyClick(frame()->teks_area, Qt::Key_Escape);
        EXPECT_FALSE(frame()->isVisible());
    }
}

// The private remarks, opened through the system password and typed in, under the idle lock:
// the user's and the supervisor's password give back the general details without them (the
// frame closed and its text gone, nothing stored), the system password gives them back as they
// were.
TEST_F(StaffRemarks, PrivateRemarksUnderTheLockComeBackOnlyToTheSystemPassword)
{
    write_default_passwords();
    ASSERT_TRUE(save_system_password(QStringLiteral("GEHEIM")));
    // No save has made the folder yet, so it must exist before the file can be written directly.
    ASSERT_TRUE(create_folder_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings"))));
    ASSERT_TRUE(write_file(remarks("privaat_opmerkings.12"), "{\\rtf1 Kept private}"));
    const QByteArray stored = *read_file(remarks("privaat_opmerkings.12"));
    auto program = std::make_unique<startup>();
    program->cursor_position = [] { return QPoint(10, 10); };
    program->show();
    program->show_main_menu();
    QPointer<sk411_inlees> window = details.get();

    // given_back tells whether the private remarks may be on the screen again after unlocking with
    // that password.
    const struct {
        const char* password;
        bool given_back;
    } cases[] = {{"tulco", false}, {"$lanket$ow", false}, {"GEHEIM", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // The first two passwords close the frame, so the second and third rounds open and type
        // the private remarks afresh. After the third the frame stays open with its text for the
        // checks behind the loop.
        if (!frame()->isVisible()) {
            dialogs().answer_text(QStringLiteral("GEHEIM"));
            QTest::mousePress(details->opmerkings, Qt::RightButton);
            ASSERT_TRUE(frame()->private_remarks_flag);
            frame()->teks_area->moveCursor(QTextCursor::End);
            type_remarks(QStringLiteral(" and typed"));
        }
        // Takes out any clock set by a test, since this test waits for real time to pass. The
        // short time-out is set only now, after the typing, so that the lock cannot fall while the
        // remarks are being prepared.
        set_idle_clock({});
        reset_idle_clock();
        idle_timeout_seconds = 0.3;
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->is_locked(); }, 10000));
        QPointer<idle_lock_screen> screen = program->lock_screen();
        ASSERT_FALSE(screen.isNull());
        // The window is hidden under the lock but not destroyed; the QPointer check after
        // unlocking depends on that.
        EXPECT_FALSE(details->isVisible());
        QTest::keyClicks(screen->ww_data, QLatin1String(c.password));
        QTest::keyClick(screen->ww_data, Qt::Key_Return);
        EXPECT_FALSE(program->is_locked());
        // Raised at once after unlocking, or the 0.3 seconds could run out again and lock the
        // program during the checks.
        idle_timeout_seconds = 3600;
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible()) << "the general details are the user's";
        EXPECT_EQ(frame()->isVisible(), c.given_back);
        // Looks at the text itself and not just at visibility: a hidden frame that still held the
        // private words would fail here.
        EXPECT_EQ(frame()->teks_area->toPlainText().contains(u"private"), c.given_back);
        // Neither locking nor unlocking may write the typed words, whichever password was given.
        EXPECT_EQ(*read_file(remarks("privaat_opmerkings.12")), stored);
    }
    // The stored text followed by the words typed in the last round: the unsaved typing came back
    // too.
    EXPECT_EQ(frame()->teks_area->toPlainText(), "Kept private and typed");
    QTest::mouseClick(frame()->teks_exit, Qt::LeftButton);
    program.reset();
}

TEST_F(StaffRemarks, AFailedSaveKeepsTheOldRemarks)
{
    ASSERT_TRUE(create_folder_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings"))));
    ASSERT_TRUE(write_file(remarks("personeel_opmerkings.12"), "{\\rtf1 old}"));
    // The work file cannot be made: a folder stands in its place.
    ASSERT_TRUE(create_folder(remarks("personeel_opmerkings.12.new.1")));
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    EXPECT_EQ(frame()->teks_area->toPlainText(), "old");
    type_remarks(QStringLiteral(" new"));
    QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
    // The old remarks must be untouched byte for byte, so the save may not empty or replace the
    // file before its new text is complete.
    EXPECT_EQ(*read_file(remarks("personeel_opmerkings.12")), "{\\rtf1 old}");
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().texts().front().startsWith(u"REMARKS NOT SAVED"));
    EXPECT_TRUE(frame()->isVisible()) << "the typed remarks stay on the screen";
}

// ANNA and BEN, each on a workstation of their own, open the same member's remarks; ANNA saves
// first. BEN's save is told which text is stored now: No keeps ANNA's remarks stored and his
// text in the frame, Yes stores his.
TEST_F(StaffRemarks, ASaveOverRemarksStoredElsewhereSinceTheyOpenedAsksFirst)
{
    ASSERT_TRUE(create_folder_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings"))));
    ASSERT_TRUE(write_file(remarks("personeel_opmerkings.12"), "{\\rtf1 earlier}"));
    QTemporaryDir runtime;
    const auto type_over = [this](const char* text) {
        frame()->teks_area->selectAll();
        type_remarks(QString::fromLatin1(text));
    };
    // reached() marks the point where ANNA has the remarks open and has not saved. BEN has to open
    // his copy at that point, before her save, or there would be no clash to ask about.
    other_workstation anna("ANNA", runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
        QTest::mousePress(details->opmerkings, Qt::LeftButton);
        w.reached();
        type_over("ANNA'S REMARKS");
        QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
        EXPECT_FALSE(frame()->isVisible());
    });
    ASSERT_TRUE(anna.await_reached());
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    ASSERT_TRUE(anna.finished()) << "ANNA saved";
    // The bytes of ANNA's save, kept to show that answering No leaves the file exactly as she
    // stored it.
    const QByteArray annas = *read_file(remarks("personeel_opmerkings.12"));
    type_over("BEN'S REMARKS");

    // With No the frame stays open and keeps BEN'S REMARKS, so he can press OK again without
    // typing anew.
    dialogs().answer(dialog_answer::no);
    QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text,
              "ANOTHER WORKSTATION CHANGED THIS REMARK AFTER YOU OPENED IT. THE REMARK NOW "
              "HOLDS THAT WORKSTATION'S TEXT:\r\n\r\nANNA'S REMARKS\r\n\r\n"
              "MUST YOUR TEXT REPLACE IT?");
    EXPECT_EQ(dialogs().calls()[0].default_answer, dialog_answer::no);
    EXPECT_EQ(*read_file(remarks("personeel_opmerkings.12")), annas);
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->teks_area->toPlainText(), "BEN'S REMARKS");

    // The second OK meets the same clash and asks again; this time Yes stores BEN's text and
    // closes the frame.
    dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(frame()->teks_ok, Qt::LeftButton);
    EXPECT_FALSE(frame()->isVisible());
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    EXPECT_EQ(frame()->teks_area->toPlainText(), "BEN'S REMARKS");
}

TEST_F(StaffRemarks, ADamagedFileOpensWithWhatCanBeRead)
{
    ASSERT_TRUE(create_folder_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings"))));
    // Both groups of this RTF are left open: the two closing braces are missing, as in a file cut
    // short.
    ASSERT_TRUE(write_file(remarks("personeel_opmerkings.12"), "{\\rtf1\\ansi {\\b Kept text"));
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    ASSERT_TRUE(frame()->isVisible());
    // Asks only that the readable words are there, not that the text is exactly those words.
    EXPECT_TRUE(frame()->teks_area->toPlainText().contains(u"Kept text"));
}

TEST_F(StaffRemarks, AMemberWithoutAPlainPostNumberHasNoRemarks)
{
    // The window was built from member, so it is taken down before the post number changes and a
    // new one is built from the changed member.
    details.reset();
    member.general.post_number.set(u"..");
    details = std::make_unique<sk411_inlees>(member, list.prs_lys);
    details->show();
    QTest::mousePress(details->opmerkings, Qt::LeftButton);
    EXPECT_FALSE(frame()->isVisible());
    // Comparing the whole list shows that exactly one message came up, with the post number set in
    // before the exclamation mark.
    EXPECT_EQ(dialogs().texts(), QStringList{"REMARKS CANNOT BE KEPT UNDER POST NUMBER ..!"});
    // The refusal has to come before the folder is made, so a mere attempt leaves nothing on the
    // disk.
    EXPECT_FALSE(folder_exists(join_suite_path(staff_folder(), QStringLiteral("opmerkings")))) << "nothing made";
}

} // namespace

} // namespace tavro::test
