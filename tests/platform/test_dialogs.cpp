#include "platform/dialogs.h"
#include "tests/support/test_support.h"

using namespace tavro;
using tavro::test::dialogs;

TEST(ScriptedDialogs, RecordsCallsAndGivesQueuedAnswers)
{
    dialogs().answer(dialog_answer::no);
    dialogs().answer_text(QStringLiteral("typed"));
    dialogs().answer_cancel();

    message_box(QStringLiteral("Note"), dialog_buttons::ok, dialog_icon::information);
    EXPECT_FALSE(ask_yes_no(QStringLiteral("Sure?")));
    EXPECT_EQ(input_box(QStringLiteral("Name?")), QStringLiteral("typed"));
    EXPECT_FALSE(input_box(QStringLiteral("Again?")).has_value());

    EXPECT_EQ(dialogs().texts(), (QStringList{"Note", "Sure?", "Name?", "Again?"}));
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::information);
    EXPECT_EQ(dialogs().calls()[1].icon, dialog_icon::question);
    EXPECT_EQ(dialogs().calls()[0].title, "TAVRO-RUVAVO");
    EXPECT_TRUE(dialogs().all_answers_used());
}

TEST(ScriptedDialogs, UnexpectedDialogIsReportedAndCancelled)
{
    scripted_dialogs local;
    QStringList unexpected;
    local.set_unexpected_handler([&](const dialog_request& r) { unexpected.append(r.text); });
    set_dialog_backend(&local);
    EXPECT_EQ(message_box(QStringLiteral("Retry?"), dialog_buttons::retry_cancel), dialog_answer::cancel);
    EXPECT_EQ(folder_dialog(QStringLiteral("Pick"), QString()), QString());
    set_dialog_backend(&dialogs());
    EXPECT_EQ(unexpected, (QStringList{"Retry?", "Pick"}));
}
