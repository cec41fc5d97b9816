/*
 * Checks how a learner's marks become a promotion verdict, by grade and phase. The decision_test
 * cases call prepare, which writes the settings and loads the subjects for one learner, and then
 * decide, which runs promotion_decision on a list of marks. They check the returned texts, the
 * global reason_digit and the verdict stored in the promotion file. The last two tests call the
 * endorsement and special grade rules directly, without any files, and set the globals those rules
 * read.
 */
#include "tests/marks/marks_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/promotion_decision.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_settings.h"
#include "common/marks/promotion_settings_record.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "platform/suite_path.h"

namespace tavro::test {

namespace {

// One line of a grade's settings, from which prepare builds the record. The total is the scale of
// the marks: 100 for percentages, 7 where the grade works with levels.
struct subject {
    const char* code;
    const char* name;
    int total;
    const char* level;
};

// A test has to call prepare before decide, because SetUp chooses no grade, subjects or learner.
// The helpers share global records, so one case must be finished before the next is prepared.
class decision_test : public marks_test {
protected:
    void SetUp() override
    {
        marks_test::SetUp();
        // The decision and adjustment state is global. It is reset here and again in TearDown, so
        // that nothing passes between these tests and others in the same run.
        reset_decision_state();
        reset_adjustment_state();
        write_bytes(join_suite_path(program_folder, QStringLiteral("promosie_boodskappe.txt")),
                    promotion_messages_template());
        ui_language_afrikaans = false;
        province_code = QStringLiteral("GP");
        mark_rounding = false;
    }
    void TearDown() override
    {
        reset_decision_state();
        reset_adjustment_state();
        marks_test::TearDown();
    }

