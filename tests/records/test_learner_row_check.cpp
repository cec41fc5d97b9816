/*
 * Checks the test that decides whether a table row counts as a learner, and the admission numbers
 * handed out on the way. The check writes as well as judges: a row with an unacceptable name has
 * its number set to 0, and a negative number is replaced from next_admission_number. So the tests
 * store one row, run check_learner_row and read the number back from the table. The counter is a
 * global that is also written to a file, and it holds the next number to give, not the last one
 * given.
 */
#include "common/records/learner_row_check.h"

#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "tests/records/records_test.h"

namespace tavro::test {

namespace {

class LearnerRowCheck : public records_test {
protected:
    // The learner table with one row, open and standing on it.
    void one_row(const learner_row& row)
    {
        // The table of the case before is closed first, since its file is about to be replaced.
        ppl_dta.close_database();
        write_learners({row});
        open_learners();
    }
    QString number() const { return field_text(ppl_dta.recordset().field(u"PD_T_NR")); }
    static QByteArray counter_file() { return read_file(admission_counter_file()).value_or("<none>"); }
};

TEST_F(LearnerRowCheck, AcceptsOnlyRowsOfRealLearners)
{
    // Rows refused for their name lose their number, 12345 becoming 0, while a row refused only
    // for its inactive marker keeps it. An accented first capital is refused like a digit or a
    // leading blank.
    const struct {
        const char* label;
        learner_row row;
        bool require_active;
        bool accepted;
        const char* number_after;
    } cases[] = {
        {"well formed", {{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}}, false, true, "12345"},
        {"blank names", {{"PD_VAN", "SMIT"}, {"PD_NAME", "  "}, {"PD_T_NR", 12345}}, false, false, "0"},
        {"lower-case surname",
         {{"PD_VAN", "smit"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}},
         false,
         false,
         "0"},
        {"leading blank", {{"PD_VAN", " SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}}, false, false, "0"},
        {"digit", {{"PD_VAN", "9SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}}, false, false, "0"},
        {"accented capital",
         {{"PD_VAN", "ÉTIENNE"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}},
         false,
         false,
         "0"},
        {"number 0", {{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 0}}, false, false, "0"},
        {"inactive, active not required",
         {{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}, {"PD_AKTIEF", "*"}},
         false,
         true,
         "12345"},
        {"inactive, active required",
         {{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 12345}, {"PD_AKTIEF", "*"}},
         true,
         false,
         "12345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        one_row(c.row);
        EXPECT_EQ(check_learner_row(ppl_dta, c.require_active), c.accepted);
        EXPECT_EQ(number(), QLatin1String(c.number_after));
        // The check may write to the row but must leave the table standing on it, as a caller
        // walking the table moves on from there.
        EXPECT_EQ(ppl_dta.recordset().absolute_position(), 0);
        // A walk's check, its fields looked up once a table, judges alike and gives the number.
        one_row(c.row);
        // No case expects -1, so a check that fails to give the number is noticed even where 0 is
        // the right answer.
        double read = -1;
        EXPECT_EQ(check_learner_row(ppl_dta, c.require_active, learner_row_fields(ppl_dta.recordset()), read),
                  c.accepted);
        EXPECT_EQ(number(), QLatin1String(c.number_after));
        EXPECT_EQ(read, QByteArray(c.number_after).toDouble());
    }
    // Refusing a row is an ordinary result and shows no dialog.
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(LearnerRowCheck, NegativeNumberGetsTheNextAdmissionNumber)
{
    next_admission_number = 1500;
    auto_admission_numbers = true;
    one_row({{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", -1}});
    EXPECT_TRUE(check_learner_row(ppl_dta, false));
    EXPECT_EQ(number(), u"1500");
    // The row takes 1500 and the counter moves on to 1501, in memory and in the file alike.
    EXPECT_EQ(next_admission_number, 1501);
    EXPECT_EQ(counter_file(), QByteArray("1501\r\n"));

    // Numbering off: the row keeps its number.
    auto_admission_numbers = false;
    one_row({{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", -1}});
    // With numbering off a negative number is accepted as it stands and does not make the row
    // fail.
    EXPECT_TRUE(check_learner_row(ppl_dta, false));
    EXPECT_EQ(number(), u"-1");
    EXPECT_EQ(next_admission_number, 1501);

    // A walk's check gives the number the row got.
    auto_admission_numbers = true;
    one_row({{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", -1}});
    double read = 0;
    EXPECT_TRUE(check_learner_row(ppl_dta, false, learner_row_fields(ppl_dta.recordset()), read));
    // Goes on from the 1501 left by the first part, because the call with numbering off used up no
    // number.
    EXPECT_EQ(read, 1501);
    EXPECT_EQ(next_admission_number, 1502);
}

TEST_F(LearnerRowCheck, TavroRuvavoNeitherNumbersNorAdvances)
{
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    next_admission_number = 1500;
    one_row({{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", -1}});
    // The row still holds -1 after the first call, so the second call meets the same request for a
    // number and must again leave the counter alone.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(check_learner_row(ppl_dta, false));
    EXPECT_EQ(number(), u"-1");
    EXPECT_EQ(next_admission_number, 1500);
    EXPECT_EQ(counter_file(), QByteArray("<none>"));
}

TEST_F(LearnerRowCheck, NoLearnerGetsNumberZero)
{
    next_admission_number = 0; // as after a start without a counter file
    // Zero is the number of a refused row, so a counter at 0 has to give 1 and go on to 2. The -3
    // asks for a number just as -1 does.
    one_row({{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", -3}});
    EXPECT_TRUE(check_learner_row(ppl_dta, false));
    EXPECT_EQ(number(), u"1");
    EXPECT_EQ(counter_file(), QByteArray("2\r\n"));
}

TEST_F(LearnerRowCheck, FailuresAreShownAndTheRowCounts)
{
    // A table without the inactive marker.
    ppl_dta.close_database();
    create_dbase_table(learner_table(),
                       {dbase_field::character("PD_VAN", 30), dbase_field::character("PD_NAME", 30),
                        dbase_field::number("PD_T_NR", 8)});
    open_learners();
    ppl_dta.recordset().add_new();
    ppl_dta.recordset().set_field(u"PD_VAN", QStringLiteral("SMIT"));
    ppl_dta.recordset().set_field(u"PD_NAME", QStringLiteral("ANNA"));
    ppl_dta.recordset().set_field(u"PD_T_NR", 5);
    ppl_dta.recordset().update();
    // Asking for active learners makes the check look for PD_AKTIEF, which this table lacks. The
    // failure is shown in a dialog and the row is still accepted.
    EXPECT_TRUE(check_learner_row(ppl_dta, true));
    // Asserted rather than expected, because the next lines index into the list of dialogs.
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().texts()[0].startsWith(u"3265\r\n")) << dialogs().texts()[0].toStdString();
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::none);

    // A counter file that cannot be written: the row has its number all the same.
    dialogs().clear();
    admission_counter_folder = QStringLiteral("C:\\nowhere");
    next_admission_number = 40;
    one_row({{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", -1}});
    EXPECT_TRUE(check_learner_row(ppl_dta, false));
    EXPECT_EQ(number(), u"40");
    // The counter in memory advances although the file could not be written; otherwise the next
    // row of this run would get 40 a second time.
    EXPECT_EQ(next_admission_number, 41);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].startsWith(u"75\r\n"));
}

TEST_F(LearnerRowCheck, CounterFileIsReadAsTheChooserDoes)
{
    // A missing file gives 0, from which the first number handed out is 1. A -1 is kept as the
    // counter and switches numbering off, and a number of nine digits falls back to 1.
    const struct {
        const char* label;
        const char* file; // nullptr: no file
        double counter;
        bool automatic;
    } cases[] = {
        {"no file", nullptr, 0, true},
        {"a number", "2001\r\n", 2001, true},
        {"numbering off", "-1\r\n", -1, false},
        {"past eight digits", "123456789\r\n", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes what the case before wrote, so that a case without a file really has none.
        delete_file(admission_counter_file());
        if (c.file) {
            ASSERT_TRUE(write_file(admission_counter_file(), QByteArray(c.file)));
        }
        load_admission_counter();
        EXPECT_EQ(next_admission_number, c.counter);
        // The last case follows the one that switched numbering off, so it also shows that loading
        // a usable number switches it on again.
        EXPECT_EQ(auto_admission_numbers, c.automatic);
    }
}

} // namespace

} // namespace tavro::test
