/*
 * Tests open_fees_files against real files in a folder per test: which files an open makes,
 * converts or upgrades, and what the keys hold afterwards. A test writes files, opens by key name,
 * then checks three places: the global key (open or closed, record count, record buffer), the
 * bytes on disk and the dialogs shown. The keys, funds_data_path, working_year and the converter
 * hooks are shared globals, so a test sets the ones it depends on before it opens. An open that
 * failed is remembered until forget_failed_conversions, so a retry within one test has to call
 * that first.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "tests/support/write_faults.h"

#include <cstring>
#include <functional>
#include <map>

namespace tavro::test {

namespace {

// Gives each test an existing folder for 2014, a year in which the older layouts are still
// converted, and builders for the bytes expected on disk.
class FeesFiles : public datafiles_test {
protected:
    // The folder has to exist before any open, because a missing one brings up a dialog and leaves
    // the keys closed. The path and the year are set after the base class's SetUp, so these values
    // stand whatever it does.
    void SetUp() override
    {
        datafiles_test::SetUp();
        funds_data_path = QStringLiteral("C:\\KORVANDIS\\FUNDS\\2014");
        ASSERT_TRUE(create_folder_path(funds_data_path));
        working_year = QStringLiteral("2014");
    }

    // A text set in a record is filled with spaces to its field's width, so "FEES" in a 30-byte
    // field is compared as four letters and 26 spaces. A text longer than the width would come
    // back uncut.
    static QByteArray padded(const char* text, int width)
    {
        return QByteArray(text).leftJustified(width, ' ');
    }

    // Reads funds_data_path at each call, so a test that moves to another year's folder gets paths
    // in the new one.
    static QString fees(const QString& file) { return in(funds_data_path, file); }

    // The argument's type decides how many bytes are compared: 12.5f gives four and 12.5 gives
    // eight. That is why a 16-bit field's value is spelled std::int16_t{10}; a plain 10 would give
    // four bytes.
    template <typename T> static QByteArray bytes_of(const T& value)
    {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // One record of the 1056-byte layout. The value goes into element 1 of every series, so
    // whichever series a test reads after the upgrade has it.
    static QByteArray old_account(const char* account, const char* bank, double month_1)
    {
        auto r = zeroed_record<bank_account_record_1056>();
        r.account.set(QString::fromLatin1(account));
        r.RD_BNK_NM.set(QString::fromLatin1(bank));
        for (auto& series : r.series)
            series.set(1, month_1);
        r.series[0].set(0, 99); // element 0 is not taken over
        return record_bytes(r);
    }
};

// Each key's record written through its key and read back from the file: the stated offsets.
TEST_F(FeesFiles, RecordLayoutsPutEachFieldAtItsOffset)
{
    // The key is held as its random_file, through which the loop opens, clears and writes every
    // kind of record alike. The typed field can't be reached that way, so fill sets it.
    struct layout_case {
        const char* key;
        random_file* state;
        std::function<void()> fill;
        int offset;
        QByteArray expected;
    };
    // Offsets count from 0 and a sum is the start of an array plus the place of an element in it:
    // 850 + 96 is element 12 of eight-byte numbers, 368 + 4 is element 1 of four-byte ones, 380 +
    // 30 is the second of the 30-byte texts. A key may come twice; its second write replaces
    // record 1, so the file stays one record long.
    const layout_case cases[] = {
        {"FINKDE", &keys::FINKDE, [] { keys::FINKDE.record.KD_BESK.set(u"FEES"); }, 6, padded("FEES", 30)},
        {"DKMDTA", &keys::DKMDTA, [] { keys::DKMDTA.record.reference_date_2 = 45366; }, 28,
         bytes_of(45366.0)},
        {"POSDTA", &keys::POSDTA, [] { keys::POSDTA.record.PD_U_W_.set(1, 12.5f); }, 368 + 4,
         bytes_of(12.5f)},
        {"REKDTA", &keys::REKDTA, [] { keys::REKDTA.record.RD_BNK_NM.set(u"BANK"); }, 22, padded("BANK", 30)},
        {"REKDTA", &keys::REKDTA, [] { keys::REKDTA.record.RD_BCB_.set(12, 3.25); }, 850 + 96,
         bytes_of(3.25)},
        {"DBTCMP", &keys::DBTCMP, [] { keys::DBTCMP.record.mail_address.set(u"a@b.za"); }, 1313,
         padded("a@b.za", 30)},
        {"DBTCMP", &keys::DBTCMP, [] { keys::DBTCMP.record.DK_VAN_[1].set(u"DU TOIT"); }, 380 + 30,
         padded("DU TOIT", 30)},
        {"DBTPRM", &keys::DBTPRM, [] { keys::DBTPRM.record.set_tariff(2, 3, 7.5f); }, 143, bytes_of(7.5f)},
        {"DBTPRM", &keys::DBTPRM, [] { keys::DBTPRM.record.DP_KRT_BSK.set(u"GR1"); }, 636, padded("GR1", 5)},
        {"DBTPRM", &keys::DBTPRM, [] { keys::DBTPRM.record.DP_MAX_HEF = 2.0f; }, 649, bytes_of(2.0f)},
        {"DBTXFR", &keys::DBTXFR, [] { keys::DBTXFR.record.transfer_balance = -4.0f; }, 11, bytes_of(-4.0f)},
        {"KLSINFO", &keys::KLSINFO, [] { keys::KLSINFO.record.KD_TAAL3.set(u"E"); }, 49, "E"},
        {"KWTDTA", &keys::KWTDTA, [] { keys::KWTDTA.record.DK_BNK_NR.set(u"01"); }, 93, "01"},
        {"DBTACC", &keys::DBTACC, [] { keys::DBTACC.record.DA_BTL_TPE.set(u"DB"); }, 85, "DB"},
        {"DBTACC", &keys::DBTACC, [] { keys::DBTACC.record.DP_KRD_.set(1, 1.5); }, 711 + 8, bytes_of(1.5)},
        {"DBTTRN", &keys::DBTTRN, [] { keys::DBTTRN.record.DT_TIPE.set(u"P"); }, 17, "P"},
        {"DBTTRN", &keys::DBTTRN, [] { keys::DBTTRN.record.DT_MAANDE = 10; }, 79, bytes_of(std::int16_t{10})},
        {"TRNDTA", &keys::TRNDTA, [] { keys::TRNDTA.record.TD_BEDRAG = 12.5; }, 60, bytes_of(12.5)},
        {"TRNDTA", &keys::TRNDTA, [] { keys::TRNDTA.record.TD_TKSC.set(u"C"); }, 93, "C"},
        {"TRNTOT", &keys::TRNTOT, [] { keys::TRNTOT.record.bytes[19] = 'Z'; }, 19, "Z"},
        {"OORDTA", &keys::OORDTA, [] { keys::OORDTA.record.OD_BESK.set(u"MOVE"); }, 40, padded("MOVE", 30)},
    };
    working_year = QStringLiteral("2020");
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.key);
        open_fees_files(QString::fromLatin1(c.key));
        ASSERT_TRUE(c.state->is_open());
        // Must come between the open and the fill: an open may leave a stored record in the
        // buffer, and a field set by an earlier case for the same key would then be written again.
        c.state->clear_buffer();
        c.fill();
        ASSERT_TRUE(c.state->write(1));
        const QByteArray file = file_bytes(open_file_path(c.state->file_number));
        EXPECT_EQ(file.size(), c.state->record_length());
        EXPECT_EQ(file.mid(c.offset, c.expected.size()), c.expected);
        // The bytes of the file that are not zero must be as many as those of the expected value.
        // The double 12.5 has two such bytes and six zeros, so the file has its size less 2 zeros,
        // and adding 8 - 6 gives the size again. A fill that touched a second field would break
        // the sum.
        EXPECT_EQ(file.count('\0') + c.expected.size() - c.expected.count('\0'), file.size())
            << "only the field is set";
    }

    // The older layouts, written as files.
    auto old = zeroed_record<bank_account_record_1056>();
    old.RD_BESK.set(u"OLD");
    old.series[8].set(1, 2.0);
    write(fees(QStringLiteral("old_rek.txt")), record_bytes(old));
    QByteArray file = file_bytes(fees(QStringLiteral("old_rek.txt")));
    EXPECT_EQ(file.mid(90, 4), "OLD ");
    // The series start at byte 120 and take 104 bytes each, 13 doubles, so element 1 of series 8
    // is at 120 + 832 + 8 = 960. Nine series end the record at 1056.
    EXPECT_EQ(file.mid(120 + 8 * 104 + 8, 8), bytes_of(2.0));
    auto old_ledger = zeroed_record<ledger_transaction_record_90>();
    old_ledger.TD_BEDRAG = 12.5f;
    old_ledger.TD_TKSC.set(u"C");
    write(fees(QStringLiteral("old_trn.txt")), record_bytes(old_ledger));
    file = file_bytes(fees(QStringLiteral("old_trn.txt")));
    // The amount is a four-byte float here and an eight-byte double in the current layout, both at
    // byte 60. The fields behind it therefore lie four bytes earlier: TD_TKSC at 89, not 93.
    EXPECT_EQ(file.mid(60, 4), bytes_of(12.5f));
    EXPECT_EQ(file.mid(89, 1), "C");

    // A never-written text reads as empty, like a blank one.
    keys::DBTCMP.clear_buffer();
    EXPECT_TRUE(trimmed_field_text(keys::DBTCMP.record.mail_address).isEmpty());
}

// One open in a fresh folder: the year, the key name passed, the tables laid down before it and
// what must have happened after it. A converter that must not run is left out of conversions,
// since the whole map is compared.
struct opener_case {
    int year;
    const char* key;
    std::vector<const char*> tables;
    std::map<QString, int> conversions; // converter hook -> calls
    std::vector<const char*> made;      // data files that exist afterwards
    std::vector<const char*> not_made;
};

// The year rule differs by table. With its table present, FINKDE is converted in 2014 but not in
// 2015, while POSDTA still is in 2015 and DBTPRM in 2020. A table that is not converted doesn't
// stop the open from making its data file.
TEST_F(FeesFiles, ConvertsEachTableOnceByTheYearRule)
{
    // "*" opens the keys together and also makes files that had no table, such as
    // trn_tot_random.txt. Key names are matched by case: "finkde" converts nothing and makes no
    // file.
    const opener_case cases[] = {
        {2014, "FINKDE", {"kde_dta.dbf"}, {{"FINKDE", 1}}, {"kde_dta_random.txt"}, {"pos_dta_random.txt"}},
        {2015, "FINKDE", {"kde_dta.dbf"}, {}, {"kde_dta_random.txt"}, {}},
        {2015,
         "*",
         {"kde_dta.dbf", "pos_dta.dbf", "dbt_cmp.dbf", "trn_dta.dbf", "oor_dta.dbf"},
         {{"POSDTA", 1}},
         {"kde_dta_random.txt", "pos_dta_random.txt", "trn_tot_random.txt"},
         {}},
        {2014,
         "*",
         {"kde_dta.dbf", "pos_dta.dbf", "rek_dta.dbf", "kls_info.dbf", "dbt_trn.dbf", "oor_dta.dbf"},
         {{"FINKDE", 1}, {"POSDTA", 1}, {"REKDTA", 1}, {"KLSINFO", 1}, {"DBTTRN", 1}, {"OORDTA", 1}},
         {"rek_dta_random.txt", "oor_dta_random.txt", "dbt_acc_random.txt"},
         {}},
        {2020, "DBTPRM", {"dbt_prm.dbf"}, {{"DBTPRM", 1}}, {"dbt_prm_random.txt"}, {}},
        {2014, "finkde", {"kde_dta.dbf"}, {}, {}, {"kde_dta_random.txt"}},
    };
    for (const opener_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + c.key);
        // Data files of the case before would otherwise remain: the kde_dta_random.txt made by the
        // first case would fail the last one, which expects none.
        delete_folder(funds_data_path);
        ASSERT_TRUE(create_folder_path(funds_data_path));
        // Only the working year changes from case to case, the folder stays the one named 2014, so
        // the rule is seen to follow working_year and not the path.
        working_year = QString::number(c.year);
        for (const char* table : c.tables)
            write(fees(QString::fromLatin1(table)), "table");
        // Stand-in converters: each makes its data file and counts its call.
        std::map<QString, int> calls;
        reset_data_file_hooks();
        // Pointers to the hook members let one loop install a counting converter in each, under
        // the key name the cases use.
        const std::pair<const char*, converter_hook opener_hooks::*> hooks[] = {
            {"FINKDE", &opener_hooks::convert_fees_code_table},
            {"POSDTA", &opener_hooks::convert_ledger_item_table},
            {"REKDTA", &opener_hooks::convert_bank_account_table},
            {"DBTCMP", &opener_hooks::convert_debtor_table},
            {"DBTPRM", &opener_hooks::convert_fee_parameter_table},
            {"KLSINFO", &opener_hooks::convert_class_info_table},
            {"KWTDTA", &opener_hooks::convert_receipt_table},
            {"DBTACC", &opener_hooks::convert_debtor_account_table},
            {"DBTTRN", &opener_hooks::convert_debtor_transaction_table},
            {"TRNDTA", &opener_hooks::convert_ledger_transaction_table},
            {"OORDTA", &opener_hooks::convert_transfer_table},
        };
        for (const auto& [key, hook] : hooks) {
            // The table arrives as a bare name beside its folder, so kde_dta.dbf becomes
            // kde_dta_random.txt in the same folder. The file has to be made, even if empty: a
            // converter that leaves none counts as failed.
            data_file_hooks().*
                hook = [&calls, key = QString::fromLatin1(key)](const QString& folder, const QString& table) {
                ++calls[key];
                QString data = table;
                data.replace(QStringLiteral(".dbf"), QStringLiteral("_random.txt"));
                write_file(in(folder, data), QByteArray());
            };
        }
        open_fees_files(QString::fromLatin1(c.key));
        // Comparing whole maps catches a converter called twice, one not called and one called
        // without being expected.
        EXPECT_EQ(calls, c.conversions);
        for (const char* file : c.made)
            EXPECT_TRUE(file_exists(fees(QString::fromLatin1(file)))) << file;
        for (const char* file : c.not_made)
            EXPECT_FALSE(file_exists(fees(QString::fromLatin1(file)))) << file;
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// The converter here returns without making its file and without reporting anything; the missing
// data file alone marks the conversion as failed.
TEST_F(FeesFiles, FailedConversionKeepsTheKeyClosedAndTheTableVisible)
{
    write(fees(QStringLiteral("dbt_acc.dbf")), "table");
    int calls = 0;
    data_file_hooks().convert_debtor_account_table = [&](const QString&, const QString&) { ++calls; };
    // A count left from an earlier open, which a failed one has to bring back to 0 so that nobody
    // loops over records of a closed key.
    keys::DBTACC.record_count = 5;
    open_fees_files(QStringLiteral("DBTACC"));
    open_fees_files(QStringLiteral("DBTACC"));
    EXPECT_EQ(calls, 1) << "tried once a run";
    EXPECT_FALSE(keys::DBTACC.is_open());
    EXPECT_EQ(keys::DBTACC.record_count, 0);
    // No empty data file may be left behind, as it would stand for a finished conversion while the
    // table was never read.
    EXPECT_FALSE(file_exists(fees(QStringLiteral("dbt_acc_random.txt"))));

    forget_failed_conversions(); // the next program start
    open_fees_files(QStringLiteral("DBTACC"));
    EXPECT_EQ(calls, 2);
}

// A missing document number file is made with record 1 already in it, 72 zero bytes, and the text
// left in the buffer must reach neither the file nor the reader.
TEST_F(FeesFiles, DocumentNumberFileGetsOneClearedRecord)
{
    keys::DKMDTA.record.reference_2.set(u"LEFT OVER");
    open_fees_files(QStringLiteral("DKMDTA"));
    EXPECT_EQ(keys::DKMDTA.record_count, 1);
    EXPECT_EQ(file_bytes(fees(QStringLiteral("dkm_dta_random.txt"))), QByteArray(72, '\0'));
    EXPECT_TRUE(trimmed_field_text(keys::DKMDTA.record.reference_2).isEmpty());

    keys::DKMDTA.record.reference_2.set(u"R0042");
    keys::DKMDTA.write(1);
    keys::DKMDTA.clear_buffer();
    // The buffer was cleared after the write, so R0042 can only come from the file: this open
    // reads record 1 and does not clear a record that exists.
    open_fees_files(QStringLiteral("DKMDTA"));
    EXPECT_EQ(keys::DKMDTA.record_count, 1);
    EXPECT_EQ(trimmed_field_text(keys::DKMDTA.record.reference_2), QStringLiteral("R0042"));
}

// The folder passed as second argument is used in place of funds_data_path. "*" covers many keys,
// yet the missing folder brings one dialog, not one for each key.
TEST_F(FeesFiles, MissingFolderIsReportedOnceAndEveryKeyStaysClosed)
{
    keys::TRNDTA.record_count = 9;
    open_fees_files(QStringLiteral("*"), QStringLiteral("C:\\KORVANDIS\\FUNDS\\1999"));
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_FALSE(keys::TRNDTA.is_open());
    EXPECT_EQ(keys::TRNDTA.record_count, 0);
}

// The upgrade splits the account text into a number and the rest: "07CHEQUE" gives 7 and "CHEQUE",
// "12" gives 12, and "x SAVINGS", which has no leading digits, gives 0.
TEST_F(FeesFiles, AccountFileUpgradesOnceToTheNumberedLayout)
{
    write(fees(QStringLiteral("rek_dta_random.txt")), old_account("07CHEQUE", "FNB", 10.5) +
                                                          old_account("12", "ABSA", 2) +
                                                          old_account("x SAVINGS", "", 0));
    keys::REKDTA.record.spare_word = 77; // an earlier record's leftovers are not written
    open_fees_files(QStringLiteral("REKDTA"));
    ASSERT_EQ(keys::REKDTA.record_count, 3);
    // The former file is kept whole under the .old name, 3 * 1056 = 3168 bytes. The marker then
    // tells later opens that the upgrade is done, and the .new work file is gone.
    EXPECT_EQ(file_length(fees(QStringLiteral("Rek_Dta_random.old"))), 3 * 1056);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("rek_dta_convert.txt"))));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("rek_dta_random.new"))));

    const std::int16_t numbers[] = {7, 12, 0};
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(keys::REKDTA.read(i));
        const bank_account_record& r = keys::REKDTA.record;
        // EXPECT_EQ takes its arguments by reference, which a member of a packed record may not
        // allow for its alignment; copy_of hands it a copy.
        EXPECT_EQ(copy_of(r.RD_REK_NR), numbers[i - 1]);
        EXPECT_EQ(copy_of(r.spare_word), 0);
        // Zero, although each old record carried a 99 in element 0 of its first series.
        EXPECT_EQ(r.RD_COB_[0], 0.0);
    }
    keys::REKDTA.read(1);
    EXPECT_EQ(trimmed_field_text(keys::REKDTA.record.account_text), QStringLiteral("CHEQUE"));
    EXPECT_EQ(trimmed_field_text(keys::REKDTA.record.RD_BNK_NM), QStringLiteral("FNB"));
    EXPECT_EQ(keys::REKDTA.record.RD_H_C_[1], 10.5);

    // Marked: the next open takes the file as it is.
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(keys::REKDTA.record_count, 3);
    // Each record grew by two bytes, so three now take 3174.
    EXPECT_EQ(file_length(fees(QStringLiteral("rek_dta_random.txt"))), 3 * 1058);
}

// The marker is deleted before each further step, because with it in place an open takes the file
// as it is and looks at no layout.
TEST_F(FeesFiles, AccountFileWithoutAnOldLayoutOnlyGetsItsMarker)
{
    // Missing: an empty file and the marker.
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(file_length(fees(QStringLiteral("rek_dta_random.txt"))), 0);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("rek_dta_convert.txt"))));

    // Current records without the marker (copied from elsewhere) are left as they are.
    delete_file(fees(QStringLiteral("rek_dta_convert.txt")));
    auto current = zeroed_record<bank_account_record>();
    current.RD_REK_NR = 3;
    // Two current records are 2116 bytes, which is no whole number of 1056-byte ones, so the
    // length alone shows that there is nothing to upgrade.
    write(fees(QStringLiteral("rek_dta_random.txt")), record_bytes(current) + record_bytes(current));
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(keys::REKDTA.record_count, 2);
    EXPECT_FALSE(file_exists(fees(QStringLiteral("Rek_Dta_random.old"))));
    EXPECT_TRUE(file_exists(fees(QStringLiteral("rek_dta_convert.txt"))));

    // A length both layouts fit (529 old or 528 new records) is decided from the records.
    delete_file(fees(QStringLiteral("rek_dta_convert.txt")));
    // Both readings come to 558624 bytes. The count of 529 afterwards shows that the records were
    // taken as old ones; read as current they would have been 528.
    write(fees(QStringLiteral("rek_dta_random.txt")), old_account("07", "FNB", 1).repeated(529));
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(keys::REKDTA.record_count, 529);
    // The last record is checked because an error in the record step would have added up by then.
    keys::REKDTA.read(529);
    EXPECT_EQ(copy_of(keys::REKDTA.record.RD_REK_NR), 7);

    // Whole records of neither layout: reported, left alone, the key closed.
    delete_file(fees(QStringLiteral("rek_dta_convert.txt")));
    write(fees(QStringLiteral("rek_dta_random.txt")), QByteArray(1000, 'x'));
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_FALSE(keys::REKDTA.is_open());
    EXPECT_EQ(file_length(fees(QStringLiteral("rek_dta_random.txt"))), 1000);
}

// The upgrade of a bank-account file of the older layout: the new file, the kept copy and the
// marker are one change.
TEST_F(FeesFiles, AnAccountUpgradeIsMadeWholeOrNotAtAll)
{
    // The whole open is the write under test, and prepare lays down the same two old records, 2112
    // bytes, for it to start from. record_length is that of the upgraded layout, 1058.
    run_write_faults(
        {.name = "fees_account_upgrade",
         .road = [](write_try& t) { t.write([] { open_fees_files(QStringLiteral("REKDTA")); }); },
         .prepare =
             [this] {
                 write(fees(QStringLiteral("rek_dta_random.txt")),
                       old_account("07CHEQUE", "FNB", 10.5) + old_account("12", "ABSA", 2));
             },
         .shared_file = [] { return fees(QStringLiteral("rek_dta_random.txt")); },
         .record_length = int(sizeof(keys::REKDTA.record))},
        root());
}

// The upgrade builds its new file under the .new name before it touches the former one, so a
// failure at that point must leave the former bytes, no kept copy and no marker. A marker here
// would make later opens read old records in the current layout.
TEST_F(FeesFiles, FailedAccountUpgradeLeavesTheFormerFile)
{
    const QByteArray former = old_account("07", "FNB", 1);
    write(fees(QStringLiteral("rek_dta_random.txt")), former);
    // The work file cannot be written: a folder stands in its place.
    ASSERT_TRUE(create_folder(fees(QStringLiteral("rek_dta_random.new"))));
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().texts().front().contains(QStringLiteral("rek_dta_random.new")));
    EXPECT_FALSE(keys::REKDTA.is_open());
    EXPECT_EQ(file_bytes(fees(QStringLiteral("rek_dta_random.txt"))), former);
    EXPECT_FALSE(file_exists(fees(QStringLiteral("rek_dta_convert.txt"))));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("Rek_Dta_random.old"))));

    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(dialogs().calls().size(), 1u) << "tried once a run";

    // Clearing the way is not enough by itself: the failure is still remembered, so it has to be
    // forgotten before the open tries again.
    ASSERT_TRUE(delete_folder(fees(QStringLiteral("rek_dta_random.new"))));
    forget_failed_conversions(); // the next program start
    open_fees_files(QStringLiteral("REKDTA"));
    EXPECT_EQ(keys::REKDTA.record_count, 1);
    EXPECT_TRUE(file_exists(fees(QStringLiteral("rek_dta_convert.txt"))));
}

// Before 2015 a file of 90-byte records is rewritten with a wider amount, 94 bytes a record. The
// former file is kept as .old and a marker is written.
TEST_F(FeesFiles, LedgerTransactionsWidenTheirAmountBefore2015)
{
    auto old = zeroed_record<ledger_transaction_record_90>();
    old.TD_BEDRAG = 12.1f;
    old.TD_BESK.set(u"FEES");
    old.TD_TJ_CANC = -1;
    old.TD_TKSC.set(u"C");
    write(fees(QStringLiteral("trn_dta_random.txt")), record_bytes(old));
    open_fees_files(QStringLiteral("TRNDTA"));
    ASSERT_EQ(keys::TRNDTA.record_count, 1);
    keys::TRNDTA.read(1);
    // A plain cast of the float 12.1f to double gives about 12.10000038, which is not equal to
    // 12.1. The upgrade has to round to the decimal amount for this to hold.
    EXPECT_EQ(copy_of(keys::TRNDTA.record.TD_BEDRAG), 12.1);
    EXPECT_EQ(trimmed_field_text(keys::TRNDTA.record.TD_BESK), QStringLiteral("FEES"));
    // The fields behind the amount move by four bytes, so these two checks show that they were
    // carried over by field and not copied as one block.
    EXPECT_EQ(copy_of(keys::TRNDTA.record.TD_TJ_CANC), -1);
    EXPECT_EQ(trimmed_field_text(keys::TRNDTA.record.TD_TKSC), QStringLiteral("C"));
    EXPECT_EQ(file_bytes(fees(QStringLiteral("trn_dta_random.old"))), record_bytes(old));
    EXPECT_TRUE(file_exists(fees(QStringLiteral("trn_convert.txt"))));

    // From 2015 the file is taken as it is.
    funds_data_path = QStringLiteral("C:\\KORVANDIS\\FUNDS\\2015");
    working_year = QStringLiteral("2015");
    ASSERT_TRUE(create_folder_path(funds_data_path));
    // Two records of the current length, 188 bytes, which is not a whole number of 90-byte ones.
    write(fees(QStringLiteral("trn_dta_random.txt")), QByteArray(94 * 2, '\0'));
    open_fees_files(QStringLiteral("TRNDTA"));
    EXPECT_EQ(keys::TRNDTA.record_count, 2);
    // No marker either: from 2015 the widening step is passed over altogether, not run and found
    // to have nothing to do.
    EXPECT_FALSE(file_exists(fees(QStringLiteral("trn_convert.txt"))));
}

// A work file left from before is removed by the open and doesn't keep the key from opening.
TEST_F(FeesFiles, DebtorOpenDeletesTheWorkFile)
{
    write(fees(QStringLiteral("dbt_cmp_random.tmp")), "x");
    open_fees_files(QStringLiteral("DBTCMP"));
    EXPECT_FALSE(file_exists(fees(QStringLiteral("dbt_cmp_random.tmp"))));
    EXPECT_TRUE(keys::DBTCMP.is_open());
}

} // namespace

} // namespace tavro::test
