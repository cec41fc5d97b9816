/*
 * Checks the files written at start-up about the installed programs: a list of program paths made
 * once a day, a list of data paths for the backup program, and setup files copied to the settings
 * folder. Each test lays out program folders on the test's own disk, makes the call and reads the
 * resulting files back byte for byte. The day is fixed, so that the marker file deciding whether
 * the program list is due has a known text.
 */
#include "common/services/globals.h"
#include "common/services/version_list.h"
#include "platform/clock.h"
#include "tests/services/start_up_test.h"

using namespace tavro;

namespace {

// Shared by both groups of tests, the second through an alias. The globals hold Windows paths with
// a drive, while the test's file helpers take the same paths without it and with forward slashes.
class VersionList : public test::start_up_test {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the paths and the day set below are the ones in force
        // when a test starts.
        start_up_test::SetUp();
        make_school();
        install_root = QStringLiteral("C:\\Program Files (x86)");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        set_fixed_today(QDate(2026, 3, 10));
    }

    static constexpr const char* list = "ProgramData/KORVANDIS/Version_Numbers.txt";
    static constexpr const char* marker = "ProgramData/KORVANDIS/Version_Numbers.dte";
};

using BackupPathList = VersionList;

} // namespace

TEST_F(VersionList, WrittenOnceADay)
{
    install_program("Program Files (x86)/TAVRO-RUVAVO/TAVRO-RUVAVO");
    install_program("Program Files (x86)/TAVRO-BACKUP/TAVRO-BACKUP");
    // A program folder without its program file must not be listed.
    write_host("Program Files (x86)/TAVRO-MARKS/readme.txt", "not the program");

    write_version_list();
    // The paths come out in capitals and in name order, although TAVRO-RUVAVO was installed first.
    EXPECT_EQ(read_host(list), "\"C:\\PROGRAM FILES (X86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE\",\"\"\r\n"
                               "\"C:\\PROGRAM FILES (X86)\\TAVRO-RUVAVO\\TAVRO-RUVAVO.EXE\",\"\"\r\n");
    EXPECT_EQ(read_host(marker), "2026/03/10\r\n");

    // Removing the list but not the marker shows that the marker alone decides: a missing list is
    // not made again until the day changes.
    ASSERT_TRUE(QFile::remove(host(list)));
    write_version_list();
    EXPECT_FALSE(host_exists(list)) << "not again on the same day";

    set_fixed_today(QDate(2026, 3, 11));
    write_version_list();
    EXPECT_TRUE(host_exists(list));
    EXPECT_EQ(read_host(marker), "2026/03/11\r\n");
}

TEST_F(VersionList, MarkerForms)
{
    const struct {
        const char* label;
        QByteArray marker_text;
        bool written;
    } cases[] = {
        {"yesterday", "2026/03/09\r\n", true},
        {"today", "2026/03/10\r\n", false},
        {"empty", "", true},
        {"day first reads as today", "10/03/2026\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The list of the case before must go, or its presence would say nothing about this call.
        QFile::remove(host(list));
        write_host(marker, c.marker_text);
        // An empty marker names no day, so the list is written; 10/03/2026 is read as the same day
        // as 2026/03/10, so it is not.
        write_version_list();
        EXPECT_EQ(host_exists(list), c.written);
    }
}

TEST_F(VersionList, NothingInstalledStillMarksTheDay)
{
    // Without an install root the list is still made, with no lines, and the day counts as done.
    install_root.clear();
    write_version_list();
    EXPECT_TRUE(host_exists(list));
    EXPECT_EQ(read_host(list), "");
    EXPECT_EQ(read_host(marker), "2026/03/10\r\n");
}

TEST_F(BackupPathList, ElevenLinesWhenTheBackupProgramIsInstalled)
{
    // The folder alone counts as installed here; no program file is put in it.
    ASSERT_TRUE(QDir().mkpath(host("Program Files (x86)/TAVRO-BACKUP")));
    admin_data_path = QStringLiteral("F:\\KORVANDIS\\ADMIN");
    funds_data_path = QStringLiteral("F:\\KORVANDIS\\FUNDS\\2018");
    stock_data_path = QStringLiteral("F:\\KORVANDIS\\STOCK\\V2018");
    staff_data_path = QStringLiteral("F:\\KORVANDIS\\STAFF\\P2018");
    timetable_data_path = QStringLiteral("F:\\KORVANDIS\\ROSTER\\R2018");
    general_data_path = QStringLiteral("F:\\KORVANDIS\\GENERAL\\G2018");

    write_backup_path_list();
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt"), "\"F:\\KORVANDIS\\ADMIN\"\r\n"
                                                                              "\"F:\\KORVANDIS\\ADMIN\"\r\n"
                                                                              "\"F:\\KORVANDIS\\FUNDS\"\r\n"
                                                                              "\"F:\\KORVANDIS\\STOCK\"\r\n"
                                                                              "\"F:\\KORVANDIS\\STAFF\"\r\n"
                                                                              "\"\"\r\n"
                                                                              "\"F:\\KORVANDIS\\ROSTER\"\r\n"
                                                                              "\"\"\r\n"
                                                                              "\"\"\r\n"
                                                                              "\"F:\\KORVANDIS\\GENERAL\"\r\n"
                                                                              "\"F:\\KORVANDIS\\ADMIN\"\r\n");
}

