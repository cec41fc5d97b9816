/*
 * Checks how older dBase tables in the fees folder become fixed-length data files when those files
 * are opened. A typical test writes a small table, calls open_fees_files for one key, then reads
 * the new file's bytes at fixed offsets, so that a shifted member shows up as well as a wrong
 * value. The outcome is also seen in the keys object, in the table's move to the save folder and
 * in the recorded dialogs. The tests work through global state: funds_data_path, working_year and
 * the shared record buffers, which must be set before the opening that uses them.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/fees/fees_conversion.h"
#include "tests/support/upkeep_at_once.h"
#include "tests/support/write_faults.h"

#include <QDir>
#include <QFile>

namespace tavro::test {

namespace {

class FeesConversion : public key_conversion_test {
protected:
    // Points the global funds_data_path at a folder and makes it before a test writes there, then
    // installs the converters that the openings rely on. The ASSERT leaves SetUp at once if the
    // folder cannot be made.
    void SetUp() override
    {
        key_conversion_test::SetUp();
        funds_data_path = QStringLiteral("C:\\KORVANDIS\\FUNDS\\2013");
        ASSERT_TRUE(create_folder_path(funds_data_path));
        install_fees_converters();
    }

    static QString fees(const QString& file) { return in(funds_data_path, file); }

    // The table's last change a day back, so that it retires once converted.
    static void age(const QString& file)
    {
        QFile f(*host_path(fees(file)));
        // Qt sets a file's time only while the file is open, and ReadWrite keeps the contents,
        // where WriteOnly alone would cut them to nothing.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }

    // The fields leave room for the awkward cases: one decimal on the two numbers allows a half,
    // the amount is text and can hold letters, and the description is 40 wide against 30 in the
    // data file.
    static std::vector<dbase_field> debtor_transaction_fields()
    {
        return {dbase_field::character(QStringLiteral("DT_MST_NR"), 5),
                dbase_field::number(QStringLiteral("DT_ACC_NR"), 8, 1),
                dbase_field::number(QStringLiteral("DT_PAY_NR"), 6, 1),
                dbase_field::date(QStringLiteral("DT_DATUM")),
                dbase_field::character(QStringLiteral("DT_TIPE"), 1),
                dbase_field::character(QStringLiteral("DT_BEDRAG"), 10),
                dbase_field::character(QStringLiteral("DT_BESK"), 40)};
    }
};

TEST_F(FeesConversion, CommonRulesGiveExactBytes)
{
    write_table(
        funds_data_path, QStringLiteral("dbt_trn.dbf"), debtor_transaction_fields(),
        {{{QStringLiteral("DT_MST_NR"), value(QStringLiteral("A12"))},
          {QStringLiteral("DT_ACC_NR"), value(2.5)},
          {QStringLiteral("DT_PAY_NR"), value(3.5)},
          {QStringLiteral("DT_DATUM"), date_of(2024, 3, 15)},
          {QStringLiteral("DT_TIPE"), value(QStringLiteral("P"))},
          {QStringLiteral("DT_BEDRAG"), value(QStringLiteral("12abc"))},
          {QStringLiteral("DT_BESK"), value(QStringLiteral("  SCHOOL FEES FOR THE FIRST TERM OF 2024"))}}});
    age(QStringLiteral("dbt_trn.dbf"));
    open_fees_files(QStringLiteral("DBTTRN"));
    EXPECT_EQ(keys::DBTTRN.record_count, 1);
    const QByteArray r = file_bytes(fees(QStringLiteral("dbt_trn_random.txt")));
    // One record of 81 bytes: 5 of text, 2-byte integers at 5 and 7, an 8-byte date at 9, a letter
    // at 17, an 8-byte amount at 18, and texts of 20 and 30 at 26 and 46. Another length stops the
    // test here, since the offsets below would mean nothing.
    ASSERT_EQ(r.size(), 81);
    EXPECT_EQ(text_at(r, 0, 5), QStringLiteral("A12  "));
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(integer_at(r, 5), 2);
    EXPECT_EQ(integer_at(r, 7), 4);
    EXPECT_EQ(date_at(r, 9), QDate(2024, 3, 15));
    EXPECT_EQ(text_at(r, 17, 1), QStringLiteral("P"));
    // The leading digits of 12abc count and the rest is dropped; the ledger items below take the
    // same text as no number at all.
    EXPECT_EQ(double_at(r, 18), 12.0);
    EXPECT_EQ(text_at(r, 46, 30), QStringLiteral("  SCHOOL FEES FOR THE FIRST TE"))
        << "leading blanks stay, cut to 30";
    EXPECT_EQ(text_at(r, 26, 20), QString(20, u' ')) << "a missing field is a blank text";
    EXPECT_TRUE(file_exists(fees(QStringLiteral("save\\dbt_trn.dbf"))));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("dbt_trn.dbf"))));
    EXPECT_TRUE(dialogs().calls().empty());
}

// A value that cannot be read does not stop the conversion of ledger items: its member stays zero,
// the row is kept and its other fields still go in.
TEST_F(FeesConversion, TolerantLedgerItemsLeaveBadValuesCleared)
{
    write_table(funds_data_path, QStringLiteral("pos_dta.dbf"),
                {dbase_field::character(QStringLiteral("PD_POS_NR"), 5),
                 dbase_field::character(QStringLiteral("PD_B_I_VJ"), 10),
                 dbase_field::number(QStringLiteral("PD_UIT_HJ"), 10, 2),
                 dbase_field::logical(QStringLiteral("PD_PROEFB")),
                 dbase_field::number(QStringLiteral("PD_U_W_1"), 10, 2)},
                {{{QStringLiteral("PD_POS_NR"), value(QStringLiteral(" 7"))},
                  {QStringLiteral("PD_B_I_VJ"), value(QStringLiteral("12abc"))},
                  {QStringLiteral("PD_UIT_HJ"), value(250.5)},
                  {QStringLiteral("PD_PROEFB"), value(true)},
                  {QStringLiteral("PD_U_W_1"), value(3.25)}}});
    working_year = QStringLiteral("2020"); // the ledger items convert in any year
    open_fees_files(QStringLiteral("POSDTA"));
    ASSERT_EQ(keys::POSDTA.record_count, 1);
    const QByteArray r = file_bytes(fees(QStringLiteral("pos_dta_random.txt")));
    // The leading blank of " 7" is dropped before the text is filled to five, unlike the
    // transaction description above, which keeps its leading blanks.
    EXPECT_EQ(text_at(r, 0, 5), QStringLiteral("7    "));
    EXPECT_EQ(single_at(r, 60), 0.0f) << "12abc is no number by the strict rule";
    EXPECT_EQ(single_at(r, 88), 250.5f);
    // A logical true is stored as -1 in a 2-byte integer.
    EXPECT_EQ(integer_at(r, 100), -1);
    // The array in the record starts at 368 with element 0, which no column fills here; PD_U_W_1
    // goes to element 1, at 368 + 1 * 4 = 372.
    EXPECT_EQ(single_at(r, 368), 0.0f) << "element 0";
    EXPECT_EQ(single_at(r, 372), 3.25f);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("pos_dta_convert.txt"))));
}

// Two workstations open the ledger items at the same moment while the older table still
// stands: one converts it, the other waits and finds it converted, and says nothing.
TEST_F(FeesConversion, TwoWorkstationsOpeningATableAtOnceConvertItOnce)
{
    working_year = QStringLiteral("2020");
    std::vector<table_row_values> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({{QStringLiteral("PD_POS_NR"), value(QString::number(i))},
                        {QStringLiteral("PD_UIT_HJ"), value(double(i))}});
    const QString host = *host_path(funds_data_path);
    // The first lambda rebuilds the folder with nothing but the older table in it; the second
    // opens the file and tells whether the result is right. The first borrows host and rows by
    // reference, so both must outlive the run below.
    const upkeep_case c{
        host,
        [&] {
            QDir(host).removeRecursively();
            ASSERT_TRUE(create_folder_path(funds_data_path));
            write_table(funds_data_path, QStringLiteral("pos_dta.dbf"),
                        {dbase_field::character(QStringLiteral("PD_POS_NR"), 5),
                         dbase_field::number(QStringLiteral("PD_UIT_HJ"), 10, 2)},
                        rows);
            age(QStringLiteral("pos_dta.dbf"));
        },
        [] {
            release_all_file_numbers();
            open_fees_files(QStringLiteral("POSDTA"));
            // 40 is the number of rows in the table: a half-made file would hold fewer records,
            // and rows put twice into one file would give more.
            return keys::POSDTA.record_count == 40;
        }};
    const upkeep_figures f = upkeep_at_once(c, 10);
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

TEST_F(FeesConversion, BankAccountsFromTheTableAreNotUpgradedAgain)
{
    write_table(funds_data_path, QStringLiteral("rek_dta.dbf"),
                {dbase_field::character(QStringLiteral("RD_REK_NR"), 4),
                 dbase_field::character(QStringLiteral("RD_BNK_NM"), 30),
                 dbase_field::number(QStringLiteral("RD_EXP_1"), 12, 2)},
                {{{QStringLiteral("RD_REK_NR"), value(QStringLiteral(" 3"))},
                  {QStringLiteral("RD_BNK_NM"), value(QStringLiteral("FNB"))},
                  {QStringLiteral("RD_EXP_1"), value(99.5)}},
                 {{QStringLiteral("RD_REK_NR"), value(QStringLiteral("x"))}}});
    // The shared record buffer is given a value first. The zero bytes checked at 2 to 21 then show
    // that a converted record starts cleared and takes nothing over from the buffer.
    keys::REKDTA.record.spare_word = 5;
    open_fees_files(QStringLiteral("REKDTA"));
    ASSERT_EQ(keys::REKDTA.record_count, 2);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("rek_dta_convert.txt"))));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("Rek_Dta_random.old"))));
    const QByteArray r = file_bytes(fees(QStringLiteral("rek_dta_random.txt")));
    EXPECT_EQ(integer_at(r, 0), 3);
    EXPECT_EQ(r.mid(2, 20), QByteArray(20, '\0')) << "account_text and spare_word stay cleared";
    // RD_EXP_ starts at 434 with 8-byte elements, so the column RD_EXP_1 lands at 434 + 1 * 8 =
    // 442.
    EXPECT_EQ(double_at(r, 434 + 8), 99.5);
    // Record 2 starts at 1058, the record length. Its account number "x" gives 0, yet the row
    // still counts as a record.
    EXPECT_EQ(integer_at(r, 1058), 0) << "no number: the member stays cleared";
}

// A bank-account table converted as the opener meets it: the new file, its marker and the
// table's copies are one change, made whole or not at all.
TEST_F(FeesConversion, ATableConversionIsMadeWholeOrNotAtAll)
{
    // The road is the change to be disturbed and prepare makes the table it starts from. The
    // record length comes from sizeof, so it stays in step with the record type.
    const write_path path{
        .name = "fees_table_conversion",
        .road = [](write_try& t) { t.write([] { open_fees_files(QStringLiteral("REKDTA")); }); },
        .prepare =
            [] {
                write_table(funds_data_path, QStringLiteral("rek_dta.dbf"),
                            {dbase_field::character(QStringLiteral("RD_REK_NR"), 4),
                             dbase_field::character(QStringLiteral("RD_BNK_NM"), 30)},
                            {{{QStringLiteral("RD_REK_NR"), value(QStringLiteral(" 3"))},
                              {QStringLiteral("RD_BNK_NM"), value(QStringLiteral("FNB"))}}});
                age(QStringLiteral("rek_dta.dbf"));
            },
        // Another workstation books on the new file meanwhile.
        .shared_file = [] { return fees(QStringLiteral("rek_dta_random.txt")); },
        .record_length = int(sizeof(keys::REKDTA.record))};
    run_write_faults(path, root());
}

// A table without rows is no failure: the data file is made with length 0, it opens, and the table
// moves to the save folder like any other aged one.
TEST_F(FeesConversion, EmptyTableGivesAnEmptyFileAndIsRetired)
{
    write_table(funds_data_path, QStringLiteral("oor_dta.dbf"),
                {dbase_field::character(QStringLiteral("OD_POS_1"), 5)}, {});
    age(QStringLiteral("oor_dta.dbf"));
    open_fees_files(QStringLiteral("OORDTA"));
    EXPECT_TRUE(keys::OORDTA.is_open());
    EXPECT_EQ(file_length(fees(QStringLiteral("oor_dta_random.txt"))), 0);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("save\\oor_dta.dbf"))));
}

TEST_F(FeesConversion, FailingFieldLeavesTheTableForTheNextStart)
{
    const auto row = [](double account) {
        return table_row_values{{QStringLiteral("DT_MST_NR"), value(QStringLiteral("A1"))},
                                {QStringLiteral("DT_ACC_NR"), value(account)}};
    };
    // 99999 does not fit a 2-byte integer, which ends at 32767. It stands in the second row, so
    // the test also shows that the good first row leaves nothing behind, neither the data file nor
    // its .new copy.
    write_table(funds_data_path, QStringLiteral("dbt_trn.dbf"), debtor_transaction_fields(),
                {row(1), row(99999)});
    open_fees_files(QStringLiteral("DBTTRN"));
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_FALSE(keys::DBTTRN.is_open());
    EXPECT_FALSE(file_exists(fees(QStringLiteral("dbt_trn_random.txt"))));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("dbt_trn_random.txt.new"))));
    EXPECT_TRUE(file_exists(fees(QStringLiteral("dbt_trn.dbf"))));

    open_fees_files(QStringLiteral("DBTTRN"));
    EXPECT_EQ(dialogs().calls().size(), 1u) << "tried once a run";

    write_table(funds_data_path, QStringLiteral("dbt_trn.dbf"), debtor_transaction_fields(),
                {row(1), row(2)});
    // The failure is remembered until this call, so the corrected table alone would not bring a
    // new attempt in the same run.
    forget_failed_conversions(); // the next program start
    open_fees_files(QStringLiteral("DBTTRN"));
    EXPECT_EQ(keys::DBTTRN.record_count, 2);
}

TEST_F(FeesConversion, FeesCodesConvertOnceBefore2015AndTheTableMoves)
{
    write_table(funds_data_path, QStringLiteral("kde_dta.dbf"),
                {dbase_field::character(QStringLiteral("KD_TIPE"), 1),
                 dbase_field::character(QStringLiteral("KD_KODE"), 5),
                 dbase_field::character(QStringLiteral("KD_BESK"), 30)},
                {{{QStringLiteral("KD_TIPE"), value(QStringLiteral("B"))},
                  {QStringLiteral("KD_KODE"), value(QStringLiteral("CSH"))},
                  {QStringLiteral("KD_BESK"), value(QStringLiteral("CASH"))}},
                 {{QStringLiteral("KD_TIPE"), value(QStringLiteral("B"))},
                  {QStringLiteral("KD_KODE"), value(QStringLiteral("EFT"))}}});
    age(QStringLiteral("kde_dta.dbf"));
    working_year = QStringLiteral("2014");
    open_fees_files(QStringLiteral("FINKDE"));
    EXPECT_EQ(keys::FINKDE.record_count, 2);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("save\\kde_dta.dbf"))));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("kde_dta.dbf"))));
    // Brings record 2 into the shared record, so it must come before the field is read. The code
    // EFT is filled to five characters.
    keys::FINKDE.read(2);
    EXPECT_EQ(keys::FINKDE.record.KD_KODE.get(), QStringLiteral("EFT  "));
}

TEST_F(FeesConversion, SampleSchoolFeesFolderOpensWithItsOlderTables)
{
    // The same school is opened twice, first from data files and then from older tables. The
    // folder is deleted before each round, so nothing made in the first can be opened in the
    // second. Of the counts checked, only the transactions differ, 5 against 3.
    for (const bool tables : {false, true}) {
        SCOPED_TRACE(tables ? "tables" : "data files");
        delete_folder(funds_data_path);
        sample_school_options o;
        o.year = 2013;
        o.fees = true;
        o.fees_tables = tables;
        make_school(o);
        use_sample_school_paths(2013, QStringLiteral("10"));
        open_fees_files();
        EXPECT_EQ(keys::FINKDE.record_count, 4);
        EXPECT_EQ(keys::DBTCMP.record_count, 3);
        EXPECT_EQ(keys::DBTTRN.record_count, tables ? 3 : 5);
        EXPECT_EQ(keys::DBTACC.record_count, 3);
        EXPECT_EQ(keys::DBTPRM.record_count, 1);
        EXPECT_EQ(keys::REKDTA.record_count, 1);
        EXPECT_EQ(keys::DKMDTA.record_count, 1);
        EXPECT_TRUE(keys::OORDTA.is_open());
        keys::DBTCMP.read(2);
        EXPECT_EQ(trimmed_field_text(keys::DBTCMP.record.DD_REK_NR), QStringLiteral("D0002"));
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// Covers the fee parameters, whose table is laid over an existing data file. When the short
// description in record 1 equals the table's, nothing is written; when it differs, the rows
// overwrite the file from record 1 on.
class FeeParameters : public FeesConversion {
protected:
    // Only the short description is set. The other bytes stay zero, so a tariff or grade found
    // later must have come from the table.
    static fee_parameters_record parameters(const char* short_description)
    {
        auto r = zeroed_record<fee_parameters_record>();
        r.DP_KRT_BSK.set(QString::fromLatin1(short_description));
        return r;
    }

    static void write_parameter_table(const char* short_description)
    {
        write_table(funds_data_path, QStringLiteral("dbt_prm.dbf"),
                    {dbase_field::character(QStringLiteral("DP_KRT_BSK"), 5),
                     dbase_field::number(QStringLiteral("DP_TRF2_3"), 10, 2),
                     dbase_field::character(QStringLiteral("DP_GRDE_1"), 3)},
                    {{{QStringLiteral("DP_KRT_BSK"), value(QString::fromLatin1(short_description))},
                      {QStringLiteral("DP_TRF2_3"), value(7.5)},
                      {QStringLiteral("DP_GRDE_1"), value(QStringLiteral("R"))}}});
    }
};

TEST_F(FeeParameters, SameShortDescriptionWritesNothing)
{
    const QByteArray former = record_bytes(parameters("GR1")) + record_bytes(parameters("GR2"));
    write(fees(QStringLiteral("dbt_prm_random.txt")), former);
    // The table's GR1 matches record 1, so not even its tariff of 7.5 is taken over.
    write_parameter_table("GR1");
    open_fees_files(QStringLiteral("DBTPRM"));
    EXPECT_EQ(file_bytes(fees(QStringLiteral("dbt_prm_random.txt"))), former);
    EXPECT_EQ(keys::DBTPRM.record_count, 2);
}

TEST_F(FeeParameters, RowsOverwriteFromRecordOneAndSurplusRecordsStay)
{
    const QByteArray former = record_bytes(parameters("OLD1")) + record_bytes(parameters("OLD2"));
    write(fees(QStringLiteral("dbt_prm_random.txt")), former);
    write_parameter_table("NEW");
    open_fees_files(QStringLiteral("DBTPRM"));
    const QByteArray now = file_bytes(fees(QStringLiteral("dbt_prm_random.txt")));
    // Two records of 653 bytes. The table has one row, so only the first 653 bytes may change, and
    // the second record must stay byte for byte.
    ASSERT_EQ(now.size(), 2 * 653);
    EXPECT_EQ(text_at(now, 636, 5), QStringLiteral("NEW  "));
    EXPECT_EQ(single_at(now, 143), 7.5f) << "tariff 2 of grade slot 3";
    // The grades are 3-byte texts from offset 0, so grade 1 stands at 1 * 3 = 3.
    EXPECT_EQ(text_at(now, 3, 3), QStringLiteral("R  "));
    EXPECT_EQ(now.mid(653), former.mid(653));
    EXPECT_EQ(file_bytes(fees(QStringLiteral("save\\dbt_prm_random.txt"))), former);
}

TEST_F(FeeParameters, EmptyFileTakesTheTableWhateverItsShortDescription)
{
    // A file of length 0 has no first record to compare with, so the table's row is taken and
    // becomes record 1.
    write(fees(QStringLiteral("dbt_prm_random.txt")), QByteArray());
    write_parameter_table("");
    open_fees_files(QStringLiteral("DBTPRM"));
    EXPECT_EQ(keys::DBTPRM.record_count, 1);
    EXPECT_EQ(single_at(file_bytes(fees(QStringLiteral("dbt_prm_random.txt"))), 143), 7.5f);
}

} // namespace

} // namespace tavro::test
