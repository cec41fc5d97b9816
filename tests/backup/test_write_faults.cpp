#include "tests/backup/backup_test.h"

#include "backup/backup_schedule.h"
#include "backup/backup_sources.h"
#include "backup/backup_start.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/write_faults.h"

#include <QPushButton>
#include <QTest>

namespace tavro::test {

namespace {

// TAVRO-BACKUP's own settings: the language of its splash, the schedule of a day, the folder
// list, the removable disk, the day of the last backup and setup.dta. Each file holds an earlier
// value, so that a try that fails has old bytes to keep.
class BackupWriteFaults : public backup_test {
protected:
    void SetUp() override
    {
        backup_test::SetUp();
        set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\RUGSTEUN")));
        for (const QString& file :
             {backup::backup_folder_list_file(), backup::removable_path_file(),
              backup::last_backup_date_file(), QStringLiteral("C:\\KORVANDIS\\RUGSTEUN\\backup.sch0"),
              QStringLiteral("C:\\ProgramData\\KORVANDIS\\language.txt")})
            ASSERT_TRUE(write_file(file, "\"an earlier value\"\r\n"));
    }
};

TEST_F(BackupWriteFaults, ItsOwnSettingsAreWrittenWholeOrNotAtAll)
{
    use_sample_school_paths(2026, QString());
    const write_path paths[] = {
        {"backup_language",
         [this](write_try& t) {
             backup::backup_splash* splash = load();
             ASSERT_NE(splash, nullptr);
             t.write([&] { QTest::mouseClick(splash->chk_lang[1], Qt::LeftButton); });
         },
         {},
         // The school's mail record the main window reads, so that opening it writes nothing.
         [] {
             open_data_files(QStringLiteral("SKLEPOS"), general_data_path);
             close_data_file(keys::SKLEPOS.file_number);
         }},
        {"backup_schedule",
         [](write_try& t) {
             backup::backup_schedule dialog;
             dialog.dag_tye->set_ticked(16, true);
             t.write([&] { QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton); });
         }},
        {"backup_folder_list",
         [](write_try& t) {
             t.write([] { backup::write_backup_folder_list({QStringLiteral("C:\\KORVANDIS\\ADMIN")}); });
         }},
        {"backup_removable_disk",
         [](write_try& t) { t.write([] { backup::write_removable_path(QStringLiteral("E:\\")); }); }},
        {"backup_last_day",
         [](write_try& t) { t.write([] { backup::write_last_backup_date(QDate(2026, 3, 4)); }); }},
        // A setup.dta without the school's name takes it from the school's record.
        {"backup_setup_dta",
         [](write_try& t) {
             school_name.clear();
             province_code.clear();
             t.write([] { backup::read_backup_setup_file(); });
         },
         {},
         [] {
             ASSERT_TRUE(write_file(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP\\setup.dta"),
                                    "\"\",\"GP\"\r\n#TRUE#\r\n\"kept\",12\r\n"));
         }},
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

// The new year's general folder, filled from the year files and the program's and learner
// folder's settings: made whole or not at all.
TEST_F(BackupWriteFaults, TheNewYearFolderIsMadeWholeOrNotAtAll)
{
    use_sample_school_paths(2026, QString());
    backup::backup_program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP");
    const write_path path{"backup_new_year_folder",
                          [](write_try& t) {
                              working_year = QStringLiteral("2027");
                              t.write([] { backup::make_general_year_folder(); });
                          },
                          {},
                          [] {
                              ASSERT_TRUE(create_folder(QStringLiteral("C:\\KORVANDIS\\ADMIN\\A27")));
                              ASSERT_TRUE(write_file(QStringLiteral("C:\\KORVANDIS\\ADMIN\\A27\\kal.txt"), "calendar"));
                              ASSERT_TRUE(write_file(QStringLiteral("C:\\KORVANDIS\\ADMIN\\skl_extra.dta"), "school"));
                              ASSERT_TRUE(write_file(QStringLiteral("C:\\KORVANDIS\\ADMIN\\prm_extra.dta"), "promotion"));
                          },
                          true,
                          {},
                          0,
                          {},
                          "the year's folder is made by this write: no other workstation has its files yet"};
    run_write_faults(path, root());
}

} // namespace

} // namespace tavro::test