    // The grade and year chosen with the learner's subjects in the settings and the learner's
    // first block.
    void prepare(const QString& grade, int year, const std::vector<subject>& subjects, const QString& print_name = {})
    {
        // Files of the grade before are closed before use_grade switches to another, since a test
        // may prepare several grades in turn.
        close_data_file(std::int16_t(close_all_files));
        use_grade(grade, year);
        write_bytes(join_suite_path(general_data_path, QStringLiteral("prm_prom_random.txt")),
                    record_bytes(default_promotion_settings));
        // The lists count from 1, so an empty entry fills index 0 and the grade stands at 1. Its
        // print name sits at the same index.
        public_arrays.valid_grades = {QString(), grade};
        public_arrays.print_grades = {QString(), print_name.isEmpty() ? grade : print_name};
        std::vector<subject_record> settings;
        for (const subject& s : subjects) {
            auto r = zeroed_record<subject_record>();
            r.pi3_v_ref.set(QString::fromLatin1(s.code));
            r.pi3_v_naam.set(QString::fromLatin1(s.name));
            r.PI3_V_TOT = static_cast<std::int16_t>(s.total);
            r.pi3_v_vlak.set(QString::fromLatin1(s.level));
            settings.push_back(r);
        }
        write_records(QStringLiteral("pi3_random.txt"), settings);
        load_promotion_messages(grade_year_path);
        current_learner_number = 4711;
        // The learner's block is fetched first, then cleared and filled. In the other order the
        // codes set below would be lost. Here they are put into the record in memory only.
        subject_record_for(4711, true);
        clear_subject_record_fields();
        // Slot i + 1 belongs to marks[i] in decide, so the order of the subjects must match the
        // order of the marks in the tables.
        for (std::size_t i = 0; i < subjects.size(); ++i)
            keys::VAKDTA.record.VD_A_VAK[i + 1].set(QString::fromLatin1(subjects[i].code));
        // Tables may repeat a grade, as grade R does, so the remembered grade is dropped and each
        // case starts afresh.
        last_decision_grade.clear();
    }
    // In the result, [0] is empty after a normal decision, [1] is the long text, [2] the short one
    // and [3] the outcome code. A default-constructed result means that no decision was made.
    promotion_result decide(const QStringList& marks, int slot = 1)
    {
        QString language;
        decision_learner_row row;
        row.pd_taal = QStringLiteral("E");
        return promotion_decision(value(static_cast<std::int16_t>(slot)), marks, language, row);
    }
    // Reads the file and not the shared record in memory, so it shows what was really written.
    // Record 1 is enough because the tests use a single learner.
    static QString verdict(int slot)
    {
        return record_at<promotion_record>(QStringLiteral("Ppl_prom_random.txt"), 1).system_verdict[static_cast<std::size_t>(slot)].get();
    }
};

// Marks reach the decision as text. Absent marks such as "A" cannot be given here, so those lists
// are written out by hand.
QStringList marks_of(std::initializer_list<int> marks)
{
    QStringList list;
    for (int m : marks)
        list << QString::number(m);
    return list;
}

const std::vector<subject> foundation = {{"HT", "HUISTAAL", 100, ""}, {"WIS", "WISKUNDE", 100, ""}, {"LV", "LEWENS", 100, ""}};
const std::vector<subject> foundation_levels = {
    {"HT", "HUISTAAL", 7, ""}, {"EAT", "EERSTE ADD", 7, ""}, {"WIS", "WISKUNDE", 7, ""}, {"LV", "LEWENS", 7, ""}};
const std::vector<subject> intermediate = {{"HT", "HUISTAAL", 100, ""}, {"EAT", "EAT", 100, ""}, {"WIS", "WISKUNDE", 100, ""},
                                           {"NS", "NS", 100, ""},       {"SS", "SS", 100, ""},   {"LV", "LV", 100, ""}};
const std::vector<subject> senior = {{"HT", "HUISTAAL", 100, ""}, {"EAT", "EAT", 100, ""}, {"WIS", "WISKUNDE", 100, ""},
                                     {"NS", "NS", 100, ""},       {"SS", "SS", 100, ""},   {"LV", "LV", 100, ""},
                                     {"EMS", "EMS", 100, ""},     {"TEG", "TEG", 100, ""}, {"KK", "KK", 100, ""}};
// Mathematics is fourth here, an order the grade 11 rules accept; the order warning test moves it
// to sixth.
const std::vector<subject> fet = {{"ENG", "ENGLISH HOME LANGUAGE", 100, "*"}, {"AFR", "AFRIKAANS", 100, "*"},
                                  {"LO", "LIFE ORIENTATION", 100, ""},        {"WIS", "WISKUNDE", 100, "*"},
                                  {"FIS", "FISIKA", 100, "*"},                {"BIO", "BIOLOGIE", 100, ""},
                                  {"GEO", "GEOGRAFIE", 100, ""}};

} // namespace

TEST_F(decision_test, OutcomesPerPhase)
{
    struct row {
        const char* label;
        const char* grade;
        int year;
        const std::vector<subject>* subjects;
        QStringList marks;
        const char* code;
        int reason;
    };
    // Each failing row differs from a passing one in a single mark. In grade R a second mark of 39
    // instead of 40 gives P2 with reason 4; in grade 2 level 2 instead of 3 for the additional
    // language gives P7 with reason 5. For the home language, 49 falls short in grade 5, where 50
    // passes, and 35 falls short in grade 11, where 45 passes.
    const row rows[] = {
        {"grade R passes", "R", 2015, &foundation, marks_of({50, 40, 60}), "P1", 0},
        {"grade R second subject short: progressed", "R", 2015, &foundation, marks_of({50, 39, 60}), "P2", 4},
        {"grade 2 on levels", "2", 2015, &foundation_levels, marks_of({4, 3, 3, 3}), "P1", 0},
        {"grade 2 both languages needed", "2", 2015, &foundation_levels, marks_of({4, 2, 3, 3}), "P7", 5},
        {"grade 5 passes", "5", 2015, &intermediate, marks_of({50, 40, 40, 40, 40, 30}), "P1", 0},
        {"grade 5 home language short", "5", 2015, &intermediate, marks_of({49, 40, 40, 40, 40, 30}), "P7", 1},
        {"grade 8 passes", "8", 2016, &senior, marks_of({50, 40, 40, 40, 40, 40, 30, 30, 30}), "P1", 0},
        {"grade 11 passes", "11", 2015, &fet, marks_of({45, 50, 60, 40, 35, 35, 35}), "P1", 0},
        {"grade 11 home language short", "11", 2015, &fet, marks_of({35, 50, 60, 40, 35, 35, 35}), "P7", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        prepare(QString::fromLatin1(r.grade), r.year, *r.subjects);
        years_in_phase = 0;
        const promotion_result result = decide(r.marks);
        EXPECT_TRUE(result[0].isEmpty());
        EXPECT_EQ(result[3], QString::fromLatin1(r.code));
        EXPECT_EQ(reason_digit, r.reason);
        const promotion_message* m = promotion_messages.find(QString::fromLatin1(r.code));
        // An ASSERT, because the pointer is dereferenced in the checks that follow.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(result[1], m->texts[0]) << "English interface, learner E: the first pair";
        EXPECT_EQ(result[2], m->texts[1]);
        EXPECT_EQ(verdict(1), (m->texts[1] + QStringLiteral("     ")).left(5)) << "left-aligned in five characters";
    }
}

TEST_F(decision_test, NoDecisionStillBlanksTheVerdict)
{
    prepare(QStringLiteral("8"), 2016, senior);
    // Stores a real verdict in slot 2 first, so that the blanks expected below must come from
    // overwriting it.
    decide(marks_of({50, 40, 40, 40, 40, 40, 30, 30, 30}), 2);
    EXPECT_NE(verdict(2), QStringLiteral("     "));
    struct row {
        const char* label;
        QStringList marks;
        int slot;
    };
    // Each row breaks one condition for grade 8: eight marks for nine subjects, no usable mark at
    // all, and an absent mark for the second subject. None gives a verdict, yet slot 2 must end up
    // as five blanks.
    const row rows[] = {
        {"eight subjects with marks", marks_of({50, 40, 40, 40, 40, 40, 30, 30}), 2},
        {"only absent marks", QStringList{QStringLiteral("A"), QStringLiteral(" ")}, 2},
        {"a compulsory mark missing", QStringList{QStringLiteral("50"), QStringLiteral("A"), QStringLiteral("40"),
                                                  QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("40"),
                                                  QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("40")}, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(decide(r.marks, r.slot), promotion_result{});
        EXPECT_EQ(verdict(2), QStringLiteral("     "));
    }
    // Comparing the whole file catches a write to any field. The marks are those that gave a
    // verdict for slot 2 above, so only slot 0 can explain the empty result.
    const QByteArray before = file_bytes(in_grade(QStringLiteral("Ppl_prom_random.txt")));
    EXPECT_EQ(decide(marks_of({50, 40, 40, 40, 40, 40, 30, 30, 30}), 0), promotion_result{});
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("Ppl_prom_random.txt"))), before) << "slot 0 writes nothing";
}

