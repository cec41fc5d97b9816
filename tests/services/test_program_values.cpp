#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavro {
namespace {

TEST(ProgramValues, ASnapshotNamesEachValueThatChangedWithItsOldAndNewContent)
{
    const program_values_snapshot before;
    for (const char* name : {"working_grade", "current_learner_number", "cycle_names", "public_arrays.ppl_tnr_lys"})
        EXPECT_TRUE(before.names().contains(QLatin1String(name))) << name;

    working_grade = QStringLiteral("12");
    current_learner_number = 1098;
    cycle_names[2] = QStringLiteral("KW2");
    const QStringList changes = before.changes();
    ASSERT_EQ(changes.size(), 3) << changes.join(u'\n').toStdString();
    EXPECT_TRUE(changes.contains(QStringLiteral("working_grade: \"\" became \"12\"")));
    EXPECT_TRUE(changes.contains(QStringLiteral("current_learner_number: 0 became 1098")));
    EXPECT_EQ(changes.filter(QStringLiteral("cycle_names: ")).size(), 1);

    reset_program_values();
    EXPECT_EQ(before.changes(), QStringList());
}

TEST(ProgramValues, KeptValuesGoBackOnEveryWayOut)
{
    working_grade = QStringLiteral("12");
    current_learner_number = 1098;
    try {
        const keep_values keep(working_grade, current_learner_number);
        working_grade = QStringLiteral("8");
        current_learner_number = 1001;
        throw std::runtime_error("a table in use");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(working_grade, QStringLiteral("12"));
    EXPECT_EQ(current_learner_number, 1098);
}

} // namespace
} // namespace tavro
