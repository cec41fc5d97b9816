/*
 * Checks how a start of the program turns the eight lines of the network file into the
 * program-wide data paths, and how data folders are cleaned. Most tests write a network file, call
 * find_data_folders and then compare the global paths, the recorded dialogs, the started programs
 * and the bytes left on disk. Those globals, the open file numbers and the dialog record outlive a
 * call, so tests that loop over cases clear what they use before each one. Whether the setup
 * program is installed decides how a failed start goes on: with it the checks are repeated,
 * without it the call throws program_ended. The later tests use a second workstation process to
 * see that a start or a folder clean respects work still under way.
 */
#include "common/datafiles/random_file.h"
#include "common/services/data_path_tool.h"
#include "common/services/data_paths.h"
#include "common/services/language.h"
#include "platform/program_runner.h"
#include "platform/text_codec.h"
#include "platform/file_io.h"
#include "platform/file_holds.h"
#include "platform/file_leftovers.h"
#include "tests/services/school_data_test.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace tavro;

namespace {

// Relative to the test's own root, as write_host and read_host take it. Messages name the same
// file by its suite path in capitals, C:\PROGRAMDATA\KORVANDIS\NETWORK.DTA.
const char* const network_dta = "ProgramData/KORVANDIS/network.dta";
// Not there by default: a test that wants the tool to start passes this to install_program first.
// Tests that leave it out rely on the start ending with program_ended once a path fault is found.
const char* const setup_program = "Program Files (x86)/TAVRO-SETUP/QUORIN-LINK";

// The inherited set-up gives a sample school for 2026 and the folder globals, so a learner path of
// C:\KORVANDIS\ADMIN leads to a general folder and a school record that exist.
class DataPaths : public test::school_data_test {
protected:
    // Takes the bytes exactly as they are to stand in the file, for the damaged, quoted and short
    // files that the overload below cannot make.
    void write_network(const QByteArray& bytes) { write_host(network_dta, bytes); }

    // A network file whose learner and staff lines are the given ones, the others defaults.
    void write_network(const QString& admin, const QString& staff)
    {
        // Position is the only thing that gives a line its meaning: learners, funds, stock, staff,
        // hbooks, timetable, media, budget. Staff must therefore stay fourth. An empty QString
        // still adds its line end, which gives an empty line and not a shorter file.
        QByteArray bytes;
        for (const QString& line :
             {admin, QStringLiteral("C:\\KORVANDIS\\FUNDS\\2026"),
              QStringLiteral("C:\\KORVANDIS\\STOCK\\V2026"), staff, QStringLiteral("C:\\KORVANDIS\\HBOOKS"),
              QStringLiteral("C:\\KORVANDIS\\ROSTER\\R2026"), QStringLiteral("C:\\KORVANDIS\\MEDIA\\B2026"),
              QStringLiteral("C:\\KORVANDIS\\BUDGET\\B2026")})
            bytes += encode_1252(line) + "\r\n";
        write_network(bytes);
    }

    // Holds what was shown since the dialogs were last cleared, in order, so a test that calls the
    // start more than once has to clear between calls to tell the messages apart.
    QStringList texts() const { return test::dialogs().texts(); }
};

// Shown when the data path tool cannot be started, and so the last message of a start that gives
// up because of it.
const QString updates_message = QStringLiteral("PLEASE LOAD AND INSTALL THE LATEST COPY OF TAVRO-UPDATES!");

} // namespace