TEST_F(decision_test, AStoredOverrideReplacesTheOutcome)
{
    prepare(QStringLiteral("5"), 2015, intermediate);
    decide(marks_of({50, 40, 40, 40, 40, 30}));
    // The first decide leaves the learner's record loaded. The override is set in that shared
    // record and written back at the current position, where the next decide finds it.
    auto& record = keys::PPLPROM.record;
    record.override_verdict[1].set(u"NP");
    keys::PPLPROM.write(keys::PPLPROM.current_record);
    const promotion_result result = decide(marks_of({50, 40, 40, 40, 40, 30}));
    // The same marks passed before; the override alone turns the answer into P7 with its own
    // texts. The stored verdict stays "B", so the override does not erase what the system decided.
    EXPECT_EQ(result, (promotion_result{QString(), QStringLiteral("NOT PROMOTED"), QStringLiteral("NP"), QStringLiteral("P7")}));
    EXPECT_TRUE(override_flags[1]);
    EXPECT_EQ(verdict(1), QStringLiteral("B    ")) << "the system's own verdict is what is stored";

    // XX is an override of another kind, and its text must still come back as the short text.
    record.override_verdict[1].set(u"XX");
    keys::PPLPROM.write(keys::PPLPROM.current_record);
    EXPECT_EQ(decide(marks_of({50, 40, 40, 40, 40, 30}))[2], QStringLiteral("XX"));
}

TEST_F(decision_test, SeniorPhaseWritesAdjustmentNotes)
{
    prepare(QStringLiteral("8"), 2016, senior);
    auto adjustment = zeroed_record<adjustment_settings_record>();
    // Only slot 1 is switched on. Slot 2 keeps the 0 of the zeroed record, which the second half
    // of the test relies on.
    adjustment.adjustment_applies.set(1, -1);
    write_records<adjustment_settings_record>(QStringLiteral("PI1SMA_random.txt"), {adjustment});
    // Has to be set along with the slot given to decide; the two are kept equal in both halves of
    // this test.
    promotion_slot = 1;
    // Only the home language falls short, with 46 against the 50 that grade 8 needs. Raising it by
    // 4 gives the adjusted pass P3.
    const auto marks = marks_of({46, 50, 50, 45, 45, 45, 45, 45, 45});
    const promotion_result result = decide(marks);
    EXPECT_EQ(result[3], QStringLiteral("P3"));
    ASSERT_GE(publ_sma_aanpassing[2].size(), 2u);
    // The three lists hold the original mark, the adjusted mark and the difference under the same
    // index: 46, 50 and 4. Entries start at 1.
    EXPECT_EQ(publ_sma_aanpassing[0][1], (std::pair{QStringLiteral("HT"), 46}));
    EXPECT_EQ(publ_sma_aanpassing[1][1], (std::pair{QStringLiteral("HT"), 50}));
    EXPECT_EQ(publ_sma_aanpassing[2][1], (std::pair{QStringLiteral("HT"), 4}));
    // One subject was adjusted, and the entry after it carries 999 instead of a mark.
    EXPECT_EQ(publ_sma_aanpassing[0][2].second, 999);

    promotion_slot = 2; // no flag for this slot
    EXPECT_EQ(decide(marks, 2)[3], QStringLiteral("P7"));
    EXPECT_EQ(reason_digit, 1);
    EXPECT_TRUE(publ_sma_aanpassing[0].empty()) << "cleared after a verdict other than P3";
}

