/*
 * Checks the program's dialogs at two levels: the free functions such as ask_yes_no run against a
 * scripted backend that records requests and hands out queued answers, and the real Qt widgets run
 * as modal boxes driven by simulated clicks and keys. Both meet at the backend that
 * set_dialog_backend installs, which is shared state: a test that swaps it puts dialogs() back
 * before its own backend goes out of scope. The widget tests arm a zero timer before opening a
 * box, since the opening call blocks until the box closes.
 */
#include "platform/dialogs.h"
#include "platform/windows/widget_dialogs.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavro;
using tavro::test::dialogs;

// Three answers serve four dialogs: the box with only an OK button takes none from the queue, so
// "no" goes to "Sure?", "typed" to "Name?" and the cancel to "Again?".
TEST(ScriptedDialogs, RecordsCallsAndGivesQueuedAnswers)
{
    dialogs().answer(dialog_answer::no);
    dialogs().answer_text(QStringLiteral("typed"));
    dialogs().answer_cancel();

    message_box(QStringLiteral("Note"), dialog_buttons::ok, dialog_icon::information);
    EXPECT_FALSE(ask_yes_no(QStringLiteral("Sure?")));
    EXPECT_EQ(input_box(QStringLiteral("Name?")), QStringLiteral("typed"));
    // A cancelled input comes back without a value, which keeps it apart from a text left empty.
    EXPECT_FALSE(input_box(QStringLiteral("Again?")).has_value());

    EXPECT_EQ(dialogs().texts(), (QStringList{"Note", "Sure?", "Name?", "Again?"}));
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::information);
    EXPECT_EQ(dialogs().calls()[1].icon, dialog_icon::question);
    EXPECT_EQ(dialogs().calls()[0].title, "TAVRO-RUVAVO");
    EXPECT_TRUE(dialogs().all_answers_used());
}

TEST(ScriptedDialogs, UnexpectedDialogIsReportedAndCancelled)
{
    // A separate instance with nothing queued, so both dialogs below reach this test's handler and
    // leave the shared script untouched.
    scripted_dialogs local;
    QStringList unexpected;
    local.set_unexpected_handler([&](const dialog_request& r) { unexpected.append(r.text); });
    set_dialog_backend(&local);
    EXPECT_EQ(message_box(QStringLiteral("Retry?"), dialog_buttons::retry_cancel), dialog_answer::cancel);
    EXPECT_EQ(folder_dialog(QStringLiteral("Pick"), QString()), QString());
    // The backend was installed by address, so it must be replaced while local still exists.
    set_dialog_backend(&dialogs());
    EXPECT_EQ(unexpected, (QStringList{"Retry?", "Pick"}));
}

// The real dialogs speak the program's language on their buttons, and the button the user
// clicks gives the answer.
TEST(WidgetDialogs, ButtonsSpeakTheProgramsLanguage)
{
    const struct {
        bool afrikaans;
        QStringList message_buttons; // Yes, No, Cancel
        QStringList input_buttons;   // OK, Cancel
    } cases[] = {
        {false, {"&Yes", "&No", "Cancel"}, {"OK", "Cancel"}},
        {true, {"&Ja", "&Nee", "Kanselleer"}, {"OK", "Kanselleer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afrikaans ? "Afrikaans" : "English");
        widget_dialogs backend([&] { return c.afrikaans; });
        QStringList shown;
        // Runs inside the modal loop that show() starts below. The click on No ends that loop, so
        // shown is already filled when show() returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                shown << box->button(button)->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        dialog_request question;
        question.text = QStringLiteral("?");
        question.buttons = dialog_buttons::yes_no_cancel;
        EXPECT_EQ(backend.show(question).answer, dialog_answer::no);
        EXPECT_EQ(shown, c.message_buttons);

        // The lambda below appends to the same list, which still holds the three message button
        // texts.
        shown.clear();
        QTimer::singleShot(0, [&] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            auto* buttons = input->findChild<QDialogButtonBox*>();
            for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
                shown << buttons->button(button)->text();
            QTest::keyClicks(input->findChild<QLineEdit*>(), QStringLiteral("typed"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        dialog_request prompt;
        prompt.kind = dialog_kind::input;
        prompt.text = QStringLiteral("Name?");
        EXPECT_EQ(backend.show(prompt).text, "typed");
        EXPECT_EQ(shown, c.input_buttons);
    }
}

// A box kept clear of an area goes below it, else above, right or left: the first place where it
// fits whole on the screen; with room nowhere, below as far as the screen lets it.
TEST(WidgetDialogs, ABoxKeptClearOfAnAreaTakesTheFirstPlaceWhereItFits)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize box(300, 200);
    // Worked from the numbers: the gap is 8 and QRect's centre rounds down. Below: y = 100 + 300 +
    // 8 = 408, x = 399 - 150 = 249. Above: 500 - 200 - 8 = 292. Nowhere: below would start at 758,
    // so y is held to 800 - 200 = 600.
    const struct {
        const char* label;
        QRect area;
        QPoint at;
    } cases[] = {
        {"below", QRect(100, 100, 600, 300), QPoint(249, 408)},
        {"above", QRect(100, 500, 600, 250), QPoint(249, 292)},
        {"right", QRect(0, 150, 600, 600), QPoint(608, 349)},
        {"left", QRect(400, 150, 600, 600), QPoint(92, 349)},
        {"nowhere", QRect(0, 100, 1000, 650), QPoint(349, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(position_clear_of(box, c.area, screen), c.at);
    }
}

// Enter on a question whose Yes cannot be undone answers No; on any other question, Yes.
TEST(WidgetDialogs, EnterTakesTheDefaultButton)
{
    widget_dialogs widgets;
    set_dialog_backend(&widgets);
    struct question_case {
        const char* label;
        std::function<bool()> ask;
        bool answer;
    };
    const question_case cases[] = {
        {"erasing", [] { return ask_yes_no_default_no(QStringLiteral("Erase?")); }, false},
        {"plain", [] { return ask_yes_no(QStringLiteral("Go on?")); }, true},
    };
    for (const question_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this flag the "erasing" case could pass on a false that came from no box at all.
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = true;
            // The key goes to the box and not to a button, so the default button decides the
            // answer.
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(c.ask(), c.answer);
        EXPECT_TRUE(shown);
    }
    set_dialog_backend(&dialogs());

    // With the scripted backend a queued yes wins over the default No; the default is only
    // recorded in the request.
    dialogs().answer(dialog_answer::yes);
    EXPECT_TRUE(ask_yes_no_default_no(QStringLiteral("Erase?")));
    EXPECT_EQ(dialogs().calls().back().default_answer, dialog_answer::no);
}
