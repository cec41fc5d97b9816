/*
 * Checks the arithmetic behind marks: phases, symbols, weighted year marks, comparison flags,
 * decimals and averages. Apart from the two decimal tests, the tests run on the marks_test
 * fixture, and those that need data write small record files before the call that reads them. Many
 * of the tested functions answer through shared globals as well as their return value, such as
 * stopped_subject_count, year_mark_text and statistics, so tests set or clear these before a call
 * and read them after it. Some functions also rewrite a mark or limit passed to them, which the
 * tables check with separate "after" columns.
 */
#include "tests/marks/marks_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/grade_averages.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/promotion_files.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_files.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "tests/support/read_calls.h"

#include <string>
#include <vector>

namespace tavro::test {

namespace {

// Fields other than the code, total and level stay zero. The total is narrowed to 16 bits, so it
// must fit that range. The level holds the "*" or "#" that the marker test counts.
subject_record settings_subject(const QString& code, int total, const QString& level = QString())
{
    auto r = zeroed_record<subject_record>();
    r.pi3_v_ref.set(code);
    r.PI3_V_TOT = static_cast<std::int16_t>(total);
    r.pi3_v_vlak.set(level);
    return r;
}

// The upper limit comes before the lower one. Both are stored as float, so 79.99f is only the
// nearest float to 79.99.
rating_scale_record band(const QString& symbol, float upper, float lower)
{
    rating_scale_record r{};
    r.PI2_SIMBL.set(symbol);
    r.PI2_GRNS_B = upper;
    r.PI2_GRNS_O = lower;
    return r;
}

// The list is zero-based and the record's slots start at 1, so w[0] becomes the weight of cycle 1.
// Slots past the end of the list keep the 0 of the zeroed record.
subject_slot_values_record weights(const QString& code, std::vector<float> w)
{
    auto r = zeroed_record<subject_slot_values_record>();
    r.subject_code.set(code);
    for (std::size_t i = 0; i < w.size(); ++i)
        r.values.set(i + 1, w[i]);
    return r;
}

// Each entry is first code, second code, description. The three go into parallel arrays under one
// index that starts at 1, so entries[0] is found at [1] in all three.
subject_change_record changes(float learner, std::vector<std::array<QString, 3>> entries)
{
    auto r = zeroed_record<subject_change_record>();
    r.VV_T_NR = learner;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        r.first_subject[i + 1].set(entries[i][0]);
        r.second_subject[i + 1].set(entries[i][1]);
        r.description[i + 1].set(entries[i][2]);
    }
    return r;
}

// Puts an empty value at index 0 so that the mark of cycle n stands at index n, as
// weighted_year_mark expects.
std::vector<value> cycle_marks(std::initializer_list<value> marks)
{
    std::vector<value> v{value()};
    v.insert(v.end(), marks);
    return v;
}

} // namespace

using phase_test = marks_test;

TEST_F(phase_test, PhaseTestsPerGrade)
{
    struct row {
        const char* grade;
        bool foundation, intermediate, senior, fet;
    };
    // Covers the edges of each phase and some odd grades. " 7" with its blank still counts as
    // senior, and so does "7.5", but "2.5" belongs to no phase. "13" lies past the last phase,
    // while the text "GROEP" counts as foundation.
    const row rows[] = {
        {"R", true, false, false, false},   {"0", true, false, false, false},  {"3", true, false, false, false},
        {"4", false, true, false, false},   {"6", false, true, false, false},  {" 7", false, false, true, false},
        {"9", false, false, true, false},   {"7.5", false, false, true, false}, {"2.5", false, false, false, false},
        {"10", false, false, false, true},  {"12", false, false, false, true}, {"13", false, false, false, false},
        {"GROEP", true, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.grade);
        working_grade = QString::fromLatin1(r.grade);
        EXPECT_EQ(is_foundation_phase(), r.foundation);
        EXPECT_EQ(is_intermediate_phase(), r.intermediate);
        EXPECT_EQ(is_senior_phase(), r.senior);
        EXPECT_EQ(is_fet_phase(), r.fet);
    }
    // Set to true first so that the side effect shows: grade_in_senior_phase clears the flag even
    // when it answers true, as it does for grade 8.
    adjustment_allowed = true;
    EXPECT_TRUE(grade_in_senior_phase(value("8")));
    EXPECT_FALSE(adjustment_allowed);
    EXPECT_FALSE(grade_in_senior_phase(value("R")));

    // The code is compared as it stands: lower case "mat" and " MAT" with a leading blank are both
    // refused, and "MA" is too short.
    for (const auto& [code, maths] : {std::pair{"MATH", true}, std::pair{"WGW", true}, std::pair{"mat", false},
                                      std::pair{" MAT", false}, std::pair{"MA", false}}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(mathematics_subject_code(QString::fromLatin1(code)), maths);
    }
}

