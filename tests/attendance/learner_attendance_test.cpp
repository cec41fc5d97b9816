/*
 * Builds the learner side of the sample school: dBASE learner tables, attendance files and month
 * calendars, written where the attendance code looks for them. SetUp puts the shared globals into
 * a known state for grade 9, and TearDown empties the grade lists again so they do not leak into
 * the next test. The writers work on the grade folder of 2026, while write_calendar takes its
 * folder and year from the caller.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/datafiles/table_templates.h"
#include "common/printing/print_state.h"
#include "common/records/learner_attendance_record.h"
#include "common/services/globals.h"
#include "common/services/public_arrays.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/month_calendar.h"
#include "ruvavo/attendance/sk122_d4_prg.h"

namespace tavro::test {

void learner_attendance_test::SetUp()
{
    attendance_test::SetUp();
    // These globals outlive a test, so each is set here whatever the test before left in it.
    attendance_report_kind = 0;
    is_ruvavo_program = true;
    working_grade = QStringLiteral("9");
    grade_year_path = grade_folder(QStringLiteral("9"));
    reset_print_state();
}

void learner_attendance_test::TearDown()
{
    public_arrays.valid_grades.clear();
    public_arrays.print_grades.clear();
    attendance_report_kind = 0;
    attendance_test::TearDown();
}

QString learner_attendance_test::grade_folder(const QString& grade)
{
    return sample_grade_folder(grade, 2026);
}

void learner_attendance_test::write_learners_without_fields(const QString& grade, const std::vector<int>& numbers)
{
    const QString table = join_suite_path(grade_folder(grade), QStringLiteral("ppl_cmp.dbf"));
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on running.
    ASSERT_TRUE(create_folder_path(grade_folder(grade)));
    // Only surname, name and number are defined, so a reader asking for the class, gender or any
    // other learner field finds no such column.
    create_dbase_table(table, {dbase_field::character(QStringLiteral("PD_VAN"), 30),
                               dbase_field::character(QStringLiteral("PD_NAME"), 30),
                               dbase_field::number(QStringLiteral("PD_T_NR"), 8)});
    const auto rows = dbase_table::open(table, dbase_open_mode::exclusive);
    for (int n : numbers) {
        rows->add_new();
        rows->set_field(u"PD_VAN", value(QStringLiteral("SMIT")));
        rows->set_field(u"PD_NAME", value(QStringLiteral("JAN")));
        rows->set_field(u"PD_T_NR", value(n));
        rows->update();
    }
}

void learner_attendance_test::write_learners(const QString& grade, const std::vector<test_learner>& learners)
{
    const QString folder = grade_folder(grade);
    ASSERT_TRUE(create_folder_path(folder));
    const QString path = join_suite_path(folder, QStringLiteral("ppl_cmp.dbf"));
    create_dbase_table(path, learner_table_fields());
    const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
    for (const test_learner& l : learners) {
        table->add_new();
        table->set_field(u"PD_VAN", l.surname);
        table->set_field(u"PD_NAME", l.names);
        // An empty leaving date is not written at all, so the field stays as add_new left it; the
        // admission date below is treated the same way.
        if (!l.leaving.isEmpty())
            table->set_field(u"PD_DATUM", l.leaving);
        table->set_field(u"PD_G_DATUM", l.birth);
        table->set_field(u"PD_T_NR", l.number);
        table->set_field(u"PD_KLAS", l.klas);
        table->set_field(u"PD_GESLAG", l.gender);
        table->set_field(u"PD_TAAL", l.language);
        table->set_field(u"PD_AKTIEF", l.active);
        if (!l.admission.isEmpty())
            table->set_field(u"PD_T_DATUM", l.admission);
        table->set_field(u"PD_KOSHUIS", l.hostel);
        table->update();
    }
}

void learner_attendance_test::write_attendance(const QString& grade,
                                               const std::vector<std::pair<int, QMap<int, QString>>>& records)
{
    QByteArray bytes;
    for (const auto& [number, marks] : records) {
        auto r = zeroed_record<learner_attendance_record>();
        // The file stores the number as a single, which holds whole numbers exactly up to
        // 16777216.
        r.SD_T_NR = static_cast<float>(number);
        // Text members of a zeroed record hold zero bytes; blanking them makes the days without a
        // mark read as blanks. It has to come before the marks are set, or it would wipe them.
        blank_members(r, &learner_attendance_record::SD_JAAR, &learner_attendance_record::SD_TIPE,
                      &learner_attendance_record::SD_BESK);
        // The map's key is used directly as the index, so day 61 of the year goes to SD_JAAR[61].
        for (auto it = marks.begin(); it != marks.end(); ++it)
            r.SD_JAAR[static_cast<std::size_t>(it.key())].set(it.value());
        bytes += record_bytes(r);
    }
    ASSERT_TRUE(write_file(join_suite_path(grade_folder(grade), QStringLiteral("sb_random.txt")), bytes));
}

void learner_attendance_test::write_calendar(const QString& folder, int month, int year, bool afrikaans,
                                             const std::vector<int>& closed_days)
{
    month_calendar calendar = month_calendar::fresh(month, year);
    // Turns Qt's Monday = 1 to Sunday = 7 into Sunday = 1 to Saturday = 7. 1 March 2024 is a
    // Friday: 5 % 7 + 1 = 6; a Sunday gives 7 % 7 + 1 = 1.
    const int first_weekday = QDate(year, month, 1).dayOfWeek() % 7 + 1;
    for (int day : closed_days) {
        const auto at = month_calendar::day_place(day, first_weekday);
        // Appends to the cell, so the text that a fresh calendar put there stays in front of the
        // mark.
        calendar.cell(at.row, at.column) += QStringLiteral("(P)");
    }
    ASSERT_TRUE(create_folder_path(folder));
    ASSERT_TRUE(write_month_calendar(folder, month, year, afrikaans, calendar));
}

void learner_attendance_test::set_grades(const QStringList& grades)
{
    // The empty first entry moves the grades to index 1 and up: {"10", "11"} becomes {"", "10",
    // "11"}.
    public_arrays.valid_grades = QStringList{QString()} + grades;
    public_arrays.print_grades = public_arrays.valid_grades;
}

} // namespace tavro::test
