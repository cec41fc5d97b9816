/*
 * Runs the start of the program from the splash to the menu on a test disk, and checks the
 * globals, messages and files it leaves. load() checks and makes the folders, then returns the
 * splash or throws program_ended. The splash's timer or a language button takes the second step,
 * which settles the school and the language and brings up the menu. The tests spoil a file or a
 * global before the step they look at, then read the recorded dialogs and the files. Much of the
 * state is global, so tests that start more than once reset it between starts.
 */
#include "common/datafiles/random_file.h"
#include "common/datafiles/school_record.h"
#include "common/printing/print_state.h"
#include "common/services/public_arrays.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "ruvavo/shell/splash_steps.h"
#include "tests/shell/ruvavo_start_test.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavro;

namespace {

// These three paths are relative to the root of the test disk, as host(), read_host() and
// write_host() take them. The school file below has a drive letter, as the program's own file
// functions take it.
const char* const setup_txt = "ProgramData/KORVANDIS/setup.txt";
const char* const setup_dta = "ProgramData/KORVANDIS/setup.dta";
const char* const network_dta = "ProgramData/KORVANDIS/network.dta";
const QString school_file = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026\\skl_dta_random.txt");

using Splash = test::ruvavo_start_test;

// Builds a whole network file of eight lines in which the first, the learner folder, is the
// caller's and the other seven point to folders on C:.
QByteArray network_with_admin(const QByteArray& admin)
{
    return admin +
           "\r\nC:\\KORVANDIS\\FUNDS\\2026\r\nC:\\KORVANDIS\\STOCK\\V2026\r\nC:\\KORVANDIS\\STAFF\\P2026\r\n"
           "C:\\KORVANDIS\\HBOOKS\r\nC:\\KORVANDIS\\ROSTER\\R2026\r\nC:\\KORVANDIS\\MEDIA\\B2026\r\n"
           "C:\\KORVANDIS\\BUDGET\\B2026\r\n";
}

} // namespace

TEST_F(Splash, LoadChecksTheFoldersAndTheTimerHandsOverInTheStoredLanguage)
{
    // With the staff folder gone, load has to make both it and the year's folder below it. The
    // empty list of messages further down shows that this is done silently.
    ASSERT_TRUE(QDir(host("KORVANDIS/STAFF")).removeRecursively());
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(test::dialogs().texts().isEmpty()) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(s->lblVersion->text(), "Version 3.1.5");
    EXPECT_EQ(program_version_text, "Version 3.1.5") << "the reports' brand lines print it";
    EXPECT_EQ(s->lblProductName->text(), "TAVRO-RUVAVO");
    EXPECT_EQ(program_folder, "C:\\Program Files (x86)\\TAVRO-RUVAVO");
    EXPECT_EQ(program_home_folder, program_folder);
    EXPECT_EQ(current_folder(), program_folder);
    EXPECT_EQ(working_year, "2026");
    EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2026");
    EXPECT_EQ(school_record_folder, general_data_path);
    EXPECT_TRUE(QFileInfo(host("KORVANDIS/STAFF/P2026")).isDir()) << "the year's staff folder is made";
    EXPECT_TRUE(ruvavo_mode_flag && hide_admin_menu && direct_timetable_flag && show_chooser_utilities);
    EXPECT_EQ(grid_shade_colour, 0xE0E0E0);
    EXPECT_EQ(grid_pick_colour, 0x80FF80);
    EXPECT_TRUE(s->Timer1->isActive());

    // The stored language is turned to Afrikaans after load has returned. The Afrikaans menu below
    // therefore shows that the hand-over reads the file itself and does not rely on what load
    // found.
    write_host(setup_txt, read_host(setup_txt).replace("#FALSE#", "#TRUE#"));
    // The splash's own timer hands over, at a short interval.
    s->Timer1->setInterval(10);
    s->Timer1->start();
    // Waiting in this way runs the event loop, without which the timer could not fire. It gives up
    // after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu() != nullptr; }, 5000));
    flush();
    EXPECT_EQ(splash(), nullptr);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(ui_language_afrikaans) << "the language stored in setup.txt";
    EXPECT_EQ(menu()->sk9_menu[1]->text(), "LEERDERBESONDERHEDE");
    EXPECT_EQ(school_name, QString::fromUtf8("HOËRSKOOL KORVANDIS"));
    // The first entry is empty, so the grades are counted from 1: index 1 is grade 12 and index 5
    // is grade 8.
    EXPECT_EQ(public_arrays.valid_grades, (QStringList{"", "12", "11", "10", "9", "8"}));
    // The name in memory has a capital Ë while the file keeps its small ë, so the capitals made
    // for display must not be written back.
    EXPECT_TRUE(read_host(setup_txt).startsWith(encode_1252(u"\"HOëRSKOOL KORVANDIS\",\"GP\"\r\n#TRUE#\r\n")))
        << "the school's name stays as the file held it";
}