TEST_F(phase_test, IsSubjectStoppedCountsEitherLanguageInGradesTenToTwelve)
{
    // Two of the three entries carry a stop description, one in Afrikaans and one in English. The
    // AFR entry has equal codes but describes a change, so it must not count as a stop.
    write_records<subject_change_record>(
        QStringLiteral("Ppl_vakverander_random.txt"),
        {changes(4711, {{QStringLiteral("ENG"), QStringLiteral("ENG"), QStringLiteral("VAK GESTOP")},
                        {QStringLiteral("MAT"), QStringLiteral("MLT"), QStringLiteral("SUBJECT STOPPED")},
                        {QStringLiteral("AFR"), QStringLiteral("AFR"), QStringLiteral("VAK VERANDER")}})});
    // Comes after the file is written, since the index is loaded from these entries.
    load_subject_change_index();
    current_learner_number = 4711;
    for (const bool afrikaans : {true, false}) {
        ui_language_afrikaans = afrikaans;
        // Starts from 0 and is checked straight after one call, so the 2 is what a single call
        // counts. It includes the MAT entry, although MAT itself is not reported as stopped
        // because its two codes differ.
        stopped_subject_count = 0;
        // The trailing blanks are deliberate: a code padded to five characters must match as well
        // as the bare "ENG" asked for in grade 9 below.
        EXPECT_TRUE(is_subject_stopped(QStringLiteral("ENG  ")));
        EXPECT_EQ(stopped_subject_count, 2) << "both entries count whatever the interface language";
        EXPECT_FALSE(is_subject_stopped(QStringLiteral("MAT"))) << "second code differs";
        EXPECT_FALSE(is_subject_stopped(QStringLiteral("AFR")));
    }
    working_grade = QStringLiteral("9");
    // An arbitrary count that must survive the call. In grade 9 the answer is false and the
    // counter is left alone, not reset to 0.
    stopped_subject_count = 7;
    EXPECT_FALSE(is_subject_stopped(QStringLiteral("ENG")));
    EXPECT_EQ(stopped_subject_count, 7);
}

