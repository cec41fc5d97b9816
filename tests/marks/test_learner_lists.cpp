/*
 * Checks three readers of learner and class data: the count of absent days, the list of mark tasks
 * and the lists of classes and teachers. Each test writes record files into the sample grade
 * folder, sets the globals the reader goes by, such as current_learner_number, mark_list_cycle or
 * ui_language_afrikaans, and compares the result. The three suites share the marks_test fixture
 * under names of their own.
 */
#include "tests/marks/marks_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/absent_days.h"
#include "common/marks/class_teacher_lists.h"
#include "common/marks/task_list.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"

#include <QDate>

namespace tavro::test {

namespace {

// Puts one letter of marks on each day, starting at first_day, where day 1 is 1 January. The text
// members are blanked first because zero bytes are not blanks. The caller must keep the last day
// inside SD_JAAR.
learner_attendance_record attendance(float learner, int first_day, const QString& marks)
{
    auto r = zeroed_record<learner_attendance_record>();
    blank_members(r, &learner_attendance_record::SD_JAAR, &learner_attendance_record::SD_TIPE,
                  &learner_attendance_record::SD_BESK);
    r.SD_T_NR = learner;
    for (int i = 0; i < marks.size(); ++i)
        r.SD_JAAR[static_cast<std::size_t>(first_day + i)].set(marks.mid(i, 1));
    return r;
}

task_marks_record tasks(const QString& key)
{
    auto r = zeroed_record<task_marks_record>();
    blank_members(r, &task_marks_record::task_name_1, &task_marks_record::task_name_2);
    r.subject_code.set(key);
    return r;
}

} // namespace

using absent_days_test = marks_test;

TEST_F(absent_days_test, CountAbsentDaysOverTheRange)
{
    use_grade(QStringLiteral("10"), 2019);
    // An empty end date means today, so the day is fixed to keep the counts the same whenever the
    // test runs. In 2019, 15 March is day 31 + 28 + 15 = 74.
    set_fixed_today(QDate(2019, 3, 15));
    // Day 32 is 1 February, day 60 is 1 March, day 74 is 15 March.
    QString year(120, u'a');
    write_records<learner_attendance_record>(
        QStringLiteral("sb_random.txt"),
        {attendance(4711, 1, year), attendance(4711, 1, QString(120, u'l')), attendance(4712, 60, QStringLiteral("a2Alu"))});
    current_learner_number = 4711;
    // With no first date the count starts at the third one, 1 February, which gives 43 days.
    EXPECT_EQ(count_absent_days(QString(), QString(), QStringLiteral("2019/02/01"))[0], 74 - 32 + 1)
        << "days 32 to 74; the second record of the learner does not count";
    // A first date is given here, so the count starts at day 60 and not at day 32, which gives 15
    // days.
    EXPECT_EQ(count_absent_days(QStringLiteral("2019/03/01"), QString(), QStringLiteral("2019/02/01"))[0], 74 - 60 + 1);
    EXPECT_EQ(count_absent_days(QStringLiteral("2019/03/01"), QStringLiteral("2019.02.01"), QStringLiteral("2019/01/01"))[0], 0)
        << "an end earlier in the year counts no day";

    current_learner_number = 4712;
    // The range covers days 60 to 64, which hold a, 2, A, l and u. Two of these go to the first
    // count and one to the second.
    const auto counted = count_absent_days(QStringLiteral("2019/03/01"), QStringLiteral("2019/03/05"), QStringLiteral("2019/01/01"));
    EXPECT_EQ(counted[0], 2);
    EXPECT_EQ(counted[1], 1);

    auto totals = zeroed_record<attendance_total_record>();
    totals.ST_T_NR = 4712;
    totals.ST_MAAND.set(2, 4);
    totals.ST_MAAND.set(3, 5);
    totals.ST_TOTAAL = 1;
    write_records<attendance_total_record>(QStringLiteral("sbt_random.txt"), {totals});
    EXPECT_EQ(count_absent_days(QStringLiteral("2019/03/01"), QStringLiteral("2019/03/05"), QString())[0], 2)
        << "the totals file counts only when open";
    open_data_files(QStringLiteral("SBT"), grade_year_path);
    // The same dates now give 9, which is the 4 and 5 of the two months; the 2 from the day marks
    // and the 1 in ST_TOTAAL are not added.
    EXPECT_EQ(count_absent_days(QStringLiteral("2019/03/01"), QStringLiteral("2019/03/05"), QString())[0], 9);
}

using task_list_test = marks_test;

TEST_F(task_list_test, FillMarkTaskListListsTheCycleTasks)
{
    auto wis = tasks(QStringLiteral("WISH1"));
    wis.task_name_1[1].set(QStringLiteral("Algebra"));
    wis.task_name_2[1].set(QStringLiteral("Algebra 2"));
    wis.task_name_1[2].set(QStringLiteral("Geometry"));
    wis.task_name_1[3].set(QStringLiteral("Not this cycle"));
    // The first index is the cycle, the second the task, and -1 means set. Task 3 has a name but
    // no flag for cycle 2, so it must not be listed.
    for (int t : {1, 2})
        wis.task_cycle_flags[2].set(static_cast<std::size_t>(t), -1);
    auto lower = tasks(QStringLiteral("wis"));
    lower.task_name_1[1].set(QStringLiteral("lower"));
    lower.task_cycle_flags[2].set(1, -1);
    // A second record with the same key shows that the first match is used: its task name appears
    // in neither list.
    auto second = tasks(QStringLiteral("WISH1"));
    second.task_name_1[1].set(QStringLiteral("Second record"));
    second.task_cycle_flags[2].set(1, -1);
    write_records<task_marks_record>(QStringLiteral("pi4_vh_random.txt"), {lower, wis, second});

    QStringList list{QStringLiteral("old")};
    // The old entry shows that the list is emptied even when there is nothing to put in it.
    fill_mark_task_list(QStringLiteral("WIS/H-1"), list, true);
    EXPECT_TRUE(list.isEmpty()) << "no cycle chosen yet";

    mark_list_cycle = 2;
    fill_mark_task_list(QStringLiteral("WIS/H-1"), list, true);
    // The key WIS/H-1 finds the record WISH1, so the stroke and the dash do not count in the
    // comparison.
    EXPECT_EQ(list, (QStringList{QStringLiteral("Algebra"), QStringLiteral("Geometry")}));
    fill_mark_task_list(QStringLiteral("WIS/H-1"), list, false);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Algebra 2"), QString()})) << "a blank second name gives an empty line";
    fill_mark_task_list(QStringLiteral("WIS"), list, true);
    EXPECT_TRUE(list.isEmpty()) << "keys compare with letter case";

    const auto before = keys::PI4VH.record_count;
    // No record has this key, so one is prepared in memory with its cycle flags set, while the
    // file keeps its three records.
    find_task_marks_record(QStringLiteral("GEO"));
    EXPECT_EQ(keys::PI4VH.record_count, before) << "a record only prepared is not counted";
    EXPECT_EQ(keys::PI4VH.record.task_cycle_flags[5][50], -1);
    EXPECT_EQ(records_in<task_marks_record>(QStringLiteral("pi4_vh_random.txt")), 3);
    // The cycle is a global that other code reads too, so it goes back to 0, which stands for no
    // cycle chosen.
    mark_list_cycle = 0;
}

using class_lists_test = marks_test;

TEST_F(class_lists_test, FillClassTeacherListsEndsWithNew)
{
    auto a_class = [](const QString& code, const QString& description) {
        auto r = zeroed_record<class_record>();
        r.class_code.set(code);
        r.description.set(description);
        return r;
    };
    auto a_post = [](const QString& code, const QString& name) {
        auto r = zeroed_record<guardian_post_record>();
        r.post_code.set(code);
        r.name.set(name);
        return r;
    };
    write_records<class_record>(QStringLiteral("kls_dta_random.txt"),
                                {a_class(QStringLiteral("10A"), QStringLiteral("TEN A")),
                                 a_class(QStringLiteral("9B"), QStringLiteral("NINE B")),
                                 a_class(QStringLiteral("vvv"), QStringLiteral("GONE")),
                                 a_class(QStringLiteral("10A"), QStringLiteral("TEN A")),
                                 a_class(QStringLiteral("ABCDE"), QStringLiteral("LONG"))});
    write_records<guardian_post_record>(QStringLiteral("v_p_dta_random.txt"),
                                        {a_post(QStringLiteral("P1"), QStringLiteral("MEV SMIT")),
                                         a_post(QStringLiteral("vvv"), QStringLiteral("GONE"))});
    ui_language_afrikaans = false;
    QStringList classes;
    QStringList posts;
    // Codes are brought to three characters from the right: 9B gets a blank in front and ABCDE
    // keeps CDE. The vvv records and the repeated 10A are left out, and the entry for a new one
    // comes last.
    fill_class_teacher_lists(classes, posts, false);
    EXPECT_EQ(classes, (QStringList{QStringLiteral("10A TEN A"), QStringLiteral(" 9B NINE B"), QStringLiteral("CDE LONG"),
                                    QStringLiteral("NEW")}));
    EXPECT_EQ(posts, (QStringList{QStringLiteral(" P1 MEV SMIT"), QStringLiteral("NEW")}));
    EXPECT_EQ(keys::KLS.file_number, 0);

    ui_language_afrikaans = true;
    // With the last argument true the classes are listed by code alone, and the second 10A stays
    // in.
    fill_class_teacher_lists(classes, posts, true);
    EXPECT_EQ(classes, (QStringList{QStringLiteral("10A"), QStringLiteral(" 9B"), QStringLiteral("10A"),
                                    QStringLiteral("CDE"), QStringLiteral("NUUT")}));

    // The new grade's folder has no class or post file, so each list, emptied of its earlier
    // lines, holds just the entry for a new one.
    use_grade(QStringLiteral("11"), 2026);
    fill_class_teacher_lists(classes, posts, false);
    EXPECT_EQ(classes, QStringList{QStringLiteral("NUUT")});
    EXPECT_EQ(posts, QStringList{QStringLiteral("NUUT")});
}

} // namespace tavro::test
