/*
 * Tests the learner attendance export from its counts to the finished workbook. The fixture sets
 * up one grade with four learners and three marks in March 2026; a test queues the answer to the
 * folder dialog, runs the export, then checks the recorded dialogs, the files on disk and the
 * workbook's cells. The cells are read by a Python script, so the check does not lean on the code
 * that wrote them. Dialog calls pile up within a test, which is why a second run is preceded by
 * dialogs().clear().
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/datafiles/school_record.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/annexure_a.h"

#include <QImage>
#include <QProcess>

namespace tavro::test {

namespace {

const QString school_file = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026\\skl_dta_random.txt");
const QString path_file = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026\\attendance_path.txt");

class AnnexureA : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        ui_language_afrikaans = false;
        install_root = QStringLiteral("C:\\Program Files (x86)");
        school_record_folder = general_data_path;
        // No closed days are given, so the school days the tests expect in March are its weekdays.
        write_calendar(general_data_path, 3, 2026, false);
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
        set_grades({"10", "11", "9"}); // grade 9 has no folder
        // Both V and F are expected to count as female, and 1004 carries the inactive mark "*" and
        // must not count. Grade 10 therefore has one male and two females.
        write_learners("10",
                       {{1001, "A", "M"}, {1002, "A", "V"}, {1003, "B", "F"}, {1004, "B", "M", "A", "*"}});
        // Day 61 is Monday 2 March 2026 (31 + 28 + 2). "a" and "2" are absences, while the "l" on
        // day 62 is a late mark that the export leaves out.
        write_attendance("10", {{1001, {{61, "a"}, {62, "l"}}}, {1002, {{61, "2"}}}});
    }

    static void set_school_number(const QString& number)
    {
        // Reads the record and replaces one field, so that the principal's name and the rest of
        // the sample school's data survive.
        auto record = record_from_bytes<school_record>(file_bytes(school_file));
        record.SD_WYK.set(number);
        ASSERT_TRUE(write_file(school_file, record_bytes(record)));
    }

    QString read_back(const QString& relative) const
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QT_TESTCASE_SOURCEDIR "/read_annexure.py"), host(relative)});
        python.waitForFinished(30000);
        // Error output is added to the result, so when the script fails its message appears in the
        // text that the failing check prints.
        return QString::fromUtf8(python.readAllStandardOutput()) +
               QString::fromUtf8(python.readAllStandardError());
    }

    static export_outcome export_march(const QString& folder_answer,
                                       const QString& to = QStringLiteral("2026.03.31"))
    {
        // The answer is queued before the export runs, because the folder dialog comes up inside
        // that call.
        dialogs().answer_text(folder_answer);
        return export_attendance_workbook(QStringLiteral("2026.03.01"), to);
    }
};

// The first argument is days attended, the second days possible. 103 of 110 is 93.6, giving 94,
// and 1 of 8 is 12.5, giving 13. Nothing attended or nothing possible gives no average instead of
// 0.
TEST(AnnexureAverage, IsAllLearnersAndRoundsAHalfUp)
{
    EXPECT_EQ(annexure_average(47 + 56, 50 + 60), 94);
    EXPECT_EQ(annexure_average(45, 50), 90);
    EXPECT_EQ(annexure_average(1, 8), 13);
    EXPECT_EQ(annexure_average(0, 50), std::nullopt);
    EXPECT_EQ(annexure_average(5, 0), std::nullopt);
}

TEST(AnnexurePeriodWord, FollowsTheSchoolDays)
{
    // The pairs sit on both sides of each limit: 7 days are still weekly and 8 monthly, 31 still
    // monthly and 32 a term.
    const std::pair<int, const char*> cases[] = {
        {0, "WEEKLY"}, {7, "WEEKLY"}, {8, "MONTHLY"}, {31, "MONTHLY"}, {32, "TERM"}};
    for (const auto& [days, word] : cases)
        EXPECT_EQ(annexure_period_word(days), QLatin1String(word)) << days;
    // Blanks around the school number are dropped, and dates with dots or slashes come out as the
    // same bare digits.
    EXPECT_EQ(annexure_file_name(QStringLiteral(" 500123456 "), QStringLiteral("2026.03.01"),
                                 QStringLiteral("2026/03/31")),
              "500123456 20260301_20260331.xlsx");
}

TEST_F(AnnexureA, CountsGradeRowsByGender)
{
    const annexure_counts counts =
        count_annexure_a(QStringLiteral("2026.03.02"), QStringLiteral("2026.03.06"));
    EXPECT_EQ(counts.school_day_count, 5);
    // Grades 10 and 11 each give a row; grade 9, which has no folder, gives none.
    ASSERT_EQ(counts.rows.size(), 2u);
    const annexure_grade_row& ten = counts.rows[0];
    EXPECT_EQ(ten.grade, "10");
    EXPECT_EQ(ten.male, 1);
    EXPECT_EQ(ten.female, 2);
    EXPECT_EQ(ten.male_absent, 1) << "late never counts in the export";
    EXPECT_EQ(ten.female_absent, 1);
    // Counting must not create the folder of a grade it finds missing.
    EXPECT_FALSE(folder_exists(grade_folder("9")));
}

TEST_F(AnnexureA, WritesTheWorkbookAndRemembersTheFolder)
{
    // 1 to 10 March holds seven weekdays, 2 to 6 and 9 to 10, which is the longest period still
    // called weekly.
    ASSERT_EQ(export_march(QStringLiteral("C:\\EXPORT"), QStringLiteral("2026.03.10")),
              export_outcome::written);
    ASSERT_GE(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[0].kind, dialog_kind::folder);
    // No folder has been remembered yet, so the dialog starts at the suite's own folder; the
    // second export below starts at the one chosen here.
    EXPECT_EQ(dialogs().calls()[0].start, "C:\\KORVANDIS");
    EXPECT_EQ(dialogs().calls()[0].text, "FOLDER ADDRESS OF .CSV EXPORT FILE(S)");
    EXPECT_EQ(dialogs().calls().back().text,
              "ATTENDANCE EXPORT TO C:\\EXPORT\\500123456 20260301_20260310.xlsx COMPLETED ....");
    EXPECT_EQ(file_bytes(path_file), "C:\\EXPORT\r\n");

    const QString facts = read_back(QStringLiteral("EXPORT/500123456 20260301_20260310.xlsx"));
    EXPECT_TRUE(facts.contains(QStringLiteral("sheet ANNEX A WEEKLY\n"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("merged A1:L1\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral(
        "A1='ANNEXURE A:  WEEKLY SUMMARY OF LEARNER ATTENDANCE\\r\\n(Completed by School Principal)'\n")))
        << facts.toStdString();
    // One male and two females over 7 days make 7 and 14 possible days. One absence each leaves 6
    // and 13 attended; 19 of 21 is 90.5 percent, shown as 90, with 10 as the rest to 100.
    EXPECT_TRUE(facts.contains(
        QStringLiteral("A9=1\nB9='10'\nC9=1\nD9=2\nE9=7\nF9=14\nG9=1\nH9=1\nI9=6\nJ9=13\nK9=90\nL9=10\n")))
        << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("A10=2\nB10='11'\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("B11='TOTAL'\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("A13='NAME OF PRINCIPAL:'\nD13='DR A.B. VAN DER MERWE'\n")));
    EXPECT_FALSE(facts.contains(QStringLiteral("media ")));

    dialogs().clear();
    // The whole of March has 22 weekdays, which makes the same export monthly.
    ASSERT_EQ(export_march(QStringLiteral("C:\\EXPORT")), export_outcome::written);
    EXPECT_EQ(dialogs().calls()[0].start, "C:\\EXPORT");
    EXPECT_TRUE(read_back(QStringLiteral("EXPORT/500123456 20260301_20260331.xlsx"))
                    .contains(QStringLiteral("sheet ANNEX A MONTHLY\n")));
}

TEST_F(AnnexureA, WithoutGradeRowsTheTotalIsRowNine)
{
    set_grades({"9"});
    // Writing an empty table also creates the folder of grade 9, so the grade is read but adds no
    // row.
    write_learners("9", {}); // a learner table without a learner was read: the export is whole
    ASSERT_EQ(export_march(QStringLiteral("C:\\EXPORT")), export_outcome::written);
    const QString facts = read_back(QStringLiteral("EXPORT/500123456 20260301_20260331.xlsx"));
    // Without grade rows the total moves up to row 9 and the principal's line stays two rows below
    // it. No average can be formed from zero possible days, yet column L still shows 100.
    EXPECT_TRUE(facts.contains(QStringLiteral("B9='TOTAL'\nL9=100\n"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("A11='NAME OF PRINCIPAL:'\n")));
}

TEST_F(AnnexureA, CancelWritesNothing)
{
    dialogs().answer_cancel();
    EXPECT_EQ(export_attendance_workbook(QStringLiteral("2026.03.01"), QStringLiteral("2026.03.31")),
              export_outcome::cancelled);
    // The folder dialog is the only one: cancelling brings no message, and no folder is
    // remembered.
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_FALSE(file_exists(path_file));
    EXPECT_TRUE(list_files(QStringLiteral("C:\\EXPORT")).isEmpty());
}

TEST_F(AnnexureA, RefusesAndReportsWhatCannotBeWritten)
{
    // This number holds a step to the parent folder, so a file named after it would land outside
    // C:\EXPORT. The export must refuse the name and leave both places empty.
    set_school_number(QStringLiteral("..\\x"));
    EXPECT_EQ(export_march(QStringLiteral("C:\\EXPORT")), export_outcome::failed);
    EXPECT_TRUE(dialogs().calls().back().text.contains(QStringLiteral("IS NO VALID FILE NAME")));
    EXPECT_TRUE(list_files(QStringLiteral("C:\\EXPORT")).isEmpty());
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\x")));

    set_school_number(QStringLiteral("500123456"));
    dialogs().clear();
    // With a valid number again, the failure now comes from the folder, which the test does not
    // create. It must be reported as critical and without the completion message.
    EXPECT_EQ(export_march(QStringLiteral("C:\\NOWHERE")), export_outcome::failed);
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::critical);
    EXPECT_FALSE(dialogs().calls().back().text.contains(QStringLiteral("COMPLETED")));
}

TEST_F(AnnexureA, GautengGetsItsHeadingPicture)
{
    // The number starting with 7 leads to province GT; the 500123456 used elsewhere gives a
    // workbook without any picture.
    set_school_number(QStringLiteral("700123456"));
    QImage picture(200, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // QImage saves through the host's file system, so the suite path has to be turned into a host
    // path first.
    const auto host_file =
        host_path(join_suite_path(program_folder, QStringLiteral("gauteng_ss_opskrif.jpg")));
    ASSERT_TRUE(host_file && picture.save(*host_file, "JPG"));
    ASSERT_EQ(export_march(QStringLiteral("C:\\EXPORT")), export_outcome::written);
    EXPECT_EQ(province_code, "GT");
    EXPECT_TRUE(read_back(QStringLiteral("EXPORT/700123456 20260301_20260331.xlsx"))
                    .contains(QStringLiteral("media xl/media/")));
}

} // namespace

} // namespace tavro::test
