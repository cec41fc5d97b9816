/*
 * Checks the readers of the averages files against records written byte for byte into the sample
 * grade folder. Each test writes its records, opens the files with open_averages() and then calls
 * a reader. Totals are read in two ways, straight from the file by subject_average_lookup and
 * through a grid that fill_average_grid_from_file fills and grid_column_statistics adds up. Both
 * leave their result in the shared statistics, so each call's figures must be checked before the
 * next call.
 */
#include "tests/marks/marks_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/averages_pair_record.h"
#include "common/marks/averages_record.h"
#include "common/marks/grade_averages.h"
#include "common/printing/report_grid.h"
#include "common/services/globals.h"

namespace tavro::test {

namespace {

class GradeAveragesFile : public marks_test {
protected:
    // Each slot entry is the slot number, then the learner count and the sum of marks: {1, {10,
    // 400}} puts 10 learners with 400 marks in slot 1. Slots not named stay zero.
    static averages_record averages(const char* code, const char* type, std::int16_t group,
                                    std::initializer_list<std::pair<int, std::pair<float, float>>> slots)
    {
        auto r = zeroed_record<averages_record>();
        r.GD_VAK_NR.set(QString::fromLatin1(code));
        r.GD_TIPE.set(QString::fromLatin1(type));
        r.GD_P_K_NR = group;
        r.GD_KMB_NR.set(QStringLiteral("C1"));
        for (const auto& [slot, values] : slots) {
            r.GD_PPL.set(static_cast<std::size_t>(slot), values.first);
            r.GD_PNT.set(static_cast<std::size_t>(slot), values.second);
        }
        return r;
    }
    // Uses the grade folder as it stands at the call, so use_grade and write_records have to come
    // first.
    static void open_averages()
    {
        open_data_files(QStringLiteral("GEMDTA"), grade_year_path);
        open_data_files(QStringLiteral("GEMPK"), grade_year_path);
    }
};

// The grade total is the "T" record with the lower record number for both readers, and a
// group request adds every matching record of the group.
TEST_F(GradeAveragesFile, FirstTotalRecordCountsAndGroupsAdd)
{
    write_records<averages_record>(
        QStringLiteral("gem_dta_random.txt"),
        {averages("ENG", "K", 3, {{1, {10, 400}}}), averages("ENG", "T", 1, {{1, {30, 1500}}}),
         averages("ENG", "T", 2, {{1, {99, 9900}}}), averages("ENG", "K", 3, {{1, {5, 300}}}),
         averages("ENG", "K", 4, {{1, {7, 700}}})});
    open_averages();
    // 1500 marks over 30 learners give 50. Had the second total record been taken, 9900 over 99
    // would give 100.
    subject_average_lookup(QStringLiteral("ENG"), value(1.0));
    EXPECT_EQ(statistics.stat_learner_count, 30.0f);
    EXPECT_DOUBLE_EQ(statistics.stat_average, 50.0);

    report_grid& grid = vak_gem_grid();
    fill_average_grid_from_file(grid);
    EXPECT_EQ(grid_column_statistics(grid, QStringLiteral("ENG"), 100, QStringLiteral("1"),
                                     QStringLiteral("T"), value(0.0), value(), false),
              1);
    EXPECT_EQ(statistics.stat_learner_count, 30.0f);
    EXPECT_DOUBLE_EQ(statistics.stat_percentage, 50.0);

    // The two records of group 3 add up to 10 + 5 = 15 learners and 400 + 300 = 700 marks, and 700
    // / 15 is rounded to 46.7. The record of group 4 stays out.
    grid_column_statistics(grid, QStringLiteral("ENG"), 100, QStringLiteral("1"), QStringLiteral("K"),
                           value(3.0), value(), false);
    EXPECT_EQ(statistics.stat_learner_count, 15.0f);
    EXPECT_DOUBLE_EQ(statistics.stat_mark_sum, 700.0);
    EXPECT_DOUBLE_EQ(statistics.stat_average, 46.7);
}

// Slot 0 and the slots above slot_count never reach the averages grid; a blank code's record
// is left out and the rows after it move up.
TEST_F(GradeAveragesFile, GridHoldsOnlyTheYearsSlotsOfCodedRecords)
{
    // The year is changed before the records are written, because it sets both the folder they go
    // to and the slot count of 4 + 8 = 12.
    use_grade(QStringLiteral("10"), 2013);
    ASSERT_EQ(slot_count, 12);
    write_records<averages_record>(
        QStringLiteral("gem_dta_random.txt"),
        {averages("WIS", "T", 1, {{0, {777, 7777}}, {12, {12, 1200}}, {13, {888, 8888}}, {20, {999, 9999}}}),
         averages("  ", "T", 1, {{1, {5, 5}}}), averages(" AFR", "K", 2, {{1, {3, 150}}})});
    open_averages();
    report_grid& grid = vak_gem_grid();
    fill_average_grid_from_file(grid);
    ASSERT_EQ(grid.rows(), 2);
    // Four leading columns are followed by two for each slot, the count and then the sum. Slot 1
    // starts at column 4 and slot 12 at 4 + 11 * 2 = 26.
    ASSERT_EQ(grid.cols(), 12 * 2 + 4);
    EXPECT_EQ(grid.text(0, 26), QStringLiteral("12"));
    EXPECT_EQ(grid.text(0, 27), QStringLiteral("1200"));
    // The slots that must stay out carry figures found nowhere else, so a single one of them in
    // this row shows a leak.
    for (int c = 4; c < grid.cols(); ++c) {
        for (const char* foreign : {"777", "7777", "888", "8888", "999", "9999"})
            EXPECT_NE(grid.text(0, c), QLatin1String(foreign)) << "column " << c;
    }
    // The third record stands in row 1 because the blank code took no row, and its code has lost
    // the leading blank.
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("AFR"));
    EXPECT_EQ(grid.text(1, 4), QStringLiteral("3"));
}

// The pairs of a subject come from its last record; a subject without a record has none.
TEST_F(GradeAveragesFile, PairLookupTakesTheLastRecordOfTheSubject)
{
    auto pairs = [](const char* code, const char* post, const char* cls) {
        auto r = zeroed_record<averages_pair_record>();
        r.GPK_VAK_NR.set(QString::fromLatin1(code));
        // A zeroed record holds zero bytes and not blanks, so every place is set to an empty text
        // before place 2 gets its pair.
        for (std::size_t i = 0; i < r.GPK_POS.size(); ++i) {
            r.GPK_POS[i].set(QString());
            r.GPK_KLS[i].set(QString());
        }
        r.GPK_POS[2].set(QString::fromLatin1(post));
        r.GPK_KLS[2].set(QString::fromLatin1(cls));
        return r;
    };
    write_records<averages_pair_record>(
        QStringLiteral("gem_p_k_random.txt"),
        {pairs("ENG", "P1", "10A"), pairs("WIS", "P9", "10C"), pairs("ENG ", "P2", "10B")});
    open_averages();
    // Blanks around the code do not count: " ENG" matches both "ENG" and "ENG ", and the later of
    // the two records gives the pair.
    const auto found = lookup_averages_pair(QStringLiteral(" ENG"), QStringLiteral("K"), 2);
    ASSERT_TRUE(found);
    // The post comes back at its full width of three characters, so P2 has a blank after it and an
    // empty place reads as three blanks.
    EXPECT_EQ(found->first, QStringLiteral("P2 "));
    EXPECT_EQ(found->second, QStringLiteral("10B"));
    EXPECT_EQ(lookup_averages_pair(QStringLiteral("ENG"), QStringLiteral("P"), 5)->first,
              QStringLiteral("   "));
    EXPECT_FALSE(lookup_averages_pair(QStringLiteral("AFR"), QStringLiteral("T"), 0));
}

} // namespace

} // namespace tavro::test