TEST_F(DataPaths, WithoutNetworkFileTheDefaultsAreWrittenAndTheSetupProgramStarts)
{
    // Without this the same start would throw after writing the defaults, as the next test shows.
    install_program(setup_program);

    find_data_folders();

    // The folders that go by year take it from working_year, 2026 here; ADMIN and HBOOKS carry
    // none. The last line ends in CRLF too, without which a later start would take it for a line
    // cut short.
    EXPECT_EQ(read_host(network_dta), QByteArray("C:\\KORVANDIS\\ADMIN\r\n"
                                                 "C:\\KORVANDIS\\FUNDS\\2026\r\n"
                                                 "C:\\KORVANDIS\\STOCK\\V2026\r\n"
                                                 "C:\\KORVANDIS\\STAFF\\P2026\r\n"
                                                 "C:\\KORVANDIS\\HBOOKS\r\n"
                                                 "C:\\KORVANDIS\\ROSTER\\R2026\r\n"
                                                 "C:\\KORVANDIS\\MEDIA\\B2026\r\n"
                                                 "C:\\KORVANDIS\\BUDGET\\B2026\r\n"));
    // Exactly one start of the tool: the defaults already lead to the sample school, so the checks
    // pass and are not repeated.
    EXPECT_EQ(test::started_programs(), QStringList{data_path_tool_program()});
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(admin_data_path, "C:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(general_data_path, general());
    // The school record is looked for in the general folder, while the admission counter below
    // stays in the workstation's program data folder.
    EXPECT_EQ(school_record_folder, general());
    EXPECT_EQ(admission_counter_folder, program_data_folder);
    EXPECT_EQ(data_drive, "C:");
    EXPECT_EQ(school_name, QString::fromUtf8("HOËRSKOOL KORVANDIS"));
    EXPECT_EQ(school_number, "500123456");
    // The expected path is program_data_folder followed by the last level of program_folder, and
    // the next check sees that the folder is also made on disk.
    EXPECT_EQ(program_settings_folder, "C:\\ProgramData\\KORVANDIS\\TAVRO-RUVAVO");
    EXPECT_TRUE(host_exists("ProgramData/KORVANDIS/TAVRO-RUVAVO"));
}

TEST_F(DataPaths, WithoutNetworkFileOrSetupProgramTheProgramEnds)
{
    EXPECT_THROW(find_data_folders(), program_ended);
    // The defaults are on disk although the call threw: they are written before the tool is tried,
    // so the next start finds a whole file.
    EXPECT_TRUE(read_host(network_dta).startsWith("C:\\KORVANDIS\\ADMIN\r\n"));
    EXPECT_EQ(texts(), QStringList{updates_message});
    EXPECT_EQ(test::dialogs().calls().back().icon, dialog_icon::critical);
    EXPECT_TRUE(test::started_programs().isEmpty());
}

TEST_F(DataPaths, QuotedLinesKeepTheirCommas)
{
    // Mixes the forms a line may take. Quotes are taken off and protect a comma inside them; the
    // same comma in a bare line counts as damage, as the damaged file test shows. The fifth line
    // is present but empty, which sets its path to nothing instead of leaving the old value.
    write_network(QByteArray("\"C:\\KORVANDIS\\ADMIN\"\r\n"
                             "\"C:\\KORVANDIS\\FUNDS,OLD\\2026\"\r\n"
                             "  C:\\KORVANDIS\\STOCK\\V2026\r\n"
                             "C:\\KORVANDIS\\STAFF\\P2026\r\n"
                             "\r\n"
                             "C:\\KORVANDIS\\ROSTER\\R2026\r\n"
                             "C:\\KORVANDIS\\MEDIA\\B2026\r\n"
                             "C:\\KORVANDIS\\BUDGET\\B2026\r\n"));

    find_data_folders();

    EXPECT_EQ(funds_data_path, "C:\\KORVANDIS\\FUNDS,OLD\\2026");
    EXPECT_EQ(stock_data_path, "C:\\KORVANDIS\\STOCK\\V2026") << "leading blanks of a bare value are skipped";
    EXPECT_EQ(hbooks_data_path, "") << "an empty line gives an empty path";
    EXPECT_EQ(budget_data_path, "C:\\KORVANDIS\\BUDGET\\B2026");
    EXPECT_TRUE(texts().isEmpty());
}

namespace {

// The eight lines of a network file, each path distinct from the one the start falls back to.
QByteArray eight_network_lines()
{
    // The year folders say 2025 while working_year is 2026, so a staff path read from the file,
    // P2025, cannot be mistaken for the default P2026. The quoted second line checks that quotes
    // do not count as damage.
    return "C:\\KORVANDIS\\ADMIN\r\n"
           "\"C:\\KORVANDIS\\FUNDS\\2025\"\r\n"
           "C:\\KORVANDIS\\STOCK\\V2025\r\n"
           "C:\\KORVANDIS\\STAFF\\P2025\r\n"
           "C:\\KORVANDIS\\HBOOKS\r\n"
           "C:\\KORVANDIS\\ROSTER\\R2025\r\n"
           "C:\\KORVANDIS\\MEDIA\\B2025\r\n"
           "C:\\KORVANDIS\\BUDGET\\B2025\r\n";
}

// The bytes of its first n lines.
QByteArray first_lines(const QByteArray& bytes, int n)
{
    // Each pass finds the next CRLF from the end of the previous line and steps over its two
    // bytes. For n = 1 the CRLF after the 18 characters of C:\KORVANDIS\ADMIN is at 18, so 20
    // bytes are returned. n = 0 gives nothing, and n must not exceed the number of lines, because
    // indexOf would then return -1.
    qsizetype end = 0;
    for (int i = 0; i < n; ++i)
        end = bytes.indexOf("\r\n", end) + 2;
    return bytes.left(end);
}

} // namespace

// A damaged network file is named and left as it is, and only the whole lines it begins with give
// paths: a damaged line is never read as a path (a path cut short, or bytes no program writes),
// its path stays as for a line the file does not hold, and nothing is written over the file.
TEST_F(DataPaths, DamagedNetworkFileGivesOnlyItsWholeLinesAndIsLeftAsItIs)
{
    const QByteArray good = eight_network_lines();
    // Ends in a proper CRLF, so it is the bytes of the line and not its length or ending that make
    // it damaged.
    const QByteArray ff_line = QByteArray(40, char(0xFF)) + "\r\n";
    struct damage_case {
        const char* label;
        QByteArray file;
        int used; // the whole lines it begins with
    };
    const damage_case cases[] = {
        {"cut inside its last line", good.left(good.size() - 8), 7},
        {"cut inside the staff line", first_lines(good, 3) + "C:\\KORVANDIS\\ST", 3},
        {"a line of 0xFF bytes", first_lines(good, 1) + ff_line + good.mid(first_lines(good, 2).size()), 1},
        {"padded with NUL bytes", good + QByteArray(4096, '\0'), 8},
        {"random bytes after two lines", first_lines(good, 2) + test::seeded_random_bytes(300, 140), 2},
        {"a bare line with a comma", QByteArray(good).replace("HBOOKS", "HBOOKS,OLD"), 4},
    };
    const QString file = QStringLiteral("C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA");
    for (const bool afrikaans : {false, true}) {
        for (const damage_case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (afrikaans ? ", Afrikaans" : ", English"));
            // Each case must act as a run of its own: the message comes once a run, and the check
            // further down expects it exactly once in every case.
            clear_key_states();
            release_all_file_numbers();
            test::dialogs().clear();
            ui_language_afrikaans = afrikaans;
            write_network(c.file);
            // The marker shows which paths the call wrote, since one whose line is not read keeps
            // it. The learner path needs no marker: every case here has at least its first line
            // whole.
            for (QString* path : {&funds_data_path, &stock_data_path, &hbooks_data_path, &timetable_data_path,
                                  &media_data_path, &budget_data_path})
                *path = QStringLiteral("as before");
            // Empty instead of marked, because an empty staff path is filled with the default
            // folder. That is why index 3 has a fallback of its own below.
            staff_data_path.clear();

            find_data_folders();
            find_data_folders(); // named once a run

            // This list and the next are both in the order of the file's lines, so index i stands
            // for line i + 1 in each. The ROSTER line fills timetable_data_path.
            const QStringList from_file = {"C:\\KORVANDIS\\ADMIN",        "C:\\KORVANDIS\\FUNDS\\2025",
                                           "C:\\KORVANDIS\\STOCK\\V2025", "C:\\KORVANDIS\\STAFF\\P2025",
                                           "C:\\KORVANDIS\\HBOOKS",       "C:\\KORVANDIS\\ROSTER\\R2025",
                                           "C:\\KORVANDIS\\MEDIA\\B2025", "C:\\KORVANDIS\\BUDGET\\B2025"};
            const QStringList read = {admin_data_path, funds_data_path,  stock_data_path,
                                      staff_data_path, hbooks_data_path, timetable_data_path,
                                      media_data_path, budget_data_path};
            for (int i = 0; i < 8; ++i) {
                // For a file with 3 whole lines, indexes 0 to 2 come from the file, index 3 is the
                // default C:\KORVANDIS\STAFF\P2026 and indexes 4 to 7 still read "as before".
                const QString fallback =
                    i == 3 ? QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026") : QStringLiteral("as before");
                EXPECT_EQ(read[i], i < c.used ? from_file[i] : fallback) << "line " << i + 1;
            }
            EXPECT_EQ(general_data_path, general());
            EXPECT_EQ(read_host(network_dta), c.file) << "the network file is left as it is";
            EXPECT_FALSE(host_exists("ProgramData/KORVANDIS/save"))
                << "nothing is kept aside: nothing changes";
            // The whole first line still gives a learner path that leads to the school, so the
            // start goes on and the user is told about the damage without the tool being started.
            EXPECT_TRUE(test::started_programs().isEmpty());
            const QString n = QString::number(c.used);
            const QString named =
                afrikaans ? QStringLiteral("DIE NETWERKLÊER ") + file +
                                QStringLiteral(" IS BESKADIG NA SY EERSTE ") + n +
                                QStringLiteral(
                                    " REËLS: HULLE DATAPAAIE WORD GEBRUIK, DIE RES VAN DIE LÊER NIE.\r\n\r\n"
                                    "DIE LÊER BLY SOOS DIT IS. STEL DIE DATAPAAIE WEER MET QUORIN-LINK.")
                          : QStringLiteral("THE NETWORK FILE ") + file +
                                QStringLiteral(" IS DAMAGED AFTER ITS FIRST ") + n +
                                QStringLiteral(
                                    " LINES: THEIR DATA PATHS ARE USED, THE REST OF THE FILE IS NOT.\r\n\r\n"
                                    "THE FILE IS LEFT AS IT IS. SET THE DATA PATHS AGAIN WITH QUORIN-LINK.");
            // One whole line needs wording of its own, in the singular and without a number, so
            // this text is expected when used is 1 and the numbered one otherwise.
            const QString one_line =
                afrikaans
                    ? QStringLiteral("DIE NETWERKLÊER ") + file +
                          QStringLiteral(" IS BESKADIG NA SY EERSTE REËL: DIE DATAPAD DAARVAN WORD GEBRUIK, "
                                         "DIE RES VAN DIE LÊER NIE.\r\n\r\n"
                                         "DIE LÊER BLY SOOS DIT IS. STEL DIE DATAPAAIE WEER MET QUORIN-LINK.")
                    : QStringLiteral("THE NETWORK FILE ") + file +
                          QStringLiteral(
                              " IS DAMAGED AFTER ITS FIRST LINE: ITS DATA PATH IS USED, THE REST OF "
                              "THE FILE IS NOT.\r\n\r\n"
                              "THE FILE IS LEFT AS IT IS. SET THE DATA PATHS AGAIN WITH QUORIN-LINK.");
            EXPECT_EQ(texts(), QStringList{c.used == 1 ? one_line : named});
            // A failed EXPECT_EQ lets the test run on, so the first call is looked at only when
            // there is one.
            if (!test::dialogs().calls().empty()) {
                EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::exclamation);
            }
        }
    }

    // An empty first line gives no learner path: a whole file would be replaced by the defaults,
    // a damaged one is left as it is and QUORIN-LINK is started to set the paths again.
    clear_key_states();
    test::dialogs().clear();
    ui_language_afrikaans = false;
    // The loop leaves C:\KORVANDIS\ADMIN here, and a learner path kept from an earlier case would
    // hide that this file gives none.
    admin_data_path.clear();
    // An empty line, then the first 10 bytes of the quoted second line, "C:\KORVAN, with neither
    // closing quote nor line end. The empty line is whole, so the message counts one line, but it
    // holds no learner path to go on with.
    const QByteArray empty_first = "\r\n" + good.mid(first_lines(good, 1).size(), 10);
    write_network(empty_first);
    // The setup program is not installed in this test, so the attempt to start it fails and the
    // call ends the program, with the updates message second.
    EXPECT_THROW(find_data_folders(), program_ended);
    EXPECT_EQ(read_host(network_dta), empty_first);
    EXPECT_EQ(texts().value(1), updates_message);
    EXPECT_TRUE(texts().value(0).startsWith(QStringLiteral("THE NETWORK FILE ") + file +
                                            QStringLiteral(" IS DAMAGED AFTER ITS FIRST LINE:")));
}

