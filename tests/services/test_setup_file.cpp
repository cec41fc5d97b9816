/*
 * Checks how setup.txt is loaded, repaired and saved, and the small files written for the data
 * path tool. The file holds fifteen lines: school and province, the language flag, a pair, and
 * twelve product rows of which ten are loaded. A test puts bytes at that path, calls
 * load_setup_file or save_setup_file, and compares the globals, the bytes on disk, the copy set
 * aside and the dialog shown. Globals outlive a load, so tests that load again reset them first
 * and then set the data folder anew, without which the file is not found.
 */
#include "common/services/data_path_tool.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/setup_file.h"
#include "platform/text_codec.h"
#include "tests/services/start_up_test.h"

using namespace tavro;

namespace {

// The host's path of the file that the program knows as C:\ProgramData\KORVANDIS\setup.txt.
const char* const setup_txt = "ProgramData/KORVANDIS/setup.txt";

// The sources are UTF-8 but the file is Windows-1252, so an ë must become a single byte before the
// bytes are compared.
QByteArray lines(std::initializer_list<const char*> texts)
{
    QByteArray bytes;
    for (const char* t : texts)
        bytes += encode_1252(QString::fromUtf8(t)) + "\r\n";
    return bytes;
}

// Gives the default rows from the given one up to 10, so that it can follow the rows a damaged
// file kept: default_rows(10) is the TAVRO-MBOOK row alone.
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
    // Three lines come before the product rows, so 10 rows make a file of 13 lines and 12 rows a
    // whole one of 15.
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
        // Set by hand, as these tests do not call find_program_folders.
        program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    }
};

} // namespace

TEST_F(SetupFile, SaveThenLoadRoundTrips)
{
    // The blanks at both ends must not reach the file.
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
    // Three lines and twelve rows.
    EXPECT_EQ(saved.count("\r\n"), 15);
    EXPECT_TRUE(saved.endsWith("\"P12\",\"V12\"\r\n"));

    // Clears the globals, so that what is checked below can only have come from the file. The
    // folder is cleared with them and is set again for the load.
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
    // Loading must not create the file; on a first start only the save does.
    EXPECT_FALSE(host_exists(setup_txt));
    EXPECT_FALSE(ui_language_afrikaans);

    ASSERT_TRUE(save_setup_file(false));
    QByteArray expected = lines({"\"HOëRSKOOL X\",\"WP\"", "#FALSE#"});
    // A first save writes all fifteen lines, with empty pairs where nothing is known.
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
    // The copy holds the same bytes as the older file, which stays where it was.
    EXPECT_EQ(read_host(setup_txt), school_file(10, "#FALSE#"));
    EXPECT_TRUE(host_exists("Program Files (x86)/TAVRO-RUVAVO/setup.txt"));
}

TEST_F(SetupFile, ThirteenLinesLoadFullyAndSaveFifteen)
{
    // Ten product rows are all that a load needs, so a file of 13 lines counts as whole, and the
    // save adds rows 11 and 12 as empty pairs.
    write_host(setup_txt, school_file(10));
    load_setup_file();
    EXPECT_EQ(product_rows.names[10], "P10");
    ASSERT_TRUE(save_setup_file(true));
    const QByteArray saved = read_host(setup_txt);
    EXPECT_EQ(saved.count("\r\n"), 15);
    EXPECT_TRUE(saved.endsWith("\"P10\",\"V10\"\r\n\"\",\"\"\r\n\"\",\"\"\r\n"));
}

