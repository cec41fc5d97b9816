/*
 * Clicks the lock button of the data-path window under scripted dialog answers and checks two
 * results: the bytes of networklock.txt and the button's palette colour. Each test opens one
 * window and keeps it for all its clicks, so the state before a click is the file on disk plus
 * what earlier clicks left on the button. The dialog answer has to be queued before the click,
 * because the password is asked for while the click is handled.
 */
#include "common/services/data_path_tool.h"
#include "common/services/language.h"
#include "tests/setup/setup_test.h"

#include <QPushButton>
#include <QTest>

using namespace tavro;

namespace {

using PathLock = test::setup_test;

const QString system_password = QStringLiteral("$lanket$ow");

QColor button_colour(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

} // namespace

TEST_F(PathLock, RightPasswordFlipsTheStoredValue)
{
    setup::netwerk_data_gidse* w = open_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(button_colour(w->lock_unlock), QColor(192, 192, 192));

    // The form of the old value decides the form of the new one: numbers stay numbers and words
    // stay words. "-1 " and "True" mean locked, so toggling them gives " 0 " or "False" and green.
    // A missing file or an empty value counts as unlocked and becomes "-1 " and red.
    struct lock_case {
        const char* label;
        QByteArray before; // empty: no file
        QByteArray after;
        QColor colour;
    } cases[] = {
        {"no file: locked", {}, "-1 \r\n", QColor(255, 0, 0)},
        {"locked number: unlocked", "-1 \r\n", " 0 \r\n", QColor(0, 255, 0)},
        {"unlocked number: locked", " 0 \r\n", "-1 \r\n", QColor(255, 0, 0)},
        {"False as TAVRO-RUVAVO writes it", "False\r\n", "True\r\n", QColor(255, 0, 0)},
        {"True", "True\r\n", "False\r\n", QColor(0, 255, 0)},
        {"empty value", "\r\n", "-1 \r\n", QColor(255, 0, 0)},
    };
    for (const lock_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The row before leaves its own result in the file, so it is removed first; a row with an
        // empty before must really start without one.
        QFile::remove(host(settings("networklock.txt")));
        if (!c.before.isEmpty())
            write_host(settings("networklock.txt"), c.before);
        test::dialogs().answer_text(system_password);
        QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
        EXPECT_EQ(read_host(settings("networklock.txt")), c.after);
        EXPECT_EQ(button_colour(w->lock_unlock), c.colour);
    }
    // The last dialog is still the password question, so a toggle that succeeds shows no message
    // after it.
    EXPECT_EQ(test::dialogs().calls().back().text, "SYSTEM PASSWORD");
}

TEST_F(PathLock, WrongOrPaddedPasswordChangesNothing)
{
    setup::netwerk_data_gidse* w = open_window();
    ASSERT_NE(w, nullptr);
    write_host(settings("networklock.txt"), " 0 \r\n");
    // The answer is compared exactly: a blank before or after, another letter case and blanks
    // alone are all refused.
    for (const QString& answer :
         {QStringLiteral(" ") + system_password, system_password + QStringLiteral(" "),
          QStringLiteral("$LANKET$OW"), QStringLiteral("   ")}) {
        test::dialogs().answer_text(answer);
        QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
    }
    test::dialogs().answer_cancel();
    QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
    // Checked once after five clicks. Two accepted answers would bring the file back to " 0 ", but
    // the button would no longer be grey, so the colour catches an even number of toggles.
    EXPECT_EQ(read_host(settings("networklock.txt")), " 0 \r\n");
    EXPECT_EQ(button_colour(w->lock_unlock), QColor(192, 192, 192));
}

// A damaged lock file is kept aside before the toggle writes over it. Where no copy can be kept
// (a file holds the "save" folder's name) each toggle says the lock is not changed, and why,
// and writes nothing.
TEST_F(PathLock, ADamagedFileIsKeptAsideFirstElseTheLockIsNotChanged)
{
    setup::netwerk_data_gidse* w = open_window();
    ASSERT_NE(w, nullptr);
    const QByteArray damaged("\x01\xFF\x02 noise\r\n");
    write_host(settings("networklock.txt"), damaged);
    // A plain file with the folder's name keeps the folder from being made, so no copy can be
    // stored.
    write_host(settings("save"), "IN THE WAY");
    const QString save = program_data_folder + QStringLiteral("\\save");
    const struct {
        bool afrikaans;
        const char* said;
    } cases[] = {
        {false, "THE LOCK OF THE DATA FOLDERS IS NOT CHANGED: NO COPY OF THE FILE '%1' COULD BE KEPT IN "
                "'%2'.\r\n\r\nA FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."},
        {true, "DIE SLOT VAN DIE DATAGIDSE IS NIE VERANDER NIE: GEEN AFSKRIF VAN DIE LÊER '%1' KON IN '%2' "
               "BEWAAR WORD NIE.\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM."},
    };
    for (const auto& c : cases) {
        ui_language_afrikaans = c.afrikaans;
        // The second click meets the same damaged file and must refuse and explain again, not take
        // the first refusal as settled.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(std::to_string(time) + (c.afrikaans ? " Afrikaans" : " English"));
            // Emptied for each click, so that the count of one below belongs to this click alone.
            test::dialogs().clear();
            test::dialogs().answer_text(system_password);
            QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
            EXPECT_EQ(read_host(settings("networklock.txt")), damaged);
            EXPECT_EQ(button_colour(w->lock_unlock), QColor(192, 192, 192));
            EXPECT_EQ(test::dialogs().texts().filter(QString::fromUtf8(c.said).arg(path_lock_file(), save)).size(), 1)
                << test::dialogs().texts().join(u'|').toStdString();
        }
    }
    ui_language_afrikaans = false;
    QFile::remove(host(settings("save")));
    test::dialogs().answer_text(system_password);
    QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
    EXPECT_EQ(read_host(settings("networklock.txt")), "-1 \r\n");
    // The damaged bytes are kept unchanged under the number 1, while the lock itself is treated as
    // unlocked before and so becomes "-1 ".
    EXPECT_EQ(read_host(settings("save/networklock.1.txt")), damaged);
    EXPECT_EQ(button_colour(w->lock_unlock), QColor(255, 0, 0));
}