TEST_F(DataPaths, ShortFileLeavesTheMissingPathsAsTheyWere)
{
    // Four whole lines and nothing after them: the file is short but not damaged. F1 and S1 are
    // taken as they stand, and the four paths without a line keep their values, unlike an empty
    // line, which clears its path.
    write_network(QByteArray("C:\\KORVANDIS\\ADMIN\r\nF1\r\nS1\r\nC:\\KORVANDIS\\STAFF\\P2026\r\n"));
    hbooks_data_path = QStringLiteral("kept");
    budget_data_path = QStringLiteral("kept too");
    find_data_folders();
    EXPECT_EQ(funds_data_path, "F1");
    EXPECT_EQ(hbooks_data_path, "kept");
    EXPECT_EQ(budget_data_path, "kept too");
}

// A file that gives no learners' path is replaced by the defaults, as a missing one is: said, and
// kept aside first when it holds anything (the paths of its other lines are the school's).
TEST_F(DataPaths, EmptyFirstLineReplacesTheWholeFileByTheDefaults)
{
    // Writing the defaults is followed by a start of the tool, so it must be installed for these
    // calls to return.
    install_program(setup_program);
    // The empty QString makes the first line a bare CRLF. X:\ELSEWHERE is there to show that the
    // staff line is not taken over either once the defaults replace the file.
    write_network(QString(), QStringLiteral("X:\\ELSEWHERE"));
    const QByteArray first_blank = read_host(network_dta);
    struct pathless {
        const char* label;
        QByteArray bytes;
        const char* found;
    };
    // The order matters. The first case leaves the copy network.1.dta, and the second checks that
    // this copy is untouched and that no network.2.dta was made beside it.
    for (const pathless& c : {pathless{"first line blank", first_blank, "ITS FIRST LINE IS EMPTY"},
                              pathless{"empty file", QByteArray(), "IT IS EMPTY"}}) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        write_network(c.bytes);
        admin_data_path.clear(); // as at a start
        staff_data_path.clear();
        find_data_folders();
        // Comes from the defaults and not from the X:\ELSEWHERE line, which lives on only in the
        // copy kept aside.
        EXPECT_EQ(staff_data_path, "C:\\KORVANDIS\\STAFF\\P2026");
        EXPECT_TRUE(read_host(network_dta).contains("C:\\KORVANDIS\\STAFF\\P2026\r\n"));
        const QString kept = QStringLiteral("C:\\ProgramData\\KORVANDIS\\save\\network.1.dta");
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_EQ(texts()[0],
                  QStringLiteral("THE NETWORK FILE C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA HOLDS NO DATA "
                                 "PATH FOR THE LEARNERS: ") +
                      QLatin1String(c.found) + QStringLiteral(".\r\n\r\n") +
                      (c.bytes.isEmpty()
                           ? QString()
                           : QStringLiteral("AS IT WAS, IT IS KEPT AS '") + kept + QStringLiteral("'. ")) +
                      QStringLiteral("THE DEFAULT DATA PATHS ARE WRITTEN TO IT. SET THE DATA PATHS AGAIN "
                                     "WITH QUORIN-LINK."));
        EXPECT_EQ(read_host("ProgramData/KORVANDIS/save/network.1.dta"), first_blank) << "the copy as found";
        EXPECT_FALSE(host_exists("ProgramData/KORVANDIS/save/network.2.dta"))
            << "an empty file holds nothing to keep";
    }
}

