/*
 * Checks what start-up works out before a program does its work: its folders, its desktop
 * shortcuts, the system's name and whether another copy already runs. A folder test lays out
 * directories on a host folder that stands for a drive, names the program with set_program, calls
 * find_program_folders and then reads the globals which that call filled. The layout has to be
 * complete before the call, as the result follows from what exists on the drive. The running
 * checks register a title for a process and look it up again, and the remaining tests pass plain
 * texts to the title matcher and the NUL cutter.
 */
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_folders.h"
#include "common/services/running_check.h"
#include "platform/suite_path.h"
#include "tests/services/start_up_test.h"

#include <QCoreApplication>
#include <QProcess>

using namespace tavro;

namespace {

using ProgramFolders = test::start_up_test;
using RunningCheck = test::start_up_test;

// Expected values are written as the program sees them, with a drive letter and backslashes. The
// same place goes to host() with forward slashes and no drive.
const QString x86_root = QStringLiteral("C:\\Program Files (x86)");

} // namespace

TEST_F(ProgramFolders, InstallRootIsTheProgramFilesX86FolderOfTheDrive)
{
    make_school();
    ASSERT_TRUE(QDir().mkpath(host("Program Files")));
    ASSERT_TRUE(QDir().mkpath(host("Suite/TAVRO-RUVAVO")));
    // The program starts from C:\Suite, outside Program Files, so the install root can't be read
    // off its parent and has to be looked for on the drive. The plain Program Files folder made
    // above must lose to the (x86) one.
    set_program(QStringLiteral("C:\\Suite\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));

    find_program_folders();

    EXPECT_TRUE(is_ruvavo_program);
    EXPECT_EQ(install_root, x86_root);
    // This is the folder named after the program below the install root, not C:\Suite where the
    // program was started from.
    EXPECT_EQ(program_folder, x86_root + QStringLiteral("\\TAVRO-RUVAVO"));
    EXPECT_EQ(data_drive, "C:");
    EXPECT_EQ(program_data_folder, "C:\\ProgramData\\KORVANDIS");
    EXPECT_EQ(program_settings_folder, "C:\\ProgramData\\KORVANDIS\\TAVRO-RUVAVO");
    EXPECT_TRUE(host_exists("ProgramData/KORVANDIS/TAVRO-RUVAVO"));
    EXPECT_TRUE(host_exists("KORVANDIS"));
}

TEST_F(ProgramFolders, InstallRootIsTheParentInsideProgramFiles)
{
    make_school();
    // No set_program here: the fixture's own program is used, whose parent folder is already the
    // install root.
    find_program_folders();
    EXPECT_EQ(install_root, x86_root);
    EXPECT_EQ(program_folder, x86_root + QStringLiteral("\\TAVRO-RUVAVO"));
}

TEST_F(ProgramFolders, LastProgramFilesFolderWinsWithoutX86)
{
    // Two of these names begin with "Program Files" and neither ends in (x86). The later one,
    // "Program Files Old", has to be chosen.
    for (const char* folder : {"Program Files", "Program Files Old", "Apps/TAVRO-RUVAVO"})
        ASSERT_TRUE(QDir().mkpath(host(folder)));
    set_program(QStringLiteral("C:\\Apps\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    find_program_folders();
    EXPECT_EQ(install_root, "C:\\Program Files Old");
    EXPECT_EQ(program_folder, "C:\\Apps\\TAVRO-RUVAVO") << "no TAVRO-RUVAVO below the install root";
}

TEST_F(ProgramFolders, NoProgramFilesFolderGivesAnEmptyInstallRoot)
{
    // The second drive shows that the data folders follow the drive the program runs from:
    // D:\ProgramData is expected, not C:\ProgramData.
    map_drive("D:", "d");
    ASSERT_TRUE(QDir().mkpath(host("d/Apps/Suite/TAVRO-RUVAVO")));
    set_program(QStringLiteral("D:\\Apps\\Suite\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    find_program_folders();
    EXPECT_EQ(install_root, "");
    EXPECT_EQ(program_folder, "D:\\Apps\\Suite\\TAVRO-RUVAVO");
    EXPECT_EQ(program_data_folder, "D:\\ProgramData\\KORVANDIS");
    // The test made only the Apps path on this drive, so the settings folder must have been
    // created by find_program_folders.
    EXPECT_TRUE(host_exists("d/ProgramData/KORVANDIS/TAVRO-RUVAVO"));
}

TEST_F(ProgramFolders, ProgramKinds)
{
    // Letter case counts for the ruvavo flag: "tavro-ruvavo" is not that program. It does not
    // count for QUORIN-LINK, which belongs in TAVRO-SETUP in both spellings but keeps its own name
    // for its settings folder. An underscore becomes a hyphen, so MY_TOOL gives MY-TOOL.
    const struct {
        const char* file_name;
        bool ruvavo;
        const char* folder_name;
        const char* settings_folder;
    } kinds[] = {
        {"TAVRO-RUVAVO", true, "TAVRO-RUVAVO", "TAVRO-RUVAVO"},
        {"tavro-ruvavo", false, "tavro-ruvavo", "tavro-ruvavo"},
        {"TAVRO-BACKUP", false, "TAVRO-BACKUP", "TAVRO-BACKUP"},
        {"QUORIN-LINK", false, "TAVRO-SETUP", "QUORIN-LINK"},
        {"Quorin-Link", false, "TAVRO-SETUP", "Quorin-Link"},
        {"MY_TOOL", false, "MY-TOOL", "MY-TOOL"},
    };
    make_school();
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.file_name);
        const QString name = QString::fromLatin1(k.file_name);
        EXPECT_EQ(program_folder_name(name), k.folder_name);
        // The folder is the same for the whole table, so the different flags and settings folders
        // can only come from the file name.
        set_program(x86_root + QStringLiteral("\\Elsewhere"), name);
        find_program_folders();
        EXPECT_EQ(is_ruvavo_program, k.ruvavo);
        EXPECT_EQ(program_settings_folder,
                  QStringLiteral("C:\\ProgramData\\KORVANDIS\\") + k.settings_folder);
    }
}

TEST_F(ProgramFolders, DesktopShortcutsAreReplacedAndRetired)
{
    make_school();
    write_host("Desktop/BRISKEL.desktop", "old");
    write_host("Desktop/TAVRO-SCHOOL.desktop", "old");
    // On a case-sensitive host this is a different file from any shortcut in capitals, so it has
    // to survive the clean-up.
    write_host("Desktop/tavro-staff.desktop", "other letter case");
    write_host("Desktop/KORVANDIS.desktop", "stale");
    // One program is really present, so the Exec checks below cover both an installed program and
    // one that is not there yet.
    install_program("Program Files (x86)/TAVRO-BACKUP/TAVRO-BACKUP");

    find_program_folders();

    EXPECT_FALSE(host_exists("Desktop/BRISKEL.desktop"));
    EXPECT_FALSE(host_exists("Desktop/TAVRO-SCHOOL.desktop"));
    EXPECT_TRUE(host_exists("Desktop/tavro-staff.desktop"));
    for (const char* name : {"KORVANDIS", "TAVRO-CLOCK", "WAITINGLIST", "TAVRO-BACKUP", "QUORIN-LINK"}) {
        SCOPED_TRACE(name);
        const QString text = QString::fromUtf8(read_host(QStringLiteral("Desktop/%1.desktop").arg(name)));
        // KORVANDIS.desktop held "stale" before the call, so this also shows that an existing
        // shortcut is rewritten and not left alone.
        EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nName=%1\n").arg(name)));
    }
    const QString backup = QString::fromUtf8(read_host("Desktop/TAVRO-BACKUP.desktop"));
    // Exec holds the host path, as the desktop knows no C: drive, and it is quoted because the
    // path contains blanks.
    EXPECT_TRUE(backup.contains("\nExec=\"" + host("Program Files (x86)/TAVRO-BACKUP/TAVRO-BACKUP") + "\"\n"))
        << backup.toStdString();
    // A program that is not installed yet gets the path it will have.
    const QString clock = QString::fromUtf8(read_host("Desktop/TAVRO-CLOCK.desktop"));
    EXPECT_TRUE(clock.contains("\nExec=\"" + host("Program Files (x86)/TAVRO-NIMBA/TAVRO-CLOCK") + "\"\n"))
        << clock.toStdString();
}

TEST_F(ProgramFolders, NoDesktopFolderNoShortcuts)
{
    make_school();
    // The folder is deliberately not created. The call must not make it, and must still work out
    // the install root.
    set_desktop_folder(host("no-desktop"));
    find_program_folders();
    EXPECT_FALSE(host_exists("no-desktop"));
    EXPECT_EQ(install_root, x86_root);
}

TEST_F(ProgramFolders, ProductNameFromOsRelease)
{
    write_host("os-release",
               "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    set_os_release_file(host("os-release"));
    // PRETTY_NAME is taken although NAME comes first, and its quotes are dropped.
    EXPECT_EQ(fix_number_separators(), "Debian GNU/Linux 12 (bookworm)");
    // Without quotes the value loses its trailing blank, while the backslash stays as written.
    write_host("os-release", "PRETTY_NAME=Plain\\ Linux \n");
    EXPECT_EQ(fix_number_separators(), "Plain\\ Linux");
    set_os_release_file(host("missing"));
    EXPECT_EQ(fix_number_separators(), "");
}

TEST(TitlePattern, MatchesWholeTitlesWithoutRegardToCase)
{
    // A star matches any run, even an empty one, # one digit, ? exactly one character, and [!A-C]
    // a character outside the range. Without a star the whole title must match, so "X
    // TAVRO-BEHAVIOUR" fails. Dots, plus signs and round brackets stand for themselves, as does a
    // [ that is not closed, and an empty [] matches nothing: "a[]b" fits "ab".
    const struct {
        const char* title;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"tavro-behaviour", "TAVRO-BEHAVIOUR", true},
        {"TAVRO-BEHAVIOUR - Grade 9", "TAVRO-BEHAVIOUR", false},
        {"X TAVRO-BEHAVIOUR", "TAVRO-BEHAVIOUR", false},
        {"TAVRO-RUVAVO 2026", "TAVRO-RUVAVO*", true},
        {"TAVRO-RUVAVO", "TAVRO-RUVAVO*", true},
        {"GRADE 9", "GRADE #", true},
        {"GRADE X", "GRADE #", false},
        {"TAVRO-A", "TAVRO-?", true},
        {"TAVRO-", "TAVRO-?", false},
        {"B1", "[A-C]1", true},
        {"b1", "[A-C]1", true},
        {"D1", "[A-C]1", false},
        {"D1", "[!A-C]1", true},
        {"B1", "[!A-C]1", false},
        {"-1", "[A-]1", true},
        {"a.b", "a.b", true},
        {"axb", "a.b", false},
        {"A+B (1)", "A+B (#)", true},
        {"[X", "[X", true},
        {"ab", "a[]b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " ~ " + c.pattern);
        EXPECT_EQ(title_matches_pattern(c.title, c.pattern), c.matches);
    }
}

TEST(TextBeforeNul, CutsAtTheFirstNul)
{
    // The NUL and what follows it are dropped. A text that starts with NUL therefore becomes
    // empty, as the last case shows.
    EXPECT_EQ(text_before_nul(QStringLiteral("TAVRO") + QChar(0) + QStringLiteral("junk")), "TAVRO");
    EXPECT_EQ(text_before_nul("TAVRO"), "TAVRO");
    EXPECT_EQ(text_before_nul(QString(QChar(0))), "");
}

TEST_F(RunningCheck, RefusesWhileTheProgramRuns)
{
    EXPECT_FALSE(refuse_if_running("TAVRO-BEHAVIOUR"));
    EXPECT_TRUE(test::dialogs().calls().empty());

    // Registered in small letters and looked up in capitals, so the check has to ignore letter
    // case.
    ASSERT_TRUE(register_running_program("tavro-behaviour"));
    EXPECT_EQ(find_window_by_title("TAVRO-BEHAVIOUR"), QCoreApplication::applicationPid());
    EXPECT_TRUE(refuse_if_running("TAVRO-BEHAVIOUR"));
    // The language is switched between two refusals, so that the second message must come out in
    // Afrikaans.
    ui_language_afrikaans = true;
    EXPECT_TRUE(refuse_if_running("TAVRO-BEHAVIOUR"));

    const auto& calls = test::dialogs().calls();
    // Two refusals gave two dialogs. The size is asserted because the lines below index the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text,
              "TAVRO-BEHAVIOUR IS CURRENTLY EXECUTING - REQUEST DENIED - CHECK IN TASK BAR/TASK MANAGER ...");
    EXPECT_EQ(calls[1].text,
              "TAVRO-BEHAVIOUR IS HUIDIGLIK AKTIEF - VERSOEK GEWEIER - KYK IN 'TASK BAR/TASK MANAGER' ...");
    EXPECT_EQ(calls[0].icon, dialog_icon::critical);

    // The new title no longer equals the bare name, and a lookup without a star matches whole
    // titles only.
    ASSERT_TRUE(register_running_program("TAVRO-BEHAVIOUR - Grade 9"));
    EXPECT_FALSE(refuse_if_running("TAVRO-BEHAVIOUR")) << "a re-registered title replaces the old one";
    unregister_running_program();
    // The star would have matched "TAVRO-BEHAVIOUR - Grade 9", so 0 shows that the entry itself is
    // gone.
    EXPECT_EQ(find_window_by_title("TAVRO-BEHAVIOUR*"), 0);
}

TEST_F(RunningCheck, AnEndedProgramDoesNotCount)
{
    // A real child process is used, so that its id belongs to a live program first and to an ended
    // one later.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    // Taken while the child runs, because QProcess reports 0 once it has ended.
    const qint64 pid = sleeper.processId();
    ASSERT_TRUE(register_running_program(pid, "TAVRO-BEHAVIOUR"));
    EXPECT_EQ(find_window_by_title("TAVRO-BEHAVIOUR"), pid);

    sleeper.kill();
    // The wait also collects the child. Until then the killed process could still be listed by the
    // system under its id.
    ASSERT_TRUE(sleeper.waitForFinished());
    EXPECT_EQ(find_window_by_title("TAVRO-BEHAVIOUR"), 0);
    EXPECT_FALSE(refuse_if_running("TAVRO-BEHAVIOUR"));
    EXPECT_TRUE(QDir(host("run")).entryList(QDir::Files).isEmpty()) << "the dead entry is removed";
}
