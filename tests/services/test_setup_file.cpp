#include "common/services/data_path_tool.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/setup_file.h"
#include "platform/text_codec.h"
#include "tests/services/start_up_test.h"

using namespace tavro;

namespace {

const char* const setup_txt = "ProgramData/KORVANDIS/setup.txt";

QByteArray lines(std::initializer_list<const char*> texts)
{
    QByteArray bytes;
    for (const char* t : texts)
        bytes += encode_1252(QString::fromUtf8(t)) + "\r\n";
    return bytes;
}

const QByteArray nul_pair = QByteArray("\"") + QByteArray(4, '\0') + "\",\"" + QByteArray(4, '\0') + "\"\r\n";

QByteArray default_rows(int from = 1)
{
    static const char* names[] = {"TAVRO-ADMIN", "TAVRO-FUNDS", "TAVRO-STOCK", "TAVRO-STAFF", "TAVRO-BOOKS",
                                  "TAVRO-ROSTR", "TAVRO-MEDIA", "TAVRO-BUDGT", "TAVRO-MARKS", "TAVRO-MBOOK"};
    QByteArray bytes;
    for (int row = from; row <= 10; ++row)
        bytes += QByteArray("\"") + names[row - 1] + "\",\"0\"\r\n";
    return bytes;
}

// A file of the given count of product rows, "P<n>" and "V<n>".
QByteArray school_file(int rows, const char* language = "#TRUE#")
{
    QByteArray bytes = lines({"\"HOëRSKOOL X\",\"GP\"", language, "\"ab\",\"cd\""});
    for (int row = 1; row <= rows; ++row)
        bytes += QStringLiteral("\"P%1\",\"V%1\"\r\n").arg(row).toLatin1();
    return bytes;
}

class SetupFile : public test::start_up_test {
protected:
    void SetUp() override
    {
        start_up_test::SetUp();
        make_school();
        program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    }
};

} // namespace

TEST_F(SetupFile, SaveThenLoadRoundTrips)
{
    school_name = QStringLiteral("  HOëRSKOOL KORVANDIS  ");
    province_code = QStringLiteral("GP");
    setup_pair = {"a", "b"};
    for (std::size_t row = 1; row <= 12; ++row) {
        product_rows.names[row] = QStringLiteral("P%1").arg(row);
        product_rows.values[row] = QStringLiteral("V%1").arg(row);
    }
    ASSERT_TRUE(save_setup_file(true));
    const QByteArray saved = read_host(setup_txt);
    EXPECT_TRUE(
        saved.startsWith(encode_1252(u"\"HOëRSKOOL KORVANDIS\",\"GP\"\r\n#TRUE#\r\n\"a\",\"b\"\r\n")));
    EXPECT_EQ(saved.count("\r\n"), 15);
    EXPECT_TRUE(saved.endsWith("\"P12\",\"V12\"\r\n"));

    reset_program_globals();
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    load_setup_file();
    EXPECT_EQ(province_code, "GP");
    EXPECT_TRUE(ui_language_afrikaans);
    EXPECT_EQ(setup_pair[1], "b");
    EXPECT_EQ(product_rows.names[10], "P10");
    EXPECT_EQ(product_rows.values[1], "V1");
    EXPECT_EQ(product_rows.names[11], "") << "rows 11 and 12 are not loaded";
    EXPECT_EQ(read_host(setup_txt), saved) << "a whole file is left as it is";
}

TEST_F(SetupFile, FirstStart)
{
    school_name = QStringLiteral("HOëRSKOOL X");
    province_code = QStringLiteral("WP");
    load_setup_file();
    EXPECT_FALSE(host_exists(setup_txt));
    EXPECT_FALSE(ui_language_afrikaans);

    ASSERT_TRUE(save_setup_file(false));
    QByteArray expected = lines({"\"HOëRSKOOL X\",\"WP\"", "#FALSE#"});
    for (int line = 3; line <= 15; ++line)
        expected += "\"\",\"\"\r\n";
    EXPECT_EQ(read_host(setup_txt), expected);
}

TEST_F(SetupFile, OlderFileInTheProgramFolderIsCopied)
{
    write_host("Program Files (x86)/TAVRO-RUVAVO/setup.txt", school_file(10, "#FALSE#"));
    load_setup_file();
    EXPECT_EQ(province_code, "GP");
    EXPECT_EQ(product_rows.values[10], "V10");
    EXPECT_EQ(read_host(setup_txt), school_file(10, "#FALSE#"));
    EXPECT_TRUE(host_exists("Program Files (x86)/TAVRO-RUVAVO/setup.txt"));
}

