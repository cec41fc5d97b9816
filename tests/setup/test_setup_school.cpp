/*
 * Checks how the school's name and province are read from a general-data folder and how that
 * folder is chosen among the years. The reader takes its folder from the global
 * school_record_folder and leaves its results in school_name and province_code, so a test sets the
 * folder first and reads the globals afterwards. A folder with only the old dBASE table gets a
 * random-access file made from it, and later reads use that file.
 */
#include "common/datafiles/data_file_keys.h"
#include "platform/dbase/dbase_table.h"
#include "setup/data_path_load.h"
#include "platform/suite_files.h"
#include "tests/setup/setup_test.h"

using namespace tavro;

namespace {

using SetupSchool = test::setup_test;

const QString old_folder = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2019");

// Writes a table of one record with just the two fields these tests look at. The open table is
// local to this function, so it is released before the reader under test needs the file.
void write_school_table(const QString& name, const QString& province)
{
    const QString path = old_folder + QStringLiteral("\\skl_dta.dbf");
    create_dbase_table(path, {dbase_field::character(QStringLiteral("SD_SKOOL"), 50),
                              dbase_field::character(QStringLiteral("SD_PROV"), 2)});
    auto table = dbase_table::open(path, dbase_open_mode::exclusive);
    table->add_new();
    table->set_field("SD_SKOOL", value(name));
    table->set_field("SD_PROV", value(province));
    table->update();
}

} // namespace

TEST_F(SetupSchool, OldSchoolTableIsConvertedOnceThenRead)
{
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/GENERAL/G2019")));
    write_school_table(QStringLiteral("LAERSKOOL OUD"), QStringLiteral("WC"));
    school_record_folder = old_folder;
    setup::read_school_name_province();
    EXPECT_EQ(school_name, "LAERSKOOL OUD");
    EXPECT_EQ(province_code, "WC");
    EXPECT_EQ(file_length(old_folder + QStringLiteral("\\skl_dta_random.txt")), 1119);
    EXPECT_EQ(keys::SKL.file_number, 0) << "the school file is closed again";
    EXPECT_TRUE(file_exists(old_folder + QStringLiteral("\\skl_dta.dbf"))) << "the school table stays";

    // The table now disagrees with the converted file, so a name of "ANDER NAAM" would show that
    // the table had been read again.
    write_school_table(QStringLiteral("ANDER NAAM"), QStringLiteral("NC"));
    setup::read_school_name_province();
    EXPECT_EQ(school_name, "LAERSKOOL OUD") << "no second conversion";
}

TEST_F(SetupSchool, FullNameIsGivenWholeAndTheSampleSchoolReads)
{
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/GENERAL/G2019")));
    // Fifty characters fill SD_SKOOL to its full width, so a name cut by even one character on the
    // way shows.
    const QString fifty(50, u'N');
    write_school_table(fifty, QStringLiteral("GP"));
    school_record_folder = old_folder;
    setup::read_school_name_province();
    EXPECT_EQ(school_name, fifty);

    // Pointing the global at another folder is enough to change schools; nothing is kept from the
    // one read before.
    school_record_folder = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026");
    setup::read_school_name_province();
    EXPECT_EQ(school_name, QString::fromUtf8("HOëRSKOOL KORVANDIS"));
    EXPECT_EQ(province_code, "GP");
}

// From 2026 back to 2006 is twenty-one years, so G2006 is the last folder that can be found and
// G2005 the first that is too old.
TEST_F(SetupSchool, GeneralFolderIsTheNewestOfTwentyOneYearsHoldingTheSchoolRecord)
{
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    auto record = zeroed_record<school_record>();
    record.SD_SKOOL.set(u"HOëRSKOOL KORVANDIS");
    // Taken before a grade is filled in, so these bytes have full length and a name but must still
    // not count as a school record.
    const QByteArray without_grades = record_bytes(record);
    record.SD_ST[1].set(u"12");
    const QByteArray whole = record_bytes(record);
    struct general_case {
        const char* label;
        const char* make;  // below C:\KORVANDIS\GENERAL, with its school file
        const char* file;
        QByteArray bytes;
        const char* found; // empty: none found
    } cases[] = {{"this year", "G2026", "skl_dta_random.txt", whole, "C:\\KORVANDIS\\GENERAL\\G2026"},
                 // As an earlier start left a new year's folder: its school file without a record,
                 // or with only the name typed into it, or a copy cut off.
                 {"this year made empty", "G2026", "Skl_Dta_random.txt", QByteArray(), ""},
                 {"this year with a name and no grade", "G2026", "Skl_Dta_random.txt", without_grades, ""},
                 {"this year cut short", "G2026", "Skl_Dta_random.txt", whole.left(559), ""},
                 {"an older year with only the old table", "G2006", "skl_dta.dbf", QByteArray(1, ' '),
                  "C:\\KORVANDIS\\GENERAL\\G2006"},
                 {"older than twenty years", "G2005", "skl_dta.dbf", QByteArray(1, ' '), ""}};
    for (const general_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Everything below GENERAL goes before each row, so the one folder made next is the only
        // one the search can find.
        ASSERT_TRUE(QDir(host("KORVANDIS/GENERAL")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/GENERAL/") + QLatin1String(c.make)));
        write_host(QStringLiteral("KORVANDIS/GENERAL/") + QLatin1String(c.make) + u'/' + QLatin1String(c.file),
                   c.bytes);
        // A marker value: a search that finds nothing returns an empty text and must leave the
        // global as it was.
        general_data_path = QStringLiteral("before");
        EXPECT_EQ(setup::find_general_folder(), QLatin1String(c.found));
        EXPECT_EQ(general_data_path, *c.found ? QLatin1String(c.found) : QLatin1String("before"));
    }
}
