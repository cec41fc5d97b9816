/*
 * Runs the conversion of dBASE tables for a list of keys through one common test. The function
 * cases describes, per key, the table to write, the record length, a check of the converted bytes
 * and the files expected to move. The test writes the table, opens the key, runs the check, then
 * puts an empty table back and opens again to show that converted data is left alone. Record
 * arrays begin at entry 0, which no column fills, while the columns count from 1, and this
 * explains most of the offsets. A last test has two workstations convert the same attendance codes
 * at once.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/datafiles/open_data_files.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/upkeep_at_once.h"

#include <functional>

namespace tavro::test {

namespace {

// Names the folder a key lives in; FirstOpenConversion::folder_of turns it into a path.
enum class place { grade, general, staff };

// What is needed to open one key and find its files. The record length times the number of rows
// written must give the exact size of the data file, so rows with an empty learner number count as
// records too.
struct key_files {
    const char* key;
    place where;
    const char* table;
    const char* data_file;
    int record_length;
};

// One key's input and expected outcome. The columns and rows are kept as data because the test
// writes the table twice: once with the rows, and once with the same columns and no rows.
struct converter_case {
    const char* label;
    key_files files;
    std::vector<dbase_field> fields;
    std::vector<table_row_values> rows;
    std::function<void(const QByteArray&)> check; // the converted file
    // An empty list means the reverse check: the table must still be in its folder, and that
    // folder must have no save folder.
    QStringList moved;                            // files that go into save
    // Left empty for a key without such a file; then the test does not look for one.
    QString marker;                               // the kept name that stops the layout upgrade
};

// Gives a text whose characters differ by position, A to Z and then from A again. A text shifted
// by one place or cut at the wrong length therefore compares unequal, which a run of one letter
// would not show for a shift.
QString letters(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(u'A' + i % 26);
    return text;
}

dbase_field text_field(const char* name, int length)
{
    return dbase_field::character(QLatin1String(name), length);
}
// The columns are ten wide and hold whole numbers unless decimals are asked for. A case that tests
// rounding must ask for one decimal, as SD_TME_OUT does for its 2.5.
dbase_field number_field(const char* name, int decimals = 0)
{
    return dbase_field::number(QLatin1String(name), 10, decimals);
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// Builds the list afresh on each call. The first column group is often spelled out as a
// std::vector because a bare brace list cannot stand on the left of the plus sign. Offsets in the
// checks count from the start of the file, so those of a second record add one record length.
std::vector<converter_case> cases()
{
    std::vector<converter_case> all;

    // The single case whose table stays put. It must come before the attendance codes, which share
    // the general folder and create the save folder that this case expects not to exist.
    all.push_back({"school table stays in its folder",
                   {"SKL", place::general, "skl_dta.dbf", "skl_dta_random.txt", 1119},
                   std::vector<dbase_field>{text_field("SD_SKOOL", 60), text_field("SD_WYK", 25),
                                            number_field("SD_T_NR"), number_field("SD_TME_OUT", 1),
                                            dbase_field::logical(QStringLiteral("SX_EXPRESS")),
                                            text_field("SX_SNR_HF", 20), text_field("SD_FOON_K", 5)} +
                       numbered_fields(QStringLiteral("SD_ST_"), 1, 20, 'C', 3) +
                       numbered_fields(QStringLiteral("SD_OBE_"), 1, 20, 'L', 1) +
                       numbered_fields(QStringLiteral("SD_NME_"), 1, 20, 'C', 3),
                   {{{"SD_SKOOL", letters(60)},
                     {"SD_WYK", "500123456"},
                     {"SD_T_NR", 7.0},
                     {"SD_TME_OUT", 2.5},
                     {"SX_EXPRESS", true},
                     {"SX_SNR_HF", letters(17)},
                     {"SD_FOON_K", "021"},
                     {"SD_ST_1", "R"},
                     {"SD_ST_3", "12"},
                     {"SD_OBE_3", true},
                     {"SD_NME_1", "GR"},
                     {"SD_NME_3", "G12"}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(text_at(b, 0, 50), letters(50)) << "a longer name keeps its first 50";
                       EXPECT_EQ(single_at(b, 241), 7.0f);
                       // Twenty grades and the unused entry 0 take 21 * 3 = 63 bytes from 245, so
                       // grade n is at 245 + 3 * n and the next array starts at 308.
                       EXPECT_EQ(text_at(b, 245, 3), blanks(3)) << "grade entry 0";
                       EXPECT_EQ(text_at(b, 248, 3), "R  ");
                       EXPECT_EQ(text_at(b, 251, 3), blanks(3)) << "a blank grade stays blank";
                       EXPECT_EQ(text_at(b, 254, 3), "12 ");
                       // True is stored as -1 in a two-byte integer, and a logical column without
                       // a value as 0.
                       EXPECT_EQ(integer_at(b, 308 + 2 * 1), 0);
                       EXPECT_EQ(integer_at(b, 308 + 2 * 3), -1);
                       // The third array starts at 350, so name 1 is at 353 and name 3 at 350 + 9
                       // = 359.
                       EXPECT_EQ(text_at(b, 353, 3), "GR ");
                       EXPECT_EQ(text_at(b, 359, 3), "G12");
                       EXPECT_EQ(integer_at(b, 413), 2) << "2.5 to the even 2";
                       EXPECT_EQ(text_at(b, 446, 4), blanks(4)) << "the LURITS check starts off";
                       EXPECT_EQ(text_at(b, 538, 25), "500123456" + blanks(16));
                       EXPECT_EQ(integer_at(b, 978), -1);
                       EXPECT_EQ(text_at(b, 1059, 5), "021  ");
                       // The last member of the record: bytes 1104 to 1118 take 15 of the 17
                       // letters.
                       EXPECT_EQ(text_at(b, 1104, 15), letters(15));
                       EXPECT_EQ(text_at(b, 564, 30), blanks(30)) << "a column the table lacks";
                   },
                   {},
                   {}});

    // The year columns carry one decimal so that rounding can be seen. The second row has a grade
    // but no learner number, and must still become a record.
    all.push_back({"learner history",
                   {"PPLHST", place::grade, "Ppl_hst.dbf", "Ppl_hst_random.txt", 88},
                   std::vector<dbase_field>{number_field("PH_T_NR")} +
                       numbered_fields(QStringLiteral("PH_STD_"), 1, 5, 'C', 3) +
                       numbered_fields(QStringLiteral("PH_JAAR_"), 1, 5, 'N', 8, 1),
                   {{{"PH_T_NR", 1001.0},
                     {"PH_STD_1", "8"},
                     {"PH_JAAR_1", 2009.6},
                     {"PH_STD_2", "9"},
                     {"PH_JAAR_2", 2008.5}},
                    {{"PH_STD_1", "10"}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 1001.0f);
                       EXPECT_EQ(text_at(b, 4, 3), blanks(3)) << "entry 0";
                       // Grade n is at 4 + 3 * n and year n at 22 + 2 * n, so grade 1 is at byte 7
                       // and year 1 at byte 24.
                       EXPECT_EQ(text_at(b, 7, 3), "8  ");
                       EXPECT_EQ(text_at(b, 10, 3), "9  ");
                       EXPECT_EQ(text_at(b, 13, 3), blanks(3));
                       EXPECT_EQ(integer_at(b, 22), 0);
                       EXPECT_EQ(integer_at(b, 24), 2010) << "2009.6";
                       EXPECT_EQ(integer_at(b, 26), 2008) << "2008.5 goes to the even year";
                       EXPECT_EQ(integer_at(b, 28), 0);
                       EXPECT_EQ(text_at(b, 34, 54), blanks(54)) << "the members no field fills";
                       EXPECT_EQ(single_at(b, 88), 0.0f) << "an empty learner number";
                       // Record 2 starts at 88, so its first grade is at 95.
                       EXPECT_EQ(text_at(b, 88 + 7, 3), "10 ");
                   },
                   {QStringLiteral("Ppl_hst.dbf")},
                   QStringLiteral("PH2014_random.txt")});

    // The first and last of twenty entries are filled, which pins both ends of the two arrays: 21
    // single characters from byte 4, then 21 dates of eight bytes from byte 25.
    all.push_back({"learner disability",
                   {"GBRK", place::grade, "Ppl_gbrk.dbf", "Ppl_gbrk_random.txt", 193},
                   std::vector<dbase_field>{number_field("PG_T_NR")} +
                       numbered_fields(QStringLiteral("pg_p_s_"), 1, 20, 'C', 1) +
                       numbered_fields(QStringLiteral("pg_dte_"), 1, 20, 'D', 8),
                   {{{"PG_T_NR", 77.0},
                     {"pg_p_s_1", "X"},
                     {"pg_p_s_20", "Y"},
                     {"pg_dte_1", date_of(2012, 3, 4)},
                     {"pg_dte_20", date_of(2012, 11, 30)}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 77.0f);
                       EXPECT_EQ(text_at(b, 4, 1), " ");
                       EXPECT_EQ(text_at(b, 5, 1), "X");
                       EXPECT_EQ(text_at(b, 6, 1), " ");
                       EXPECT_EQ(text_at(b, 24, 1), "Y");
                       EXPECT_EQ(double_at(b, 25), 0.0);
                       EXPECT_EQ(date_at(b, 33), QDate(2012, 3, 4));
                       EXPECT_EQ(double_at(b, 41), 0.0) << "an empty date is the zero date";
                       // Date 20 is at 25 + 8 * 20 = 185 and ends at 193, the record length.
                       EXPECT_EQ(date_at(b, 185), QDate(2012, 11, 30));
                   },
                   {QStringLiteral("Ppl_gbrk.dbf")},
                   {}});

    // The text columns are 60 wide but the member holds 50, so the 55 letters of the first text
    // fit the table and are cut by the conversion.
    all.push_back({"outcomes",
                   {"OBEDTA", place::grade, "obe_dta.dbf", "obe_dta_random.txt", 1888},
                   std::vector<dbase_field>{number_field("OD_T_NR"), text_field("OD_VAK_NR", 5),
                                            text_field("OD_PRG_ORG", 50)} +
                       numbered_fields(QStringLiteral("OD_S_U_"), 1, 30, 'C', 60) +
                       numbered_fields(QStringLiteral("OD_SMB_"), 1, 30, 'C', 5) +
                       numbered_fields(QStringLiteral("OD_ASS_"), 1, 30, 'N', 8, 1),
                   {{{"OD_T_NR", 5.0},
                     {"OD_VAK_NR", "WISK"},
                     {"OD_PRG_ORG", "GROEP A"},
                     {"OD_S_U_1", letters(55)},
                     {"OD_SMB_1", "A+"},
                     {"OD_ASS_1", 7.5},
                     {"OD_S_U_30", "LAAS"},
                     {"OD_ASS_30", 3.0}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 5.0f);
                       EXPECT_EQ(text_at(b, 4, 5), "WISK ");
                       EXPECT_EQ(text_at(b, 9, 50), "GROEP A" + blanks(43));
                       EXPECT_EQ(text_at(b, 59, 50), blanks(50)) << "entry 0";
                       EXPECT_EQ(text_at(b, 109, 50), letters(50)) << "a longer text keeps its first 50";
                       EXPECT_EQ(text_at(b, 59 + 50 * 21, 50), blanks(50))
                           << "empty columns give blank entries";
                       // Text n is at 59 + 50 * n. With entry 0 the array has 31 entries and ends
                       // at 1609, where the symbols of five characters begin.
                       EXPECT_EQ(text_at(b, 59 + 50 * 30, 50), "LAAS" + blanks(46));
                       EXPECT_EQ(text_at(b, 1614, 5), "A+   ");
                       // The marks start at 1764, so mark 1 is at 1768; mark 30, at 1884, fills
                       // the last four bytes of the record.
                       EXPECT_EQ(single_at(b, 1768), 7.5f);
                       EXPECT_EQ(single_at(b, 1764 + 4 * 21), 0.0f);
                       EXPECT_EQ(single_at(b, 1764 + 4 * 30), 3.0f);
                   },
                   {QStringLiteral("obe_dta.dbf")},
                   {}});

    // The note is a memo column, so its text lives in a .dbt file beside the table. Both files
    // must move to save together, since the table refers to its memos there.
    all.push_back({"hostel with its memo file",
                   {"KHDTA", place::grade, "k_h_dta.dbf", "k_h_dta_random.txt", 122},
                   {number_field("KH_T_NR"), text_field("KH_KOSHUIS", 8), text_field("KH_KAMER", 5),
                    text_field("KH_WASGOED", 5), dbase_field::memo(QStringLiteral("KH_MEMO"))},
                   {{{"KH_T_NR", 1234.0},
                     {"KH_KOSHUIS", "OOSTHUIS"},
                     {"KH_KAMER", "12"},
                     {"KH_WASGOED", "W9"},
                     {"KH_MEMO", letters(250)}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 1234.0f);
                       EXPECT_EQ(text_at(b, 4, 8), "OOSTHUIS");
                       EXPECT_EQ(text_at(b, 12, 5), "12   ");
                       EXPECT_EQ(text_at(b, 17, 5), "W9   ");
                       EXPECT_EQ(text_at(b, 22, 100), letters(100)) << "a note keeps its first 100";
                   },
                   {QStringLiteral("k_h_dta.dbf"), QStringLiteral("k_h_dta.dbt")},
                   {}});

    // Two arrays of 15 two-byte entries close the record, at 874 and 904. Comment 14 is the
    // highest that fits and is also the highest that 12 slots ask for.
    all.push_back({"report comments",
                   {"PRMREM", place::grade, "r_c_dta.dbf", "prm_rem_random.txt", 934},
                   std::vector<dbase_field>{number_field("RC_T_NR")} +
                       numbered_fields(QStringLiteral("RC_COM1_"), 1, 14, 'N', 8, 1) +
                       numbered_fields(QStringLiteral("RC_COM2_"), 1, 14, 'N', 8, 1),
                   {{{"RC_T_NR", 9.0}, {"RC_COM1_1", 3.5}, {"RC_COM1_14", 2.5}, {"RC_COM2_2", 7.0}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 9.0f);
                       // No column of this table fills the bytes before the arrays: the first 120
                       // after the learner number stay zero, while the 750 after those are text
                       // and become blanks.
                       EXPECT_EQ(b.mid(4, 120), QByteArray(120, '\0'));
                       EXPECT_EQ(text_at(b, 124, 750), blanks(750));
                       EXPECT_EQ(integer_at(b, 874), 0) << "entry 0";
                       EXPECT_EQ(integer_at(b, 876), 4) << "3.5";
                       EXPECT_EQ(integer_at(b, 874 + 2 * 14), 2) << "2.5, and 12 slots reach entry 14";
                       EXPECT_EQ(integer_at(b, 904 + 2 * 2), 7);
                   },
                   {QStringLiteral("r_c_dta.dbf")},
                   {}});

    // The record has four arrays of 23 singles, 92 bytes each, at 4, 96, 188 and 280. One value or
    // more goes into each, so a wrong array start shows up; most columns of the last three are
    // absent from the table.
    all.push_back({"grade positions",
                   {"PIG", place::grade, "Ppl_pig.dbf", "Ppl_pig_random.txt", 372},
                   std::vector<dbase_field>{number_field("PG_T_NR")} +
                       numbered_fields(QStringLiteral("PG_GEM_"), 1, 15, 'N', 8, 1) +
                       std::vector<dbase_field>{number_field("PG_PIG_2"), number_field("PG_B6G_1", 1),
                                                number_field("PG_B6P_14")},
                   {{{"PG_T_NR", 31.0},
                     {"PG_GEM_1", 61.5},
                     {"PG_GEM_14", 70.0},
                     {"PG_GEM_15", 99.0},
                     {"PG_PIG_2", 3.0},
                     {"PG_B6G_1", 55.5},
                     {"PG_B6P_14", 5.0}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 31.0f);
                       EXPECT_EQ(single_at(b, 4), 0.0f) << "entry 0";
                       EXPECT_EQ(single_at(b, 8), 61.5f);
                       EXPECT_EQ(single_at(b, 4 + 4 * 14), 70.0f);
                       // The table does hold 99 in PG_GEM_15, but 12 slots and two make 14 the
                       // last entry read, so entry 15 stays zero although the record has room for
                       // it.
                       EXPECT_EQ(single_at(b, 4 + 4 * 15), 0.0f) << "past 12 slots and two";
                       EXPECT_EQ(single_at(b, 96 + 4 * 2), 3.0f);
                       EXPECT_EQ(single_at(b, 188 + 4), 55.5f);
                       EXPECT_EQ(single_at(b, 280 + 4 * 14), 5.0f);
                   },
                   {QStringLiteral("Ppl_pig.dbf")},
                   QStringLiteral("pig2014_random.txt")});

    // The second row has a reason and no other value, which shows what each empty column turns
    // into: zero for numbers and dates, false for the completed flag.
    all.push_back({"behaviour",
                   {"H_W", place::grade, "h_w_dta.dbf", "hw_random.txt", 29},
                   {number_field("hd_t_nr"), dbase_field::date(QStringLiteral("hd_datum")),
                    text_field("hd_pos_nr", 4), number_field("hd_rede"), number_field("hd_uitslag"),
                    number_field("hd_opmerk"), dbase_field::logical(QStringLiteral("hd_voltooi"))},
                   {{{"hd_t_nr", 1001.0},
                     {"hd_datum", date_of(2013, 5, 6)},
                     {"hd_pos_nr", "A12X"},
                     {"hd_rede", 2.0},
                     {"hd_uitslag", 3.0},
                     {"hd_opmerk", 4.0},
                     {"hd_voltooi", true}},
                    {{"hd_rede", 1.0}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 1001.0f);
                       EXPECT_EQ(date_at(b, 4), QDate(2013, 5, 6));
                       // The column has four characters and the member three, so the X is dropped.
                       EXPECT_EQ(text_at(b, 12, 3), "A12");
                       EXPECT_EQ(single_at(b, 15), 2.0f);
                       EXPECT_EQ(single_at(b, 19), 3.0f);
                       EXPECT_EQ(single_at(b, 23), 4.0f);
                       EXPECT_EQ(integer_at(b, 27), -1);
                       EXPECT_EQ(single_at(b, 29), 0.0f) << "an empty learner number gives learner 0";
                       EXPECT_EQ(double_at(b, 29 + 4), 0.0);
                       EXPECT_EQ(single_at(b, 29 + 15), 1.0f);
                       EXPECT_EQ(integer_at(b, 29 + 27), 0) << "an empty completed field is false";
                   },
                   {QStringLiteral("h_w_dta.dbf")},
                   {}});

    // Unlike the hostel case, this one leaves a date empty between two filled ones, so a date put
    // into the wrong member would be noticed.
    all.push_back(
        {"behaviour notes with their memo file",
         {"HW2", place::grade, "hw2_dta.dbf", "hw2_random.txt", 129},
         {number_field("HD_T_NR"), dbase_field::date(QStringLiteral("HD_B_DATUM")),
          dbase_field::date(QStringLiteral("HD_E_DATUM")), text_field("HD_W_D_S", 1),
          dbase_field::date(QStringLiteral("HD_F_DATUM")), dbase_field::memo(QStringLiteral("HD_MEMO"))},
         {{{"HD_T_NR", 55.0},
           {"HD_B_DATUM", date_of(2013, 1, 15)},
           {"HD_W_D_S", "K"},
           {"HD_F_DATUM", date_of(2013, 2, 28)},
           {"HD_MEMO", letters(300)}}},
         [](const QByteArray& b) {
             EXPECT_EQ(single_at(b, 0), 55.0f);
             EXPECT_EQ(date_at(b, 4), QDate(2013, 1, 15));
             EXPECT_EQ(double_at(b, 12), 0.0);
             EXPECT_EQ(text_at(b, 20, 1), "K");
             EXPECT_EQ(date_at(b, 21), QDate(2013, 2, 28));
             EXPECT_EQ(text_at(b, 29, 100), letters(100)) << "a note keeps its first 100";
         },
         {QStringLiteral("hw2_dta.dbf"), QStringLiteral("hw2_dta.dbt")},
         {}});

    // Each kind of day text is split over four columns of 110 characters. They are joined into one
    // array with an unused index 0, giving 441 bytes, so the three arrays start at 4, 445 and 886.
    all.push_back({"attendance days",
                   {"S_B", place::grade, "sb2_dta.dbf", "sb_random.txt", 1327},
                   std::vector<dbase_field>{number_field("SD_T_NR")} +
                       numbered_fields(QStringLiteral("SD_JAAR"), 1, 4, 'C', 110) +
                       numbered_fields(QStringLiteral("SD_TIPE"), 1, 4, 'C', 110) +
                       numbered_fields(QStringLiteral("SD_BESK"), 1, 4, 'C', 110),
                   {{{"SD_T_NR", 1234.0},
                     {"SD_JAAR1", QString(31, u'.') + u'a'},
                     {"SD_JAAR2", u'l' + QString(28, u'.') + u'u'},
                     {"SD_JAAR4", "s"},
                     {"SD_TIPE1", "1"},
                     {"SD_BESK3", "n"}},
                    {{"SD_JAAR1", "b"}}},
                   [](const QByteArray& b) {
                       // Reads one day's character. Character p of column c is day (c - 1) * 110 +
                       // p, and that day number is the index into the array.
                       const auto day = [&](int array_offset, int index) {
                           return text_at(b, array_offset + index, 1);
                       };
                       EXPECT_EQ(single_at(b, 0), 1234.0f);
                       EXPECT_EQ(day(4, 0), " ") << "index 0 is never a day";
                       EXPECT_EQ(day(4, 31), ".");
                       // The first column holds 31 dots and then the a, so the letter is on day
                       // 32.
                       EXPECT_EQ(day(4, 32), "a") << "character 32 is 1 February";
                       EXPECT_EQ(day(4, 33), " ");
                       EXPECT_EQ(day(4, 111), "l") << "the second column starts at day 111";
                       // The second column holds 1 + 28 + 1 = 30 characters, so its last one is on
                       // day 110 + 30 = 140.
                       EXPECT_EQ(day(4, 140), "u");
                       EXPECT_EQ(day(4, 141), " ") << "past a 30-character text";
                       EXPECT_EQ(day(4, 220), " ");
                       EXPECT_EQ(day(4, 331), "s") << "the fourth column starts at day 331";
                       EXPECT_EQ(day(4, 440), " ");
                       EXPECT_EQ(day(445, 1), "1");
                       EXPECT_EQ(day(886, 221), "n") << "the third note column";
                       EXPECT_EQ(single_at(b, 1327), 0.0f) << "an empty learner number is still a record";
                       EXPECT_EQ(day(1327 + 4, 1), "b");
                   },
                   {QStringLiteral("sb2_dta.dbf")},
                   QStringLiteral("sb2014_random.txt")});

    // The type column is 30 wide and completely filled, so the 25 characters kept must be followed
    // directly by the description, with none of the exclamation marks running over into it.
    all.push_back({"attendance codes",
                   {"SBI", place::general, "sbi_kde.dbf", "sbi_random.txt", 50},
                   {text_field("SBI_TIPE", 30), text_field("SBI_BESK", 25)},
                   {{{"SBI_TIPE", "SIEK" + QString(26, u'!')}, {"SBI_BESK", "Afwesig weens siekte"}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(text_at(b, 0, 25), "SIEK" + QString(21, u'!'));
                       EXPECT_EQ(text_at(b, 25, 25), "Afwesig weens siekte" + blanks(5));
                   },
                   {QStringLiteral("sbi_kde.dbf")},
                   {}});

    // Twelve months and the unused entry 0 take 13 * 4 = 52 bytes from byte 4, which puts the
    // total at 56.
    all.push_back({"attendance totals",
                   {"SBT", place::grade, "s_b_tot.dbf", "sbt_random.txt", 60},
                   std::vector<dbase_field>{number_field("ST_T_NR")} +
                       numbered_fields(QStringLiteral("ST_MAAND"), 1, 12, 'N', 6, 1) +
                       std::vector<dbase_field>{number_field("ST_TOTAAL", 1)},
                   {{{"ST_T_NR", 1001.0}, {"ST_MAAND1", 2.0}, {"ST_MAAND12", 5.5}, {"ST_TOTAAL", 7.5}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(single_at(b, 0), 1001.0f);
                       EXPECT_EQ(single_at(b, 4), 0.0f) << "entry 0";
                       EXPECT_EQ(single_at(b, 8), 2.0f);
                       EXPECT_EQ(single_at(b, 12), 0.0f) << "an empty month";
                       EXPECT_EQ(single_at(b, 4 + 4 * 12), 5.5f);
                       EXPECT_EQ(single_at(b, 56), 7.5f);
                   },
                   {QStringLiteral("s_b_tot.dbf")},
                   {}});

    // The five duty columns mix numbers and texts on purpose. A number other than zero becomes -1,
    // and zero, a blank or a text that is no number becomes 0.
    all.push_back({"register duties",
                   {"SBP", place::staff, "s_b_prs.dbf", "sbp_random.txt", 52},
                   {text_field("SP_GRAAD", 3), text_field("SP_KLAS", 3), text_field("SP_ONNIE", 40),
                    number_field("SP_WEEK"), number_field("ST_GEDOEN1"), text_field("ST_GEDOEN2", 5),
                    number_field("ST_GEDOEN3"), text_field("ST_GEDOEN4", 5), number_field("ST_GEDOEN5")},
                   {{{"SP_GRAAD", "10"},
                     {"SP_KLAS", "A"},
                     {"SP_ONNIE", letters(35)},
                     {"SP_WEEK", 12.0},
                     {"ST_GEDOEN1", 1.0},
                     {"ST_GEDOEN2", "True"},
                     {"ST_GEDOEN3", 0.0},
                     {"ST_GEDOEN5", 2.0}}},
                   [](const QByteArray& b) {
                       EXPECT_EQ(text_at(b, 0, 3), "10 ");
                       EXPECT_EQ(text_at(b, 3, 3), "A  ");
                       EXPECT_EQ(text_at(b, 6, 30), letters(30)) << "a longer name is cut";
                       EXPECT_EQ(single_at(b, 36), 12.0f);
                       // The week takes bytes 36 to 39, and duty n is at 40 + 2 * n.
                       EXPECT_EQ(integer_at(b, 40), 0) << "entry 0";
                       EXPECT_EQ(integer_at(b, 42), -1) << "1";
                       EXPECT_EQ(integer_at(b, 44), 0) << "the text True is no number";
                       EXPECT_EQ(integer_at(b, 46), 0) << "0";
                       EXPECT_EQ(integer_at(b, 48), 0) << "blank";
                       EXPECT_EQ(integer_at(b, 50), -1) << "2";
                   },
                   {QStringLiteral("s_b_prs.dbf")},
                   {}});

    return all;
}

class FirstOpenConversion : public key_conversion_test {
protected:
    static QString folder_of(place where)
    {
        switch (where) {
        case place::grade:
            return grade_folder();
        case place::general:
            return general_folder();
        case place::staff:
            return staff_folder();
        }
        // Reached only by a value outside the three enumerators, since each of them returns from
        // the switch.
        return {};
    }
};

} // namespace

TEST_F(FirstOpenConversion, ConvertsOnceIntoTheRecordLayoutAndMovesTheTable)
{
    // The cases share the folders of one test run, and files of earlier cases stay behind. This
    // works because each case has its own table and data file names.
    for (const converter_case& c : cases()) {
        SCOPED_TRACE(c.label);
        const QString folder = folder_of(c.files.where);
        const QString data_file = in(folder, QLatin1String(c.files.data_file));
        const QString table = QLatin1String(c.files.table);
        write_table(folder, table, c.fields, c.rows);

        open_data_files(QLatin1String(c.files.key), folder);

        const QByteArray bytes = file_bytes(data_file);
        // Asserted, because the checks read at fixed offsets and need whole records. A wrong size
        // ends the test here, so the cases after it do not run.
        ASSERT_EQ(bytes.size(), qsizetype(c.rows.size()) * c.files.record_length);
        c.check(bytes);
        EXPECT_TRUE(dialogs().calls().empty());
        if (c.moved.isEmpty()) {
            EXPECT_TRUE(file_exists(in(folder, table)));
            EXPECT_FALSE(folder_exists(in(folder, QStringLiteral("save"))));
        }
        for (const QString& file : c.moved) {
            EXPECT_FALSE(file_exists(in(folder, file))) << file.toStdString();
            EXPECT_TRUE(file_exists(in(folder, QStringLiteral("save\\") + file))) << file.toStdString();
        }
        if (!c.marker.isEmpty()) {
            EXPECT_TRUE(file_exists(in(folder, c.marker)));
        }

        // A table back in the folder would convert into an empty file.
        write_table(folder, table, c.fields, {});
        // The same key is opened twice, so it is reset first to make the second call open it anew;
        // the reset after the checks does the same for the next case.
        reset_keys();
        open_data_files(QLatin1String(c.files.key), folder);
        EXPECT_EQ(file_bytes(data_file), bytes) << "a second open converts nothing";
        // The table put back must not be moved to save either, since that would replace the real
        // one kept there.
        EXPECT_TRUE(file_exists(in(folder, table)));
        reset_keys();
    }
}

// An attendance code file left empty beside its table is converted again at the next open: two
// workstations opening it at the same moment convert it once, and neither is told anything.
TEST_F(FirstOpenConversion, TwoWorkstationsRetryingTheAttendanceCodesConvertThemOnce)
{
    const QString folder = general_folder();
    write_table(folder, QStringLiteral("sbi_kde.dbf"), {text_field("SBI_TIPE", 30), text_field("SBI_BESK", 25)},
                {{{"SBI_TIPE", "SIEK"}, {"SBI_BESK", "Afwesig weens siekte"}},
                 {{"SBI_TIPE", "VERLOF"}, {"SBI_BESK", "Met verlof"}}});
    // The empty data file is the state under test, and it has to be written before the snapshot so
    // that restoring brings it back together with the table.
    write(in(folder, QStringLiteral("sbi_random.txt")), QByteArray());
    const QString host = *host_path(folder);
    const std::map<QString, QByteArray> start = files_below(host);
    const upkeep_case c{host, [&] { restore_files(host, start); },
                        [&] {
                            reset_keys();
                            open_data_files(QStringLiteral("SBI"), folder);
                            // Two codes of 50 bytes each are a full conversion; a size of 0 or any
                            // other counts as not converted.
                            const bool converted = file_bytes(in(folder, QStringLiteral("sbi_random.txt"))).size() == 2 * 50;
                            reset_keys();
                            // The file is measured before this result is returned, and the keys
                            // are reset on both sides of the open so that one attempt does not
                            // carry over into the next.
                            return converted;
                        },
                        [](const std::function<void()>& pause) { before_next_write(pause); }};
    const upkeep_figures f = upkeep_at_once(c, 10);
    // The first garbled state and the first false message are printed with the counts, so that a
    // failure shows what a workstation saw.
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

} // namespace tavro::test