TEST_F(phase_test, LearnerSubjectMarkerNeedsMoreThanThree)
{
    // S4 has its star after a blank, so the four-star row passes only if a level is recognised
    // with the blank in front of it.
    write_records<subject_record>(QStringLiteral("pi3_random.txt"),
                                  {settings_subject(QStringLiteral("S1"), 100, QStringLiteral("*")),
                                   settings_subject(QStringLiteral("S2"), 100, QStringLiteral("*")),
                                   settings_subject(QStringLiteral("S3"), 100, QStringLiteral("*")),
                                   settings_subject(QStringLiteral("S4"), 100, QStringLiteral(" *")),
                                   settings_subject(QStringLiteral("H1"), 100, QStringLiteral("#")),
                                   settings_subject(QStringLiteral("H2"), 100, QStringLiteral("#")),
                                   settings_subject(QStringLiteral("H3"), 100, QStringLiteral("#")),
                                   settings_subject(QStringLiteral("H4"), 100, QStringLiteral("#"))});
    // This and the next call stay outside read_calls_during, so whatever they read is not part of
    // the count checked for each row.
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    subject_record_for(1, false);
    struct row {
        const char* label;
        QStringList codes;
        const char* marker;
    };
    // The marker needs at least four subjects of a kind, and "#" wins when both kinds reach four.
    // In the last row the blank third entry stops the walk after S1 and S2; counting on to S3 and
    // S4 would make four stars and give "*".
    const row rows[] = {
        {"three stars", {"S1", "S2", "S3"}, ""},
        {"four stars", {"S1", "S2", "S3", "S4"}, "*"},
        {"four of each", {"S1", "S2", "S3", "S4", "H1", "H2", "H3", "H4"}, "#"},
        {"a blank entry ends the walk", {"S1", "S2", "", "S3", "S4"}, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        auto& subjects = keys::VAKDTA.record;
        // Without this, codes from a longer row would remain: the row before the last fills eight
        // slots and the last one sets only five, leaving H2, H3 and H4 in slots 6 to 8.
        clear_subject_record_fields();
        for (int i = 0; i < r.codes.size(); ++i)
            subjects.VD_A_VAK[static_cast<std::size_t>(i + 1)].set(r.codes[i]);
        // One look at the settings for all the subjects, not a host read a record a subject.
        const qint64 reads = read_calls_during(
            [&r] { EXPECT_EQ(learner_subject_marker(), QString::fromLatin1(r.marker)); });
        // The count must be 1 for three subjects as well as for eight, so the cost does not grow
        // with the number of subjects.
        EXPECT_EQ(reads, 1);
    }
}

using mark_symbol_test = marks_test;

TEST_F(mark_symbol_test, MarkSymbolPerMarkAndTotal)
{
    // The symbols are stored in lower case and expected back in upper case. The bands leave small
    // gaps, such as 69.99 to 70, which the rounding rows below aim at.
    write_records<rating_scale_record>(QStringLiteral("pi2_random.txt"),
                                       {band(QStringLiteral("c"), 69.99f, 0), band(QStringLiteral("b"), 79.99f, 70),
                                        band(QStringLiteral("a"), 100, 80)});
    struct row {
        const char* label;
        value mark;
        value total;
        bool one_decimal;
        value symbol;
        value mark_after;
    };
    // With a total of 10 or more here, the percentage is rounded before the band is looked up:
    // 39.99 of 50 is 79.98, which becomes 80.0 or 80 and gives A. 69.995 of 100 falls in a gap
    // until one decimal makes it 70.0, a B. With a total of 7 the answer is the mark itself,
    // rounded half to even: 6.5 gives 6 and 7.5 gives 8. At 120 percent no band fits and the
    // symbol is empty.
    const row rows[] = {
        {"absent", value("A"), value(50.0), false, value("A"), value("A")},
        {"absent, blanks and lower case", value(" a "), value(50.0), false, value(" a "), value(" a ")},
        {"total 0", value(12.0), value(0.0), false, value(12.0), value(12.0)},
        {"total empty text", value(12.0), value(""), false, value(12.0), value(12.0)},
        {"null mark", value::null(), value(50.0), false, value::null(), value::null()},
        {"total below 10, half to even", value(6.5), value(7.0), false, value(6.0), value(6.5)},
        {"total below 10, half to even up", value(7.5), value(7.0), false, value(8.0), value(7.5)},
        {"80 percent", value("40"), value(50.0), false, value("A"), value(40.0)},
        {"82.5 rounds to 83", value(33.0), value(40.0), false, value("A"), value(33.0)},
        {"82.5 with a decimal", value(33.0), value(40.0), true, value("A"), value(33.0)},
        {"79.98 shows as 80.0", value(39.99), value(50.0), true, value("A"), value(39.99)},
        {"79.98 without decimals", value(39.99), value(50.0), false, value("A"), value(39.99)},
        {"69.995 between bands", value(69.995), value(100.0), true, value("B"), value(69.995)},
        {"above every band", value(120.0), value(100.0), false, value(""), value(120.0)},
    };
    // Read a mark at a time, and with the scale read once for them all.
    for (const bool held : {false, true}) {
        // The optional lets one loop run with and without a hold. Once emplaced, the hold lives to
        // the end of the pass and so spans all the rows.
        std::optional<rating_scale_hold> hold;
        if (held)
            hold.emplace();
        for (const row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.label << (held ? ", held" : ""));
            // A copy, because mark_symbol can change its argument, for instance from the text "40"
            // to the number 40, and the same rows are used again in the second pass.
            value mark = r.mark;
            EXPECT_EQ(mark_symbol(mark, r.total, r.one_decimal), r.symbol);
            EXPECT_EQ(mark, r.mark_after);
        }
    }
}