TEST_F(Splash, LanguageButtonBeforeTheTickDecides)
{
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    // Setting the button from code emits no clicked signal, so it does not choose Afrikaans. It
    // only gives the click on the other button something to clear.
    s->chk_lang[1]->setChecked(true);
    QTest::mouseClick(s->chk_lang[2], Qt::LeftButton);
    EXPECT_FALSE(s->chk_lang[1]->isChecked());
    EXPECT_FALSE(ui_language_afrikaans);
    EXPECT_FALSE(s->Timer1->isActive()) << "the tick does not run the step again";
    flush();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->sk9_menu[1]->text(), "LEARNER DETAILS");
    EXPECT_EQ(menu()->ww_teks->text(), "PASSWORD");
}

TEST_F(Splash, MissingSchoolFileKeepsTheSplash)
{
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    // Open files are given up before the record is deleted. Its bytes are kept in memory, to be
    // put back further down.
    release_all_file_numbers();
    const QByteArray school = read_file(school_file).value_or(QByteArray());
    ASSERT_TRUE(delete_file(school_file));

    QTest::mouseClick(s->chk_lang[2], Qt::LeftButton);
    flush();
    EXPECT_EQ(test::dialogs().texts(),
              QStringList{"No 'SKL_DTA_RANDOM.TXT' found on C:\\KORVANDIS\\GENERAL\\G2026 ... Try again"});
    // The same object must still be there, not a new splash in its place.
    EXPECT_EQ(splash(), s);
    EXPECT_EQ(menu(), nullptr);
    // After a failure the timer stays stopped, so the message is not repeated on its own and the
    // user decides when to try again.
    EXPECT_FALSE(s->Timer1->isActive());

    // A further click repeats the step.
    ASSERT_TRUE(write_file(school_file, school));
    QTest::mouseClick(s->chk_lang[2], Qt::LeftButton);
    flush();
    EXPECT_EQ(splash(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(Splash, MissingLearnerDriveEndsTheProgramWithoutTheSetupProgram)
{
    // The test disk's data lies on C:, so a learner folder on F: cannot be found.
    write_host(network_dta, network_with_admin("F:\\KORVANDIS\\ADMIN"));
    // The end of the program reaches the test as an exception, so the messages shown before it can
    // still be read.
    EXPECT_THROW(load(), program_ended);
    const QStringList shown = test::dialogs().texts();
    ASSERT_EQ(shown.size(), 2);
    // Only the common part of the text is compared, as the message can begin with a network drive
    // or with a folder.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("  FOR 'LEARNERS/FAMILIES' NOT AVAILABLE ...")));
    EXPECT_EQ(shown[1], "PLEASE LOAD AND INSTALL THE LATEST COPY OF TAVRO-UPDATES!");
}

TEST_F(Splash, LearnerDriveCheckStartsTheSetupProgramOrEnds)
{
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    const QString message =
        QStringLiteral("NETWORK DRIVE  F:  FOR 'LEARNERS/FAMILIES' NOT AVAILABLE ...\r\n\r\n"
                       "CONTACT YOUR SYSTEM ADMINISTRATOR !");
    // Changed after a good load, so that the check can be called by itself and finds just this one
    // path wrong.
    admin_data_path = QStringLiteral("F:\\KORVANDIS\\ADMIN");

    install_setup_program();
    // With the setup program in place the check shows its message, starts that program and returns
    // without ending this one.
    check_learner_drive();
    EXPECT_EQ(test::dialogs().texts(), QStringList{message});
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_EQ(test::started_programs(), QStringList{"C:\\Program Files (x86)\\TAVRO-SETUP\\QUORIN-LINK.EXE"});
    // The drive of the path that failed is kept, although the drive is not available.
    EXPECT_EQ(data_drive, "F:");

    test::dialogs().clear();
    ASSERT_TRUE(QFile::remove(host("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK")));
    // With the setup program removed, the same check shows the same message first, then asks for
    // an installation and ends the program.
    EXPECT_THROW(check_learner_drive(), program_ended);
    EXPECT_EQ(test::dialogs().texts(), (QStringList{message, "PLEASE LOAD AND INSTALL BRISKEL!"}));
}

TEST_F(Splash, SchoolFileMissingAtLoadIsReported)
{
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    // The folder is pointed at a year that has no record, after load has passed its own check with
    // the right one.
    school_record_folder = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G1999");
    EXPECT_THROW(check_school_record_present(), program_ended);
    EXPECT_EQ(test::dialogs().texts(),
              (QStringList{" KORVANDIS\\ADMIN not on C:\\ ... Specify Drive and Directory ",
                           "PLEASE LOAD AND INSTALL BRISKEL!"}));
    // This message carries no icon, unlike the critical one for a missing learner drive.
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::none);
}

TEST_F(Splash, SchoolFromTheRecordWhenSetupDtaNamesNone)
{
    // The first row has an empty school and province, so both must come from the school record.
    // The other rows are there to show what a rewrite does to them.
    write_host(setup_dta, "\"\",\"\"\r\n#TRUE#\r\n42\r\nP1 ,V1\r\n");
    {
        auto record = record_from_bytes<school_record>(read_file(school_file).value_or(QByteArray()));
        // The record gets "NK" here. After the hand-over the file holds "NC" in the two bytes from
        // offset 239, while province_code and setup.dta have "NK".
        record.SD_PROV.set(u"NK");
        ASSERT_TRUE(write_file(school_file, record_bytes(record)));
    }
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->chk_lang[2], Qt::LeftButton);
    release_all_file_numbers();

    // Taken from the record, the name keeps its small ë; in the first test, where setup.dta is not
    // emptied, it has a capital Ë.
    EXPECT_EQ(school_name, QString::fromUtf8("HOëRSKOOL KORVANDIS"));
    EXPECT_EQ(province_code, "NK");
    EXPECT_EQ(read_file(school_file).value_or(QByteArray()).mid(239, 2), "NC") << "the record is corrected";
    // The first row is filled in and the second turns from #TRUE# to #FALSE# by the click on the
    // English button. The rows "42" and "P1 ,V1", with its space before the comma, must come back
    // byte for byte.
    EXPECT_TRUE(
        read_host(setup_dta).startsWith(encode_1252(u"\"HOëRSKOOL KORVANDIS\",\"NK\"\r\n#FALSE#\r\n42\r\nP1 ,V1\r\n")))
        << "a row that stays keeps its bytes: " << read_host(setup_dta).toStdString();
}

// A setup.dta that cannot be read whole is written anew from the settings held, its copy kept
// aside and named: the next start says nothing of it.
TEST_F(Splash, SetupDtaThatCannotBeReadIsWrittenAnewOverItsCopy)
{
    // A fixed seed gives the same 300 bytes on each run, so a failure can be repeated and the copy
    // compared exactly.
    const QByteArray random = test::seeded_random_bytes(300, 9);
    write_host(setup_dta, random);
    ruvavo_splash* s = load();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->chk_lang[2], Qt::LeftButton);
    release_all_file_numbers();
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/save/setup.1.dta"), random);
    // The file is in Windows-1252, where Ë is the single byte CB, so the raw bytes are compared
    // and not a decoded text.
    EXPECT_TRUE(read_host(setup_dta).startsWith("\"HO\xCBRSKOOL KORVANDIS\",\"GP\"\r\n#FALSE#\r\n"))
        << "the settings held: " << read_host(setup_dta).toStdString();
    const QStringList said = test::dialogs().texts().filter(QStringLiteral("setup.dta"));
    // The first message tells that the file could not be used, the second where its copy went. The
    // second must come after the copy is made, as it names it.
    ASSERT_EQ(said.size(), 2) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(said[0].endsWith(u"THE FILE IS LEFT AS IT IS, AND NOTHING OF IT IS USED."));
    EXPECT_TRUE(said[1].endsWith(u"IT IS KEPT AS 'C:\\ProgramData\\KORVANDIS\\save\\setup.1.dta'."));

    // The second start works on the file the first one wrote, so a message about setup.dta here
    // would mean that the rewritten file cannot be read either.
    start_afresh();
    s = load();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->chk_lang[2], Qt::LeftButton);
    EXPECT_TRUE(test::dialogs().texts().filter(QStringLiteral("setup.dta")).isEmpty());
}

