/*
 * Covers the less usual paths of converting dBASE tables into fixed-length record files when a key
 * is opened. A test writes a small table, sets the year or slot counts where they matter, calls
 * open_data_files, and compares the data file at fixed byte offsets. It also checks whether the
 * table stayed or moved to the save folder and whether the user was told anything. The cases
 * differ in how a fault is treated: an unreadable history year leaves one entry at zero, while an
 * unreadable behaviour learner number stops that whole conversion.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

// Columns of a learner history table: the learner number, five grades and five years. Passing
// false leaves out PH_JAAR_3, so the converter meets a table that lacks a column it looks for.
std::vector<dbase_field> history_fields(bool with_third_year = true)
{
    std::vector<dbase_field> fields = {dbase_field::number(QStringLiteral("PH_T_NR"), 8)};
    fields = fields + numbered_fields(QStringLiteral("PH_STD_"), 1, 5, 'C', 3);
    for (int i = 1; i <= 5; ++i) {
        if (i != 3 || with_third_year)
            fields.push_back(dbase_field::number(QStringLiteral("PH_JAAR_") + QString::number(i), 8, 1));
    }
    return fields;
}

} // namespace

using ConverterEdgeCase = key_conversion_test;

TEST_F(ConverterEdgeCase, ConvertedHistoryIsNotTakenForTheOlderLayout)
{
    // 17 records of 88 bytes are also 44 whole records of the older 34 bytes.
    std::vector<table_row_values> rows;
    for (int i = 1; i <= 17; ++i)
        rows.push_back({{"PH_T_NR", double(i)}, {"PH_STD_1", "8"}, {"PH_JAAR_1", 2010.0}});
    write_table(grade_folder(), QStringLiteral("Ppl_hst.dbf"), history_fields(), rows);

    open_data_files(QStringLiteral("PPLHST"), grade_folder());

    const QByteArray bytes = file_bytes(in(grade_folder(), QStringLiteral("Ppl_hst_random.txt")));
    ASSERT_EQ(bytes.size(), 17 * 88);
    for (int i = 1; i <= 17; ++i) {
        SCOPED_TRACE(i);
        // Record i starts at (i - 1) * 88 with the learner number. The years start at byte 22 with
        // an unused entry 0, so year 1 is at 24.
        EXPECT_EQ(single_at(bytes, (i - 1) * 88), float(i));
        EXPECT_EQ(integer_at(bytes, (i - 1) * 88 + 24), 2010);
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(ConverterEdgeCase, HistoryFieldThatCannotBeReadLeavesOnlyItsEntryEmpty)
{
    // Year n lies at 22 + 2 * n. Year 2 is too large for a two-byte integer and year 3 has no
    // column, yet year 4 must still arrive at byte 30.
    write_table(grade_folder(), QStringLiteral("Ppl_hst.dbf"), history_fields(false),
                {{{"PH_T_NR", 3.0}, {"PH_JAAR_1", 2001.0}, {"PH_JAAR_2", 99999.0}, {"PH_JAAR_4", 2004.0}}});

    open_data_files(QStringLiteral("PPLHST"), grade_folder());

    const QByteArray bytes = file_bytes(in(grade_folder(), QStringLiteral("Ppl_hst_random.txt")));
    ASSERT_EQ(bytes.size(), 88);
    EXPECT_EQ(integer_at(bytes, 24), 2001);
    EXPECT_EQ(integer_at(bytes, 26), 0) << "a year out of range";
    EXPECT_EQ(integer_at(bytes, 28), 0) << "a column the table lacks";
    EXPECT_EQ(integer_at(bytes, 30), 2004);
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(ConverterEdgeCase, BehaviourLearnerNumberThatIsNoNumberFailsUntilTheTableIsMended)
{
    // The learner number is a character column here, so that a row can hold ABC at all.
    const std::vector<dbase_field> fields = {dbase_field::character(QStringLiteral("hd_t_nr"), 6),
                                             dbase_field::number(QStringLiteral("hd_rede"), 4)};
    const QString data_file = in(grade_folder(), QStringLiteral("hw_random.txt"));
    // Row 1 is good and row 2 is not, so a converter that wrote row by row and then gave up would
    // leave a file of one record behind.
    write_table(grade_folder(), QStringLiteral("h_w_dta.dbf"), fields,
                {{{"hd_t_nr", "12"}, {"hd_rede", 1.0}}, {{"hd_t_nr", "ABC"}, {"hd_rede", 2.0}}});

    open_data_files(QStringLiteral("H_W"), grade_folder());

    EXPECT_FALSE(file_exists(data_file)) << "no half file stops the next try";
    // The table must stay in the folder, because the retry reads it from there.
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("h_w_dta.dbf"))));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("Row 2"))) << dialogs().texts()[0].toStdString();

    write_table(grade_folder(), QStringLiteral("h_w_dta.dbf"), fields,
                {{{"hd_t_nr", "12"}, {"hd_rede", 1.0}}, {{"hd_t_nr", "13"}, {"hd_rede", 2.0}}});
    // The key was already opened above; resetting makes the next call open it afresh.
    reset_keys();
    open_data_files(QStringLiteral("H_W"), grade_folder());

    const QByteArray bytes = file_bytes(data_file);
    ASSERT_EQ(bytes.size(), 2 * 29);
    // The second record starts at byte 29 with the learner number, which is converted from the
    // text 13.
    EXPECT_EQ(single_at(bytes, 29), 13.0f);
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("h_w_dta.dbf"))));
}

TEST_F(ConverterEdgeCase, TablesStayFromTheYearLimitOn)
{
    working_year = QStringLiteral("2015");
    const QString grade = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1015");
    // This grade folder belongs to the test and has to exist before a table is written into it.
    ASSERT_TRUE(create_folder_path(grade));
    struct limited {
        const char* key;
        QString folder;
        const char* table;
        const char* data_file;
    };
    for (const limited& c : {limited{"PPLHST", grade, "Ppl_hst.dbf", "Ppl_hst_random.txt"},
                             limited{"S_B", grade, "sb2_dta.dbf", "sb_random.txt"},
                             limited{"SBP", staff_folder(), "s_b_prs.dbf", "sbp_random.txt"}}) {
        SCOPED_TRACE(c.key);
        // One column that none of these layouts uses is enough, since the table is not meant to be
        // read.
        write_table(c.folder, QLatin1String(c.table), {dbase_field::number(QStringLiteral("X_NR"), 4)},
                    {{{"X_NR", 1.0}}});
        open_data_files(QLatin1String(c.key), c.folder);
        EXPECT_EQ(file_length(in(c.folder, QLatin1String(c.data_file))), 0) << "created empty";
        EXPECT_TRUE(file_exists(in(c.folder, QLatin1String(c.table))));
    }
}

TEST_F(ConverterEdgeCase, AttendanceCodesConvertInAnyYearAlsoOverAnEmptyFile)
{
    working_year = QStringLiteral("2020");
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2020");
    ASSERT_TRUE(create_folder_path(general));
    // The data file already exists with no bytes. That must not count as converted, or the table
    // beside it would never be read.
    ASSERT_TRUE(write_file(in(general, QStringLiteral("sbi_random.txt")), QByteArray()));
    write_table(general, QStringLiteral("sbi_kde.dbf"),
                {dbase_field::character(QStringLiteral("SBI_TIPE"), 25),
                 dbase_field::character(QStringLiteral("SBI_BESK"), 25)},
                {{{"SBI_TIPE", "SIEK"}}, {{"SBI_TIPE", "LAAT"}}});

    open_data_files(QStringLiteral("SBI"), general);

    const QByteArray bytes = file_bytes(in(general, QStringLiteral("sbi_random.txt")));
    ASSERT_EQ(bytes.size(), 2 * 50);
    // A record is two texts of 25 characters, so the second code starts at byte 50.
    EXPECT_EQ(text_at(bytes, 50, 4), "LAAT");
    EXPECT_TRUE(file_exists(in(general, QStringLiteral("save\\sbi_kde.dbf"))));
}

TEST_F(ConverterEdgeCase, MoreSlotsThanTheCommentRecordHoldsStopAtItsLastEntry)
{
    cycle_count = 5;
    test_count = 15;
    // The converters read up to two entries past the slot count, so 20 slots ask for entry 22. The
    // position record has room for that, but the comment record ends at entry 14.
    slot_count = 20;
    write_table(grade_folder(), QStringLiteral("r_c_dta.dbf"),
                numbered_fields(QStringLiteral("RC_COM1_"), 1, 16, 'N', 4),
                {{{"RC_COM1_14", 6.0}, {"RC_COM1_15", 7.0}}});
    write_table(grade_folder(), QStringLiteral("Ppl_pig.dbf"),
                numbered_fields(QStringLiteral("PG_GEM_"), 1, 22, 'N', 4), {{{"PG_GEM_22", 8.0}}});

    open_data_files(QStringLiteral("PRMREM"), grade_folder());
    open_data_files(QStringLiteral("PIG"), grade_folder());

    const QByteArray comments = file_bytes(in(grade_folder(), QStringLiteral("prm_rem_random.txt")));
    ASSERT_EQ(comments.size(), 934);
    // The first comment array holds entries 0 to 14 in bytes 874 to 903.
    EXPECT_EQ(integer_at(comments, 874 + 2 * 14), 6);
    // Entry 15 would fall at 874 + 30 = 904, which is entry 0 of the second comment array, so the
    // 7 must not show up there.
    EXPECT_EQ(integer_at(comments, 904), 0) << "entry 15 has no room; nothing spills over";
    const QByteArray positions = file_bytes(in(grade_folder(), QStringLiteral("Ppl_pig_random.txt")));
    ASSERT_EQ(positions.size(), 372);
    // Entry 22 lies at bytes 92 to 95, the last place before the next array starts at 96.
    EXPECT_EQ(single_at(positions, 4 + 4 * 22), 8.0f) << "20 slots and two reach entry 22";
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(ConverterEdgeCase, NoteTableWithoutMemoFileStillMovesToSave)
{
    // The note is a plain character column instead of a memo, so there is no hw2_dta.dbt. The move
    // to save must cope with that and still take the table.
    write_table(grade_folder(), QStringLiteral("hw2_dta.dbf"),
                {dbase_field::number(QStringLiteral("HD_T_NR"), 6),
                 dbase_field::character(QStringLiteral("HD_MEMO"), 20)},
                {{{"HD_T_NR", 4.0}, {"HD_MEMO", "KORT"}}});

    open_data_files(QStringLiteral("HW2"), grade_folder());

    const QByteArray bytes = file_bytes(in(grade_folder(), QStringLiteral("hw2_random.txt")));
    ASSERT_EQ(bytes.size(), 129);
    EXPECT_EQ(text_at(bytes, 29, 4), "KORT");
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("hw2_dta.dbf"))));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\hw2_dta.dbf"))));
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("save\\hw2_dta.dbt"))));
}

} // namespace tavro::test