// A damaged file gives none of what it held before it was found damaged, keeps its copy aside,
// and is named: unreadable, it is replaced whole by the defaults (an empty pair, never NUL
// bytes); stopped early, it keeps its whole lines and the rest take their defaults.
TEST_F(SetupFile, DamagedFileGivesNothingUnreadableAndKeepsItsCopyAside)
{
    // The school and province that were already loaded fill the first line, as the file could not
    // give them.
    const QByteArray defaults_after_school =
        lines({"\"HOëRSKOOL Y\",\"WP\"", "#FALSE#", "\"\",\"\""}) + default_rows();
    QByteArray utf16 = QByteArray("\xFF\xFE");
    for (const char c : school_file(10))
        utf16 += QByteArray(1, c) + '\0';
    // The seed makes the same bytes in each run, so a failure can be repeated.
    const QByteArray random_bytes = test::seeded_random_bytes(700, 115);
    // Four bytes less cut the last row to "P10","V1 with its quote still open. Row 10 is then not
    // whole and takes its default, while the nine before it stay.
    const QByteArray cut = school_file(10).left(school_file(10).size() - 4);
    // stopped_early marks a file that simply ends too soon, whose whole lines are kept. The empty
    // file is one of these but holds no line, so the checks below also ask whether there were any
    // bytes.
    const struct {
        const char* label;
        QByteArray file;
        bool stopped_early;
        QByteArray expected;
    } cases[] = {
        {"language field that is no flag", school_file(10, "yes"), false, defaults_after_school},
        {"random bytes", random_bytes, false, defaults_after_school},
        {"saved as UTF-16", utf16, false, defaults_after_school},
        {"a line of 10,000 characters", "\"" + QByteArray(10000, 'X') + "\",\"GP\"\r\n" + school_file(10).mid(20), false,
         defaults_after_school},
        {"nine product rows", school_file(9), true, school_file(9) + default_rows(10)},
        {"cut inside the last row", cut, true, school_file(9) + default_rows(10)},
        {"empty", QByteArray(), true, defaults_after_school},
        // The school name's quote a byte off leaves its item open: no line before it is whole.
        {"a byte off at the start", "#" + school_file(10).mid(1), false, defaults_after_school},
    };
    int copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Dialogs add up over the table, and the count of one below is meant for this case alone.
        test::dialogs().clear();
        reset_program_globals();
        program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        school_name = QStringLiteral("HOëRSKOOL Y");
        province_code = QStringLiteral("WP");
        write_host(setup_txt, c.file);
        load_setup_file();
        EXPECT_EQ(province_code, c.stopped_early && !c.file.isEmpty() ? "GP" : "WP")
            << "nothing is taken from a file found unreadable";
        EXPECT_EQ(ui_language_afrikaans, c.stopped_early && !c.file.isEmpty());
        EXPECT_EQ(product_rows.names[1], c.stopped_early && !c.file.isEmpty() ? "P1" : "TAVRO-ADMIN");
        // Row 10 is the default in all the cases, as none of the files holds a whole and readable
        // tenth row.
        EXPECT_EQ(product_rows.names[10], "TAVRO-MBOOK");
        EXPECT_EQ(read_host(setup_txt).toStdString(), c.expected.toStdString());
        ++copies;
        // The copies of earlier cases stay in the folder, so the number goes up by one with each
        // case.
        EXPECT_EQ(read_host(QStringLiteral("ProgramData/KORVANDIS/save/setup.%1.txt").arg(copies)), c.file);
        // In the language the file held, when it held one.
        ASSERT_EQ(test::dialogs().texts().size(), 1);
        EXPECT_TRUE(test::dialogs().texts()[0].contains(u"'C:\\ProgramData\\KORVANDIS\\setup.txt'"))
            << test::dialogs().texts()[0].toStdString();
        EXPECT_TRUE(test::dialogs().texts()[0].contains(
            QStringLiteral("'C:\\ProgramData\\KORVANDIS\\save\\setup.%1.txt'").arg(copies)));

        // The save that follows at start-up carries nothing of the damaged file.
        ASSERT_TRUE(save_setup_file(false));
        EXPECT_FALSE(read_host(setup_txt).contains('\0'));
        // Only the first line is compared, because the save sets the flag to #FALSE# and may
        // change what follows.
        EXPECT_TRUE(read_host(setup_txt).startsWith(c.expected.left(c.expected.indexOf('\n') + 1)));
    }
}

// Whole lines followed by the padding a crash leaves, or by random bytes: every whole line is
// taken and kept, only the damage is left out, with the file's copy aside.
TEST_F(SetupFile, FileDamagedAfterItsLinesKeepsThemAll)
{
    const QByteArray whole = school_file(12, "#FALSE#");
    // Up to row P6 means three lines and five rows, eight in all.
    const QByteArray first_eight = whole.left(whole.indexOf("\"P6\""));
    // In the second case a row P9 stands after the damage. It must not be taken, since reading
    // stops at the last whole line before the damage. Rows 6 to 10 get defaults there, and the
    // dialog says so, while the first case lacks nothing and has the shorter text.
    const struct {
        const char* label;
        QByteArray file;
        QByteArray expected;
        const char* told;
    } cases[] = {
        {"fifteen lines, then the padding", whole + QByteArray(512, '\0'), whole,
         "THE DAMAGED BYTES AFTER ITS LAST WHOLE LINE HAVE BEEN LEFT OUT."},
        {"eight lines, then random bytes", first_eight + "\x01\xfe\x80\r\n\"P9\"\r\n",
         school_file(5, "#FALSE#") + default_rows(6),
         "THE DAMAGED BYTES AFTER ITS LAST WHOLE LINE HAVE BEEN LEFT OUT, AND THE SETTINGS IT LACKED HAVE "
         "TAKEN THEIR DEFAULTS."},
    };
    int copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        reset_program_globals();
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        province_code = QStringLiteral("WP");
        write_host(setup_txt, c.file);
        load_setup_file();
        EXPECT_EQ(province_code, "GP");
        EXPECT_FALSE(ui_language_afrikaans);
        EXPECT_EQ(setup_pair[0], "ab");
        EXPECT_EQ(product_rows.values[5], "V5");
        EXPECT_EQ(read_host(setup_txt).toStdString(), c.expected.toStdString());
        EXPECT_EQ(read_host(QStringLiteral("ProgramData/KORVANDIS/save/setup.%1.txt").arg(++copies)), c.file);
        ASSERT_EQ(test::dialogs().texts().size(), 1);
        EXPECT_TRUE(test::dialogs().texts()[0].contains(QLatin1String(c.told))) << test::dialogs().texts()[0].toStdString();

        // The save keeps the product rows the file held.
        ASSERT_TRUE(save_setup_file(false));
        // Only the start is compared, as the repaired file of the second case ends at row 10 and
        // the save may add the rows after it.
        EXPECT_TRUE(read_host(setup_txt).startsWith(c.expected));
    }

    // A save that meets the damage first keeps its copy too, and writes back what the file
    // holds, whatever the program has loaded (here, nothing yet).
    province_code.clear();
    write_host(setup_txt, school_file(12) + QByteArray(100, '\0'));
    ASSERT_TRUE(save_setup_file(false));
    EXPECT_EQ(read_host(QStringLiteral("ProgramData/KORVANDIS/save/setup.%1.txt").arg(++copies)),
              school_file(12) + QByteArray(100, '\0'));
    // GP is written although province_code was cleared, so it came from the file. The flag alone
    // changes, from #TRUE# to #FALSE#, and the padding is gone.
    EXPECT_EQ(read_host(setup_txt).toStdString(), school_file(12, "#FALSE#").toStdString());
}