TEST_F(Splash, YearFolderThatCannotBeMadeEndsTheStartNamingIt)
{
    // A file where the staff folder belongs: nothing can be made below it.
    ASSERT_TRUE(QDir(host("KORVANDIS/STAFF")).removeRecursively());
    write_host("KORVANDIS/STAFF", "not a folder");
    EXPECT_THROW(load(), program_ended);
    // The message names STAFF, where making the path stopped, and not the P2026 folder wanted
    // below it. The whole list is compared, so no second message may follow.
    ASSERT_EQ(test::dialogs().texts(), QStringList{"THE FOLDER C:\\KORVANDIS\\STAFF COULD NOT BE CREATED!\r\n\r\n"
                                                   "A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."});
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
}

// A new year's folder that a full disk keeps from being made is said once, naming what could not
// be copied, and the start ends: nothing is left that a later start would take for the year.
TEST_F(Splash, NewYearFolderThatCannotBeMadeIsSaidOnce)
{
    // The test disk holds the general folder of 2026, so a date in 2027 makes load set up a new
    // one.
    set_fixed_today(QDate(2027, 1, 15));
    inject_write_fault({ENOSPC, 0, true, 0});
    EXPECT_THROW(load(), program_ended);
    // The fault is lifted as soon as load has ended, so that it does not reach later writes or the
    // tests that follow.
    clear_write_fault();
    const QStringList said = test::dialogs().texts().filter(QStringLiteral("G2027"));
    ASSERT_EQ(said.size(), 1) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("THE FOLDER C:\\KORVANDIS\\GENERAL\\G2027 WAS NOT CREATED: ")))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith(QStringLiteral("THE DISK IS FULL.")));
    // The pattern ends in a star, so a half-made folder under a working name such as G2027.new
    // would be found as well.
    EXPECT_EQ(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("G2027*")}), QStringList{});
}

