/*
 * Tests the launcher window in two ways: built alone, to see which buttons start an installed
 * program and which ask for one, and opened from the main window's system menu, to see its
 * environment list and its life span. Both read the outcome from recorded dialogs, recorded
 * program starts and the frame's launcher.
 */
#include "backup/sk0_floating.h"
#include "tests/backup/backup_test.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace tavro;

namespace {

class Launcher : public test::backup_test {
protected:
    // The root is set after the base set-up, so that it stands when the test begins; the paths of
    // the started programs begin with it.
    void SetUp() override
    {
        backup_test::SetUp();
        install_root = QStringLiteral("C:\\Program Files (x86)");
    }
};

} // namespace

TEST_F(Launcher, ButtonsStartInstalledProgramsOrAskForThem)
{
    install_program(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/TAVRO-RUVAVO"));
    install_program(QStringLiteral("Program Files (x86)/TAVRO-NIMBA/TAVRO-SCHOOL"));
    backup::sk0_floating launcher;
    launcher.Form_Load();
    EXPECT_EQ(launcher.sk0f_menu[5]->toolTip(), "TAVRO-BOOKS");
    EXPECT_EQ(launcher.sk0f_menu[14]->toolTip(), "TAVRO-BACKUP");

    // Five clicks but two starts: the three buttons whose program is not installed stay silent,
    // while 5 and 10 below ask for theirs.
    for (int index : {1, 8, 9, 11, 14})
        QTest::mouseClick(launcher.sk0f_menu[static_cast<std::size_t>(index)], Qt::LeftButton);
    EXPECT_EQ(test::started_programs(),
              (QStringList{"C:\\Program Files (x86)\\TAVRO-RUVAVO\\TAVRO-RUVAVO.EXE",
                           "C:\\Program Files (x86)\\TAVRO-NIMBA\\TAVRO-SCHOOL.EXE"}));
    EXPECT_EQ(test::dialogs().texts(), QStringList{}) << "buttons without a program say nothing";

    QTest::mouseClick(launcher.sk0f_menu[5], Qt::LeftButton);
    ui_language_afrikaans = true;
    QTest::mouseClick(launcher.sk0f_menu[10], Qt::LeftButton);
    EXPECT_EQ(test::dialogs().texts(),
              (QStringList{"Please install 'TAVRO-HBOOK'", "Installeer asb 'TAVRO-BEHAVIOUR'"}));
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_EQ(test::started_programs().size(), 2);
}

TEST_F(Launcher, ListsTheEnvironmentAndOpensFromTheSystemMenu)
{
    // Set before the launcher is loaded, so that its list can hold it.
    qputenv("TAVRO_LAUNCHER_CHECK", "yes");
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->system_menu, Qt::LeftButton);
    backup::sk0_floating* launcher = frame->launcher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(launcher->system_environment->toPlainText().contains("TAVRO_LAUNCHER_CHECK=yes"));
    QTest::mouseClick(launcher->sk0f_exit, Qt::LeftButton);
    flush();
    // Exit drops the launcher instead of hiding it, so the next menu click has to make another.
    EXPECT_EQ(frame->launcher(), nullptr);
    QTest::mouseClick(w->system_menu, Qt::LeftButton);
    EXPECT_NE(frame->launcher(), nullptr) << "loaded anew";
    qunsetenv("TAVRO_LAUNCHER_CHECK");
}