TEST_F(decision_test, FetSubjectOrderWarning)
{
    std::vector<subject> late_maths = fet;
    // Exchanges the fourth and sixth subjects, so biology takes the place of mathematics.
    std::swap(late_maths[3], late_maths[5]); // mathematics sixth
    prepare(QStringLiteral("11"), 2015, late_maths);
    // These marks pass in the normal order, so the warning comes from the order alone. There is no
    // outcome code, but "?S?" is still stored as the verdict.
    EXPECT_EQ(decide(marks_of({45, 50, 60, 40, 35, 35, 35})),
              (promotion_result{QString(), QStringLiteral("SORT SUBJECTS!"), QStringLiteral("?S?"), QString()}));
    EXPECT_EQ(verdict(1), QStringLiteral("?S?  "));
    ui_language_afrikaans = true;
    EXPECT_EQ(decide(marks_of({45, 50, 60, 40, 35, 35, 35}))[1], QStringLiteral("SORTEER VAKKE!"));
}

TEST(fet_endorsement, OnlyWithFewerThanFourOutcomesAndTheRuleOn)
{
    struct row {
        const char* label;
        std::int16_t outcomes;
        bool rule;
        bool degree;
        bool diploma;
        int outcome;
        const char* suffix;
    };
    // When both flags are set, degree comes before diploma and gives " *". Either one changes the
    // outcome from 5 to 2; four outcomes or a rule that is off leave it at 5 with no suffix.
    const row rows[] = {
        {"degree first", 3, true, true, true, 2, " *"}, {"diploma", 3, true, false, true, 2, " #"},
        {"neither", 3, true, false, false, 5, ""},      {"four outcomes", 4, true, true, true, 5, ""},
        {"rule off", 3, false, true, true, 5, ""},
    };
    // There is no fixture here to restore globals, so the count and the rule are saved and put
    // back by hand. The checks in the loop are EXPECTs, which let the test run on to that point.
    const std::int16_t saved_count = outcome_count;
    const bool saved_rule = degree_diploma_rule;
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        outcome_count = r.outcomes;
        degree_diploma_rule = r.rule;
        degree_pass_flag = r.degree;
        diploma_pass_flag = r.diploma;
        // Passed by reference. Starting at 5 makes a change to 2 visible and also shows when the
        // value was left alone.
        int outcome = 5;
        EXPECT_EQ(fet_endorsement(outcome), QLatin1String(r.suffix));
        EXPECT_EQ(outcome, r.outcome);
    }
    outcome_count = saved_count;
    degree_diploma_rule = saved_rule;
    degree_pass_flag = diploma_pass_flag = false;
}

TEST(special_grade_rules, PassesOnLanguagesAndCounts)
{
    struct row {
        const char* label;
        const char* grade;
        std::vector<int> percentages;
        std::optional<int> outcome;
        int reason;
    };
    // In grade 7 one language at 36 is enough beside another at 30, but 34 in both fails with
    // reason 1 despite 90 elsewhere. The second and third rows differ only in the last mark: 10
    // fails with reason 3, while 40 passes. Grade 11 returns no outcome, which is not the same as
    // failing.
    const row rows[] = {
        {"counted 3 - 1", "7", {30, 36, 35, 35, 10}, 2, 0},
        {"count short, last below 40", "7", {30, 36, 20, 35, 10}, 4, 3},
        {"count short, last at 40", "7", {30, 36, 20, 35, 40}, 2, 0},
        {"both languages at 34", "7", {34, 34, 90, 90, 90}, 4, 1},
        {"grade 11 has no rule", "11", {90, 90, 90, 90, 90}, std::nullopt, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        working_grade = QString::fromLatin1(r.grade);
        decision_working_set w;
        w.decision_subject_count = static_cast<std::int16_t>(r.percentages.size());
        for (std::size_t i = 0; i < r.percentages.size(); ++i) {
            // Marks are given out of 50, so 30 percent is entered as 15. The rules must therefore
            // use the subject total and not read the mark as a percentage.
            w.decision_marks[i + 1] = value(r.percentages[i] / 2.0);
            w.decision_subject_totals[i + 1] = 50;
        }
        // A global that the row before may have set; the passing rows expect it to be 0 still.
        reason_digit = 0;
        EXPECT_EQ(special_grade_rules(w), r.outcome);
        EXPECT_EQ(reason_digit, r.reason);
    }
}

} // namespace tavro::test