TEST_F(DataPaths, LearnerPathFormsGiveTheirFolders)
{
    // Lets the share resolve to a folder inside the test's root, so the third case can make its
    // general folder there.
    map_drive(QStringLiteral("\\\\SERVER\\DATA"), QStringLiteral("srv/data"));
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\ADMIN2")));
    // Without this the first case would find the sample school's name and ask nothing. With it,
    // each of the three cases meets a school without a name and shows one prompt.
    ASSERT_TRUE(delete_file(general() + QStringLiteral("\\skl_dta_random.txt")));
    struct path_case {
        const char* label;
        QString admin;
        QString admin_after;
        QString general_after;
        QString drive_after; // the school file's opener leaves the drive it checked last
    };
    // The first case drops DATA between the data root and ADMIN. In the second the general folder
    // takes the place of the last level alone; replacing the text ADMIN wherever it stands would
    // also change ADMIN2. In the third the drive is the whole prefix \\SERVER\DATA, not a letter
    // and a colon.
    const path_case cases[] = {
        {"a further level inside the data root is dropped", QStringLiteral("C:\\KORVANDIS\\DATA\\ADMIN"),
         QStringLiteral("C:\\KORVANDIS\\ADMIN"), general(), QStringLiteral("C:")},
        {"only a folder named ADMIN is replaced", QStringLiteral("C:\\ADMIN2\\KORVANDIS\\ADMIN"),
         QStringLiteral("C:\\ADMIN2\\KORVANDIS\\ADMIN"),
         QStringLiteral("C:\\ADMIN2\\KORVANDIS\\GENERAL\\G2026"), QStringLiteral("C:")},
        {"a share is the data root's prefix", QStringLiteral("\\\\SERVER\\DATA\\KORVANDIS\\ADMIN"),
         QStringLiteral("\\\\SERVER\\DATA\\KORVANDIS\\ADMIN"),
         QStringLiteral("\\\\SERVER\\DATA\\KORVANDIS\\GENERAL\\G2026"), QStringLiteral("\\\\SERVER\\DATA")},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The school file and its record buffer belong to the previous case's general folder. Both
        // are dropped, so that the name typed there cannot answer for this case's school.
        release_all_file_numbers();
        keys::SKL.clear_buffer();
        admin_data_path.clear();
        write_network(c.admin, QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
        test::dialogs().clear();
        test::dialogs().answer_text(QStringLiteral("hoerskool nuut"));

        find_data_folders();

        EXPECT_EQ(admin_data_path, c.admin_after);
        EXPECT_EQ(general_data_path, c.general_after);
        EXPECT_TRUE(folder_exists(c.general_after));
        EXPECT_EQ(data_drive, c.drive_after);
        // The typed "hoerskool" gets its ë as a small letter among the capitals. Read back from
        // the record it has the capital Ë, as the next test shows.
        EXPECT_EQ(school_name, QString::fromUtf8("HOëRSKOOL NUUT"))
            << "a new general folder has a blank school";
        // The one message is the prompt for the name; a changed learner path is not announced.
        EXPECT_EQ(texts().size(), 1);
    }
}

// A name typed for a school whose record has none goes into the record, the rest of it kept, so
// that the next start reads it there instead of asking again; cancelled, nothing is stored.
TEST_F(DataPaths, BlankSchoolNameIsAskedForAndTheTypedNameStored)
{
    // Leaves the name blank and fills two other fields, so that storing the name can be seen to
    // keep the rest. The blanks around the number are there to be trimmed: school_number is
    // expected as 700111.
    const auto number_and_grade = [](school_record& r) {
        r.SD_WYK.set(u"  700111 ");
        r.SD_ST[1].set(u"8");
    };
    write_school(general(), number_and_grade);
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
    // Taken before the start, as the measure for both the part that must not change and the
    // cancelled run.
    const QByteArray blank_name = school_file_bytes(general());

    test::dialogs().answer_text(QStringLiteral("  hoerskool nuut "));
    find_data_folders();
    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    EXPECT_EQ(test::dialogs().calls()[0].kind, dialog_kind::input);
    EXPECT_EQ(test::dialogs().calls()[0].text, "TYPE THE SCHOOL'S OFFICIAL NAME:");
    EXPECT_EQ(school_name, QString::fromUtf8("  HOëRSKOOL NUUT ")) << "a typed name keeps its blanks";
    EXPECT_EQ(school_number, "700111");
    // Closes the program's hold on the school file before the test reads it from disk by itself.
    release_all_file_numbers();
    const QByteArray stored = school_file_bytes(general());
    // The name fills the first 50 bytes of the record. HOëRSKOOL NUUT is 14 bytes in code page
    // 1252, where ë is one byte, so 36 blanks follow. The blanks typed around the name are not
    // stored, although school_name keeps them for this run.
    EXPECT_EQ(stored.left(50), encode_1252(u"HOëRSKOOL NUUT").leftJustified(50, ' '));
    EXPECT_EQ(stored.mid(50), blank_name.mid(50)) << "the rest of the record as it was";

    test::dialogs().clear();
    find_data_folders();
    EXPECT_TRUE(test::dialogs().texts().isEmpty()) << "the next start reads the stored name";
    EXPECT_EQ(school_name, QString::fromUtf8("HOËRSKOOL NUUT"));

    // Cancelled: the pass ends before the school number and the settings folder.
    release_all_file_numbers();
    write_school(general(), number_and_grade);
    // This also wipes the folder values made in SetUp, so the ones needed for the next start are
    // set again below, and the language is chosen only after it.
    reset_program_globals();
    program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    working_year = QStringLiteral("2026");
    ui_language_afrikaans = true;
    test::dialogs().clear();
    test::dialogs().answer_cancel();
    find_data_folders();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"TIK DIE SKOOL SE AMPTELIKE NAAM IN:"});
    EXPECT_EQ(school_name, "");
    EXPECT_EQ(school_number, "");
    EXPECT_EQ(program_settings_folder, "");
    // The general folder is settled before the name is asked for, so it is set even though the
    // pass stops at the prompt.
    EXPECT_EQ(general_data_path, general());
    release_all_file_numbers();
    EXPECT_EQ(school_file_bytes(general()), blank_name);
}