// A hold reads the scale at its first symbol and keeps it, an inner hold too; once it ends,
// each symbol reads the scale again.
TEST_F(mark_symbol_test, AHeldScaleIsReadOnceUntilTheHoldEnds)
{
    // Rewrites the whole scale with another symbol on the top band, so the symbol returned tells
    // which version of the file was read.
    const auto scale = [this](const char* top) {
        write_records<rating_scale_record>(QStringLiteral("pi2_random.txt"),
                                           {band(QStringLiteral("b"), 79.99f, 0), band(QLatin1String(top), 100, 80)});
    };
    // 90 of 100 lies inside the top band of 80 to 100, the only part of the scale that differs
    // between the versions.
    const auto symbol = [] {
        value mark(90.0);
        return mark_symbol(mark, value(100.0), false);
    };
    scale("a");
    {
        const rating_scale_hold hold;
        scale("x");
        EXPECT_EQ(symbol(), value("X")) << "read at the first symbol, not at the hold's start";
        // The file now says "y", but the scale was already read under the hold, so the answers
        // inside it must stay X.
        scale("y");
        {
            const rating_scale_hold inner;
            EXPECT_EQ(symbol(), value("X"));
        }
        // The end of the inner hold must not release the scale while the outer hold is still
        // alive.
        EXPECT_EQ(symbol(), value("X"));
    }
    EXPECT_EQ(symbol(), value("Y"));
}

TEST_F(mark_symbol_test, MarkSymbolUsesTwentyBandsOnly)
{
    // The first twenty bands end at 5, so 50 percent fits only the twenty-first, which covers 0 to
    // 100. An empty symbol shows that this band is not looked at.
    std::vector<rating_scale_record> bands(20, band(QStringLiteral("x"), 5, 0));
    bands.push_back(band(QStringLiteral("y"), 100, 0));
    write_records(QStringLiteral("pi2_random.txt"), bands);
    value mark(50.0);
    EXPECT_EQ(mark_symbol(mark, value(100.0), false), value(""));
}

