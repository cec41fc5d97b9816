/*
 * Checks the promotion rules for years before 2014 from the inside out: which rule variant is
 * chosen, what outcome and reason digit a variant gives for a set of marks, the separate grade 10
 * rules, and last the whole decision run over data files. The rules take their input from globals
 * such as working_set_pre_2014, working_year and working_grade, and leave their reason in
 * reason_digit. The first three tests run without a fixture, so they set the globals a case
 * depends on before calling; only the last one uses marks_test and its files.
 */
#include "tests/marks/marks_test.h"

#include "common/marks/promotion_decision.h"
#include "common/marks/promotion_decision_pre_2014.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_settings.h"
#include "common/marks/subject_files.h"
#include "common/datafiles/data_file_keys.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/public_arrays.h"
#include "platform/suite_path.h"

namespace tavro::test {

namespace {

// Entries of the working set before 2014: code and percentage (totals of 100).
void fill_working_set(const std::vector<std::pair<const char*, double>>& entries)
{
    auto& w = working_set_pre_2014;
    // Starting from a fresh working set brings the count back to zero, so a short case cannot see
    // subjects of a longer one before it.
    w = decision_working_set();
    for (const auto& [code, percentage] : entries) {
        // The count is raised before it is used as the index, so the first entry lands in slot 1
        // and slot 0 stays blank.
        const auto i = static_cast<std::size_t>(++w.decision_subject_count);
        w.decision_subject_codes[i] = QString::fromLatin1(code);
        w.decision_subject_names[i] = QString::fromLatin1(code);
        w.decision_marks[i] = value(percentage);
        // A total of 100 makes the mark and the percentage the same number, so the figures in the
        // case tables can be read directly as percentages.
        w.decision_subject_totals[i] = 100;
        w.decision_subject_group_values[i] = 40;
    }
}

} // namespace

// Many rows come in pairs that differ in one input, to pin where the choice turns: GT grade 5 in
// 2011 has no variant as "5" but 14 as "5+", LP grade 8 in 2010 gives 4 as "8" and 5 as "8#", and
// KN grade 8 moves from 12 in 2006 to 13 in 2007. An empty optional means that no variant applies.
TEST(rule_variant_choice, ProvinceGradeYearAndMarkers)
{
    struct row {
        const char* province;
        const char* grade;
        const char* print_name;
        int year;
        std::optional<int> variant;
    };
    const row rows[] = {
        {"GT", "5", "5", 2011, std::nullopt},
        {"GT", "5", "5+", 2011, 14},
        {"MP", "7", "7+", 2011, 14},
        {"GT", "2", "2*", 2007, 13},
        {"GT", "2", "2*", 2006, std::nullopt},
        {"LP", "8", "8#", 2010, 5},
        {"MP", "5", "5#", 2010, 8},
        {"MP", "8", "8#", 2010, 10},
        {"FS", "5", "5", 2010, 1},
        {"NW", "7", "7", 2010, 2},
        {"NC", "7", "7", 2010, 11},
        {"LP", "8", "8", 2010, 4},
        {"LP", "9", "9", 2006, 12},
        {"MP", "6", "6", 2010, 7},
        {"MP", "7", "7", 2010, 9},
        {"KN", "4", "4", 2007, 6},
        {"KN", "8", "8", 2007, 13},
        {"KN", "8", "8", 2006, 12},
        {"GT", "5", "5", 2012, 3},
        {"GT", "9", "9", 2007, 13},
        {"GT", "9", "9", 2006, 12},
        {"GT", "8", "8", 2013, 12},
        {"GT", "R", "R", 2010, std::nullopt},
        {"GT", "3", "3", 2013, std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.province) + " " + r.grade + " " + r.print_name + " " + std::to_string(r.year));
        province_code = QString::fromLatin1(r.province);
        working_grade = QString::fromLatin1(r.grade);
        working_year = QString::number(r.year);
        // The two lists run side by side with a blank slot 0, so the working grade and its print
        // name must share index 1. The print name brings in the "+", "*" or "#" that the grade
        // itself lacks.
        public_arrays.valid_grades = {QString(), working_grade};
        public_arrays.print_grades = {QString(), QString::fromLatin1(r.print_name)};
        EXPECT_EQ(chosen_rule_variant(), r.variant);
    }
    public_arrays.valid_grades = {QString()};
    EXPECT_EQ(chosen_rule_variant(), std::nullopt) << "a grade the school does not have";
}

