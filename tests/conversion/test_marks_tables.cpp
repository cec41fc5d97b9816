/*
 * Checks the conversion of the allocation, marks and averages tables into fixed-length records,
 * and the conditions under which opening a key starts one of these conversions. Most tests write a
 * table that has more columns than the converter may take, run the converter directly, and check
 * that the surplus stays out of the record. The trigger test goes through open_data_files instead
 * and depends on the global working_year. Byte positions follow from arrays that keep an unused
 * element 0.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/conversion/averages_conversion.h"
#include "common/conversion/marks_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

using field = dbase_field;

class MarksTables : public key_conversion_test {};

TEST_F(MarksTables, MarksKeepLeadingBlanksWhileAllocationsTrim)
{
    // One converter with its table, the two columns to fill, and the place and form in which the
    // code must be stored.
    struct code_case {
        const char* label;
        table_converter_routine converter;
        const char* table;
        const char* learner_field;
        const char* code_field;
        const char* data_file;
        qsizetype code_offset;
        QByteArray stored;
    };
    // Both converters get the same cell, a blank followed by WIS. The allocation code is element 1
    // of an array, so it lies behind the 4-byte learner number and the 5-byte element 0, at 9. The
    // marks code is a single field directly behind the number, at 4. Trimmed, the text ends in two
    // blanks; untrimmed, it has one on each side.
    for (const code_case& c :
         {code_case{"convert_subject_allocation_table", convert_subject_allocation_table, "vak_dta.dbf",
                    "VD_T_NR", "VD_A_VAK1", "vak_dta_random.txt", 4 + 5, "WIS  "},
          code_case{"convert_marks_table", convert_marks_table, "pnt_dta.dbf", "PD_T_NR", "PD_VAK_NR",
                    "pnt_dta_random.txt", 4, " WIS "}}) {
        SCOPED_TRACE(c.label);
        write_table(grade_folder(), QLatin1String(c.table),
                    {field::number(QLatin1String(c.learner_field), 8),
                     field::character(QLatin1String(c.code_field), 6)},
                    {{{c.learner_field, 4711.0}, {c.code_field, " WIS"}}});
        convert(c.converter, grade_folder(), QLatin1String(c.table));
        const QByteArray bytes = file_bytes(in(grade_folder(), QLatin1String(c.data_file)));
        EXPECT_EQ(bytes.mid(c.code_offset, 5), c.stored);
        EXPECT_EQ(record_from_bytes<float>(bytes), 4711.0f);
        EXPECT_FALSE(file_exists(in(grade_folder(), QLatin1String(c.table))));
        EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\") + QLatin1String(c.table))));
    }
}

TEST_F(MarksTables, AllocationBlocksTakeTwentyFifteenAndFiveSubjects)
{
    std::vector<field> fields{field::number(QStringLiteral("VD_T_NR"), 8)};
    for (const char* stem : {"VD_A_VAK", "VD_S_VAK", "VD_N_VAK", "VD_S_POS"}) {
        // The numbers lie on both sides of the limits 5 and 15 and at the top, 20. Every stem gets
        // all six columns, so the table holds values that the shorter blocks must leave alone.
        for (int i : {1, 5, 6, 15, 16, 20})
            fields.push_back(field::character(QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i), 5));
    }
    table_row_values values{{"VD_T_NR", 12.0}};
    for (const field& f : fields) {
        // Each cell holds the end of its own column name, so a value that lands in the wrong
        // element can be recognised.
        if (f.name != u"VD_T_NR")
            values.push_back({f.name, f.name.mid(5)}); // "VAK20" in VD_A_VAK20
    }
    write_table(grade_folder(), QStringLiteral("vak_dta.dbf"), fields, {values});
    convert(convert_subject_allocation_table, grade_folder(), QStringLiteral("vak_dta.dbf"));

    const auto r =
        record_of<subject_allocation_record>(in(grade_folder(), QStringLiteral("vak_dta_random.txt")));
    EXPECT_EQ(r.VD_A_VAK[20].get(), QStringLiteral("VAK20"));
    EXPECT_EQ(r.VD_A_VAK[0].get(), QStringLiteral("     "));
    EXPECT_EQ(r.VD_S_VAK[15].get(), QStringLiteral("VAK15"));
    // The array does have an element 16 and the table has VAK16 for it, so a blank here means that
    // the converter stopped at 15.
    EXPECT_EQ(r.VD_S_VAK[16].get(), QStringLiteral("     ")) << "the S block takes 15";
    // The cell holds POS15, but this field is 3 characters wide.
    EXPECT_EQ(r.VD_S_POS[15].get(), QStringLiteral("POS"));
    EXPECT_EQ(r.VD_S_SMT[1].get(), QStringLiteral("     ")) << "VD_S_SMT is not in the table";
    EXPECT_EQ(r.VD_N_VAK[5].get(), QStringLiteral("VAK5 "));
    EXPECT_EQ(r.VD_N_VAK[6].get(), QStringLiteral("     ")) << "the N block takes 5";
}

TEST_F(MarksTables, MarkSlotsBeyondTheYearStayEmpty)
{
    std::vector<field> fields{field::number(QStringLiteral("PD_T_NR"), 8)};
    table_row_values values{{"PD_T_NR", 5.0}};
    // Slot 1 is the first used, 12 the last one taken here and 13 the first one left out. Slot 13
    // is filled like the others, with 63 as its mark, so its blanks in the file cannot come from
    // an empty table.
    for (int slot : {1, 12, 13}) {
        fields.push_back(field::character(QStringLiteral("PD_PNT_%1").arg(slot), 5));
        fields.push_back(field::character(QStringLiteral("PD_P_S_%1").arg(slot), 3));
        values.push_back({QStringLiteral("PD_PNT_%1").arg(slot), QString::number(50 + slot)});
        values.push_back({QStringLiteral("PD_P_S_%1").arg(slot), QStringLiteral("L%1").arg(slot)});
        // Each value joins k and the slot, so 412 is value 4 of slot 12. A swap of the two indexes
        // would put it elsewhere.
        for (int k = 1; k <= 4; ++k) {
            fields.push_back(field::character(QStringLiteral("PD_FE%1_%2").arg(k).arg(slot), 3));
            values.push_back(
                {QStringLiteral("PD_FE%1_%2").arg(k).arg(slot), QStringLiteral("%1%2").arg(k).arg(slot)});
        }
    }
    write_table(grade_folder(), QStringLiteral("pnt_dta.dbf"), fields, {values});
    convert(convert_marks_table, grade_folder(), QStringLiteral("pnt_dta.dbf"));

    const QByteArray bytes = file_bytes(in(grade_folder(), QStringLiteral("pnt_dta_random.txt")));
    // Each array has 21 slots, 0 to 20. After the first 9 bytes come 21 x 5 for the marks, up to
    // 114, then 21 x 3, up to 177, then 21 x 5 x 3, up to 492.
    ASSERT_EQ(bytes.size(), 492);
    EXPECT_EQ(bytes.mid(9, 5), QByteArray("     ")) << "slot 0";
    EXPECT_EQ(bytes.mid(9 + 5 * 1, 5), QByteArray("51   "));
    EXPECT_EQ(bytes.mid(9 + 5 * 12, 5), QByteArray("62   "));
    EXPECT_EQ(bytes.mid(9 + 5 * 13, 5), QByteArray("     ")) << "twelve slots before 2015";
    EXPECT_EQ(bytes.mid(114 + 3 * 12, 3), QByteArray("L12"));
    EXPECT_EQ(bytes.mid(114 + 3 * 13, 3), QByteArray("   "));
    // Value k of slot i at 177 + 3 x (k + 5 x i).
    EXPECT_EQ(bytes.mid(177 + 3 * (4 + 5 * 12), 3), QByteArray("412"));
    EXPECT_EQ(bytes.mid(177 + 3 * (1 + 5 * 1), 3), QByteArray("11 "));
    EXPECT_EQ(bytes.mid(177 + 3 * (0 + 5 * 1), 3), QByteArray("   ")) << "k = 0";
    EXPECT_EQ(bytes.mid(177 + 3 * (1 + 5 * 13), 3), QByteArray("   "));
}

TEST_F(MarksTables, AveragesRoundGroupNumbersAndFillTwelveSlots)
{
    // GD_PPL_13 is filled although only twelve slots are taken. The second row exists for its
    // group number 3.5 and leaves the other numbers out.
    write_table(
        grade_folder(), QStringLiteral("gem_dta.dbf"),
        {field::character(QStringLiteral("GD_VAK_NR"), 5), field::character(QStringLiteral("GD_TIPE"), 1),
         field::number(QStringLiteral("GD_P_K_NR"), 5, 1), field::number(QStringLiteral("GD_PPL_12"), 5),
         field::number(QStringLiteral("GD_PNT_12"), 8, 2), field::number(QStringLiteral("GD_PPL_13"), 5)},
        {{{"GD_VAK_NR", "WIS"},
          {"GD_TIPE", "T"},
          {"GD_P_K_NR", 2.5},
          {"GD_PPL_12", 30.0},
          {"GD_PNT_12", 1523.75},
          {"GD_PPL_13", 9.0}},
         {{"GD_VAK_NR", "ENG"}, {"GD_P_K_NR", 3.5}}});
    convert(convert_averages_table, grade_folder(), QStringLiteral("gem_dta.dbf"));

    const QString path = in(grade_folder(), QStringLiteral("gem_dta_random.txt"));
    // One record is 11 bytes of codes and group number followed by two arrays of 21 numbers of 4
    // bytes, 11 + 168 = 179.
    ASSERT_EQ(file_bytes(path).size(), 2 * 179);
    const auto first = record_of<averages_record>(path, 1);
    EXPECT_EQ(first.GD_VAK_NR.get(), QStringLiteral("WIS  "));
    EXPECT_EQ(first.GD_TIPE.get(), QStringLiteral("T"));
    // 2.5 goes to 2 here and 3.5 to 4 in the second record. It takes both to prove rounding to
    // even: rounding halves up would give 3 for the first, and dropping the fraction would give 3
    // for the second.
    EXPECT_EQ(copy_of(first.GD_P_K_NR), 2);
    EXPECT_EQ(first.GD_KMB_NR.get(), QStringLiteral("   "));
    EXPECT_EQ(first.GD_PPL[12], 30.0f);
    EXPECT_EQ(first.GD_PNT[12], 1523.75f);
    EXPECT_EQ(first.GD_PPL[13], 0.0f);
    EXPECT_EQ(first.GD_PPL[0], 0.0f);
    EXPECT_EQ(copy_of(record_of<averages_record>(path, 2).GD_P_K_NR), 4);
}

// The older averages table converts on the open of "GEMDTA" only for a year before 2015 and
// only while the averages file is missing; otherwise the table and the file stay as they are.
TEST_F(MarksTables, AveragesTableConvertsOnlyBefore2015WithTheFileMissing)
{
    // One combination of year and averages file, with the outcome expected from opening the key.
    struct trigger_case {
        const char* label;
        const char* year;
        bool file_there;
        bool converts;
    };
    const QString table = in(grade_folder(), QStringLiteral("gem_dta.dbf"));
    const QString file = in(grade_folder(), QStringLiteral("gem_dta_random.txt"));
    // As long as one averages record, so the size alone would not reveal a rewrite; the x bytes
    // do.
    const QByteArray existing(179, 'x');
    for (const trigger_case& c : {trigger_case{"2014, file missing", "2014", false, true},
                                  trigger_case{"2014, file there", "2014", true, false},
                                  trigger_case{"2015, file missing", "2015", false, false}}) {
        SCOPED_TRACE(c.label);
        // The cases share one folder and one key. The keys are reset and the data file and saved
        // table of the case before are deleted, so that each case starts from the state it
        // describes.
        reset_keys();
        delete_file(file);
        delete_file(in(grade_folder(), QStringLiteral("save\\gem_dta.dbf")));
        // Must be set before the open below, which decides by the year whether to convert.
        working_year = QLatin1String(c.year);
        write_table(grade_folder(), QStringLiteral("gem_dta.dbf"),
                    {field::character(QStringLiteral("GD_VAK_NR"), 5), field::character(QStringLiteral("GD_TIPE"), 1)},
                    {{{"GD_VAK_NR", "WIS"}, {"GD_TIPE", "T"}}});
        if (c.file_there)
            write(file, existing);

        open_data_files(QStringLiteral("GEMDTA"), grade_folder());

        // A conversion moves the table away, so the table is still in the folder exactly when none
        // took place.
        EXPECT_EQ(file_exists(table), !c.converts);
        if (c.converts) {
            ASSERT_EQ(file_bytes(file).size(), 179);
            EXPECT_EQ(record_of<averages_record>(file).GD_VAK_NR.get(), QStringLiteral("WIS  "));
        } else {
            // Without a conversion the file keeps its x bytes, or has no content if it was not
            // there before.
            EXPECT_EQ(file_bytes(file), c.file_there ? existing : QByteArray());
        }
        // The two cases that do not convert leave the table behind, so it is removed here.
        delete_file(table);
    }
}

TEST_F(MarksTables, GroupPairsFillTheGroupsTheTableNames)
{
    std::vector<field> fields{field::character(QStringLiteral("GPK_VAK_NR"), 5)};
    table_row_values values{{"GPK_VAK_NR", "AFR"}};
    // Only groups 1 to 3 have columns, out of the 20 that the record has room for. The post cells
    // have four characters, 1234, 2234 and 3234, one more than is stored.
    for (int i = 1; i <= 3; ++i) {
        fields.push_back(field::character(QStringLiteral("GPK_POS_%1").arg(i), 5));
        fields.push_back(field::character(QStringLiteral("GPK_KLS_%1").arg(i), 3));
        values.push_back({QStringLiteral("GPK_POS_%1").arg(i), QString::number(i) + QStringLiteral("234")});
        values.push_back({QStringLiteral("GPK_KLS_%1").arg(i), QStringLiteral("10%1").arg(i)});
    }
    write_table(grade_folder(), QStringLiteral("gem_p_k.dbf"), fields, {values});
    convert(convert_class_averages_table, grade_folder(), QStringLiteral("gem_p_k.dbf"));

    const QByteArray bytes = file_bytes(in(grade_folder(), QStringLiteral("gem_p_k_random.txt")));
    // The code takes 5 bytes, then come two arrays of 21 elements of 3 characters, the posts from
    // 5 and the classes from 68, which gives 5 + 63 + 63 = 131.
    ASSERT_EQ(bytes.size(), 131);
    EXPECT_EQ(bytes.left(5), QByteArray("AFR  "));
    EXPECT_EQ(bytes.mid(5, 3), QByteArray("   "));
    EXPECT_EQ(bytes.mid(5 + 3 * 3, 3), QByteArray("323")) << "a post number keeps its first three";
    // Elements 4 to 20 are 17 elements of 3 characters, so 51 blanks reach up to the start of the
    // classes at 68.
    EXPECT_EQ(bytes.mid(5 + 3 * 4, 3 * 17), QByteArray(51, ' '));
    EXPECT_EQ(bytes.mid(68 + 3 * 1, 3), QByteArray("101"));
    EXPECT_EQ(bytes.mid(68 + 3 * 4, 3 * 17), QByteArray(51, ' '));
}

} // namespace

} // namespace tavro::test