TEST_F(mark_symbol_test, WeightedYearMarkWeighsTheCycles)
{
    write_records<subject_record>(QStringLiteral("pi3_random.txt"),
                                  {settings_subject(QStringLiteral("ENG"), 100), settings_subject(QStringLiteral("AFR"), 50)});
    // ENG counts its last cycle double. AFR has only zeros, which are replaced by 1s on use, so
    // its cycles weigh the same.
    write_records<subject_slot_values_record>(QStringLiteral("pi5_random.txt"),
                                              {weights(QStringLiteral("ENG"), {1, 1, 1, 1, 2}),
                                               weights(QStringLiteral("AFR"), {0, 0, 0, 0, 0})});
    struct row {
        const char* label;
        const char* code;
        bool decimals;
        std::vector<value> marks;
        const char* year;
        const char* promotion;
    };
    // The year mark covers cycles 1 to 4 and the promotion mark all five; absent and empty marks
    // drop out together with their weight. In the first row the year mark is (60 + 70 + 80) / 3 =
    // 70 and the promotion mark (60 + 70 + 80 + 2 * 90) / 5 = 78. With a total of 50 the result
    // stays on the scale of the marks: 150 / 4 = 37.5, shown as 38 without decimals. When only
    // zeros are present, the year mark is empty and the promotion mark is five blanks.
    const row rows[] = {
        {"weights 1 1 1 1 2", "ENG", false, cycle_marks({value(60.0), value(70.0), value("A"), value(80.0), value(90.0)}), "70", "78"},
        {"total 50, three cycles", "AFR", false, cycle_marks({value(30.0), value(35.0), value(40.0), value(""), value("")}), "35", "35"},
        {"total 50, four cycles", "AFR", false, cycle_marks({value(30.0), value(35.0), value(40.0), value(45.0), value("")}), "38", "38"},
        {"total 50, one decimal", "AFR", true, cycle_marks({value(30.0), value(35.0), value(40.0), value(45.0), value("")}), "37.5", "37.5"},
        {"only the last cycle", "ENG", false, cycle_marks({value(""), value(""), value(""), value(""), value(42.0)}), "", "42"},
        {"zeros before the last", "AFR", false, cycle_marks({value(0.0), value(0.0), value(""), value(""), value(0.0)}), "", "     "},
        {"no such subject", "XYZ", false, cycle_marks({value(50.0), value(50.0), value(50.0), value(50.0), value(50.0)}), "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        mark_rounding = false;
        unrounded_marks = r.decimals;
        // The results are globals. If a call left them untouched, the text of the row before would
        // otherwise be compared with this row's expectation.
        year_mark_text.clear();
        promotion_mark_text.clear();
        weighted_year_mark(r.marks, QString::fromLatin1(r.code));
        EXPECT_EQ(year_mark_text, QString::fromLatin1(r.year));
        EXPECT_EQ(promotion_mark_text, QString::fromLatin1(r.promotion));
    }
    // Record 2 is AFR, whose weights were written as zeros. Using them also corrects them in the
    // file.
    const auto stored = record_at<subject_slot_values_record>(QStringLiteral("pi5_random.txt"), 2);
    EXPECT_EQ(stored.values[1], 1.0f) << "weights of 0 are stored as 1";
    EXPECT_EQ(records_in<subject_slot_values_record>(QStringLiteral("pi5_random.txt")), 2)
        << "a subject the settings lack gets no weights";
}

// A subject without weights gets the cycle factors, and factors of 0 (a grade without cycle
// definitions) become 1s: the first computation already gives what every later one gives,
// whether the marks are weighed one learner at a time or read once for many.
TEST_F(mark_symbol_test, WeightedYearMarkStoresCycleFactorsForANewSubject)
{
    write_records<subject_record>(QStringLiteral("pi3_random.txt"), {settings_subject(QStringLiteral("ENG"), 100)});
    struct row {
        const char* label;
        float factor;      // cycles 1 to 4
        float last_factor; // cycle 5
        bool read_once;
        const char* year;
        const char* promotion;
        float stored_last;
    };
    // The year mark is (50 + 60) / 2 = 55 whatever the factors. With factors 1 and 3 the promotion
    // mark is (50 + 60 + 3 * 90) / 5 = 76; with zeros turned into 1s it is 200 / 3, rounded to 67.
    // Each pair runs both overloads, which must agree.
    const row rows[] = {
        {"factors 1 and 3", 1, 3, false, "55", "76", 3},
        {"factors 1 and 3, read once", 1, 3, true, "55", "76", 3},
        {"no factors", 0, 0, false, "55", "67", 1},
        {"no factors, read once", 0, 0, true, "55", "67", 1},
    };
    const auto marks = cycle_marks({value(50.0), value(60.0), value(""), value(""), value(90.0)});
    mark_rounding = false;
    unrounded_marks = false;
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        // Empties the weights so that each row starts with ENG as a new subject. Otherwise the
        // factors stored by the row before would be used instead of this row's.
        write_records<subject_slot_values_record>(QStringLiteral("pi5_random.txt"), {});
        // Closes what the row before may have left open, so that the next call starts from the
        // emptied file.
        close_data_file(std::int16_t{close_all_files});
        cycle_factors = {};
        for (int i = 1; i <= 5; ++i)
            cycle_factors[static_cast<std::size_t>(i)] = i < 5 ? r.factor : r.last_factor;
        // The first pass finds no weights and stores them; the second works from the stored
        // record. Both must give the same texts.
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            year_mark_text.clear();
            promotion_mark_text.clear();
            if (r.read_once)
                weighted_year_mark(marks, QStringLiteral("ENG"), read_subject_weighting(QStringLiteral("ENG")));
            else
                weighted_year_mark(marks, QStringLiteral("ENG"));
            EXPECT_EQ(year_mark_text, QLatin1String(r.year));
            EXPECT_EQ(promotion_mark_text, QLatin1String(r.promotion));
        }
        // Exactly one record shows that the second pass reused the weights and did not append them
        // again. It is an ASSERT because the next line reads record 1.
        ASSERT_EQ(records_in<subject_slot_values_record>(QStringLiteral("pi5_random.txt")), 1);
        const auto stored = record_at<subject_slot_values_record>(QStringLiteral("pi5_random.txt"), 1);
        // The code is kept blank-padded to five characters, so "ENG" comes back with two blanks.
        EXPECT_EQ(stored.subject_code.get(), QStringLiteral("ENG  "));
        EXPECT_EQ(stored.values[1], r.factor == 0 ? 1.0f : r.factor);
        EXPECT_EQ(stored.values[5], r.stored_last);
    }
}

