/*
 * Checks that open_timetable_files fills the global buffers under keys from record files in
 * timetable_data_path, creates files that are missing and refuses a drive or file name it cannot
 * use. The fixture makes the folder first; the tests then read the buffers, the disk and the
 * recorded dialogs.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/timetable_files.h"
#include "common/services/globals.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

class OpenTimetableFiles : public datafiles_test {
protected:
    void SetUp() override
    {
        datafiles_test::SetUp();
        timetable_data_path = QStringLiteral("C:\\KORVANDIS\\ROSTER\\R2026");
        ASSERT_TRUE(create_folder_path(timetable_data_path));
    }

    static QByteArray school_settings(const char* periods)
    {
        auto record = zeroed_record<timetable_school_record>();
        record.periods_per_day.set(QString::fromLatin1(periods));
        return record_bytes(record);
    }
};

TEST_F(OpenTimetableFiles, EveryRequestReopensAndReadsRecordOne)
{
    const QString path = in(timetable_data_path, QStringLiteral("SKL_DTA_RANDOM.TXT"));
    write(path, school_settings("8"));
    open_timetable_files(QStringLiteral("RSTR_SKL"));
    EXPECT_EQ(keys::RSTR_SKL.file_number, 101);
    EXPECT_EQ(keys::RSTR_SKL.record_count, 1);
    // The field is two characters wide, so "8" reads back with a blank after it.
    EXPECT_EQ(keys::RSTR_SKL.record.periods_per_day.get(), QStringLiteral("8 "));
    EXPECT_TRUE(open_file_registry()[101].folder.isEmpty());

    // Two records now: the count rises to 2, but the buffer must hold the first one, "9", and not
    // the last.
    write(path, school_settings("9") + school_settings("1"));
    open_timetable_files(QStringLiteral("RSTR_SKL"), timetable_data_path);
    EXPECT_EQ(keys::RSTR_SKL.file_number, 101);
    EXPECT_EQ(keys::RSTR_SKL.record_count, 2);
    EXPECT_EQ(keys::RSTR_SKL.record.periods_per_day.get(), QStringLiteral("9 "));
}

TEST_F(OpenTimetableFiles, MissingFileIsCreatedEmptyAndTheBufferKept)
{
    // A mark left in the buffer shows that opening a file without records keeps the old contents.
    keys::RSTR_POS.record.name.set(QStringLiteral("EARLIER"));
    open_timetable_files(QStringLiteral("RSTR_POS"));
    EXPECT_EQ(keys::RSTR_POS.record_count, 0);
    EXPECT_EQ(keys::RSTR_POS.record.name.get().trimmed(), QStringLiteral("EARLIER"));
    EXPECT_EQ(file_length(in(timetable_data_path, QStringLiteral("Pos_Dta_random.txt"))), 0);

    // A key in small letters opens nothing, so no file appears for it.
    open_timetable_files(QStringLiteral("rstr_skl"));
    EXPECT_FALSE(file_exists(in(timetable_data_path, QStringLiteral("skl_dta_random.txt"))));

    open_timetable_files();
    EXPECT_EQ(list_files(timetable_data_path).size(), 5);
}

TEST_F(OpenTimetableFiles, SubjectFileNameMustBePlain)
{
    open_timetable_files(QStringLiteral("RSTR_VAK"), QString(), QStringLiteral("VAK10"));
    EXPECT_TRUE(file_exists(in(timetable_data_path, QStringLiteral("VAK10_random.txt"))));

    // Two steps up from ROSTER\R2026 is C:\KORVANDIS, so this name would land in its ADMIN folder;
    // it is met with one dialog and no file.
    open_timetable_files(QStringLiteral("RSTR_VAK"), QString(), QStringLiteral("..\\..\\ADMIN\\x"));
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\KORVANDIS\\ADMIN\\x_random.txt")));
}

TEST_F(OpenTimetableFiles, MissingDriveEndsTheProgram)
{
    // The message names the drive of the folder passed in, and is recorded before the exception
    // leaves the call.
    EXPECT_THROW(open_timetable_files(QStringLiteral("RSTR_SKL"), QStringLiteral("G:\\ROSTER")),
                 program_ended);
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("NETWORK DRIVE  G:  NOT AVAILABLE ...\r\n\r\n"
                                                            "CONTACT YOUR NETWORK ADMINISTRATOR !")});
}

} // namespace

} // namespace tavro::test
