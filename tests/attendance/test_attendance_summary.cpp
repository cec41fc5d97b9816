/*
 * Builds the attendance summary from small learner and attendance files that the tests write
 * themselves, then checks its totals, row keys and grid cells. The fixture supplies a March 2026
 * calendar and an Afrikaans screen, and run() builds the summary for one fixed period. Two tests
 * reach further: one compares how three reports name attendance records they could not read, the
 * other questions the attendance index directly.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/printing/begin_print_job.h"
#include "ruvavo/attendance/annexure_a.h"
#include "ruvavo/attendance/attendance_counts.h"
#include "ruvavo/attendance/attendance_summary.h"
#include "ruvavo/attendance/daily_absenteeism.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace tavro::test {

namespace {

// Monday 2 March to Friday 27 March 2026: 20 weekdays in weeks 10 to 13.
const QString from = QStringLiteral("2026.03.02");
// Both ends count. Attendance marks are keyed by day of the year, so the period is days 61 to 86:
// January and February give 59 days, and 2 March adds 2.
const QString to = QStringLiteral("2026.03.27");

// The tests read the grid by column number: days attended in 1 to 4, possible days in 5 to 8,
// percentages in 9 to 12, learners in 13 to 16. Within each four the order is same-language male,
// same-language female, other-language male, other-language female. An English girl on an
// Afrikaans screen therefore fills columns 4 and 16.
class AttendanceSummary : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        ui_language_afrikaans = true;
        // One month is enough because the whole period lies in March. The last argument gives the
        // file its Afrikaans month name, the one WithoutCalendarsWeekdaysCount deletes.
        write_calendar(general_data_path, 3, 2026, true);
    }

    attendance_summary run(bool hostel_only = false)
    {
        attendance_summary_input input;
        input.from_text = from;
        input.to_text = to;
        input.hostel_only = hostel_only;
        return build_attendance_summary(input);
    }

    // The whole key must match, so "TOT" finds the school row and not "09:TOT". A missing key
    // gives -1.
    static int row_of(const report_grid& grid, const QString& key)
    {
        for (int r = 0; r < grid.rows(); ++r)
            if (grid.text(r, 0) == key)
                return r;
        return -1;
    }

    static QStringList keys(const report_grid& grid)
    {
        QStringList texts;
        // Rows 0 to 2 are headings, so a grid without learners gives an empty list.
        for (int r = 3; r < grid.rows(); ++r)
            texts << grid.text(r, 0);
        return texts;
    }
};

// Days 62 and 70 are Tuesday 3 and Wednesday 11 March: 20 school days less 2 absences leave 18,
// and 18 of 20 is 90.0 per cent. With a single learner, the class, grade and school rows must
// carry the same figures.
TEST_F(AttendanceSummary, OneLearnerFillsItsClassGradeAndSchoolRows)
{
    set_grades({"9"});
    write_learners("9", {{9001, "A"}});
    write_attendance("9", {{9001, {{62, "a"}, {70, "a"}, {66, "a"}}}}); // Saturday 7 March passed over
    const attendance_summary s = run();

    EXPECT_EQ(s.school_day_count, 20);
    EXPECT_EQ(s.week_count, 4);
    EXPECT_EQ(s.learner_count, 1);
    EXPECT_EQ(s.male_learner_count, 1);
    EXPECT_EQ(s.attendance_total, 18.0f) << "the days attended, as the grid counts them";
    EXPECT_EQ(keys(s.grid), QStringList({"09:A", "09:TOT", "TOT"}));
    for (const char* key : {"09:A", "09:TOT", "TOT"}) {
        SCOPED_TRACE(key);
        const int row = row_of(s.grid, QLatin1String(key));
        // Ends the test before any cell is read if the key is missing (-1) or was found among the
        // headings.
        ASSERT_GE(row, 3);
        EXPECT_EQ(s.grid.text(row, 1), "18");
        EXPECT_EQ(s.grid.text(row, 5), "20");
        EXPECT_EQ(s.grid.text(row, 9), "90.0");
        EXPECT_EQ(s.grid.text(row, 13), "1");
        // A group without learners shows an empty cell, not a 0.
        EXPECT_EQ(s.grid.text(row, 2), "");
    }
    EXPECT_EQ(s.grid.text(0, 1), "WERKLIKE SKOOLBESOEKE");
    EXPECT_EQ(s.grid.text(1, 3), "ENG");
    EXPECT_EQ(s.grid.text(2, 2), "V");
    EXPECT_EQ(s.grid.text(2, 0), "GR/KLS");
    EXPECT_EQ(s.grid.fixed_rows(), 3);
}

// Grades are padded to two characters and the keys sort as plain text: "0R" follows "09" because R
// sorts after 9, and comes before "10" because 0 sorts before 1. For the same reason "09:TOT"
// stands before "09:U", so a grade's total is not always the last of its rows.
TEST_F(AttendanceSummary, RowsSortByKeyWithGradeRBetweenNineAndTen)
{
    set_grades({"9", "10", "R", "8"}); // grade 8 has no folder
    // A learner with a blank class still counts and gets the row "09:". The "*" marks 9004 as
    // inactive, so grade 9 gives three learners.
    write_learners("9", {{9001, "A"}, {9002, "U", "V", "E"}, {9003, ""}, {9004, "A", "M", "A", "*"}});
    write_learners("R", {{5001, "B", "", "X"}});
    // Admission on the last day of the period still counts, one day later does not. Grade 10 so
    // gives one learner, and the total is 3 + 1 + 1 = 5.
    write_learners("10", {{1001, "C", "M", "A", "", "2026/03/28"}, {1002, "C", "M", "A", "", "2026/03/27"}});
    const attendance_summary s = run();

    EXPECT_EQ(keys(s.grid),
              QStringList({"09:", "09:A", "09:TOT", "09:U", "0R:B", "0R:TOT", "10:C", "10:TOT", "TOT"}));
    EXPECT_EQ(s.learner_count, 5) << "inactive and late-admitted learners are not counted";
    EXPECT_EQ(s.female_learner_count, 2);
    const int r_row = row_of(s.grid, "0R:B");
    EXPECT_EQ(s.grid.text(r_row, 16), "1") << "another language, no gender: other-language female";
    const int u_row = row_of(s.grid, "09:U");
    EXPECT_EQ(s.grid.text(u_row, 4), "20") << "English on an Afrikaans screen, female";
    EXPECT_EQ(s.grid.cell(row_of(s.grid, "09:TOT"), 1).back_colour, 0xE0E0E0);
    EXPECT_EQ(s.grid.cell(u_row, 1).back_colour, 0);
    EXPECT_FALSE(folder_exists(grade_folder("8"))) << "a report makes no grade folders";
}

// On an Afrikaans screen: a gender or language code counts in either case; a blank language
// is the screen's, a blank gender female.
TEST_F(AttendanceSummary, CodesCountInEitherCase)
{
    set_grades({"9"});
    const struct {
        const char* klas;
        const char* gender;
        const char* language;
        int column; // 13 same-language male, 14 female; 15 and 16 another language
    } cases[] = {
        {"A", "m", "a", 13}, {"B", "M", " ", 13}, {"C", "v", "A", 14},
        {"D", "V", "e", 16}, {"E", " ", "E", 16}, {"F", "M", "x", 15},
    };
    // Each learner gets a class of its own, so a class row shows the group of one learner only.
    // The numbers run from 9001 to 9006, as the size is taken before the learner is added.
    std::vector<test_learner> learners;
    for (const auto& c : cases)
        learners.emplace_back(9001 + static_cast<int>(learners.size()), QLatin1String(c.klas),
                              QLatin1String(c.gender), QLatin1String(c.language));
    write_learners("9", learners);
    const attendance_summary s = run();
    EXPECT_EQ(s.learner_count, 6);
    EXPECT_EQ(s.male_learner_count, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.klas);
        const int row = row_of(s.grid, QStringLiteral("09:") + QLatin1String(c.klas));
        ASSERT_GE(row, 3);
        // All four learner columns are looked at, so a learner counted in a second group as well
        // would fail here.
        for (int column = 13; column <= 16; ++column)
            EXPECT_EQ(s.grid.text(row, column), column == c.column ? "1" : "") << column;
    }
}

// Without the calendar, Monday to Friday stand in for the school days: 4 weeks of 5 give the same
// 20, and one dialog is raised.
TEST_F(AttendanceSummary, WithoutCalendarsWeekdaysCount)
{
    // The deletion has to succeed: with the calendar still there the day count would also be 20
    // and would prove nothing.
    ASSERT_TRUE(delete_file(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026\\maand_kalender_MAART.2026")));
    set_grades({"9"});
    write_learners("9", {{9001, "A"}});
    const attendance_summary s = run();
    EXPECT_EQ(s.school_day_count, 20);
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(s.grid.text(row_of(s.grid, "TOT"), 1), "20") << "no record: no absences";
}

// The "K1" makes 9001 a hostel learner. The filter touches the figures, but neither learner_count
// nor the list of rows: "09:B" is present with an empty cell, and the school row shows 1 learner
// although 2 were counted.
TEST_F(AttendanceSummary, HostelOnlyCountsEveryoneButFillsOnlyHostelLearners)
{
    set_grades({"9"});
    write_learners("9", {{9001, "A", "M", "A", "", "2025/01/15", "K1"}, {9002, "B"}});
    const attendance_summary s = run(true);
    EXPECT_EQ(s.learner_count, 2);
    EXPECT_EQ(keys(s.grid), QStringList({"09:A", "09:B", "09:TOT", "TOT"}));
    EXPECT_EQ(s.grid.text(row_of(s.grid, "09:B"), 13), "");
    EXPECT_EQ(s.grid.text(row_of(s.grid, "TOT"), 13), "1");
}

// Day 61 is 2 March, the first day of the period. Its absence brings 20 down to 19, so that day
// does count for a learner without an admission date.
TEST_F(AttendanceSummary, AnEmptyAdmissionDateCountsFromTheFromDate)
{
    set_grades({"9"});
    write_learners("9", {{9001, "A", "M", "A", "", ""}});
    write_attendance("9", {{9001, {{61, "a"}}}});
    const attendance_summary s = run();
    EXPECT_EQ(s.grid.text(row_of(s.grid, "09:A"), 1), "19");
}

// A record that cannot be read is not counted, and the summary says so.
TEST_F(AttendanceSummary, ARecordThatCannotBeReadIsNamedNotPassedOverInSilence)
{
    set_grades({"9", "10"});
    write_learners("9", {{9001, "A"}});
    // Both records fail to be read, which gives the 2 in the note; grade 9 is still counted in
    // full.
    write_learners_without_fields("10", {1001, 1002});
    const attendance_summary s = run();
    EXPECT_EQ(s.learner_count, 1) << "grade 9's learner";
    EXPECT_EQ(s.unread.note(), "GRAAD 10: 2 REKORDS NIE GELEES NIE");
}

// A grade whose attendance file cannot be opened, or ends in a part record, is named by each
// report that counts absences over the grades, instead of counting its learners as never absent.
TEST_F(AttendanceSummary, EachCountNamesTheAttendanceRecordsItCouldNotRead)
{
    // Only the path is formed here. The file itself is written anew in each round of the loops
    // below.
    const QString file = join_suite_path(grade_folder("10"), QStringLiteral("sb_random.txt"));
    struct road_case {
        const char* road;
        std::function<QString()> note; // what the road says it could not read
    };
    const road_case roads[] = {
        {"summary", [&] { return run().unread.note(); }},
        {"annexure A", [] { return count_annexure_a(from, to).unread.note(); }},
        {"daily absenteeism",
         [] {
             // What this report could not read is taken from its dialogs. They are cleared first,
             // or a message from an earlier round could satisfy the check.
             dialogs().clear();
             begin_print_job();
             print_daily_absenteeism({from, to, false, false});
             return dialogs().texts().join(u'\n');
         }},
    };
    struct damage_case {
        const char* label;
        std::function<void()> damage;
        const char* afrikaans;
        const char* english;
    };
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only the lambda,
    // not the test.
    const damage_case damages[] = {
        {"folder in place of the file",
         [&] {
             // A folder cannot be opened as a file, so the number of records stays unknown and the
             // note names the grade alone.
             ASSERT_TRUE(delete_file(file));
             ASSERT_TRUE(create_folder_path(file));
         },
         "GRAAD 10 NIE GELEES NIE", "GRADE 10 NOT READ"},
        {"file cut mid-record",
         [&] {
             // Cutting 10 bytes off the end leaves the first of the two records whole and the
             // second in part, hence the count of 1.
             const std::optional<QByteArray> bytes = read_file(file);
             ASSERT_TRUE(bytes && write_file(file, bytes->left(bytes->size() - 10)));
         },
         "GRAAD 10: 1 REKORD NIE GELEES NIE", "GRADE 10: 1 RECORD NOT READ"},
    };
    // Two damages, three roads and two languages make 12 rounds. Each writes its files again,
    // because the damage spoils them.
    for (const damage_case& d : damages) {
        for (const road_case& r : roads) {
            for (const bool afrikaans : {true, false}) {
                SCOPED_TRACE(std::string(d.label) + ", " + r.road + (afrikaans ? ", Afrikaans" : ", English"));
                release_all_file_numbers();
                clear_key_states();
                ui_language_afrikaans = afrikaans;
                set_grades({"9", "10"});
                write_learners("9", {{9001, "A"}});
                write_attendance("9", {{9001, {{62, "a"}}}});
                write_learners("10", {{1001, "A"}, {1002, "A"}});
                write_attendance("10", {{1001, {{62, "a"}}}, {1002, {{62, "a"}}}});
                d.damage();
                const QString note = r.note();
                EXPECT_TRUE(note.contains(QLatin1String(afrikaans ? d.afrikaans : d.english))) << note.toStdString();
                // File numbers are released before the folder goes, since on Windows an open file
                // can prevent its deletion. The folder must go because one damage leaves a folder
                // at the path where the next round writes a file.
                release_all_file_numbers();
                ASSERT_TRUE(delete_folder(grade_folder("10")));
            }
        }
    }
}

// A record the index could not keep, and that cannot be read when asked for, fails the
// learner's row: it is not taken for a learner without a record.
TEST_F(AttendanceSummary, ARecordThatCannotBeReadWhenAskedForIsNotTakenForNone)
{
    write_learners("10", {{1001, "A"}, {1002, "A"}});
    write_attendance("10", {{1001, {{62, "a"}}}, {1002, {{62, "a"}}}});
    open_data_files(QStringLiteral("S_B"), grade_folder("10"));
    learner_attendance_index index;
    index.build(0); // nothing kept: each record is read when asked for
    // The index is built while the file is still whole, so nothing counts as unread yet. The
    // failure below can only come from the later read.
    EXPECT_EQ(index.unread_records(), 0);
    const QString file = join_suite_path(grade_folder("10"), QStringLiteral("sb_random.txt"));
    const std::optional<QString> host = host_path(file);
    ASSERT_TRUE(host);
    // Half of a file with two records of equal length ends after the first, so the record of 1002
    // is gone.
    ASSERT_TRUE(QFile::resize(*host, QFileInfo(*host).size() / 2)) << "cut in place by another program";
    // Null means that the index knows no such record, which a caller may take as no absences. 1002
    // is known but cannot be read, so it throws and the two cases stay apart.
    EXPECT_EQ(index.record_of(9999), nullptr) << "no record at all";
    EXPECT_THROW(index.record_of(1002), std::runtime_error);
}

// Grade 9 is listed but has no files, and grade 10 has an empty learner table; neither counts as
// unread. With no learner there is not even a "TOT" row, only the three headings.
TEST_F(AttendanceSummary, NoLearnerLeavesTheHeadingRows)
{
    set_grades({"9", "10"});
    write_learners("10", {}); // a grade with a learner table and no learner in it was read
    const attendance_summary s = run();
    EXPECT_EQ(s.grid.rows(), 3);
    EXPECT_EQ(s.grid.text(2, 0), "GR/KLS");
    EXPECT_TRUE(s.unread.whole()) << s.unread.note().toStdString();
}

} // namespace

} // namespace tavro::test