TEST_F(SetupFile, ThirteenLinesLoadFullyAndSaveFifteen)
{
    write_host(setup_txt, school_file(10));
    load_setup_file();
    EXPECT_EQ(product_rows.names[10], "P10");
    ASSERT_TRUE(save_setup_file(true));
    const QByteArray saved = read_host(setup_txt);
    EXPECT_EQ(saved.count("\r\n"), 15);
    EXPECT_TRUE(saved.endsWith("\"P10\",\"V10\"\r\n\"\",\"\"\r\n\"\",\"\"\r\n"));
}

TEST_F(SetupFile, LanguageFieldThatIsNoFlagGivesTheDefaultFile)
{
    school_name = QStringLiteral("HOëRSKOOL Y");
    write_host(setup_txt, school_file(10, "yes"));
    load_setup_file();
    EXPECT_EQ(province_code, "GP") << "what was read before the failure is kept";
    EXPECT_FALSE(ui_language_afrikaans);
    EXPECT_EQ(product_rows.names[1], "TAVRO-ADMIN");
    EXPECT_EQ(read_host(setup_txt), lines({"\"HOëRSKOOL Y\",\"GP\"", "#FALSE#"}) + nul_pair + default_rows());
}

TEST_F(SetupFile, ShortFileKeepsWhatItHeld)
{
    write_host(setup_txt, school_file(9));
    load_setup_file();
    EXPECT_TRUE(ui_language_afrikaans);
    EXPECT_EQ(setup_pair[0], "ab");
    EXPECT_EQ(product_rows.values[9], "V9");
    EXPECT_EQ(product_rows.names[10], "TAVRO-MBOOK");
    EXPECT_EQ(product_rows.values[10], "0");
    EXPECT_EQ(read_host(setup_txt), school_file(9) + default_rows(10));
}

// Whatever the program has loaded, the language save changes the flag and nothing else: the
// splash of QUORIN-LINK saves before any school name is loaded, TAVRO-RUVAVO's after it has
// read the school record's name in capitals.
TEST_F(SetupFile, SaveKeepsEveryItemItDoesNotChangeAsTheFileHeldIt)
{
    const QByteArray demo = school_file(12, "#FALSE#");
    QByteArray loose = demo;
    loose.replace("\"GP\"", "GP  ").replace("\"P3\",\"V3\"\r\n", "  \"P3\" ,V3\n");
    loose += "\"EXTRA\",\"LINE\"\r\n";
    struct save_case {
        const char* label;
        const char* loaded_school;
        const char* loaded_province;
        QByteArray file;
        bool afrikaans;
        QByteArray expected;
    } cases[] = {
        {"nothing loaded yet", "", "", demo, false, demo},
        {"the name loaded in capitals", "HOËRSKOOL X", "NW", demo, false, demo},
        {"bare items, blanks, a bare line end and a line beyond the rows", "", "", loose, false, loose},
        {"the language chosen", "HOËRSKOOL X", "", demo, true,
         QByteArray(demo).replace("#FALSE#", "#TRUE#")},
    };
    for (const save_case& c : cases) {
        SCOPED_TRACE(c.label);
        school_name = QString::fromUtf8(c.loaded_school);
        province_code = QString::fromUtf8(c.loaded_province);
        write_host(setup_txt, c.file);
        ASSERT_TRUE(save_setup_file(c.afrikaans));
        EXPECT_EQ(read_host(setup_txt).toStdString(), c.expected.toStdString());
    }
}

TEST_F(SetupFile, SaveWithGivenSchoolAndProvince)
{
    province_code = QStringLiteral("GP");
    ASSERT_TRUE(save_setup_file(false, QStringLiteral("  Say \"Hi\"  "), QStringLiteral("WP")));
    EXPECT_TRUE(read_host(setup_txt).startsWith("\"Say 'Hi'\",\"WP\"\r\n#FALSE#\r\n"));
    EXPECT_EQ(province_code, "GP") << "the province given is written, not kept";
}

TEST_F(SetupFile, DataPathToolFiles)
{
    install_root = QStringLiteral("C:\\Program Files (x86)");
    EXPECT_EQ(data_path_tool_program(), "C:\\Program Files (x86)\\TAVRO-SETUP\\QUORIN-LINK.EXE");

    ASSERT_TRUE(write_quoted_network_file({"F:\\KORVANDIS\\ADMIN", "F:\\KORVANDIS\\FUNDS\\2026,OLD"}));
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/network.dta"),
              "\"F:\\KORVANDIS\\ADMIN\"\r\n\"F:\\KORVANDIS\\FUNDS\\2026,OLD\"\r\n" +
                  QByteArray("\"\"\r\n").repeated(6));

    make_path_lock_file();
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/networklock.txt"), "False\r\n");
    write_host("ProgramData/KORVANDIS/networklock.txt", "True\r\n");
    make_path_lock_file();
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/networklock.txt"), "True\r\n");

    program_data_folder.clear();
    make_path_lock_file();
    EXPECT_FALSE(host_exists("networklock.txt")) << "no settings folder: nothing at the drive root";
}