// The first start of a new year carries the year before into it: the new year's general folder
// is made from the year before's, or completed from it where an earlier start left it empty or a
// maker that is gone left its work, so that the school, its grades and the stored language stay
// and nothing is asked.
TEST_F(Splash, FirstStartOfANewYearCarriesTheYearBefore)
{
    // Each case lists empty files to lay down before the start. The second has the record's name
    // in mixed case, which must still be taken for the same file; the third has working folders
    // under two forms of name.
    const struct {
        const char* label;
        QStringList left; // files below KORVANDIS/GENERAL, empty
    } cases[] = {
        {"no folder of the new year", {}},
        {"the folder an earlier start left empty", {"G2027/Skl_Dta_random.txt", "G2027/kde_dta.spn"}},
        {"the work of a maker that is gone", {"G2027.new/skl_dta_random.txt", "G2027.new-1a-2b/pi.txt"}},
    };
    set_fixed_today(QDate(2027, 1, 15));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The pass before made a complete G2027. Left in place, it would let the next case succeed
        // without anything being carried over.
        for (const QString& entry : QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("G2027*")}))
            ASSERT_TRUE(QDir(host("KORVANDIS/GENERAL/") + entry).removeRecursively());
        for (const QString& file : c.left)
            write_host(QStringLiteral("KORVANDIS/GENERAL/") + file, "");
        // Puts the process back to where a new start begins: the old frame, its open files, its
        // entry as a running program and its recorded messages must not reach the next load.
        frame.reset();
        flush();
        release_all_file_numbers();
        unregister_running_program();
        test::dialogs().clear();

        ruvavo_splash* s = load();
        ASSERT_NE(s, nullptr);
        s->Timer1->setInterval(10);
        s->Timer1->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu() != nullptr; }, 5000));
        EXPECT_TRUE(test::dialogs().texts().isEmpty()) << test::dialogs().texts().join(u'|').toStdString();
        EXPECT_FALSE(ui_language_afrikaans) << "the language stored in setup.txt";
        EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2027");
        EXPECT_EQ(school_name, QString::fromUtf8("HOËRSKOOL KORVANDIS"));
        EXPECT_EQ(public_arrays.valid_grades, (QStringList{"", "12", "11", "10", "9", "8"}));
        release_all_file_numbers();
        // The new year's record must equal the old one byte for byte, so an empty file left by an
        // earlier start has to be replaced and not merely accepted.
        EXPECT_EQ(read_file(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2027\\skl_dta_random.txt")),
                  read_file(school_file));
        // Just the finished folder may remain: the working folders of the third case have to be
        // cleared away too.
        EXPECT_EQ(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("G2027*")}), QStringList{"G2027"});
    }
}

