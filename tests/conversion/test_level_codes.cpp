/*
 * Checks the conversion of four dBASE tables of codes, definitions, graded ranges and dated levels
 * into fixed-length records. Each test writes a table with few columns and rows, converts it, and
 * compares the resulting file by byte position or by record field. The checks centre on three
 * rules: text is fitted to the width of its field, a numbered column that the table lacks leaves
 * its element blank, and one row leaves nothing behind in the record of the next.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/conversion/level_code_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

using field = dbase_field;

class LevelCodes : public key_conversion_test {};

TEST_F(LevelCodes, LearnerCodesAndDefinitionsAreTrimmed)
{
    write_table(grade_folder(), QStringLiteral("lhm_kde.dbf"),
                {field::number(QStringLiteral("lhm_t_nr"), 8), field::character(QStringLiteral("lhm_pu1"), 4),
                 field::character(QStringLiteral("lhm_pu50"), 3)},
                {{{"lhm_t_nr", 4711.0}, {"lhm_pu1", " AB "}, {"lhm_pu50", "XYZ"}}});
    convert(convert_lhm_table, grade_folder(), QStringLiteral("lhm_kde.dbf"));
    const QByteArray codes = file_bytes(in(grade_folder(), QStringLiteral("lhm_kde_random.txt")));
    // A 4-byte number and 51 codes of 3 characters, elements 0 to 50, make 4 + 153 = 157. Code i
    // starts at 4 + 3 x i, so element 50 starts at 154 and ends the record.
    ASSERT_EQ(codes.size(), 157);
    EXPECT_EQ(record_from_bytes<float>(codes), 4711.0f);
    EXPECT_EQ(codes.mid(4, 3), QByteArray("   ")) << "element 0";
    // The cell is trimmed before it is cut to 3 characters. Cutting first would keep the leading
    // blank and store it in front of AB.
    EXPECT_EQ(codes.mid(7, 3), QByteArray("AB "));
    EXPECT_EQ(codes.mid(10, 3), QByteArray("   ")) << "a column the table lacks";
    EXPECT_EQ(codes.mid(154, 3), QByteArray("XYZ"));

    write_table(
        grade_folder(), QStringLiteral("lhp_kde.dbf"),
        {field::character(QStringLiteral("lhp_kode"), 4), field::character(QStringLiteral("lhp_grp"), 10),
         field::character(QStringLiteral("lhp_lb_1"), 60), field::character(QStringLiteral("lhp_kb_2"), 30)},
        {{{"lhp_kode", " AB "},
          {"lhp_grp", "  GROEP"},
          {"lhp_lb_1", QString(60, u'l')},
          {"lhp_kb_2", "kort"}}});
    convert(convert_lhp_code_table, grade_folder(), QStringLiteral("lhp_kde.dbf"));
    const QByteArray definition = file_bytes(in(grade_folder(), QStringLiteral("lhp_kde_random.txt")));
    // The size is 4 for code and type, 10 for the group, three texts of 40 and three of 30. Both
    // text arrays have an element 0, so lhp_lb_1 starts at 14 + 40 = 54 and lhp_kb_2 at 134 + 2 x
    // 30 = 194.
    ASSERT_EQ(definition.size(), 224);
    EXPECT_EQ(definition.left(4), QByteArray("AB  ")) << "code and the blank type";
    EXPECT_EQ(definition.mid(4, 10), QByteArray("GROEP     "));
    EXPECT_EQ(definition.mid(14, 40), QByteArray(40, ' ')) << "element 0";
    // The column holds 60 characters, of which the first 40 are stored.
    EXPECT_EQ(definition.mid(54, 40), QByteArray(40, 'l'));
    EXPECT_EQ(definition.mid(134 + 60, 30), QByteArray("kort").leftJustified(30, ' '));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\lhp_kde.dbf"))));
}

TEST_F(LevelCodes, GradedRangesStartEmptyForEveryRow)
{
    std::vector<field> fields{field::character(QStringLiteral("KPv_KODE"), 3),
                              field::character(QStringLiteral("KPv_BSK1"), 30)};
    for (int i = 1; i <= 3; ++i) {
        fields.push_back(field::character(QStringLiteral("KPv_GRD%1").arg(i), 3));
        fields.push_back(field::number(QStringLiteral("KPv_VAN%1").arg(i), 6, 2));
        fields.push_back(field::number(QStringLiteral("KPv_TOT%1").arg(i), 6, 2));
    }
    // The second row omits several values that the first one sets, among them KPv_BSK1, KPv_GRD3
    // and KPv_TOT3. If the record were not emptied between rows, the text of b's, grade 10 and 9.0
    // would turn up in record 2.
    write_table(grade_folder(), QStringLiteral("kpv_kde.dbf"), fields,
                {{{"KPv_KODE", "K1"},
                  {"KPv_BSK1", QString(30, u'b')},
                  {"KPv_GRD1", "8"},
                  {"KPv_VAN1", 1.5},
                  {"KPv_TOT1", 2.5},
                  {"KPv_GRD2", "9"},
                  {"KPv_GRD3", "10"},
                  {"KPv_VAN3", 7.0},
                  {"KPv_TOT3", 9.0}},
                 {{"KPv_KODE", "K2"},
                  {"KPv_GRD1", "11"},
                  {"KPv_VAN1", 3.0},
                  {"KPv_TOT1", 4.0},
                  {"KPv_GRD2", "12"},
                  {"KPv_VAN3", 5.0}}});
    convert(convert_kpk_code_table, grade_folder(), QStringLiteral("kpv_kde.dbf"));

    const QString path = in(grade_folder(), QStringLiteral("kpk_random.txt"));
    ASSERT_EQ(file_bytes(path).size(), 2 * 284);
    const auto first = record_of<graded_range_code_record>(path, 1);
    EXPECT_EQ(first.KPv_BSK1.get(), QString(25, u'b'));
    EXPECT_EQ(first.KPv_GRD[1].get(), QStringLiteral("8  "));
    EXPECT_EQ(first.KPv_VAN[1], 1.5f);
    EXPECT_EQ(first.KPv_TOT[1], 2.5f);
    // Grade 9 of the first row has neither KPv_VAN2 nor KPv_TOT2, yet the grade itself is kept.
    EXPECT_EQ(first.KPv_VAN[2], 0.0f) << "a grade without a range reads 0";
    EXPECT_EQ(first.KPv_TOT[3], 9.0f);
    const auto second = record_of<graded_range_code_record>(path, 2);
    EXPECT_EQ(second.KPv_BSK1.get(), QString(25, u' '));
    EXPECT_EQ(second.KPv_GRD[2].get(), QStringLiteral("12 "));
    EXPECT_EQ(second.KPv_GRD[3].get(), QStringLiteral("   "));
    // The row does hold 5.0 in KPv_VAN3, but the grade decides whether the numbers at its position
    // are read.
    EXPECT_EQ(second.KPv_VAN[3], 0.0f) << "no grade at the position: its range is not taken";
    EXPECT_EQ(second.KPv_TOT[3], 0.0f);
    // The table stops at grade 3 while the array reaches element 20, so the elements past the
    // columns must be blank too.
    EXPECT_EQ(second.KPv_GRD[20].get(), QStringLiteral("   "));
}

TEST_F(LevelCodes, LevelsKeepTheirDates)
{
    // KPD_DG_1 is a column without a value in this row, unlike the level columns other than 10,
    // which do not exist at all. The empty date must become zero_date.
    write_table(grade_folder(), QStringLiteral("k_p_dta.dbf"),
                {field::number(QStringLiteral("Kpd_t_nr"), 8),
                 field::character(QStringLiteral("KPD_VLAK10"), 3), field::date(QStringLiteral("KPD_DB_10")),
                 field::date(QStringLiteral("KPD_DG_1"))},
                {{{"Kpd_t_nr", 77.0},
                  {"KPD_VLAK10", "L7"},
                  {"KPD_DB_10", date_value{serial_of_date(QDate(2012, 3, 4))}}}});
    convert(convert_kpd_table, grade_folder(), QStringLiteral("k_p_dta.dbf"));
    const auto r = record_of<learner_level_record>(in(grade_folder(), QStringLiteral("KPD_random.txt")));
    EXPECT_EQ(copy_of(r.KPD_T_NR), 77.0f);
    EXPECT_EQ(r.KPD_VLAK[10].get(), QStringLiteral("L7 "));
    EXPECT_EQ(r.KPD_VLAK[1].get(), QStringLiteral("   "));
    // The date travels as a serial number, so it is turned back into a QDate for the comparison.
    EXPECT_EQ(date_of_serial(r.KPD_DATUM_BEREIK[10]), QDate(2012, 3, 4));
    EXPECT_EQ(r.KPD_DATUM_GEDRUK[1], zero_date);
}

} // namespace

} // namespace tavro::test
