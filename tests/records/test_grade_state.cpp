// A window's grade is its own: the file each key has open and the grade each index was built for
// are program-wide state that a snapshot takes and puts back, and a lookup never works on an
// index or a file of another grade.

#include "common/records/learner_history.h"
#include "common/records/learner_index.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/window_grade.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/records/records_test.h"

namespace tavro::test {

namespace {

class GradeState : public records_test {
protected:
    void SetUp() override
    {
        records_test::SetUp();
        sample_school_options options;
        options.grades = {QStringLiteral("10"), QStringLiteral("11")};
        options.grade_files = true;
        make_school(options);
    }

    static QString folder_of(const QString& grade)
    {
        return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L") + grade + QStringLiteral("26");
    }

    // The grade chosen as the grade and year chooser chooses it: its folder, its learner and
    // history indexes.
    void choose(const QString& grade)
    {
        working_grade = grade;
        grade_year_path = folder_of(grade);
        ASSERT_TRUE(index_active_learners(ppl_dta, false));
        load_history_index();
    }

    static QString history_file(const QString& grade)
    {
        return folder_of(grade) + QStringLiteral("\\Ppl_hst_random.txt");
    }
    static QByteArray bytes_of(const QString& path) { return read_file(path).value_or(QByteArray()); }
};

TEST_F(GradeState, TheOpenFilesAndTheIndexesGradesArePutBackWithTheValues)
{
    choose(QStringLiteral("10"));
    const qsizetype learners_of_10 = learner_index().size();
    const window_grade ten = window_grade::current();
    const program_values_snapshot before;

    choose(QStringLiteral("11"));
    const QStringList changed = before.changes();
    for (const char* state :
         {"grade_year_path:", "open file of PPLHST:", "learner_index built for:", "history_index built for:"})
        EXPECT_EQ(changed.filter(QLatin1String(state)).size(), 1) << state << " in\n"
                                                                  << changed.join(u'\n').toStdString();
    EXPECT_TRUE(
        same_suite_path(open_file_path(keys::PPLHST.file_number), history_file(QStringLiteral("11"))));

    ten.make_current();
    EXPECT_EQ(grade_year_path, folder_of(QStringLiteral("10")));
    EXPECT_TRUE(
        same_suite_path(open_file_path(keys::PPLHST.file_number), history_file(QStringLiteral("10"))));
    EXPECT_EQ(history_index().built_for, folder_of(QStringLiteral("10")));
    EXPECT_EQ(learner_index().built_for, folder_of(QStringLiteral("10")));
    EXPECT_EQ(learner_index().size(), learners_of_10);
    EXPECT_TRUE(before.changes().isEmpty()) << before.changes().join(u'\n').toStdString();

    // A test's reset: every file closed, every index empty and built for no grade.
    reset_program_values();
    EXPECT_EQ(keys::PPLHST.file_number, 0);
    EXPECT_TRUE(history_index().isEmpty());
    EXPECT_TRUE(learner_index().built_for.isEmpty());
}

// Two browsers: grade 11 chosen last, then a learner of grade 10 counted for his years in the
// phase. His history record goes to grade 10's file, and grade 11's is left as it was.
TEST_F(GradeState, AYearCountWorksOnTheHistoryOfItsOwnGrade)
{
    choose(QStringLiteral("10"));
    const QByteArray history_of_11 = bytes_of(history_file(QStringLiteral("11")));
    const QByteArray history_of_10 = bytes_of(history_file(QStringLiteral("10")));
    choose(QStringLiteral("11"));

    // What a window of grade 10 that set only the folder back would leave.
    grade_year_path = folder_of(QStringLiteral("10"));
    working_grade = QStringLiteral("10");
    history_year_count(1005);
    EXPECT_EQ(years_in_phase, 3) << "grades 9 and 8 before this year";
    EXPECT_EQ(bytes_of(history_file(QStringLiteral("11"))), history_of_11);
    EXPECT_EQ(bytes_of(history_file(QStringLiteral("10"))), history_of_10) << "his record was there";
    EXPECT_EQ(history_index().built_for, folder_of(QStringLiteral("10")));

    // A learner without a record gets one in his own grade's file.
    history_year_count(1099);
    EXPECT_EQ(bytes_of(history_file(QStringLiteral("11"))), history_of_11);
    EXPECT_EQ(bytes_of(history_file(QStringLiteral("10"))).size(), history_of_10.size() + 88);
}

TEST_F(GradeState, AKeyOpenInAnotherGradesFolderIsOpenedInTheFolderAskedFor)
{
    open_data_files(QStringLiteral("PI3"), folder_of(QStringLiteral("11")));
    open_data_file_in(QStringLiteral("PI3"), folder_of(QStringLiteral("10")));
    EXPECT_TRUE(data_file_open_in(QStringLiteral("PI3"), folder_of(QStringLiteral("10"))));
    const std::int16_t number = keys::PI3.file_number;
    open_data_file_in(QStringLiteral("PI3"), QStringLiteral("c:\\korvandis\\admin\\l1026"));
    EXPECT_EQ(keys::PI3.file_number, number) << "open there already, in other capitals";
}

// The staff browser makes the staff folder the program's folder: no learner file or table is
// made there, and the folder is named once.
TEST_F(GradeState, NoLearnerFileIsMadeOutsideAGradeFolder)
{
    const QString staff = QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026");
    ASSERT_TRUE(create_folder_path(staff));
    for (const char* key : {"PPLHST", "VAKDTA", "KLS"}) {
        SCOPED_TRACE(key);
        open_data_files(QLatin1String(key), staff);
        EXPECT_FALSE(data_file_by_key(QString::fromLatin1(key))->is_open());
    }
    EXPECT_FALSE(file_exists(staff + QStringLiteral("\\Ppl_hst_random.txt")));
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral(
                                     "THE FOLDER C:\\KORVANDIS\\STAFF\\P2026 IS NO GRADE FOLDER: NO LEARNER "
                                     "FILE IS CREATED THERE.")});
    EXPECT_FALSE(open_table_on_data_control(staff, ppl_dta, false));
    EXPECT_FALSE(file_exists(staff + QStringLiteral("\\Ppl_cmp.dbf")));

    // A grade's file that is there opens wherever it lies.
    ASSERT_TRUE(write_file(staff + QStringLiteral("\\Ppl_del_random.txt"), QByteArray()));
    open_data_files(QStringLiteral("PPLDEL"), staff);
    EXPECT_TRUE(keys::PPLDEL.is_open());
}

TEST(GradeFolders, AreNamedLForTheGradeAndTheYear)
{
    const struct {
        const char* folder;
        bool grade;
    } cases[] = {
        {"C:\\KORVANDIS\\ADMIN\\L1226", true},    {"C:\\KORVANDIS\\ADMIN\\LR26\\", true},
        {"F:\\KORVANDIS\\ADMIN\\l1125", true},    {"C:\\KORVANDIS\\ADMIN\\LGRP26", true},
        {"C:\\KORVANDIS\\STAFF\\P2026", false},   {"C:\\KORVANDIS\\ADMIN\\F26", false},
        {"C:\\KORVANDIS\\GENERAL\\G2026", false}, {"C:\\KORVANDIS\\ADMIN", false},
        {"C:\\KORVANDIS\\ADMIN\\L12", false},     {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_grade_folder(QLatin1String(c.folder)), c.grade) << c.folder;
}

} // namespace

} // namespace tavro::test