// The start's messages come in the language the workstation stored, though the splash has not
// taken it yet: a user of an Afrikaans workstation reads them in Afrikaans.
TEST_F(Splash, StartMessagesComeInTheStoredLanguage)
{
    const QByteArray good = read_host(network_dta);
    const qsizetype third_line = good.indexOf("\r\n", good.indexOf("\r\n") + 2) + 2;
    const struct {
        const char* label;
        QByteArray network;
        bool staff_file; // a file at the staff folder's name
        const char* english;
        const char* afrikaans;
    } cases[] = {
        {"network file cut inside its first line", good.left(10), false,
         "THE NETWORK FILE C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA CANNOT BE READ",
         "DIE NETWERKLÊER C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA KAN NIE GELEES WORD NIE"},
        {"network file cut inside its third line", good.left(third_line + 5), false,
         "THE NETWORK FILE C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA IS DAMAGED AFTER ITS FIRST 2 LINES",
         "DIE NETWERKLÊER C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA IS BESKADIG NA SY EERSTE 2 REËLS"},
        {"a learner root that is not there", network_with_admin("F:\\KORVANDIS\\ADMIN"), false,
         "FOLDER  F:  FOR 'LEARNERS/FAMILIES' NOT AVAILABLE", "GIDS  F:  VIR 'LEERDERS/GESINNE' NIE BESKIKBAAR NIE"},
        {"a file at the staff folder's name", good, true, "THE FOLDER C:\\KORVANDIS\\STAFF COULD NOT BE CREATED!",
         "DIE GIDS C:\\KORVANDIS\\STAFF KON NIE GESKEP WORD NIE!"},
    };
    // Kept as it was at first, so that each pass writes the setup file from the same text and not
    // from what the last start left.
    const QByteArray english_setup = read_host(setup_txt);
    for (const bool afrikaans : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (afrikaans ? ", Afrikaans" : ", English"));
            start_afresh();
            write_host(setup_txt, afrikaans ? QByteArray(english_setup).replace("#FALSE#", "#TRUE#") : english_setup);
            write_host(network_dta, c.network);
            ASSERT_TRUE(QDir(host("KORVANDIS/STAFF")).removeRecursively());
            // An earlier pass may have left a plain file under this name. removeRecursively sees
            // no folder there and reports success without touching it, so the file is deleted
            // separately.
            QFile::remove(host("KORVANDIS/STAFF"));
            if (c.staff_file)
                write_host("KORVANDIS/STAFF", "not a folder");

            // A start that returns and one that ends are both accepted here, as only the language
            // of the first message is tested.
            try {
                load();
            } catch (const program_ended&) {
            }
            // value(0) gives an empty string when no message was shown, so the check below fails
            // cleanly instead of reading past the end of the list.
            const QString shown = test::dialogs().texts().value(0);
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(afrikaans ? c.afrikaans : c.english)))
                << shown.toStdString();
        }
    }
    // The last case of the last pass leaves a file where the staff folder belongs, so it is
    // removed before the test ends.
    QFile::remove(host("KORVANDIS/STAFF"));
}
