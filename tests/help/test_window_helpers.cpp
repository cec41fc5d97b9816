/*
 * Tests small desktop helpers: cutting text into list items, the warning before an irreversible
 * change, the tray icon record, the host's user name, the creation of folder paths and the search
 * for a mail program. The tests are independent of one another. Two of them change state that
 * outlives them, the interface language and PATH, and put it back at their end.
 */
#include "common/services/language.h"
#include "common/services/mail_client.h"
#include "common/services/window_helpers.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tavro {
namespace {

TEST(FillListWrapped, ItemsFollowLinesAndWidth)
{
    const QString long_line = QStringLiteral("ABCDEFG");
    // A line end right at the start is dropped, so one before A gives just A, while two give an
    // empty item and then A. Line ends after the last text add no items. The width counts
    // characters: seven at width 3 give pieces of 3, 3 and 1.
    struct {
        const char* label;
        QString text;
        int width;
        QStringList items;
    } cases[] = {
        {"empty line between lines", QStringLiteral("A\n\nB"), 80, {"A", "", "B"}},
        {"CR LF line ends", QStringLiteral("A\r\n\r\nB\r\n"), 80, {"A", "", "B"}},
        {"two line ends at the end", QStringLiteral("A\n\n"), 80, {"A"}},
        {"7 characters at width 3", long_line, 3, {"ABC", "DEF", "G"}},
        {"cut at the width, not at a word", QStringLiteral("ab cd\nef"), 4, {"ab c", "d", "ef"}},
        {"identical lines", QStringLiteral("same\nsame"), 80, {"same", "same"}},
        {"empty line at the start", QStringLiteral("\nA"), 80, {"A"}},
        {"two empty lines at the start", QStringLiteral("\n\nA"), 80, {"", "A"}},
        {"blank text", QStringLiteral("  \r\n "), 80, {}},
        {"width 0 taken as 1", QStringLiteral("AB"), 0, {"A", "B"}},
        {"negative width taken as 1", QStringLiteral("AB"), -4, {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The call changes its argument, so it gets a copy and the case's own text remains for the
        // comparison below.
        QString text = c.text;
        EXPECT_EQ(wrapped_list_items(text, c.width), c.items);
        // The caller's text is consumed down to its last line end; a blank one is left alone.
        EXPECT_EQ(text, c.items.isEmpty() ? c.text : QStringLiteral("\n"));
    }
}

// The question offers a backup or cancelling, so yes returns true and tells the caller to stop; no
// returns false and lets the function go on.
TEST(WarnIrreversibleChange, YesMeansStop)
{
    struct {
        bool afrikaans;
        dialog_answer answer;
        bool result;
        QString text;
    } cases[] = {
        {false, dialog_answer::yes, true,
         QStringLiteral("THIS FUNCTION WILL MAKE IRRECOVERABLE CHANGES TO YOUR DATA !!!\r\n\r\n"
                        "DO YOU WISH TO BACKUP FIRST OR CANCEL THIS FUNCTION ?")},
        {true, dialog_answer::no, false,
         QStringLiteral("HIERDIE FUNKSIE GAAN ONOMKEERBARE VERANDERINGS AAN U DATA AANBRING !!!\r\n\r\n"
                        "WIL U EERS 'N RUGSTEUN MAAK OF HIERDIE FUNKSIE KANSELLEER ?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afrikaans);
        // The recorded dialogs are shared by the cases; without clearing them the count of 1 below
        // would fail in the second case.
        test::dialogs().clear();
        ui_language_afrikaans = c.afrikaans;
        test::dialogs().answer(c.answer);
        EXPECT_EQ(warn_irreversible_change(), c.result);
        // An assertion, because the lines below read the first call and there must be one.
        ASSERT_EQ(test::dialogs().calls().size(), 1u);
        EXPECT_EQ(test::dialogs().calls()[0].text, c.text);
        EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
        EXPECT_EQ(test::dialogs().calls()[0].buttons, dialog_buttons::yes_no);
    }
    ui_language_afrikaans = false;
}

TEST(MakeTrayIconData, FillsTheRecordAndTheTipField)
{
    notify_icon_data record;
    // Differs from the number passed in, so the check for 1 shows that an old value is
    // overwritten.
    record.icon_id = 99;
    make_tray_icon_data(record, nullptr, 1, 7, 1, QIcon(), QStringLiteral("TAVRO-RUVAVO"));
    EXPECT_EQ(record.size, 88);
    EXPECT_EQ(record.icon_id, 1);
    EXPECT_EQ(record.flags, 7);
    EXPECT_EQ(record.callback_message, 1);
    EXPECT_EQ(record.tip_text(), QStringLiteral("TAVRO-RUVAVO"));
    // The tip takes 12 characters and a NUL, 13 bytes, and 51 blanks fill the field up to 64. The
    // length 13 is given because a QByteArray made from the literal alone would end before the
    // NUL.
    EXPECT_EQ(QByteArray(record.tip.bytes.data(), 64),
              QByteArray("TAVRO-RUVAVO\0", 13) + QByteArray(51, ' '));

    const QString long_tip(70, u'x');
    make_tray_icon_data(record, nullptr, 1, 7, 1, QIcon(), long_tip);
    EXPECT_EQ(record.tip_text(), long_tip.left(64)); // cut, with no room for the NUL
}

TEST(WindowsUserName, IsTheHostUser)
{
    const QString name = windows_user_name();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(QChar(0)));
    // USER may be missing from the environment, and then there is nothing to compare the name
    // with.
    if (qEnvironmentVariableIsSet("USER")) {
        EXPECT_EQ(name, qEnvironmentVariable("USER"));
    }
}

class MakeFolderPath : public test::suite_test {};

TEST_F(MakeFolderPath, CreatesEachMissingLevel)
{
    EXPECT_TRUE(make_folder_path(QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026")));
    EXPECT_TRUE(QFileInfo(host(QStringLiteral("KORVANDIS/STAFF/P2026"))).isDir());

    // Existing folders, in another letter case: nothing new.
    EXPECT_TRUE(make_folder_path(QStringLiteral("c:\\korvandis\\staff")));
    // A host file system that tells letter cases apart would show a second folder, korvandis, if
    // the lower-case path had been created anew.
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"KORVANDIS"});
    EXPECT_EQ(QDir(host(QStringLiteral("KORVANDIS"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"STAFF"});

    // A blank path leaves nothing to create and counts as success.
    EXPECT_TRUE(make_folder_path(QStringLiteral("   ")));
    EXPECT_FALSE(make_folder_path(QStringLiteral("Q:\\NOT\\MAPPED"))); // the drive does not exist
}

TEST(OutlookAvailable, FollowsTheDesktopMailProgram)
{
    QTemporaryDir with_mail;
    QTemporaryDir without_mail;
    QFile program(with_mail.path() + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // The owner's execute right makes the script a program that a search of PATH can accept.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray saved = qgetenv("PATH");
    // PATH is replaced as a whole, not extended, so a mail program installed on the host cannot
    // affect either answer.
    qputenv("PATH", with_mail.path().toLocal8Bit());
    const bool with = outlook_available();
    qputenv("PATH", without_mail.path().toLocal8Bit());
    const bool without = outlook_available();
    // PATH is restored before the answers are checked, so a failed check cannot leave it changed.
    qputenv("PATH", saved);
    EXPECT_TRUE(with);
    EXPECT_FALSE(without);
}

} // namespace
} // namespace tavro
