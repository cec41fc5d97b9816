/*
 * Checks the bookkeeping that keeps program-wide values apart between pieces of work. A snapshot
 * takes the content of the globals when it is built, can later tell what differs, and puts it
 * back; a reset returns the globals to their starting content. State that is not a plain value
 * joins in through a pair of functions entered once, one reading it as text and one restoring it.
 * The tests share these globals, so what one leaves changed is there for the next.
 */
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
    // A member of a larger structure is listed under its dotted name.
    for (const char* name : {"working_grade", "current_learner_number", "cycle_names", "public_arrays.ppl_tnr_lys"})
        EXPECT_TRUE(before.names().contains(QLatin1String(name))) << name;

    working_grade = QStringLiteral("12");
    current_learner_number = 1098;
    cycle_names[2] = QStringLiteral("KW2");
    const QStringList changes = before.changes();
    // Three globals were touched, which makes three lines: an array counts as one value, however
    // many of its items changed.
    ASSERT_EQ(changes.size(), 3) << changes.join(u'\n').toStdString();
    EXPECT_TRUE(changes.contains(QStringLiteral("working_grade: \"\" became \"12\"")));
    EXPECT_TRUE(changes.contains(QStringLiteral("current_learner_number: 0 became 1098")));
    EXPECT_EQ(changes.filter(QStringLiteral("cycle_names: ")).size(), 1);

    reset_program_values();
    // The snapshot was taken at the starting content, so after a reset nothing differs from it.
    EXPECT_EQ(before.changes(), QStringList());
}

// State that is no plain value (a key's open file, an index's grade) is taken by its text and put
// back by its own step: after the plain values, stage by stage.
TEST(ProgramValues, StateIsTakenByItsTextAndPutBackAfterTheValuesInItsStage)
{
    // Static, because the entered functions stay registered after this test returns and go on
    // using these texts.
    static QString later_text;
    static QString earlier_text;
    static QStringList steps;
    // Entered once a run, however often the test runs in it.
    static const bool entered = [] {
        enter_program_state(
            QStringLiteral("later state"), [] { return later_text; },
            [](const QString& text) {
                // Noting working_grade at this moment shows whether the plain values were already
                // back when the step ran.
                steps << QStringLiteral("later ") + working_grade;
                later_text = text;
            },
            2);
        // Entered second but with the lower stage, so the stage and not the order of entry must
        // decide who goes first.
        enter_program_state(
            QStringLiteral("earlier state"), [] { return earlier_text; },
            [](const QString& text) {
                steps << QStringLiteral("earlier ") + working_grade;
                earlier_text = text;
            },
            1);
        return true;
    }();
    ASSERT_TRUE(entered);
    // The statics keep what an earlier run in the same process left in them.
    steps.clear();
    earlier_text.clear();
    EXPECT_TRUE(program_state_names().contains(QStringLiteral("later state")));
    EXPECT_FALSE(program_state_names().contains(QStringLiteral("working_grade")));

    working_grade = QStringLiteral("11");
    later_text = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1126");
    const program_values_snapshot before;
    working_grade = QStringLiteral("12");
    later_text = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226");
    earlier_text = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226");
    EXPECT_TRUE(before.changes().contains(
        QStringLiteral("later state: C:\\KORVANDIS\\ADMIN\\L1126 became C:\\KORVANDIS\\ADMIN\\L1226")));
    EXPECT_TRUE(
        before.changes().contains(QStringLiteral("earlier state: none became C:\\KORVANDIS\\ADMIN\\L1226")));

    before.put_back();
    // Both steps see grade 11, the snapshot's value, and not the 12 set after it.
    EXPECT_EQ(steps, (QStringList{"earlier 11", "later 11"})) << "the values first, then each stage";
    EXPECT_TRUE(before.changes().isEmpty());

    steps.clear();
    reset_program_values();
    EXPECT_TRUE(later_text.isEmpty() && earlier_text.isEmpty()) << "a reset puts the state back to none";
}

TEST(ProgramValues, KeptValuesGoBackOnEveryWayOut)
{
    working_grade = QStringLiteral("12");
    current_learner_number = 1098;
    try {
        // The object must have a name: its destructor puts the values back, and a temporary would
        // do so at the end of this very line.
        const keep_values keep(working_grade, current_learner_number);
        working_grade = QStringLiteral("8");
        current_learner_number = 1001;
        // Thrown while keep is in scope, so only the unwinding of the stack can restore 12 and
        // 1098.
        throw std::runtime_error("a table in use");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(working_grade, QStringLiteral("12"));
    EXPECT_EQ(current_learner_number, 1098);
}

} // namespace
} // namespace tavro