TEST_F(mark_symbol_test, MarkComparisonFlags)
{
    struct row {
        const char* label;
        const char* grade;
        double maximum;
        value limit;
        value mark;
        const char* scale;
        const char* flag;
        value limit_after;
        value mark_after;
    };
    // The limit is a percentage of the maximum: 40 of 200 means 80, so a raw 79 gets "<". The ">"
    // begins at 79.5 percent, which is 159 of 200; 158.9 stays without a flag. On the "P" scale
    // 79.499 is flagged and 79.49 is not, which fits rounding to two decimals first. A limit of 0
    // becomes 30 in grade 11 and is handed back to the caller, but stays 0 in grade 9.
    const row rows[] = {
        {"raw 159 of 200", "10", 200, value(40.0), value("159"), "R", ">", value(40.0), value("159")},
        {"raw 158.9 of 200", "10", 200, value(40.0), value("158.9"), "R", "", value(40.0), value("158.9")},
        {"raw 79 below 80", "10", 200, value(40.0), value("79"), "R", "<", value(40.0), value("79")},
        {"star removed", "10", 200, value(40.0), value("75*"), "R", "<", value(40.0), value("75")},
        {"percentage 79.5", "10", 100, value(40.0), value("79.5"), "P", ">", value(40.0), value("79.5")},
        {"percentage 79.49", "10", 100, value(40.0), value("79.49"), "P", "", value(40.0), value("79.49")},
        {"percentage 79.499", "10", 100, value(40.0), value("79.499"), "P", ">", value(40.0), value("79.499")},
        {"absent", "10", 100, value(40.0), value("a"), "R", "*", value(40.0), value("a")},
        {"no number", "10", 100, value(40.0), value("B"), "R", "*", value(40.0), value("B")},
        {"limit 0 in grade 11", "11", 100, value(0.0), value("20"), "R", "<", value(30.0), value("20")},
        {"limit 0 in grade 9", "9", 100, value(0.0), value("20"), "R", "", value(0.0), value("20")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        working_grade = QString::fromLatin1(r.grade);
        // Copies, since both are passed by reference and may be rewritten: the limit when it was
        // 0, the mark when a star is taken off.
        value limit = r.limit;
        value mark = r.mark;
        EXPECT_EQ(mark_comparison_flag(value("ENG"), r.maximum, limit, mark, QString::fromLatin1(r.scale)),
                  QString::fromLatin1(r.flag));
        EXPECT_EQ(limit, r.limit_after);
        EXPECT_EQ(mark, r.mark_after);
    }
    // A null subject gives "*" even though the mark is a plain number and lies above the limit.
    value limit(40.0);
    value mark("50");
    EXPECT_EQ(mark_comparison_flag(value::null(), 100, limit, mark, QStringLiteral("R")), QStringLiteral("*"));
}

TEST(fixed_decimals, RoundsHalfAwayFromZeroOnTheDecimalText)
{
    // 1.005 is stored as slightly less than 1.005, so rounding the binary value would give 1.00;
    // working on its decimal text gives 1.01. Halves move away from zero, so -2.5 becomes -3,
    // unlike the half-to-even rounding mark_symbol uses for small totals. 99.96 carries into a new
    // digit and becomes 100.0.
    for (const auto& [x, d, text] : {std::tuple{82.25, 1, "82.3"}, std::tuple{64.5, 0, "65"}, std::tuple{1.005, 2, "1.01"},
                                     std::tuple{-2.5, 0, "-3"}, std::tuple{0.04, 1, "0.0"}, std::tuple{99.96, 1, "100.0"},
                                     std::tuple{72.6176, 1, "72.6"}, std::tuple{0.0, 0, "0"},
                                     // Whole numbers, the sign of minus zero dropped.
                                     std::tuple{56.0, 1, "56.0"}, std::tuple{-7.0, 2, "-7.00"}, std::tuple{-0.0, 1, "0.0"},
                                     std::tuple{999999999999999.0, 0, "999999999999999"}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fixed_decimals(x, d), QString::fromLatin1(text));
    }
}

// The short ways (shared small texts, the scaled value) give what the digits give: near halves,
// quotients of marks, negatives and large numbers.
TEST(fixed_decimals, ShortWaysAgreeWithTheDigits)
{
    // Chosen by hand: decimals that end in 5 but have no exact binary form, exact halves, large
    // numbers with a fraction, and 5e-324, the smallest positive double.
    std::vector<double> numbers{0.05, 0.15, 0.25, 0.35, 1.005, 2.675, 1.45, 8.345, -0.05, -0.45, 0.0049,
                                999.95, 123456789.5, 987654321.25, 1e9 + 0.5, 5e-324, 1e-7, 0.5, 1.5, 2.5, 90.5, -70.5};
    // Adds 401 * 10 * 3 = 12030 quotients to the 22 numbers above. For a = 1 and b = 3 they are
    // 0.333..., -33.33... and 5.833..., so small, negative and scaled values all occur.
    for (int a = 0; a <= 400; ++a) {
        for (int b : {3, 6, 7, 9, 11, 12, 13, 30, 70, 150}) {
            numbers.push_back(a / static_cast<double>(b));
            numbers.push_back(-a * 100.0 / b);
            numbers.push_back(a * 7.0 / b * 2.5);
        }
    }
    for (const double x : numbers) {
        for (int d = 0; d <= 5; ++d) {
            // Seventeen significant digits identify a double exactly, so a failing number can be
            // reproduced from the trace.
            SCOPED_TRACE(QString::number(x, 'g', 17).toStdString() + " to " + std::to_string(d));
            // An ASSERT, so that the first mismatch ends the test; with six precisions for each
            // number, one mistake could otherwise be reported thousands of times.
            ASSERT_EQ(fixed_decimals(x, d), fixed_decimals_of_digits(x, d));
        }
    }
}

using averages_test = marks_test;

TEST_F(averages_test, GridAndColumnStatistics)
{
    // The count and the sum of the marks both go into slot 3, the slot most of the lookups below
    // ask for. The class is K1 in all the records.
    auto averages = [](const QString& code, const QString& type, std::int16_t group, float count, float sum) {
        auto r = zeroed_record<averages_record>();
        r.GD_VAK_NR.set(code);
        r.GD_TIPE.set(type);
        r.GD_P_K_NR = group;
        r.GD_KMB_NR.set(QStringLiteral("K1"));
        r.GD_PPL.set(3, count);
        r.GD_PNT.set(3, sum);
        return r;
    };
    // The record with the blank code is dropped, so the grid gets six rows: ENG T in 0 and 1, MAT
    // T in 2 and 3, ENG K in 4 and 5. The row numbers expected below follow from this order.
    write_records<averages_record>(QStringLiteral("gem_dta_random.txt"),
                                   {averages(QStringLiteral("ENG"), QStringLiteral("T"), 0, 17, 1234.5f),
                                    averages(QStringLiteral(""), QStringLiteral("T"), 0, 1, 1),
                                    averages(QStringLiteral("ENG"), QStringLiteral("T"), 0, 5, 500),
                                    averages(QStringLiteral("MAT"), QStringLiteral("T"), 0, 3, 0),
                                    averages(QStringLiteral("MAT"), QStringLiteral("T"), 0, 3, 150),
                                    averages(QStringLiteral("ENG"), QStringLiteral("K"), 2, 4, 200),
                                    averages(QStringLiteral("ENG"), QStringLiteral("K"), 2, 6, 420)});
    report_grid& grid = vak_gem_grid();
    fill_average_grid_from_file(grid);
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.cols(), 44);
    EXPECT_EQ(grid.text(0, 8), QStringLiteral("17"));
    EXPECT_EQ(grid.text(0, 9), QStringLiteral("1234.5"));
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("ENG")) << "the blank code's record is left out";

    // An empty type finds the T rows here and stops at the first: 17 learners, without the 5 of
    // the second ENG row. The average 1234.5 / 17 is rounded to 72.6, and 72.6 of 150 is 48.4
    // percent. The return value is the row found.
    EXPECT_EQ(grid_column_statistics(grid, QStringLiteral("ENG"), 150, QStringLiteral("3"), QString(), value(0.0),
                                     value(), false),
              0);
    EXPECT_EQ(statistics.stat_learner_count, 17.0f);
    EXPECT_DOUBLE_EQ(statistics.stat_average, 72.6);
    EXPECT_DOUBLE_EQ(statistics.stat_percentage, 48.4);

    // The search ends at the first MAT row although its sum is 0. Its 3 learners are not reported,
    // and the second row with a sum of 150 is not tried.
    grid_column_statistics(grid, QStringLiteral("MAT"), 100, QStringLiteral("3"), QStringLiteral("T"), value(0.0), value(), false);
    EXPECT_EQ(statistics.stat_learner_count, 0.0f) << "the first T row's sum is 0";

    // K rows of the same group are added together: 4 + 6 = 10 learners and 620 / 10 = 62. A
    // maximum of 0 gives 0 percent instead of a division by zero.
    grid_column_statistics(grid, QStringLiteral("ENG"), 0, QStringLiteral("3"), QStringLiteral("K"), value(2.0), value("K1"), false);
    EXPECT_EQ(statistics.stat_learner_count, 10.0f);
    EXPECT_DOUBLE_EQ(statistics.stat_average, 62.0);
    EXPECT_DOUBLE_EQ(statistics.stat_percentage, 0.0) << "maximum 0";
    // With the last argument true, only the first matching row is taken: row 4 with its 4
    // learners, not the total of 10.
    EXPECT_EQ(grid_column_statistics(grid, QStringLiteral("ENG"), 100, QStringLiteral("3"), QStringLiteral("K"),
                                     value(2.0), value(), true),
              4);
    EXPECT_EQ(statistics.stat_learner_count, 4.0f);

    grid_column_statistics(grid, QStringLiteral("ENG"), 100, QStringLiteral("JY"), QString(), value(0.0), value(), false);
    EXPECT_EQ(statistics.stat_learner_count, 0.0f) << "JY is columns 40 and 41";

    // This lookup keeps the average unrounded, about 72.6176, where the column statistics gave
    // 72.6. Hence the comparison with a tolerance.
    subject_average_lookup(QStringLiteral("ENG"), value(3.0));
    EXPECT_EQ(statistics.stat_learner_count, 17.0f);
    EXPECT_NEAR(statistics.stat_average, 1234.5 / 17, 1e-9);
    subject_average_lookup(QStringLiteral("MAT"), value());
    EXPECT_EQ(statistics.stat_learner_count, 17.0f) << "an empty slot leaves the statistics";
    // The code has to match exactly here. A trailing blank finds nothing, and the count is then
    // set to 0, unlike the empty slot above, which changes nothing.
    subject_average_lookup(QStringLiteral("ENG "), value(3.0));
    EXPECT_EQ(statistics.stat_learner_count, 0.0f);

    const int cols = grid.cols();
    fill_subject_average_grid(grid);
    EXPECT_EQ(grid.cols(), cols) << "only TAVRO-NIMBA extends the grid";
}

} // namespace tavro::test