TEST_F(SetupFile, SaveOverAnUnreadableFileKeepsItsCopyAside)
{
    school_name = QStringLiteral("HOëRSKOOL Y");
    province_code = QStringLiteral("WP");
    // The control bytes stand in the first line, so there is no whole line to keep, unlike padding
    // that follows good lines. The save then takes school and province from the globals.
    const QByteArray garbage = QByteArray("\"GARBAGE\",\"\x01\x02\"\r\n") + QByteArray(100, '\0');
    write_host(setup_txt, garbage);
    ASSERT_TRUE(save_setup_file(true));
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/save/setup.1.txt"), garbage);
    EXPECT_TRUE(read_host(setup_txt).startsWith(encode_1252(u"\"HOëRSKOOL Y\",\"WP\"\r\n#TRUE#\r\n")));
    EXPECT_FALSE(read_host(setup_txt).contains("GARBAGE"));
}

// Whatever the program has loaded, the language save changes the flag and nothing else: the
// splash of QUORIN-LINK saves before any school name is loaded, TAVRO-RUVAVO's after it has
// read the school record's name in capitals.
TEST_F(SetupFile, SaveKeepsEveryItemItDoesNotChangeAsTheFileHeldIt)
{
    const QByteArray demo = school_file(12, "#FALSE#");
    // The same settings written loosely: items without quotes, extra blanks, a line ending in a
    // bare \n and a sixteenth line. A save that read the items and wrote them out again would tidy
    // all this, and the comparison would fail.
    QByteArray loose = demo;
    loose.replace("\"GP\"", "GP  ").replace("\"P3\",\"V3\"\r\n", "  \"P3\" ,V3\n");
    loose += "\"EXTRA\",\"LINE\"\r\n";
    // Where the loaded school or province differs from the file, the file's must stay. Three cases
    // expect the bytes back unchanged because the flag is already #FALSE#; the last differs in the
    // flag alone.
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
    // The blanks at the ends go, and the double quotes become single ones, since a double quote
    // inside would end the item early.
    ASSERT_TRUE(save_setup_file(false, QStringLiteral("  Say \"Hi\"  "), QStringLiteral("WP")));
    EXPECT_TRUE(read_host(setup_txt).startsWith("\"Say 'Hi'\",\"WP\"\r\n#FALSE#\r\n"));
    EXPECT_EQ(province_code, "GP") << "the province given is written, not kept";
}

TEST_F(SetupFile, DataPathToolFiles)
{
    install_root = QStringLiteral("C:\\Program Files (x86)");
    EXPECT_EQ(data_path_tool_program(), "C:\\Program Files (x86)\\TAVRO-SETUP\\QUORIN-LINK.EXE");

    // The comma in the second path shows why the items are quoted: it must not split the path in
    // two.
    ASSERT_TRUE(write_quoted_network_file({"F:\\KORVANDIS\\ADMIN", "F:\\KORVANDIS\\FUNDS\\2026,OLD"}));
    // Two paths are given and the file has eight lines, so six empty items follow.
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/network.dta"),
              "\"F:\\KORVANDIS\\ADMIN\"\r\n\"F:\\KORVANDIS\\FUNDS\\2026,OLD\"\r\n" +
                  QByteArray("\"\"\r\n").repeated(6));

    make_path_lock_file();
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/networklock.txt"), "False\r\n");
    // A lock already set must survive another call; "False" is only the content of a newly made
    // file.
    write_host("ProgramData/KORVANDIS/networklock.txt", "True\r\n");
    make_path_lock_file();
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/networklock.txt"), "True\r\n");

    // With an empty folder the file name alone would remain as the path, so nothing may be
    // written.
    program_data_folder.clear();
    make_path_lock_file();
    EXPECT_FALSE(host_exists("networklock.txt")) << "no settings folder: nothing at the drive root";
}
