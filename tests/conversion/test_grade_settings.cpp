/*
 * Checks how three dBASE tables of a grade folder become files of fixed-length records. Each test
 * builds a small table with write_table, runs one converter on it through convert, and reads the
 * result back. Raw bytes are compared where padding, cut text or a position matters, and typed
 * records where a number matters. The first table gives a single record from two rows, while the
 * other two give one record per row. Two of the tests also follow the source table into the save
 * folder.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/conversion/grade_settings_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

using field = dbase_field;

class GradeSettings : public key_conversion_test {};

TEST_F(GradeSettings, SeveralCycleRowsGiveOneRecordFromTheFirst)
{
    // No pi1_OUD_O column is created, which lets a check further down show that a missing column
    // reads as 0 instead of stopping the conversion.
    std::vector<field> fields{field::number(QStringLiteral("pi1_OUD_B"), 8, 2),
                              field::number(QStringLiteral("pi1_SIKL"), 4)};
    for (int i = 1; i <= 4; ++i) {
        fields.push_back(field::character(QStringLiteral("PI1_SN_%1").arg(i), 8));
        fields.push_back(field::number(QStringLiteral("PI1_SF_%1").arg(i), 6, 2));
    }
    for (int j = 1; j <= 8; ++j) {
        fields.push_back(field::character(QStringLiteral("PI1_TN_%1").arg(j), 5));
        fields.push_back(field::number(QStringLiteral("pi1_tf_%1").arg(j), 6, 2));
        fields.push_back(field::number(QStringLiteral("PI1_TR_%1").arg(j), 4));
    }
    // Values sit at the ends of the numbered columns, cycles 1 and 4 and test 8, so an index that
    // is off by one shows up. The second row differs in pi1_OUD_B and PI1_SN_1: if it replaced the
    // first, 9.0 and OTHER would appear in the record.
    write_table(grade_folder(), QStringLiteral("pi1_dta.dbf"), fields,
                {{{"pi1_OUD_B", 1.25},
                  {"pi1_SIKL", 4.0},
                  {"PI1_SN_1", "SIK1"},
                  {"PI1_SN_4", "CYCLE4"},
                  {"PI1_SF_4", 0.25},
                  {"PI1_TN_8", "T8"},
                  {"pi1_tf_8", 0.5},
                  {"PI1_TR_8", 4.0}},
                 {{"pi1_OUD_B", 9.0}, {"PI1_SN_1", "OTHER"}}});
    convert(convert_pi1_table, grade_folder(), QStringLiteral("pi1_dta.dbf"));

    const QByteArray bytes = file_bytes(in(grade_folder(), QStringLiteral("pi1_random.txt")));
    // 172 bytes is exactly one record: 10 for the leading numbers, 5 x 5 and 5 x 4 for the cycles,
    // then 9 x 5 and twice 9 x 4 for the tests. A record for the second row would double the size.
    ASSERT_EQ(bytes.size(), 172);
    const auto r = record_from_bytes<cycle_definition_record_pi1>(bytes);
    EXPECT_EQ(copy_of(r.pi1_OUD_B), 1.25f);
    EXPECT_EQ(copy_of(r.pi1_OUD_O), 0.0f) << "a column the table lacks";
    EXPECT_EQ(copy_of(r.pi1_SIKL), 4);
    // The arrays count from 0 but the columns from 1, so element 0 stays blank. Cycle name i
    // starts at 10 + 5 x i, which is 15 for element 1 and 30 for element 4, where CYCLE4 loses its
    // sixth character.
    EXPECT_EQ(bytes.mid(10, 5), QByteArray("     ")) << "cycle element 0";
    EXPECT_EQ(bytes.mid(15, 5), QByteArray("SIK1 "));
    EXPECT_EQ(bytes.mid(30, 5), QByteArray("CYCLE"));
    EXPECT_EQ(r.PI1_SF[4], 0.25f);
    // The test names follow the five cycle numbers, at 35 + 5 x 4 = 55, so element 8 starts at 55
    // + 5 x 8 = 95.
    EXPECT_EQ(bytes.mid(55, 5), QByteArray("     ")) << "test element 0";
    EXPECT_EQ(bytes.mid(95, 5), QByteArray("T8   "));
    EXPECT_EQ(r.pi1_tf[8], 0.5f);
    EXPECT_EQ(r.PI1_TR[8], 4.0f);
    EXPECT_EQ(r.PI1_TR[0], 0.0f);
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\pi1_dta.dbf"))));
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("pi1_dta.dbf"))));
}

TEST_F(GradeSettings, RatingScaleRowsBecomeRecords)
{
    write_table(grade_folder(), QStringLiteral("pi2_dta.dbf"),
                {field::character(QStringLiteral("PI2_SIMBL"), 2),
                 field::number(QStringLiteral("PI2_GRNS_B"), 6, 1),
                 field::number(QStringLiteral("PI2_GRNS_O"), 6, 1)},
                {{{"PI2_SIMBL", "A"}, {"PI2_GRNS_B", 100.0}, {"PI2_GRNS_O", 79.5}},
                 {{"PI2_SIMBL", "B"}, {"PI2_GRNS_B", 79.4}, {"PI2_GRNS_O", 70.0}}});
    convert(convert_rating_scale_table, grade_folder(), QStringLiteral("pi2_dta.dbf"));
    const QString path = in(grade_folder(), QStringLiteral("pi2_random.txt"));
    // Two rows give two records of 10 bytes, a symbol of 2 characters and two 4-byte numbers each.
    ASSERT_EQ(file_bytes(path).size(), 20);
    EXPECT_EQ(file_bytes(path).left(2), QByteArray("A "));
    // record_of counts records from 1, so 2 reads the row of symbol B.
    EXPECT_EQ(copy_of(record_of<rating_scale_record>(path, 1).PI2_GRNS_O), 79.5f);
    EXPECT_EQ(copy_of(record_of<rating_scale_record>(path, 2).PI2_GRNS_B), 79.4f);
}

TEST_F(GradeSettings, SubjectListToleratesAMissingColumnAndRoundsTotalsHalfToEven)
{
    // The memo column gives the table a companion .dbt file, whose place is checked at the end.
    // pi3_v_vlak and PI3_V_SSIN are left out, and their bytes must come out blank.
    std::vector<field> fields{field::character(QStringLiteral("pi3_v_ref"), 5),
                              field::character(QStringLiteral("pi3_v_naam"), 40),
                              field::character(QStringLiteral("pi3_s_name"), 30),
                              field::number(QStringLiteral("PI3_V_TOT"), 6, 1),
                              field::number(QStringLiteral("PI3_V_OD"), 6, 1),
                              field::number(QStringLiteral("PI3_V_TAB9"), 6, 1),
                              field::character(QStringLiteral("PI3_V_OPS1"), 20),
                              field::character(QStringLiteral("PI3_V_RES"), 5),
                              field::memo(QStringLiteral("PI3_MEMO"))};
    struct total_case {
        double total;
        std::int16_t stored;
    };
    // Halves go to the even neighbour: 87.5 to 88, 86.5 to 86 and 2.5 to 2. Rounding halves up
    // would give 87 and 3 for the last two, and dropping the fraction would give 87 for the first.
    const std::vector<total_case> totals{{87.5, 88}, {86.5, 86}, {150.0, 150}, {2.5, 2}};
    std::vector<table_row_values> rows;
    for (const total_case& c : totals)
        rows.push_back({{"pi3_v_ref", "WIS"}, {"PI3_V_TOT", c.total}});
    // Only the first row gets the other columns. The rows keep the order of totals, because the
    // loop below pairs record i + 1 with totals[i].
    rows[0].insert(rows[0].end(), {{"pi3_v_naam", "Wiskunde en Wiskundige Geletterdheid"},
                                   {"pi3_s_name", "Mathematics"},
                                   {"PI3_V_OD", 12.5},
                                   {"PI3_V_TAB9", 3.5},
                                   {"PI3_V_OPS1", "OPSIE EEN EN TWEE"},
                                   {"PI3_V_RES", "AFR"}});
    write_table(grade_folder(), QStringLiteral("pi3_dta.dbf"), fields, rows);
    ASSERT_TRUE(create_folder(in(grade_folder(), QStringLiteral("save"))));
    // Takes the name in save before the conversion, so that the move has to find another one.
    write(in(grade_folder(), QStringLiteral("save\\pi3_dta.dbf")), "older copy");
    convert(convert_subject_settings_table, grade_folder(), QStringLiteral("pi3_dta.dbf"));

    const QString path = in(grade_folder(), QStringLiteral("pi3_random.txt"));
    ASSERT_EQ(file_bytes(path).size(), 4 * 250);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        SCOPED_TRACE(totals[i].total);
        EXPECT_EQ(copy_of(record_of<subject_record>(path, int(i) + 1).PI3_V_TOT), totals[i].stored);
    }
    const QByteArray first = file_bytes(path).left(250);
    EXPECT_EQ(first.left(5), QByteArray("WIS  "));
    EXPECT_EQ(first.mid(5, 25), QByteArray("Wiskunde en Wiskundige Ge"));
    EXPECT_EQ(first.mid(55, 2), QByteArray("  ")) << "pi3_v_vlak is not in the table";
    const auto r = record_of<subject_record>(path);
    EXPECT_EQ(copy_of(r.PI3_V_OD), 12.5f);
    // The elements of PI3_V_TAB are whole numbers, so 3.5 is stored as 4, while PI3_V_OD keeps its
    // fraction.
    EXPECT_EQ(r.PI3_V_TAB[9], 4);
    EXPECT_EQ(r.PI3_V_TAB[0], 0);
    EXPECT_EQ(first.mid(100, 15), QByteArray("OPSIE EEN EN TW"));
    EXPECT_EQ(first.mid(235, 10), QByteArray(10, ' ')) << "PI3_V_SSIN is not in the table";
    EXPECT_EQ(first.mid(245, 5), QByteArray("AFR  "));

    // The table goes to save beside the older copy, which it never overwrites; its memo file
    // stays in the folder.
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("pi3_dta.dbf"))));
    EXPECT_EQ(file_bytes(in(grade_folder(), QStringLiteral("save\\pi3_dta.dbf"))), QByteArray("older copy"));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\pi3_dta.1.dbf"))));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("pi3_dta.dbt"))));
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("save\\pi3_dta.dbt"))));
}

} // namespace

} // namespace tavro::test
