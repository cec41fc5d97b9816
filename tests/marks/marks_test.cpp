/*
 * Prepares the globals and folders the marks tests run on, and writes the raw files they read;
 * use_grade must come before a file is written, since in_grade builds on the path it sets.
 */
#include "tests/marks/marks_test.h"

#include "common/marks/subject_files.h"
#include "common/marks/promotion_files.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

void marks_test::SetUp()
{
    suite_test::SetUp();
    make_school();
    use_grade(QStringLiteral("10"), 2026);
    reset_learner_state();
    // The indexes are shared by the whole process, so entries left by an earlier test would still
    // be found here.
    for (record_index* index :
         {&subject_allocation_index(), &promotion_index(), &grade_position_index(), &subject_change_index()})
        index->clear();
    marks_index().clear();
    mark_key.clear();
}

void marks_test::TearDown()
{
    reset_learner_state();
    suite_test::TearDown();
}

QString marks_test::in_grade(const QString& file)
{
    return join_suite_path(grade_year_path, file);
}

void marks_test::use_grade(const QString& grade, int year)
{
    use_sample_school_paths(year, grade);
    // Slots are cycles plus tests: 2013 gives 4 + 8 = 12, 2014 gives 5 + 7 = 12, and 2015 onwards
    // gives 5 + 15 = 20.
    cycle_count = year < 2014 ? 4 : 5;
    test_count = year < 2014 ? 8 : year == 2014 ? 7 : 15;
    slot_count = static_cast<std::int16_t>(cycle_count + test_count);
    ASSERT_TRUE(create_folder_path(grade_year_path));
}

void marks_test::run_as(const QString& program)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\") + program, program);
}

void marks_test::write_bytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(create_folder_path(parent_suite_folder(path)));
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

} // namespace tavro::test
