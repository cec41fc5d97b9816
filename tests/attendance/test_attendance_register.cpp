/*
 * Checks the attendance register from single day marks up to the printed pages. Learners and their
 * marks are written to the files of grade 9, which print_grade_name selects, and the build reads
 * them back into a grid with one column per weekday, a count column at the end and total rows
 * below. The lower-level tests call the mark and list functions directly, and the later ones go
 * through build_attendance_register and print_attendance_register. School name, language and clock
 * are globals, set anew before each test.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/attendance_register.h"
#include "tests/support/golden.h"

namespace tavro::test {

namespace {

// Monday 2 March to Friday 13 March 2026: days 61 to 72, ten weekdays in columns 2 to 11.
const QString from = QStringLiteral("2026.03.02");
const QString to = QStringLiteral("2026.03.13");

class AttendanceRegister : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        ui_language_afrikaans = false;
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
        print_grade_name = QStringLiteral("9");
        set_fixed_today(QDate(2026, 3, 16));
        set_fixed_time(QTime(9, 15, 0));
        windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    }

    // Options left alone here keep their defaults: both gender boxes on, and late arrivals and
    // early departures not shown.
    static register_options period(const QString& f = from, const QString& t = to)
    {
        register_options o;
        o.from_text = f;
        o.to_text = t;
        return o;
    }

    static learner_attendance_record record_with(const QMap<int, QString>& marks)
    {
        auto r = zeroed_record<learner_attendance_record>();
        // Without this the unmarked days would hold zero bytes instead of blanks.
        blank_members(r, &learner_attendance_record::SD_JAAR);
        // The key is the day of the year and indexes the array as it is, with no shift: 2 March is
        // 31 + 28 + 2 = 61.
        for (auto it = marks.begin(); it != marks.end(); ++it)
            r.SD_JAAR[static_cast<std::size_t>(it.key())].set(it.value());
        return r;
    }

    static QStringList day_cells(const report_grid& grid, int row)
    {
        QStringList cells;
        // The first two columns describe the learner and the last holds the absence count, so a
        // grid of 13 columns gives the ten cells of columns 2 to 11.
        for (int c = 2; c < grid.cols() - 1; ++c)
            cells << grid.text(row, c);
        return cells;
    }
};

TEST_F(AttendanceRegister, DayMarksFollowTheMarksDatesAndSchool)
{
    // The cells run over days 61 to 65 and 68 to 72. A "2" shows two marks but counts as one
    // absence, and an unmarked day counts as neither absence nor attendance. Days before an
    // admission show "=" and their marks are not counted: admitted on 4 March, day 63, the "a" of
    // day 61 is lost and one absence remains. For an inactive learner the "=" starts the day after
    // leaving: gone on 10 March, day 69, blanks days 70 to 72.
    const struct {
        const char* label;
        QMap<int, QString> marks;
        const char* admission;
        const char* leaving;
        bool inactive;
        bool late_box;
        const char* school;
        QStringList cells;
        int absences;
        int attendances;
    } cases[] = {
        {"2 is a double absence mark",
         {{61, "2"}, {62, "a"}},
         "",
         "",
         false,
         false,
         "HOëRSKOOL KORVANDIS",
         {"a\u00a6a", "a", "", "", "", "", "", "", "", ""},
         2,
         0},
        {"late without the box is an attendance",
         {{61, "l"}, {62, "u"}, {63, "s"}, {64, "A"}, {65, "."}},
         "",
         "",
         false,
         false,
         "X",
         {"", "", "", "", "", "", "", "", "", ""},
         0,
         4},
        {"late with the box is shown",
         {{61, "l"}, {62, "u"}, {63, "s"}},
         "",
         "",
         false,
         true,
         "X",
         {"l", "u", "s", "", "", "", "", "", "", ""},
         3,
         0},
        {"a Wednesday admission",
         {{61, "a"}, {63, "a"}},
         "2026/03/04",
         "",
         false,
         false,
         "X",
         {"=", "=", "a", "", "", "", "", "", "", ""},
         1,
         0},
        {"VORANTE marks the admission day",
         {{61, "a"}, {63, "a"}},
         "2026/03/04",
         "",
         false,
         false,
         "VORANTE HS",
         {"a", "", "N", "", "", "", "", "", "", ""},
         1,
         0},
        {"a weekend admission gives VORANTE no N",
         {},
         "2026/03/07",
         "",
         false,
         false,
         "VORANTE HS",
         {"", "", "", "", "", "", "", "", "", ""},
         0,
         0},
        {"a weekend admission for others",
         {},
         "2026/03/07",
         "",
         false,
         false,
         "X",
         {"=", "=", "=", "=", "=", "", "", "", "", ""},
         0,
         0},
        {"an inactive learner's leaving",
         {{72, "a"}},
         "",
         "2026/03/10",
         true,
         false,
         "X",
         {"", "", "", "", "", "", "", "=", "=", "="},
         0,
         0},
        {"an active learner's leaving date",
         {{72, "a"}},
         "",
         "2026/03/10",
         false,
         false,
         "X",
         {"", "", "", "", "", "", "", "", "", "a"},
         1,
         0},
        {"an admission that is no date",
         {{61, "a"}},
         "someday",
         "",
         false,
         false,
         "X",
         {"a", "", "", "", "", "", "", "", "", ""},
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The school name changes how an admission is shown. For VORANTE, earlier marks stay and
        // count, and an N replaces the mark on the admission day; a Saturday has no column, so no
        // N appears.
        school_name = QString::fromUtf8(c.school);
        report_grid grid(1, 13);
        // One counter for each grid column, so a column number indexes both vectors directly.
        // Index 12 of the absences is the learner's own total.
        register_counters counters{std::vector<int>(13, 0), std::vector<int>(13, 0)};
        const learner_attendance_record record = record_with(c.marks);
        register_options options = period();
        options.late_and_signed_out = c.late_box;
        fill_register_day_marks(grid, 0, &record, QString::fromLatin1(c.admission),
                                QString::fromLatin1(c.leaving), c.inactive, options, counters);
        EXPECT_EQ(day_cells(grid, 0), c.cells);
        EXPECT_EQ(counters.absences[12], c.absences);
        // A count of zero is left blank in the grid.
        EXPECT_EQ(grid.text(0, 12), c.absences ? QString::number(c.absences) : QString());
        int attendances = 0;
        for (int a : counters.attendances)
            attendances += a;
        EXPECT_EQ(attendances, c.attendances);
    }

    // A learner without an attendance record is passed as a null pointer and gets ten empty day
    // cells.
    report_grid grid(1, 13);
    register_counters counters{std::vector<int>(13, 0), std::vector<int>(13, 0)};
    fill_register_day_marks(grid, 0, nullptr, QString(), QString(), false, period(), counters);
    EXPECT_EQ(day_cells(grid, 0), QStringList(10));
}

TEST_F(AttendanceRegister, TheListHoldsTablePositionsAndFollowsTheGenderBoxes)
{
    // The order written here fixes the positions expected below, which count from 1: Adams is
    // written fourth and so has position 4 although he sorts first.
    test_learner first(9001, "B", "M");
    test_learner second(9002, "B", "V");
    test_learner third(9003, "A", "F");
    test_learner fourth(9004, "A", "");
    test_learner fifth(9005, "A", "X", "A", "*");
    fourth.surname = QStringLiteral("Adams");
    write_learners("9", {first, second, third, fourth, fifth});

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    register_options options = period();
    auto list = fill_register_learner_list(ppl_dta, QStringLiteral("A"), options);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].position, 4) << "sorted by name: Adams first";
    EXPECT_EQ(list[1].position, 3);
    EXPECT_EQ(list[2].inactive, "*") << "inactive learners are in the register";

    // An empty class means all classes. With both boxes off, M, V and F all drop out, so V and F
    // both count as female; learners whose gender is blank or unknown stay in the list whatever
    // the boxes say.
    options.male = false;
    options.female = false;
    list = fill_register_learner_list(ppl_dta, QString(), options);
    QStringList numbers;
    for (const auto& item : list)
        numbers << item.admission_number;
    EXPECT_EQ(numbers, QStringList({"9004", "9005"}));
}

TEST_F(AttendanceRegister, TheGridHasDayColumnsCountsAndSummaryRows)
{
    // Only the last six digits of a number fit the name column, so 1234567 prints as 234567, while
    // 9003 is padded to the same width.
    test_learner long_number(1234567, "A");
    long_number.surname = QStringLiteral("Botha");
    // Leaving before the period starts removes an inactive learner from the register. The next one
    // leaves within it, so he keeps a row, with "=" from 11 March, column 9.
    test_learner left_last_year(9002, "A", "M", "A", "*");
    left_last_year.leaving = QStringLiteral("2025/11/20");
    test_learner left_this_term(9003, "A", "V", "A", "*");
    left_this_term.leaving = QStringLiteral("2026/03/10");
    left_this_term.surname = QStringLiteral("Cele");
    write_learners("9", {long_number, left_last_year, left_this_term});
    QMap<int, QString> botha{{61, "a"}, {62, "a"}};
    for (int d : {63, 64, 65, 68, 69, 70, 71, 72})
        botha.insert(d, QStringLiteral("x"));
    write_attendance("9", {{1234567, botha}, {9003, {{61, "2"}}}});

    const register_build built =
        build_attendance_register(QStringLiteral(" A : CLASS 9A (3 LRNRS)"), period());
    ASSERT_TRUE(built.grid);
    const report_grid& grid = *built.grid;
    EXPECT_EQ(grid.cols(), 2 + 10 + 1);
    EXPECT_EQ(grid.text(1, 2), "~~R~~ 2");
    EXPECT_EQ(grid.text(1, 11), "~~R~~13");
    EXPECT_EQ(grid.text(0, 2), "MARCH");
    EXPECT_EQ(grid.text(0, 11), "MARCH");
    EXPECT_TRUE(grid.merge_row(0));
    EXPECT_EQ(grid.text(2, 0), "  A-NO LEARNER");
    EXPECT_EQ(grid.row_height(2), grid.row_height(0)) << "row 2's headings print";
    EXPECT_EQ(grid.text(3, 12), "ABS");
    EXPECT_EQ(grid.fixed_rows(), 4);
    EXPECT_EQ(grid.text(4, 0), "234567 Botha, Sipho");
    EXPECT_EQ(grid.text(4, 1), "2012.05.09");
    EXPECT_EQ(grid.text(4, 12), "2");
    EXPECT_EQ(grid.text(5, 0), "  9003 Cele, Sipho") << "the leaver of last year is not listed";
    EXPECT_EQ(grid.text(5, 2), "a\u00a6a");
    EXPECT_EQ(grid.text(5, 9), "=");
    EXPECT_EQ(grid.text(6, 0), "<PAGE>");
    EXPECT_EQ(grid.text(7, 0), "TOTAL NUMBER OF ABSENTEEISMS");
    // Botha's "a" and Cele's "2" on 2 March make 2, which confirms that a double mark counts once.
    // Over the period it is Botha 2 and Cele 1, so 3.
    EXPECT_EQ(grid.text(7, 2), "~~R~~   2");
    EXPECT_EQ(grid.text(7, 12), "~~R~~   3");
    EXPECT_EQ(grid.text(8, 12), "~~R~~   8") << "Botha's eight days present";
    // Botha's "a" is the only mark on 3 March, hence 1.
    EXPECT_EQ(grid.text(9, 3), "~~R~~   1");
    // On 4 March Botha is present and Cele has no mark. The result is 1 of 1, not 1 of 2, so
    // learners without a mark stay out of the percentage.
    EXPECT_EQ(grid.text(10, 4), "~~R~~100");
    EXPECT_EQ(grid.text(10, 2), "") << "no attendance on the 2nd";
    EXPECT_EQ(built.heading, "9/2026 : SCHOOL ATTENDANCE FOR TERM  2026.03.02 - 2026.03.13");
    // The leading blank and the learner count in brackets are cut from the class entry, but the
    // blank before the bracket stays.
    EXPECT_EQ(built.subtitle, "A : CLASS 9A ");
}

TEST_F(AttendanceRegister, PercentagesAreWholeNumbersRoundedDown)
{
    std::vector<test_learner> learners;
    std::vector<std::pair<int, QMap<int, QString>>> records;
    for (int n = 0; n < 30; ++n) {
        learners.emplace_back(9100 + n, "A");
        // Three absent and 27 present on 2 March give 27 / 30 = 90 percent. Nobody has a mark on
        // the second day, so its percentage stays blank instead of dividing by zero.
        records.push_back({9100 + n, n < 3 ? QMap<int, QString>{{61, "a"}} : QMap<int, QString>{{61, "x"}}});
    }
    write_learners("9", learners);
    write_attendance("9", records);
    const register_build built =
        build_attendance_register(QString(), period(from, QStringLiteral("2026.03.03")));
    ASSERT_TRUE(built.grid);
    const int last = built.grid->rows() - 1;
    EXPECT_EQ(built.grid->text(last, 2), "~~R~~ 90");
    EXPECT_EQ(built.grid->text(last, 3), "") << "no attendance counted on the 3rd";
}

TEST_F(AttendanceRegister, AnEmptyAdmissionDateIsStoredUnlessAnotherUserHoldsTheLearner)
{
    write_learners("9", {{9001, "A", "M", "A", "", ""}, {9002, "A", "M", "A", "", ""}});
    // The lock belongs to another user and names one learner as grade:number, so 9001 stays free
    // to be written.
    add_lock_entry(QStringLiteral("someone-else"), QStringLiteral("LEARNER"), QStringLiteral("9:9002"));
    build_attendance_register(QString(), period());

    const auto table = dbase_table::open(join_suite_path(grade_folder("9"), QStringLiteral("ppl_cmp.dbf")),
                                         dbase_open_mode::shared);
    // Records come back in the order written: 9001 first, now with 1 January 2026 stored, then the
    // locked 9002, whose date is still empty.
    table->move_first();
    EXPECT_EQ(show_date(table->field(u"PD_T_DATUM")), "2026.01.01");
    table->move_next();
    EXPECT_EQ(show_date(table->field(u"PD_T_DATUM")), "");
}

TEST_F(AttendanceRegister, PrintsLandscapeWithTheSummaryOnANewPage)
{
    test_learner one(9001, "A");
    test_learner two(9002, "A", "V");
    two.surname = QStringLiteral("Zulu");
    write_learners("9", {one, two});
    // The "l" of 9002 does not show in the printed day cells, because the late box is off in these
    // options.
    write_attendance("9", {{9001, {{61, "a"}, {64, "2"}}}, {9002, {{62, "l"}}}});
    begin_print_job();
    print_job_state[0] = -1;
    ASSERT_TRUE(print_attendance_register(QString(), period()));
    EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("attendance/register_print.txt")));
    // The first page announces a second because the totals follow the <PAGE> row that the build
    // puts after the learners.
    EXPECT_TRUE(printed().text().contains(QStringLiteral("\".../2\"")));
}

} // namespace

} // namespace tavro::test