// Suite paths are read without regard to letter case: a learner path written in other capitals
// is the same data root, and its general folder is found beside it.
TEST_F(DataPaths, LearnerPathInOtherCapitalsIsTheSameFolder)
{
    write_network(QStringLiteral("C:\\korvandis\\Admin"), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
    find_data_folders();
    // An empty list also shows that no name was asked for, so the existing school record was found
    // through the differently written path.
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(admin_data_path, "C:\\korvandis\\Admin");
    // The part taken from the file keeps its letters as written, and GENERAL\G2026 is added in the
    // program's own capitals.
    EXPECT_EQ(general_data_path, "C:\\korvandis\\GENERAL\\G2026");
    EXPECT_EQ(data_drive, "C:");
    // Asks the host's file system directly, because a suite path lookup ignores case and would
    // find the existing folder.
    EXPECT_FALSE(QFileInfo::exists(host("korvandis"))) << "no second data root in other capitals";
}

TEST_F(DataPaths, EmptyStaffLineGivesTheDefaultStaffFolder)
{
    // The staff line is present but empty. Unlike an empty HBOOKS line, which gives an empty path,
    // it is filled with the default for the working year.
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QString());
    find_data_folders();
    EXPECT_EQ(staff_data_path, "C:\\KORVANDIS\\STAFF\\P2026");
}

TEST_F(DataPaths, MissingStaffDriveShowsTheStaffMessage)
{
    // No drive M: is mapped in this test, while the learner path is good, so the fault is the
    // staff drive's alone.
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("M:\\KORVANDIS\\STAFF\\P2026"));

    EXPECT_THROW(find_data_folders(), program_ended);

    const QString staff_message = QStringLiteral("NETWORK DRIVE  M:  FOR 'STAFF' NOT AVAILABLE ...\r\n\r\n"
                                                 "CONTACT YOUR NETWORK ADMINISTRATOR !");
    // One pass only: after the first failed check the tool cannot be started, so the staff message
    // is followed at once by the closing one.
    EXPECT_EQ(texts(), (QStringList{staff_message, updates_message}));
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);

    ui_language_afrikaans = true;
    test::dialogs().clear();
    EXPECT_THROW(find_data_folders(), program_ended);
    EXPECT_EQ(texts().value(0), "NETWERK AANDRYWER  M:  VIR 'PERSONEEL' NIE BESKIKBAAR NIE ...\r\n\r\n"
                                "KONTAK U NETWERKADMINISTRATEUR !");
}

TEST_F(DataPaths, FailedChecksAreRepeatedThreeTimesThenTheProgramEnds)
{
    // With the tool installed, a failed check starts it and tries again instead of ending. Nothing
    // here mends the file meanwhile, so every pass fails alike.
    install_program(setup_program);
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("M:\\KORVANDIS\\STAFF\\P2026"));

    EXPECT_THROW(find_data_folders(), program_ended);

    // Each failed pass shows one message and starts the tool once; the extra message below is the
    // one that ends the program.
    EXPECT_EQ(test::started_programs().size(), data_path_passes);
    const QStringList shown = texts();
    ASSERT_EQ(shown.size(), data_path_passes + 1);
    // QUORIN-LINK is there and was started: the end asks for the paths, not for an install.
    EXPECT_EQ(shown.back(), "THE DATA PATHS DO NOT YET LEAD TO THE SCHOOL'S DATA. SET THEM IN QUORIN-LINK, WHICH "
                            "HAS BEEN STARTED, THEN START " +
                                running_program_name().replace(u'_', u'-') + " AGAIN.");
}

TEST_F(DataPaths, StartDataPathToolReadsThePathsOnce)
{
    install_program(setup_program);
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
    // Besides starting the tool this call reads the paths again, which the general folder set
    // below proves, as find_data_folders is not called in this test.
    EXPECT_TRUE(start_data_path_tool());
    EXPECT_EQ(test::started_programs().size(), 1);
    EXPECT_EQ(general_data_path, general());

    // Installed but not startable counts as not installed.
    test::started_programs().clear();
    // The program file is still in place; only its start now fails. The result must be false with
    // the updates message, the same as for a tool that is not installed.
    test::set_program_start_result(false);
    EXPECT_FALSE(start_data_path_tool());
    EXPECT_EQ(texts(), QStringList{updates_message});
}