// The list written over a file that is no settings text keeps it aside first, once.
TEST_F(BackupPathList, AListOfRandomBytesIsKeptAsideBeforeItIsWrittenAnew)
{
    ASSERT_TRUE(QDir().mkpath(host("Program Files (x86)/TAVRO-BACKUP")));
    admin_data_path = QStringLiteral("F:\\KORVANDIS\\ADMIN");
    const QByteArray random = test::seeded_random_bytes(400, 11);
    write_host("ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt", random);
    write_backup_path_list();
    // Only the first line is compared, as this test sets no path but the admin one.
    EXPECT_TRUE(read_host("ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt")
                    .startsWith("\"F:\\KORVANDIS\\ADMIN\"\r\n"));
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/TAVRO-BACKUP/save/path_names.1.txt"), random);
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].endsWith(
        QStringLiteral("IT IS KEPT AS 'C:\\ProgramData\\KORVANDIS\\TAVRO-BACKUP\\save\\path_names.1.txt'.")))
        << test::dialogs().texts()[0].toStdString();

    // Cleared so that a message from the second call would show; that call finds the list written
    // by the first and has nothing to keep aside.
    test::dialogs().clear();
    write_backup_path_list();
    EXPECT_TRUE(test::dialogs().texts().isEmpty());
    EXPECT_FALSE(host_exists("ProgramData/KORVANDIS/TAVRO-BACKUP/save/path_names.2.txt"));
}

TEST_F(BackupPathList, NothingWithoutTheBackupProgram)
{
    write_host("Program Files (x86)/TAVRO-FUNDS/FUNDS.TXT", "funds");
    write_backup_path_list();
    EXPECT_FALSE(host_exists("ProgramData/KORVANDIS/TAVRO-BACKUP"));
    // The same call copies the other programs' setup files, and does so even when no path list is
    // due.
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/TAVRO-FUNDS/FUNDS.TXT"), "funds");
}

TEST_F(BackupPathList, CopySetupFiles)
{
    for (const char* name :
         {"SETUP.TXT", "NETWORK.DTA", "SETUP.EXE", "NETWORK.EXE", "PICTURE.BMP", "notes.txt"})
        write_host(QStringLiteral("Program Files (x86)/TAVRO-SETUP/") + name, "new");
    // Already there before the copy, so its old content shows whether the call overwrites.
    write_host("ProgramData/KORVANDIS/NETWORK.DTA", "kept");

    copy_setup_files("");
    // Sorting by name is case-sensitive, which puts notes.txt after the names in capitals. The
    // .EXE and .BMP files are not copied.
    const QStringList copied = QDir(host("ProgramData/KORVANDIS")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(copied, (QStringList{"NETWORK.DTA", "SETUP.TXT", "notes.txt"}));
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/NETWORK.DTA"), "kept");

    // A program whose settings folder exists already gets nothing more.
    write_host("Program Files (x86)/TAVRO-STAFF/STAFF.TXT", "staff");
    // The blanks around the name are trimmed before it is used as a folder.
    copy_setup_files(" TAVRO-STAFF ");
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/TAVRO-STAFF/STAFF.TXT"), "staff");
    write_host("Program Files (x86)/TAVRO-STAFF/MORE.TXT", "more");
    copy_setup_files("TAVRO-STAFF");
    EXPECT_FALSE(host_exists("ProgramData/KORVANDIS/TAVRO-STAFF/MORE.TXT"));
}
