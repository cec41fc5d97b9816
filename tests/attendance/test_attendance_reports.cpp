/*
 * Checks two printed reports, the daily absenteeism list and the weekly staff control sheet,
 * including what they say when a file cannot be read in full. Each test writes the files it needs,
 * starts a print job and runs the report; the checks then look for texts in the print log, mostly
 * at a given column, and for the same notes in the closing dialog. The print and dialog logs are
 * shared and keep growing, so a test that prints twice clears them in between.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/records/class_record.h"
#include "common/records/register_duty_record.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/daily_absenteeism.h"
#include "ruvavo/attendance/staff_control_sheet.h"
#include "tests/support/golden.h"

#include <QRegularExpression>

#include <functional>

namespace tavro::test {

namespace {

class AttendanceReports : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        ui_language_afrikaans = false;
        // The staff sheet takes its week from this date, while the absenteeism tests ask for
        // March, whose calendar is written below.
        set_fixed_today(QDate(2026, 6, 3)); // week 23
        set_fixed_time(QTime(9, 15, 0));
        windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        write_calendar(general_data_path, 3, 2026, false);
    }

    // The texts printed, one a line, with their positions in columns and page.
    static QStringList printed_texts()
    {
        QStringList texts;
        int page = 1;
        for (const QString& call : printed().calls()) {
            if (call.startsWith(QStringLiteral("page ")))
                page = call.section(u' ', 1, 1).toInt();
            else if (call.startsWith(QStringLiteral("text ")))
                texts << QStringLiteral("%1 %2").arg(page).arg(call);
        }
        return texts;
    }

    // At a character column of 120 twips, within the font's rounding.
    static bool printed_at(const QString& text, int column)
    {
        for (const QString& line : printed_texts())
            if (line.endsWith(u'"' + text + u'"') &&
                std::abs(line.section(u' ', 2, 2).toInt() - (column - 1) * 120) <= 3)
                return true;
        return false;
    }

    static absenteeism_input march(bool hostel_only = false)
    {
        return {QStringLiteral("2026.03.02"), QStringLiteral("2026.03.13"), hostel_only, false};
    }

    static void write_classes(const QString& grade, const QStringList& codes)
    {
        QByteArray bytes;
        for (const QString& code : codes) {
            auto r = zeroed_record<class_record>();
            // Text members are filled with blanks, because a zeroed record would otherwise hand
            // zero bytes to the reader for the members not set here.
            blank_members(r, &class_record::class_code, &class_record::description, &class_record::post_code,
                          &class_record::flags);
            r.class_code.set(code);
            r.description.set(QStringLiteral("ROOM ") + code);
            bytes += record_bytes(r);
        }
        ASSERT_TRUE(create_folder_path(grade_folder(grade)));
        ASSERT_TRUE(
            write_file(join_suite_path(grade_folder(grade), QStringLiteral("kls_dta_random.txt")), bytes));
    }

    // One register duty record for a class, teacher and week. The days in done index the flags
    // directly, and -1 marks a day as done.
    static QByteArray duty(const char* grade, const char* klas, const char* teacher, float week,
                           std::initializer_list<int> done)
    {
        auto r = zeroed_record<register_duty_record>();
        r.SP_GRAAD.set(QString::fromLatin1(grade));
        r.SP_KLAS.set(QString::fromLatin1(klas));
        r.SP_ONNIE.set(QString::fromLatin1(teacher));
        r.SP_WEEK = week;
        for (int day : done)
            r.ST_GEDOEN.set(static_cast<std::size_t>(day), -1);
        return record_bytes(r);
    }
};

TEST_F(AttendanceReports, DailyAbsenteeismGivesGradeAndSchoolShares)
{
    set_grades({"8", "10"}); // grade 8 has no folder
    std::vector<test_learner> learners;
    std::vector<std::pair<int, QMap<int, QString>>> records;
    for (int n = 0; n < 120; ++n) {
        learners.emplace_back(1000 + n, "A", "M", "A", "", "2025/01/15",
                              n < 2 ? QStringLiteral("K") : QString());
        // Five learners are absent, some on two days. For n = 1 and n = 4 both keys are day 63, so
        // the map holds one mark. Each learner is to count once however many days he missed.
        if (n < 5)
            records.push_back({1000 + n, {{62 + n % 3, "a"}, {63, "a"}}});
    }
    learners.emplace_back(2000, "A", "M", "A", "*"); // inactive: counted nowhere
    records.push_back({2000, {{62, "a"}}});
    write_learners("10", learners);
    write_attendance("10", records);

    begin_print_job();
    print_daily_absenteeism(march());
    EXPECT_TRUE(printed().text().contains(QStringLiteral("DAILY ABSENTEEISM : 2026.03.02")))
        << "headed by its title";
    EXPECT_TRUE(printed_at(QStringLiteral("10/2026 TOTAL/PERCENTAGE"), 4)) << printed().text().toStdString();
    // 5 / 120 is 4.17 percent, rounded to 4.2. Had the inactive learner been counted, this would
    // read 6/121.
    EXPECT_TRUE(printed_at(QStringLiteral("5/120 = 4.2%"), 50));
    EXPECT_TRUE(printed_at(QStringLiteral("SCHOOL TOTAL/PERCENTAGE"), 2));
    EXPECT_EQ(printed_texts().filter(QStringLiteral("\"GRADE 10/2026\"")).size(), 1);
    // Reporting on a grade without a folder must not create one.
    EXPECT_FALSE(folder_exists(grade_folder("8")));

    // The first report has to leave the log, or its texts could satisfy the checks on the second.
    printed().clear();
    begin_print_job();
    print_daily_absenteeism(march(true));
    // Only the two learners with a K are counted as absent, but the share is still taken of all
    // 120: 2 / 120 = 1.7 percent.
    EXPECT_TRUE(printed_at(QStringLiteral("2/120 = 1.7%"), 50));
}

TEST_F(AttendanceReports, AGradeOverAPageBreakRepeatsItsHeadingWithoutAPageHeader)
{
    set_grades({"10"});
    std::vector<test_learner> learners;
    std::vector<std::pair<int, QMap<int, QString>>> records;
    // Ninety learners absent on 3 March are more than one page holds.
    for (int n = 0; n < 90; ++n) {
        learners.emplace_back(1000 + n, "A");
        records.push_back({1000 + n, {{62, "a"}}});
    }
    write_learners("10", learners);
    write_attendance("10", records);
    begin_print_job();
    print_daily_absenteeism(march());
    const QStringList texts = printed_texts();
    ASSERT_FALSE(texts.filter(QStringLiteral("\".../2\"")).isEmpty()) << printed().text().toStdString();
    // The leading 1 is the page number added by printed_texts, so the reference to page 2 must
    // stand on page 1, and only once.
    EXPECT_TRUE(texts.filter(QRegularExpression(QStringLiteral("^1 .*\"\\.\\.\\./2\""))).size() == 1);
    const QStringList page_two = texts.filter(QRegularExpression(QStringLiteral("^2 ")));
    ASSERT_FALSE(page_two.isEmpty());
    EXPECT_TRUE(page_two.first().endsWith(QStringLiteral("\"GRADE 10/2026\"")))
        << page_two.first().toStdString();
    EXPECT_TRUE(page_two.filter(QStringLiteral("PAGE :")).isEmpty());
    EXPECT_TRUE(printed_at(QStringLiteral("90/90 = 100.0%"), 50));
}

TEST_F(AttendanceReports, NobodyCountedPrintsTheSchoolLineWithoutAPercentage)
{
    set_grades({"8"});
    write_learners("8", {}); // read, with nobody in it
    begin_print_job();
    print_daily_absenteeism(march());
    // With nobody to divide by, the counts print alone. An empty file was still read, so it must
    // not be reported as unread.
    EXPECT_TRUE(printed_at(QStringLiteral("0/0"), 50));
    EXPECT_FALSE(printed().text().contains(QStringLiteral("NOT READ")));
}

TEST_F(AttendanceReports, ARecordThatCannotBeReadIsNamedUnderTheSchoolTotal)
{
    set_grades({"10"});
    write_learners_without_fields("10", {1001});
    begin_print_job();
    print_daily_absenteeism(march());
    EXPECT_TRUE(printed_at(QStringLiteral("GRADE 10: 1 RECORD NOT READ"), 2)) << printed().text().toStdString();
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains(QStringLiteral("GRADE 10: 1 RECORD NOT READ")))
        << "the closing message does not call the run complete";
}

TEST_F(AttendanceReports, StaffControlSheetShowsTheCurrentWeeksRegisterDuty)
{
    set_grades({"10", "R", "9", "8"}); // grade 8 has no folder
    write_classes("9", {"9A", "???", "vvv", "", "9B"});
    write_classes("R", {"RA"});
    write_classes("10", {"10A"});
    // Order matters here: 9A has two duties in week 23 and the first one in the file is the one
    // printed. The duty of 9B is a week old, so the class prints without its teacher.
    ASSERT_TRUE(write_file(join_suite_path(staff_folder(), QStringLiteral("sbp_random.txt")),
                           duty("9", "9A", "MS FIRST", 23, {1, 3}) +
                               duty("9", "9A", "MR SECOND", 23, {1, 2, 3, 4, 5}) +
                               duty("9", "9B", "MR OLD WEEK", 22, {1}) + duty("R", "RA", "MRS R", 23, {5})));
    begin_print_job();
    print_staff_control_sheet();
    EXPECT_TRUE(printed().text().contains(QStringLiteral("STAFF CONTROL : WEEK 23")))
        << "headed by its title";
    EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("attendance/staff_control_sheet.txt")));
    const QString text = printed().text();
    EXPECT_TRUE(text.contains(QStringLiteral("\"MS FIRST\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("MR SECOND")));
    EXPECT_FALSE(text.contains(QStringLiteral("MR OLD WEEK")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"ROOM 9B\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("ROOM ???")));
    EXPECT_FALSE(text.contains(QStringLiteral("ROOM vvv")));
    // The grades were set as 10, R, 9 and have to print as 9, R, 10. indexOf gives -1 for a
    // missing text, and the chain of comparisons fails on that too.
    const qsizetype nine = text.indexOf(QStringLiteral("\"  9\""));
    const qsizetype r = text.indexOf(QStringLiteral("\"  R\""));
    const qsizetype ten = text.indexOf(QStringLiteral("\" 10\""));
    EXPECT_TRUE(nine >= 0 && nine < r && r < ten) << nine << " " << r << " " << ten;
}

// A class file that cannot be opened, or that ends in a part record, and a duty file so cut:
// the sheet prints what it read and names what it could not, under the grid and in the closing
// message, instead of passing for the whole school.
TEST_F(AttendanceReports, StaffControlSheetNamesWhatItCouldNotRead)
{
    struct damage_case {
        const char* label;
        bool afrikaans;
        std::function<void()> damage;
        const char* note;
    };
    const QString nine_classes = join_suite_path(grade_folder("9"), QStringLiteral("kls_dta_random.txt"));
    const QString duties = join_suite_path(staff_folder(), QStringLiteral("sbp_random.txt"));
    // Ten bytes off the end leave the last record incomplete and the one before it whole, which is
    // why the notes speak of one record.
    const auto cut = [](const QString& path) {
        const std::optional<QByteArray> bytes = read_file(path);
        ASSERT_TRUE(bytes && write_file(path, bytes->left(bytes->size() - 10)));
    };
    // Each damage is a function, run only after the files of its pass have been written. A folder
    // under the file's name gives a path that exists but cannot be opened as a class file, so the
    // whole grade is named and not a number of records.
    const damage_case cases[] = {
        {"folder in place of grade 9's class file", false,
         [&] {
             ASSERT_TRUE(delete_file(nine_classes));
             ASSERT_TRUE(create_folder_path(nine_classes));
         },
         "GRADE 9 NOT READ"},
        {"grade 9's class file cut mid-record", false, [&] { cut(nine_classes); }, "GRADE 9: 1 RECORD NOT READ"},
        {"grade 9's class file cut mid-record", true, [&] { cut(nine_classes); },
         "GRAAD 9: 1 REKORD NIE GELEES NIE"},
        {"the duty file cut mid-record", false, [&] { cut(duties); }, "sbp_random.txt: 1 RECORD NOT READ"},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.label);
        ui_language_afrikaans = c.afrikaans;
        // File numbers and key states left by the previous pass are dropped before its files are
        // written afresh.
        release_all_file_numbers();
        clear_key_states();
        set_grades({"10", "9"});
        write_classes("9", {"9A", "9B"});
        write_classes("10", {"10A"});
        ASSERT_TRUE(write_file(duties, duty("10", "10A", "MR TEN", 23, {1}) + duty("9", "9B", "MS NINE", 23, {2})));
        c.damage();
        // Both logs are emptied, because two passes share a damage and a note from an earlier pass
        // could otherwise pass for this one's.
        printed().clear();
        dialogs().clear();
        begin_print_job();
        print_staff_control_sheet();
        const QString text = printed().text();
        EXPECT_TRUE(text.contains(QStringLiteral("\"10A\""))) << "the grades read are printed";
        EXPECT_TRUE(printed_at(QLatin1String(c.note), 2)) << text.toStdString();
        EXPECT_TRUE(dialogs().texts().join(u'\n').contains(QLatin1String(c.note)))
            << "the closing message does not call the sheet complete: "
            << dialogs().texts().join(u'\n').toStdString();
        // The whole folder goes, since the first case leaves a folder where the next pass has to
        // write its class file.
        ASSERT_TRUE(delete_folder(grade_folder("9")));
        ASSERT_TRUE(delete_file(duties));
    }
}

TEST_F(AttendanceReports, AnEmptyRegisterDutyFilePrintsNothing)
{
    // Grade 9 is set, but this test writes no classes and no duties for it.
    set_grades({"9"});
    begin_print_job();
    print_staff_control_sheet();
    EXPECT_TRUE(printed_texts().isEmpty());
}

} // namespace

} // namespace tavro::test