TEST_F(DataPaths, LearnerRootAndMappingFaults)
{
    struct fault_case {
        const char* label;
        QString admin;
        QStringList messages;
    };
    // The first two faults try the tool, which is not installed here, and so end with the updates
    // message. C:\ADMIN is too deep because no KORVANDIS level stands above it. A learner path
    // whose last level is not ADMIN ends the program with its own message alone.
    const fault_case cases[] = {
        {"missing learner drive",
         QStringLiteral("F:\\KORVANDIS\\ADMIN"),
         {QStringLiteral("FOLDER  F:  FOR 'LEARNERS/FAMILIES' NOT AVAILABLE ...\r\n\r\n"
                         "CONTACT YOUR NETWORK ADMINISTRATOR !"),
          updates_message}},
        {"mapped one level too deep",
         QStringLiteral("C:\\ADMIN"),
         {QStringLiteral(
              "YOUR NETWORK MAPPING IS ONE LEVEL TOO DEEP!!\r\n\r\n"
              "IN A NETWORK ENVIRONMENT THE 'KORVANDIS' FOLDER WITH ALL ITS SUB FOLDERS MUST BE "
              "STORED, ON THE 'SERVER', IN A PARENT FOLDER I.E. 'TAVRO-NIMBA' AND ONLY THIS PARENT "
              "FOLDER MUST BE SHARED AS DRIVE F: / M: or Z:!!"),
          updates_message}},
        {"no ADMIN folder",
         QStringLiteral("C:\\KORVANDIS\\LEARNERS"),
         {QStringLiteral("SKAKEL ASB TAVRO-NIMBA")}},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        write_network(c.admin, QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
        const QByteArray network = read_host(network_dta);
        EXPECT_THROW(find_data_folders(), program_ended);
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(read_host(network_dta), network) << "the network file is not changed";
    }
    // The dialogs are cleared at the top of each round, so this and the next check speak of the
    // last case: C:\KORVANDIS\LEARNERS leaves the path as the ADMIN folder in the same root, and
    // its message has no icon.
    EXPECT_EQ(admin_data_path, "C:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::none);
}

// A network file that holds no whole line of a path is named, left as it is, and none of it is
// taken; QUORIN-LINK is started to set the paths again, as for the other path faults.
TEST_F(DataPaths, UnreadableNetworkFileIsNamedAndNothingOfItTaken)
{
    // Seeded, so the same bytes come in every run and a failure can be repeated.
    const QByteArray random_bytes = test::seeded_random_bytes(400, 102);
    // A little-endian byte order mark, then each character followed by a NUL byte: C becomes 43
    // 00. The text is a proper path line to an editor, but not in the single-byte form the start
    // reads.
    QByteArray utf16("\xFF\xFE");
    for (const char c : QByteArray("C:\\KORVANDIS\\ADMIN\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    // Whole, usable lines placed after a damaged first one, to show that nothing behind the damage
    // is taken.
    const QByteArray rest = "C:\\KORVANDIS\\FUNDS\\2026\r\nC:\\KORVANDIS\\STOCK\\V2026\r\n";
    // In none of these is the first line whole. The long path comes to 319 characters, 19 before
    // the run of 300, and the cut one ends without CRLF, so a plausible beginning is not enough.
    const struct {
        const char* label;
        QByteArray file;
    } cases[] = {
        {"random bytes", random_bytes},
        {"saved as UTF-16", utf16},
        {"a first line of 10,000 characters", "C:\\KORVANDIS\\" + QByteArray(10000, 'A') + "\r\n"},
        {"a path longer than any path", "C:\\KORVANDIS\\ADMIN\\" + QByteArray(300, 'A') + "\r\n"},
        {"cut inside its first line", "C:\\KORVANDIS\\AD"},
        {"a first line of 0xFF bytes", QByteArray(40, char(0xFF)) + "\r\n" + rest},
        {"NUL bytes in its first line", "C:\\KORVANDIS\\ADMIN" + QByteArray(3, '\0') + "\r\n" + rest},
    };
    const QString file = QStringLiteral("C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA");
    const QString named =
        QStringLiteral("THE NETWORK FILE ") + file +
        QStringLiteral(" CANNOT BE READ: IT HOLDS NO DATA PATHS.\r\n\r\n"
                       "THE FILE IS LEFT AS IT IS. SET THE DATA PATHS AGAIN WITH QUORIN-LINK.");
    const QString afrikaans_named =
        QStringLiteral("DIE NETWERKLÊER ") + file +
        QStringLiteral(" KAN NIE GELEES WORD NIE: DIT HOU GEEN DATAPAAIE NIE.\r\n\r\n"
                       "DIE LÊER BLY SOOS DIT IS. STEL DIE DATAPAAIE WEER MET QUORIN-LINK.");
    for (const bool afrikaans : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (afrikaans ? ", Afrikaans" : ", English"));
            test::dialogs().clear();
            ui_language_afrikaans = afrikaans;
            // A known value from before the call, so the last check can tell "left alone" from
            // "cleared" or "partly read".
            admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
            write_network(c.file);
            EXPECT_THROW(find_data_folders(), program_ended);
            EXPECT_EQ(texts().value(0), afrikaans ? afrikaans_named : named);
            // The message naming the file, then the closing one, since the tool is not installed
            // in this test.
            EXPECT_EQ(texts().size(), 2);
            EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
            EXPECT_EQ(read_host(network_dta), c.file) << "the network file is left as it is";
            EXPECT_EQ(admin_data_path, "C:\\KORVANDIS\\ADMIN") << "nothing of it is taken";
        }
    }
}

TEST_F(DataPaths, CleanDataFolderDeletesCopiesOldCalendarsAndEmptyFiles)
{
    // Sets the age limit for the calendars below: with 2018, the one of 2014 is deleted and the
    // one of 2015 is kept.
    working_year = QStringLiteral("2018");
    const QString folder = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1018");
    ASSERT_TRUE(create_folder_path(folder));
    struct file_case {
        const char* name;
        bool empty;
        bool kept;
    };
    // Pairs that differ in one respect mark the limits. "BACKUP COPY OF" goes but COPYLIST.TXT,
    // which merely begins with the word, stays; an empty notes.txt goes but notes2.txt with a byte
    // in it stays. The last four are empty data files, which must survive because an empty data
    // file is a valid one.
    const file_case cases[] = {
        {"MAAND_KALENDER_MAART.2014", false, false},
        {"maand_kalender_april.2015", false, true},
        {"BACKUP COPY OF X.TXT", false, false},
        {"COPYLIST.TXT", false, true},
        {"leerders.bak", false, false},
        {"old.dta.txt", false, false},
        {"foxuser.dbf", false, true},
        {"notes.txt", true, false},
        {"notes2.txt", false, true},
        {"vakdta_random.txt", true, true},
        {"gsncmp_convert.2016", true, true},
        {"leerders.dbf", true, true},
        {"leerders.dbt", true, true},
    };
    for (const file_case& c : cases)
        ASSERT_TRUE(write_file(join_suite_path(folder, QLatin1String(c.name)), c.empty ? QByteArray() : "x"));

    clean_data_folder(folder);
    // A folder that does not exist must be passed over without an error.
    clean_data_folder(QStringLiteral("C:\\KORVANDIS\\NOWHERE"));

    for (const file_case& c : cases)
        EXPECT_EQ(file_exists(join_suite_path(folder, QLatin1String(c.name))), c.kept) << c.name;
}

TEST(NotAvailableText, DriveMessagesOfTheOtherCallers)
{
    struct text_case {
        bool afrikaans;
        data_use use;
        administrator contact;
        const char* expected;
    };
    // data_use::any leaves out the FOR '...' part, and the administrator value changes only the
    // word for whom to contact. The four cases cover both languages with each of the two contacts.
    const text_case cases[] = {
        {false, data_use::any, administrator::network,
         "NETWORK DRIVE  F:  NOT AVAILABLE ...\r\n\r\nCONTACT YOUR NETWORK ADMINISTRATOR !"},
        {true, data_use::any, administrator::network,
         "NETWERK AANDRYWER  F:  NIE BESKIKBAAR NIE ...\r\n\r\nKONTAK U NETWERKADMINISTRATEUR !"},
        {false, data_use::learners, administrator::system,
         "NETWORK DRIVE  F:  FOR 'LEARNERS/FAMILIES' NOT AVAILABLE ...\r\n\r\nCONTACT YOUR SYSTEM "
         "ADMINISTRATOR !"},
        {true, data_use::staff, administrator::system,
         "NETWERK AANDRYWER  F:  VIR 'PERSONEEL' NIE BESKIKBAAR NIE ...\r\n\r\nKONTAK U "
         "STELSELADMINISTRATEUR !"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.expected);
        ui_language_afrikaans = c.afrikaans;
        EXPECT_EQ(not_available_text(missing_place::network_drive, QStringLiteral("F:"), c.use, c.contact),
                  QString::fromUtf8(c.expected));
    }
    // A plain TEST has no fixture to put the language back, and tests that run later expect
    // English unless they choose otherwise.
    ui_language_afrikaans = false;
}

// A workstation killed in the middle of a change of two files: the next start puts both back
// and names them, in the program's language. One still under way is neither put back nor named.
TEST_F(DataPaths, TheStartPutsBackAChangeAKilledProgramLeftAndNamesItsFiles)
{
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
    const QString school = join_suite_path(general(), QStringLiteral("skl_dta_random.txt"));
    const QString options = join_suite_path(general(), QStringLiteral("options.txt"));
    ASSERT_TRUE(write_file(options, QByteArray(40, 'o')));
    const QByteArray school_before = school_file_bytes(general());
    // Runs in the other workstation, which makes its own start first. Both files are overwritten
    // inside one change_set, and reached() holds it there with finish() still to come, so a kill
    // at that point leaves a change half made.
    const auto change = [&](test::other_workstation& w) {
        find_data_folders();
        change_set set;
        for (const QString& file : {school, options}) {
            const int fd = ::open(QFile::encodeName(*host_path(file)).constData(), O_RDWR | O_CLOEXEC);
            EXPECT_TRUE(write_at(fd, "CHANGED", 7, 0));
            ::close(fd);
        }
        w.reached();
        EXPECT_TRUE(set.finish());
    };
    const struct {
        bool afrikaans;
        QString opening;
    } languages[] = {
        {false, QStringLiteral("A CHANGE WAS NOT FINISHED: THE PROGRAM MAKING IT ENDED. IT HAD TOUCHED THESE FILES:\n"
                               "   C:\\KORVANDIS\\GENERAL\\G2026\\skl_dta_random.txt\n"
                               "   C:\\KORVANDIS\\GENERAL\\G2026\\options.txt\n\n"
                               "EVERY FILE IS AS IT WAS BEFORE THE CHANGE.")},
        {true, QStringLiteral("'N VERANDERING IS NIE KLAAR GEMAAK NIE: DIE PROGRAM WAT DIT GEMAAK HET, HET "
                              "GEËINDIG. DIT HET HIERDIE LÊERS AANGERAAK:\n"
                              "   C:\\KORVANDIS\\GENERAL\\G2026\\skl_dta_random.txt\n"
                              "   C:\\KORVANDIS\\GENERAL\\G2026\\options.txt\n\n"
                              "ELKE LÊER IS WEER SOOS VOOR DIE VERANDERING.")},
    };
    // Shared by the workstations of both languages, so it is made outside the loop and outlives
    // each of them.
    QTemporaryDir runtime;
    for (const auto& l : languages) {
        SCOPED_TRACE(l.afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = l.afrikaans;
        {
            test::other_workstation live("ANNA", runtime.path(), change);
            // Both files must have been written before this side looks, or the checks below would
            // pass without a change to find.
            ASSERT_TRUE(live.await_reached());
            test::dialogs().clear();
            find_data_folders();
            EXPECT_EQ(texts(), QStringList{}) << "a change under way elsewhere";
            // The bytes written by the living workstation are still there: CHANGED over the first
            // 7 of the 40, with the other 33 still o. Putting them back now would destroy its
            // work.
            EXPECT_TRUE(read_file(options).value_or(QByteArray()).startsWith("CHANGED"));
            live.kill();
        }
        test::dialogs().clear();
        // The same call as before the kill, now with the owner gone: it restores both files and
        // names them in the order in which they were changed.
        find_data_folders();
        EXPECT_EQ(texts(), QStringList{l.opening});
        EXPECT_EQ(school_file_bytes(general()), school_before);
        EXPECT_EQ(read_file(options), QByteArray(40, 'o'));
        test::dialogs().clear();
        // Once restored, the change must be forgotten, or every later start would tell of it
        // again. The text after the check is what a failure prints.
        find_data_folders();
        EXPECT_EQ(texts(), QStringList{}) << "told twice";
    }
}

// A folder clean meets another workstation's change, name lock and save under way: the kept copy
// of an empty data file, the lock file and the work file (each empty, or named as rubbish is) stay
// theirs, so the change is put back whole, the lock keeps others out and the save is made. A kept
// copy no journal speaks for that differs from its file is told once, in the program's language,
// and never taken away.
TEST_F(DataPaths, AFolderCleanLeavesAnotherWorkstationsWritesAloneAndTellsOfAnOldKeptCopyOnce)
{
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
    find_data_folders();
    // Host paths, because replace_host_file and the name lock work on those, while write_file and
    // read_file take suite paths.
    const QString marks = *host_path(join_suite_path(general(), QStringLiteral("marks_random.txt")));
    const QString options = *host_path(join_suite_path(general(), QStringLiteral("options.txt")));
    // Makes a kept copy count as old from the moment it is written, so the clean has no reason of
    // age to spare the live workstation's copies; only their being in use protects them.
    set_young_kept_copy_seconds(0);
    QTemporaryDir runtime;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The file is empty, so the copy kept of it during the change is empty as well, which is
        // just what a clean would otherwise delete.
        ASSERT_TRUE(write_file(general() + QStringLiteral("\\marks_random.txt"), QByteArray()));
        test::dialogs().clear();
        // Three stretches of work, each stopped by reached() at its most exposed point: a change
        // before its cancel, a name lock while held, and a save whose work file is still empty.
        // Their order must match the list of steps below.
        test::other_workstation live("ANNA", runtime.path(), [&](test::other_workstation& w) {
            find_data_folders();
            {
                change_set set;
                EXPECT_TRUE(replace_host_file(marks, [](int to) { return write_at(to, "half done", 9, 0); }));
                w.reached();
                set.cancel();
            }
            {
                const held_name converting(options);
                w.reached();
            }
            EXPECT_TRUE(replace_host_file(options, [&](int to) {
                w.reached();
                return write_at(to, "saved", 5, 0);
            }));
        });
        for (const char* step : {"change", "name lock", "save"}) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(live.await_reached());
            clean_data_folder(general());
            // Tries for the lock without waiting. It must fail during the name lock step alone.
            // Had the clean deleted the lock file, a new one would be made and locked here, and
            // two workstations would hold the same name.
            const held_lock_file other(name_lock_of(options), 0);
            EXPECT_EQ(other.held(), step != std::string("name lock"));
            live.go_on();
        }
        EXPECT_TRUE(live.finished()) << "the save's work file was taken away";
        // The cancel could bring back the empty content only from its kept copy; had the clean
        // taken that away, "half done" would remain.
        EXPECT_EQ(read_file(general() + QStringLiteral("\\marks_random.txt")), QByteArray());
        EXPECT_EQ(read_file(general() + QStringLiteral("\\options.txt")), QByteArray("saved"));
        // Covers the cleans of all three steps: a copy that belongs to work under way is not
        // announced.
        EXPECT_EQ(texts(), QStringList{});
    }

    // The numbers differ because the first round's copy stays on disk: options.txt.kept1 becomes
    // .before_change1 in the English round, and in the Afrikaans round that name is taken, so
    // .before_change2 is used.
    const struct {
        bool afrikaans;
        QString text;
    } languages[] = {
        {false, QStringLiteral("A CHANGE WHOSE END WAS NOT SEEN LEFT A COPY OF WHAT THESE FILES HELD BEFORE IT. "
                               "EACH FILE IS LEFT AS IT IS; WHAT IT HELD BEFORE THE CHANGE IS KEPT IN THE FILE "
                               "UNDER IT:\n"
                               "   C:\\KORVANDIS\\GENERAL\\G2026\\options.txt\n"
                               "      C:\\KORVANDIS\\GENERAL\\G2026\\options.txt.before_change1")},
        {true, QStringLiteral("'N VERANDERING WAARVAN DIE EINDE NIE GESIEN IS NIE, HET 'N AFSKRIF GELAAT VAN WAT "
                              "HIERDIE LÊERS VOOR DIT GEHOU HET. ELKE LÊER IS GELAAT SOOS DIT IS; WAT DIT VOOR DIE "
                              "VERANDERING GEHOU HET, IS BEWAAR IN DIE LÊER ONDER DIT:\n"
                              "   C:\\KORVANDIS\\GENERAL\\G2026\\options.txt\n"
                              "      C:\\KORVANDIS\\GENERAL\\G2026\\options.txt.before_change2")},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = l.afrikaans;
        // Written by hand, so no change stands behind it, and its content differs from the "saved"
        // in options.txt. Both are needed for the copy to be told.
        ASSERT_TRUE(write_file(general() + QStringLiteral("\\options.txt.kept1"), "older options"));
        test::dialogs().clear();
        clean_data_folder(general());
        EXPECT_EQ(texts(), QStringList{l.text});
        EXPECT_EQ(read_file(general() + QStringLiteral("\\options.txt")), QByteArray("saved"));
        test::dialogs().clear();
        // The copy now has its new name, under which a clean no longer reports it.
        clean_data_folder(general());
        EXPECT_EQ(texts(), QStringList{}) << "told twice";
    }
    // The second round must not have overwritten the first copy under its new name.
    EXPECT_EQ(read_file(general() + QStringLiteral("\\options.txt.before_change1")), QByteArray("older options"));
    set_young_kept_copy_seconds(-1);
}

// The grade open cleans the grade's folder and the general folder: old copies found in both are
// told in one message, and a copy whose file is gone says so beside the file's name.
TEST_F(DataPaths, OldKeptCopiesOfSeveralFoldersAreToldInOneMessageAndAGoneFileIsSaidToBeGone)
{
    write_network(QStringLiteral("C:\\KORVANDIS\\ADMIN"), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
    find_data_folders();
    const QString grade = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226");
    // Creating may fail because the folder is there already, which serves just as well.
    ASSERT_TRUE(create_folder(grade) || folder_exists(grade));
    set_young_kept_copy_seconds(0);
    const struct {
        bool afrikaans;
        QString opening;
        QString gone;
    } languages[] = {
        {false, QStringLiteral("A CHANGE WHOSE END WAS NOT SEEN"), QStringLiteral(" (NO LONGER THERE)")},
        {true, QStringLiteral("'N VERANDERING WAARVAN DIE EINDE NIE GESIEN IS NIE"),
         QStringLiteral(" (NIE MEER DAAR NIE)")},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = l.afrikaans;
        // The file and its kept copy differ, so the copy is worth telling. The other copy, in the
        // general folder, belongs to a gone_random.txt that this test never writes.
        ASSERT_TRUE(write_file(grade + QStringLiteral("\\pi3_random.txt"), "new bytes"));
        ASSERT_TRUE(write_file(grade + QStringLiteral("\\pi3_random.txt.kept1"), "old bytes"));
        ASSERT_TRUE(write_file(general() + QStringLiteral("\\gone_random.txt.kept1"), "old bytes"));
        test::dialogs().clear();
        clean_data_folders({grade, general()});
        // Two folders with a find in each must give one message, not two. It stops the test on
        // failure, as front() below needs an entry.
        ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
        const std::string text = texts().front().toStdString();
        EXPECT_TRUE(texts().front().startsWith(l.opening)) << text;
        // The line end right after the name shows that no remark stands beside a file that still
        // exists; the next check expects the remark before its line end.
        EXPECT_TRUE(texts().front().contains(grade + QStringLiteral("\\pi3_random.txt\n"))) << text;
        EXPECT_TRUE(texts().front().contains(general() + QStringLiteral("\\gone_random.txt") + l.gone + u'\n'))
            << text;
        EXPECT_EQ(read_file(grade + QStringLiteral("\\pi3_random.txt")), QByteArray("new bytes"));
        test::dialogs().clear();
        clean_data_folders({grade, general()});
        EXPECT_EQ(texts(), QStringList{}) << "told twice";
    }
    // Both rounds kept their copy: the first took .before_change1 and this is the second's,
    // although the file it belongs to never existed here.
    EXPECT_EQ(read_file(general() + QStringLiteral("\\gone_random.txt.before_change2")), QByteArray("old bytes"));
    ui_language_afrikaans = false;
    set_young_kept_copy_seconds(-1);
}