// Calls each variant by number, without going through chosen_rule_variant(), so a row may pair a
// variant with any year and grade. Neighbouring rows change as little as possible: under variant 1
// an eighth subject at 10 turns outcome 2 into 4 with reason 7, and under variant 2 the same marks
// with WIS at 36 give 2 in 2012 and 4 in 2013. A failing outcome may leave the reason at 0.
TEST(rule_variants, CasesOfEachVariant)
{
    struct row {
        const char* label;
        int variant;
        int year;
        const char* grade;
        std::vector<std::pair<const char*, double>> entries;
        int outcome;
        int reason;
    };
    using e = std::pair<const char*, double>;
    const row rows[] = {
        {"v1 seven subjects need 3", 1, 2008, "5", {e{"HT", 60}, {"EAT", 60}, {"WIS", 50}, {"NS", 50}, {"SS", 10}, {"LV", 10}, {"KK", 10}}, 2, 0},
        {"v1 eight subjects need 4", 1, 2008, "5", {e{"HT", 60}, {"EAT", 60}, {"WIS", 50}, {"NS", 50}, {"SS", 10}, {"LV", 10}, {"KK", 10}, {"EMS", 10}}, 4, 7},
        {"v1 40 in 2006", 1, 2006, "5", {e{"HT", 45}, {"WIS", 45}, {"NS", 45}, {"SS", 10}}, 2, 0},
        {"v2 maths 36 in 2012", 2, 2012, "7", {e{"HT", 50}, {"EAT", 10}, {"WIS", 36}, {"NS", 40}, {"SS", 40}}, 2, 0},
        {"v2 maths 36 in 2013", 2, 2013, "7", {e{"HT", 50}, {"EAT", 10}, {"WIS", 36}, {"NS", 40}, {"SS", 40}}, 4, 0},
        {"v3 tests entry 2", 3, 2012, "5", {e{"HT", 50}, {"EAT", 10}, {"WIS", 36}, {"NS", 40}, {"SS", 40}}, 4, 0},
        {"v3 maths short", 3, 2013, "5", {e{"HT", 50}, {"EAT", 40}, {"WIS", 39}, {"NS", 40}, {"SS", 40}}, 4, 5},
        {"v7 strong 3 moderate 3", 7, 2010, "5", {e{"HT", 50}, {"EAT", 40}, {"WIS", 50}, {"NS", 50}, {"SS", 40}, {"LV", 40}}, 2, 0},
        {"v7 languages 48", 7, 2010, "5", {e{"HT", 48}, {"EAT", 48}, {"WIS", 90}, {"NS", 90}, {"SS", 90}, {"LV", 90}}, 4, 0},
        {"v8 entry 1 at 48", 8, 2010, "5", {e{"HT", 48}, {"EAT", 90}, {"WIS", 90}, {"NS", 90}, {"SS", 90}, {"LV", 90}}, 4, 0},
        {"v10 3 strong and two 45s", 10, 2010, "8", {e{"HT", 50}, {"EAT", 45}, {"WIS", 50}, {"NS", 50}, {"SS", 45}}, 2, 0},
        {"v10 3 strong and one 45", 10, 2010, "8", {e{"HT", 50}, {"EAT", 10}, {"WIS", 50}, {"NS", 50}, {"SS", 45}}, 4, 6},
        {"v4 weak maths 38", 4, 2010, "5", {e{"HT", 70}, {"EAT", 30}, {"WIS", 38}, {"A", 35}, {"B", 35}, {"C", 35}, {"D", 35}, {"E", 35}, {"F", 35}}, 4, 0},
        {"v4 maths 45", 4, 2010, "5", {e{"HT", 70}, {"EAT", 30}, {"WIS", 45}, {"A", 35}, {"B", 35}, {"C", 35}, {"D", 35}, {"E", 35}, {"F", 35}}, 2, 0},
        {"v4 maths 34", 4, 2010, "5", {e{"HT", 70}, {"EAT", 30}, {"WIS", 34}, {"A", 35}}, 4, 5},
        {"v4 three passes", 4, 2010, "5", {e{"HT", 60}, {"EAT", 10}, {"WIS", 50}, {"A", 35}, {"B", 35}, {"C", 10}, {"D", 10}, {"E", 10}}, 4, 6},
        {"v5 lower at 29", 5, 2010, "8", {e{"HT", 60}, {"EAT", 29}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}}, 4, 0},
        {"v9 lower at 34", 9, 2010, "7", {e{"HT", 60}, {"EAT", 34}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}}, 4, 1},
        {"v6 all at 35", 6, 2010, "5", {e{"HT", 35}, {"EAT", 35}, {"WIS", 35}, {"A", 35}}, 2, 0},
        {"v6 one at 34", 6, 2010, "5", {e{"HT", 35}, {"EAT", 35}, {"WIS", 35}, {"A", 34}}, 4, 3},
        {"v11 grade 7", 11, 2010, "7", {e{"HT", 45}, {"EAT", 31}, {"WIS", 40}, {"A", 40}, {"B", 40}, {"C", 40}}, 2, 0},
        {"v11 grade 6", 11, 2010, "6", {e{"HT", 45}, {"EAT", 31}, {"WIS", 40}, {"A", 50}, {"B", 50}, {"C", 50}}, 4, 2},
        {"v12 higher at 37", 12, 2010, "8", {e{"HT", 37}, {"EAT", 10}, {"WIS", 60}, {"A", 40}}, 4, 3},
        {"v12 higher at 34", 12, 2010, "8", {e{"HT", 34}, {"EAT", 10}, {"WIS", 60}, {"A", 40}}, 4, 5},
        {"v13 ranked 35 and 70", 13, 2010, "9", {e{"HT", 35}, {"EAT", 70}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}}, 2, 0},
        {"v13 maths fourth", 13, 2010, "9", {e{"HT", 60}, {"EAT", 45}, {"X", 40}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}}, 2, 0},
        {"v14 one language allowance", 14, 2010, "5", {e{"HT", 35}, {"EAT", 30}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}}, 3, 1},
        {"v14 two allowances", 14, 2010, "5", {e{"HT", 35}, {"EAT", 25}, {"WIS", 50}, {"A", 40}}, 4, 1},
        {"v14 low languages", 14, 2010, "5", {e{"HT", 10}, {"EAT", 10}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}}, 2, 0},
        {"v14 maths third at 35", 14, 2010, "5", {e{"HT", 50}, {"EAT", 50}, {"WIS", 35}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}}, 3, 3},
        {"v14 other-subject allowance", 14, 2010, "5", {e{"HT", 50}, {"EAT", 50}, {"WIS", 50}, {"A", 45}, {"B", 45}, {"C", 35}}, 3, 4},
        {"v14 too few strong", 14, 2010, "5", {e{"HT", 50}, {"EAT", 50}, {"WIS", 50}, {"A", 45}, {"B", 45}, {"C", 45}}, 4, 5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        // The year and grade matter even though the variant is given. Variant 11 passes others at
        // 40 in grade 7, yet gives 4 with reason 2 for others at 50 in grade 6.
        working_year = QString::number(r.year);
        working_grade = QString::fromLatin1(r.grade);
        both_languages_required = false;
        more_than_four_levels = false;
        fill_working_set(r.entries);
        // Cleared before each call, because a case that expects 0 would otherwise read the digit
        // left by the row before it.
        reason_digit = 0;
        EXPECT_EQ(rule_variant(r.variant), r.outcome);
        EXPECT_EQ(reason_digit, r.reason);
    }
    // The same marks as the row "v13 ranked 35 and 70", which gives 2. With both languages
    // required the two are no longer ranked by mark, so HT at 35 is judged as the first language
    // and gives 4 with reason 1.
    fill_working_set({{"HT", 35}, {"EAT", 70}, {"WIS", 50}, {"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}});
    both_languages_required = true;
    reason_digit = 0;
    EXPECT_EQ(rule_variant(13), 4) << "entry 1 stays first: 35 is below 40";
    EXPECT_EQ(reason_digit, 1);
}

TEST(grade_10_rules_2006, LifeOrientationAndExactlyFour)
{
    // Unlike fill_working_set(), this takes a group value for each subject, since these cases mix
    // 40, 30 and 0. It also clears the reason digit, so each case starts clean.
    auto prepare = [](std::vector<std::tuple<const char*, double, float>> entries) {
        auto& w = working_set_pre_2014;
        w = decision_working_set();
        for (const auto& [code, percentage, group] : entries) {
            const auto i = static_cast<std::size_t>(++w.decision_subject_count);
            w.decision_subject_codes[i] = QString::fromLatin1(code);
            w.decision_subject_names[i] = QString::fromLatin1(code);
            w.decision_marks[i] = value(percentage);
            w.decision_subject_totals[i] = 100;
            w.decision_subject_group_values[i] = group;
        }
        reason_digit = 0;
    };
    prepare({{"HT", 60, 40}, {"EAT", 40, 30}, {"LOR", 60, 40}, {"WIS", 60, 40}});
    EXPECT_EQ(grade_10_rules_2006(), 4);
    EXPECT_EQ(reason_digit, 1) << "LOR is no life orientation code";

    prepare({{"HT", 60, 40}, {"EAT", 40, 30}, {"LO", 60, 40}, {"WIS", 60, 40}, {"A", 45, 0}, {"B", 35, 0}, {"C", 30, 0}});
    EXPECT_EQ(grade_10_rules_2006(), 2);
    // Only X, at 35 with group value 30, is added to the passing case above. It raises the tally
    // from 4 to 5, and because the rule wants exactly 4, an extra subject turns a pass into
    // outcome 4.
    prepare({{"HT", 60, 40}, {"EAT", 40, 30}, {"LO", 60, 40}, {"WIS", 60, 40}, {"X", 35, 30}, {"A", 45, 0}, {"B", 35, 0}, {"C", 30, 0}});
    EXPECT_EQ(grade_10_rules_2006(), 4);
    EXPECT_EQ(reason_digit, 5) << "A + B is 5, not exactly 4";
}

using pre_2014_decision_test = marks_test;

// Runs the full decision for a learner with 60 in all seven subjects, so the empty result comes
// from the grade and year and not from weak marks. The language is still filled in for the caller.
TEST_F(pre_2014_decision_test, Grade12Of2007GetsNoVerdict)
{
    // The decision state is global and outlives a test, so it is reset here and again at the end.
    reset_decision_state();
    write_bytes(join_suite_path(program_folder, QStringLiteral("promosie_boodskappe.txt")), promotion_messages_template());
    use_grade(QStringLiteral("12"), 2007);
    public_arrays.valid_grades = {QString(), QStringLiteral("12")};
    public_arrays.print_grades = {QString(), QStringLiteral("12 ")};
    std::vector<subject_record> settings;
    const char* codes[] = {"ENG", "AFR", "LO", "WIS", "FIS", "BIO", "GEO"};
    for (const char* code : codes) {
        auto r = zeroed_record<subject_record>();
        r.pi3_v_ref.set(QString::fromLatin1(code));
        r.PI3_V_TOT = 100;
        settings.push_back(r);
    }
    write_records(QStringLiteral("pi3_random.txt"), settings);
    load_promotion_messages(grade_year_path);
    current_learner_number = 4711;
    subject_record_for(4711, true);
    clear_subject_record_fields();
    // The subject slots of the record count from 1, so codes[0] goes to VD_A_VAK[1]. The marks
    // below follow the same order as the codes.
    for (std::size_t i = 0; i < 7; ++i)
        keys::VAKDTA.record.VD_A_VAK[i + 1].set(QString::fromLatin1(codes[i]));
    QString language;
    const QStringList marks{QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("60"),
                            QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("60")};
    EXPECT_EQ(promotion_decision_pre_2014(value(std::int16_t(6)), marks, language, decision_learner_row{}),
              promotion_result{});
    EXPECT_EQ(language, QStringLiteral("E"));
    // The 6 passed to the decision is also the verdict slot looked at here. The field has a fixed
    // width, so no verdict reads back as five blanks and not as an empty string.
    EXPECT_EQ(record_at<promotion_record>(QStringLiteral("Ppl_prom_random.txt"), 1).system_verdict[6].get(),
              QStringLiteral("     "));
    reset_decision_state();
}

} // namespace tavro::test
