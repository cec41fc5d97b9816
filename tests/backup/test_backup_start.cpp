/*
 * Checks how the backup program starts, from its version text and grade sorting to the settings,
 * network and year folder files it reads or makes. The two plain tests call one function each with
 * a table of cases. The fixture tests first put files, globals or a write fault in place. They
 * then either run the start through load, window or open_main_window, or call one backup function
 * after setting its paths by hand. The outcome is read from three places: the program's globals,
 * the bytes left on disk, and the message texts recorded by test::dialogs(), whose order matters.
 */
#include "backup/backup_sources.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/public_arrays.h"
#include "common/services/sorting.h"
#include "platform/file_io.h"
#include "platform/running_programs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "tests/backup/backup_test.h"

#include <QDir>
#include <QPushButton>

using namespace tavro;

namespace {

class BackupStart : public test::backup_test {
protected:
    QString setup_dta() const { return QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP\\setup.dta"); }

    // Writes a setup.dta of thirteen lines: name and province, the language flag, one raw line,
    // then ten product rows. ASSERT_TRUE returns from this helper only, so after a failed write
    // the calling test still goes on.
    void write_setup_dta(const QString& name, const QString& province, bool afrikaans)
    {
        settings_writer w;
        w.write_record({name, province});
        w.write_record({afrikaans});
        // Written as raw text because its 12 has no quotes, while text fields written as records
        // get them. A rewrite that rebuilt this line from text fields would change it and show up
        // in the byte checks.
        w.write_line(QStringLiteral("\"kept\",12"));
        for (int row = 1; row <= 10; ++row)
            w.write_record({QStringLiteral("PRODUCT %1").arg(row), QString::number(row)});
        ASSERT_TRUE(write_file(setup_dta(), w.bytes()));
    }
};

} // namespace

TEST(BackupVersionText, RevisionFollowsTheDayOfTheMonth)
{
    struct row {
        const char* version;
        int day;
        const char* shown;
    };
    // The rows fit one rule: the last digit moves into brackets when the revision without that
    // digit is at least the day. Revision 15 gives 1, so on day 1 it shows as 01(5) and on day 2
    // it stays 15. For 155 on day 3 the rest is 15, giving 15(5). The part before the bracket, or
    // a lone digit such as 7, is padded to two digits.
    const row rows[] = {
        {"2018.1.15", 2, "2018.1.15"}, {"2018.1.15", 1, "2018.1.01(5)"}, {"1.0.155", 3, "1.0.15(5)"},
        {"1.0.45", 3, "1.0.04(5)"},    {"1.0.7", 1, "1.0.07"},           {"1.0.23", 2, "1.0.02(3)"},
        {"1.0.31", 4, "1.0.31"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.version) + " day " + std::to_string(r.day));
        EXPECT_EQ(backup::version_text_of(QString::fromLatin1(r.version), r.day),
                  QString::fromLatin1(r.shown));
    }
}

TEST(CodeSumGreaterZ, NumbersOutweighLettersAndEqualSumsAreNotGreater)
{
    struct row {
        const char* a;
        const char* b;
        bool greater;
    };
    // R and H are not greater than each other in either order, so letters rank alike here and a
    // sort cannot rely on this function to order them. One letter is enough to lose the number's
    // weight, as 1Z2 against 9 shows. Position counts too: 10 beats 9 when right-aligned in three
    // places, but not when a space trails it.
    const row rows[] = {
        {" 10", "  9", true},  {"  9", " 10", false}, {"  1", "  R", true}, {"  R", "  H", false},
        {"  H", "  R", false}, {"1Z2", "  9", false}, {"Z", "", false},     {"   ", "", false},
        {" 12", " 12", false}, {"10 ", "  9", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " > " + r.b);
        EXPECT_EQ(code_sum_greater_z(QString::fromLatin1(r.a), QString::fromLatin1(r.b)), r.greater);
    }
}

TEST_F(BackupStart, SchoolDetailsSortTheGradesDescendingWithLettersLast)
{
    sample_school_options options;
    options.school_grades = {"R", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    make_school(options);
    use_sample_school_paths(2026, QString());
    backup::load_backup_school_details();
    // Entry 0 is an empty string and the fourteen grades fill entries 1 to 14, so loops over the
    // grades must start at 1. R comes after 0 because letters weigh less than numbers.
    EXPECT_EQ(public_arrays.valid_grades,
              (QStringList{"", "12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "R"}));
    // The print form of a grade is filled with blanks on the right to three characters. R is the
    // last grade, hence index 14 in the same numbering from 1.
    EXPECT_EQ(public_arrays.print_grades.value(14), "R  ");
    EXPECT_EQ(grade_count, 14.0f);
}

TEST_F(BackupStart, SplashShowsTheMainWindowAndASecondCopyIsRefusedInEnglish)
{
    ASSERT_NE(open_main_window(), nullptr);
    // The 64 characters end just after the opening bracket, so whatever the title holds inside the
    // bracket is not checked.
    EXPECT_EQ(frame->windowTitle().left(64),
              "TAVRO-BACKUP  -  KORVANDIS  -  SCHOOL ADMINISTRATION SOLUTIONS (");
    EXPECT_EQ(backup::program_version_text, "3.1.05") << "revision 5 shows as 05";
    EXPECT_EQ(program_folder, "C:\\Program Files (x86)\\TAVRO-BACKUP");
    EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2026");
    EXPECT_FALSE(file_exists("C:\\ProgramData\\KORVANDIS\\language.txt"))
        << "the timer, not the user, chose the language: nothing is stored for it";
    EXPECT_EQ(test::dialogs().texts(), QStringList{});

    // This process's entry stands for the copy already running; the stored language is
    // Afrikaans, the refusal still English.
    frame.reset();
    flush();
    // Puts the globals back so that the second start does not inherit the first one's values. The
    // entry in the list of running programs is left in place, since that is what makes the next
    // load refuse.
    reset_program_globals();
    ASSERT_TRUE(write_file("C:\\ProgramData\\KORVANDIS\\language.txt", "#TRUE#\r\n"));
    // The refusal reaches the caller as an exception, so load returns no splash here.
    EXPECT_THROW(load(), program_ended);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"TAVRO-BACKUP already loaded - see TASK BAR ..."});
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
    unregister_running_program();
}

TEST_F(BackupStart, LanguageClickStoresTheLanguageInBothFiles)
{
    backup::backup_splash* splash = load();
    ASSERT_NE(splash, nullptr);
    // The click has to come before window() is called, because a start left to the timer stores no
    // language. Index 1 is the Afrikaans choice.
    QTest::mouseClick(splash->chk_lang[1], Qt::LeftButton);
    EXPECT_TRUE(ui_language_afrikaans);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(test::file_bytes("C:\\ProgramData\\KORVANDIS\\language.txt"), "#TRUE#\r\n");
    // In setup.txt the language flag opens the second line, hence value(1). If the line were
    // missing, value would give an empty array and the check would fail without reading out of
    // range.
    EXPECT_TRUE(
        test::file_bytes("C:\\ProgramData\\KORVANDIS\\setup.txt").split('\n').value(1).startsWith("#TRUE#"));
}

// A language file that cannot be read is named and left as it is; the language the user then
// clicks is stored over a copy of it.
TEST_F(BackupStart, ALanguageFileThatCannotBeReadIsKeptAsideBeforeTheClickStoresOne)
{
    const QString language = QStringLiteral("C:\\ProgramData\\KORVANDIS\\language.txt");
    // The fixed seed gives the same 200 bytes in each run, so a failure can be repeated.
    const QByteArray random = test::seeded_random_bytes(200, 5);
    ASSERT_TRUE(write_file(language, random));
    backup::backup_splash* splash = load();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].endsWith(u"THE FILE IS LEFT AS IT IS, AND NOTHING OF IT IS USED."))
        << test::dialogs().texts()[0].toStdString();
    // Checked before the click: reading and naming the bad file must not alter it. Only storing a
    // new choice may replace it.
    EXPECT_EQ(test::file_bytes(language), random);

    QTest::mouseClick(splash->chk_lang[1], Qt::LeftButton);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(test::file_bytes(language), "#TRUE#\r\n");
    EXPECT_EQ(test::file_bytes(QStringLiteral("C:\\ProgramData\\KORVANDIS\\save\\language.1.txt")), random);
    // This second message is in Afrikaans because the click has already switched the language by
    // the time the file is overwritten. It gives both the overwritten file and the path of the
    // kept copy.
    EXPECT_EQ(
        test::dialogs().texts().value(1),
        QStringLiteral("DIE INSTELLINGSLÊER 'C:\\ProgramData\\KORVANDIS\\language.txt', WAT NIE HEELTEMAL "
                       "GELEES KON WORD NIE, WORD OORGESKRYF. SOOS DIT WAS, IS DIT BEWAAR AS "
                       "'C:\\ProgramData\\KORVANDIS\\save\\language.1.txt'."));
}

TEST_F(BackupStart, EmptySchoolNameIsTakenFromTheRecordAndNkPutRightThere)
{
    // The empty name makes the read turn to the school record. GP differs from the record's NK, so
    // the checks can tell which of the two provinces won.
    write_setup_dta(QString(), QStringLiteral("GP"), true);
    use_sample_school_paths(2026, QString());
    open_data_files(QStringLiteral("SKL"), general_data_path);
    keys::SKL.record.SD_PROV.set(u"NK");
    ASSERT_TRUE(keys::SKL.write(1));
    // The changed record is closed here and opened again after the read, so the check on SD_PROV
    // looks at what the file holds and not at what this test left in memory.
    close_data_file(std::int16_t(close_all_files));
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    school_name.clear();
    province_code.clear();

    backup::read_backup_setup_file();
    EXPECT_EQ(school_name, "HOëRSKOOL KORVANDIS");
    // The old code NK, not NC, reaches province_code and the first line of setup.dta, although the
    // record itself is changed to NC. Code that compares the two must allow for this difference.
    EXPECT_EQ(province_code, "NK");
    EXPECT_TRUE(ui_language_afrikaans) << "the flag of setup.dta";
    open_data_files(QStringLiteral("SKL"), general_data_path);
    EXPECT_EQ(keys::SKL.record.SD_PROV.get(), "NC");
    const QList<QByteArray> lines = test::file_bytes(setup_dta()).split('\n');
    // The ë is stored as the single byte EB, not as UTF-8. Splitting at the line feed leaves the
    // carriage return at the end of each piece, so it is part of the expected text.
    EXPECT_EQ(lines.value(0), QByteArray("\"HO\xEBRSKOOL KORVANDIS\",\"NK\"\r"));
    EXPECT_EQ(lines.value(2), "\"kept\",12\r");
    // Index 12 is the last product row: three lines come first, so product 1 is at index 3 and
    // product 10 at index 12. This shows that the rewrite carries the whole tail of the file
    // along.
    EXPECT_EQ(lines.value(12), "\"PRODUCT 10\",\"10\"\r");
}

TEST_F(BackupStart, WithoutSetupDtaNothingIsWritten)
{
    use_sample_school_paths(2026, QString());
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    backup::read_backup_setup_file();
    EXPECT_EQ(school_name, "HOëRSKOOL KORVANDIS");
    // The rewrite of the first line applies to an existing setup.dta only; a missing one is not
    // created.
    EXPECT_FALSE(file_exists(setup_dta()));
}

// The program's own settings files that hold no settings text are named and give nothing: no
// school name, province or learner path of garbage, and no rewrite over them.
TEST_F(BackupStart, UnreadableSettingsFilesAreNamedAndGiveNothing)
{
    // The first ten bytes have the shape of a proper record, two quoted fields and a line end, but
    // hold control characters. A reader that looked only at quotes and commas would accept them as
    // name and province. The explicit length is followed by 64 zero bytes.
    const QByteArray garbage = QByteArray("\"X\x01\",\"\x02\"\r\n", 10) + QByteArray(64, '\0');
    use_sample_school_paths(2026, QString());
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    for (const char* name : {"setup.dta", "backup.dta"})
        ASSERT_TRUE(write_file(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP\\") + QLatin1String(name), garbage));
    school_name.clear();
    province_code.clear();
    // Given a known value first, so that finding it unchanged afterwards proves that backup.dta
    // supplied nothing.
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");

    backup::read_backup_setup_file();
    backup::read_backup_learner_path();
    EXPECT_EQ(school_name, "HOëRSKOOL KORVANDIS") << "from the school record";
    EXPECT_EQ(admin_data_path, "C:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(test::file_bytes(setup_dta()), garbage);
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(u"THE SETTINGS FILE 'C:\\Program Files (x86)\\TAVRO-BACKUP\\setup.dta' CANNOT BE READ"));
    EXPECT_TRUE(texts[1].startsWith(u"THE SETTINGS FILE 'C:\\Program Files (x86)\\TAVRO-BACKUP\\backup.dta' CANNOT BE READ"));
}

// A damaged line of the network file is no path: the start names the file, leaves it as it is,
// and takes the paths of the whole lines before it (a staff path of 0xFF bytes would be a drive
// that is not there).
TEST_F(BackupStart, DamagedNetworkFileIsNamedAndOnlyItsWholeLinesUsed)
{
    const QString network = QStringLiteral("C:\\ProgramData\\KORVANDIS\\network.dta");
    QList<QByteArray> lines = test::file_bytes(network).split('\n');
    // Replaces the fourth line and keeps its carriage return, so the line structure stays whole
    // and only the content is bad. Three good lines remain before it, which is the count the
    // message must give.
    lines[3] = QByteArray(40, char(0xFF)) + '\r';
    const QByteArray damaged = lines.join('\n');
    ASSERT_TRUE(write_file(network, damaged));

    ASSERT_NE(open_main_window(), nullptr);
    EXPECT_EQ(staff_data_path, "C:\\KORVANDIS\\STAFF") << "the default staff folder, as a backup's source";
    EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2026");
    EXPECT_EQ(test::file_bytes(network), damaged);
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(
        texts[0].startsWith(u"THE NETWORK FILE C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA IS DAMAGED AFTER ITS "
                            u"FIRST 3 LINES"));
    EXPECT_TRUE(texts[0].contains(u"THE FILE IS LEFT AS IT IS."));
}

// The network file is read before the language's step: its messages still come in the language
// the workstation stored (language.txt first, else setup.txt).
TEST_F(BackupStart, NetworkFileMessagesComeInTheStoredLanguage)
{
    const QString network = QStringLiteral("C:\\ProgramData\\KORVANDIS\\network.dta");
    const QString setup = QStringLiteral("C:\\ProgramData\\KORVANDIS\\setup.txt");
    const QString language = QStringLiteral("C:\\ProgramData\\KORVANDIS\\language.txt");
    const QByteArray good = test::file_bytes(network);
    const QByteArray english_setup = test::file_bytes(setup);
    // Finds the start of the third line by skipping two line ends. With lines of 10 and 20
    // characters, the first line end is at 10, the search goes on from 12 and finds 32, and the
    // third line starts at 34. Cutting five bytes later leaves two whole lines and a piece.
    const qsizetype third_line = good.indexOf("\r\n", good.indexOf("\r\n") + 2) + 2;
    // The two cuts lead to different messages: with no whole line the file cannot be read at all,
    // with two whole lines it is damaged after them.
    const struct {
        const char* label;
        QByteArray network;
        const char* english;
        const char* afrikaans;
    } damages[] = {
        {"cut inside its first line", good.left(10),
         "THE NETWORK FILE C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA CANNOT BE READ",
         "DIE NETWERKLÊER C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA KAN NIE GELEES WORD NIE"},
        {"cut inside its third line", good.left(third_line + 5),
         "THE NETWORK FILE C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA IS DAMAGED AFTER ITS FIRST 2 LINES",
         "DIE NETWERKLÊER C:\\PROGRAMDATA\\KORVANDIS\\NETWORK.DTA IS BESKADIG NA SY EERSTE 2 REËLS"},
    };
    const struct {
        const char* label;
        const char* language_txt; // none when null
        bool setup_afrikaans;
        bool afrikaans;
    } stores[] = {
        {"English stored", nullptr, false, false},
        {"Afrikaans in setup.txt", nullptr, true, true},
        {"Afrikaans in language.txt", "#TRUE#\r\n", false, true},
        {"English in language.txt", "#FALSE#\r\n", true, false},
    };
    for (const auto& d : damages) {
        for (const auto& st : stores) {
            SCOPED_TRACE(std::string(d.label) + ", " + st.label);
            start_afresh();
            // The replace works on a copy, so english_setup stays as it was for the following
            // rounds.
            ASSERT_TRUE(write_file(
                setup, st.setup_afrikaans ? QByteArray(english_setup).replace("#FALSE#", "#TRUE#") : english_setup));
            // A language.txt left from the round before would outrank setup.txt and spoil the rows
            // that test setup.txt alone.
            delete_file(language);
            if (st.language_txt) {
                ASSERT_TRUE(write_file(language, st.language_txt));
            }
            ASSERT_TRUE(write_file(network, d.network));

            // A start with a damaged network file may end the program. Either outcome is accepted,
            // because only the first message and the untouched file are checked.
            try {
                load();
            } catch (const program_ended&) {
            }
            const QString shown = test::dialogs().texts().value(0);
            // The expected texts hold letters such as Ê and Ë, so they are read as UTF-8; a
            // Latin-1 conversion would garble them.
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(st.afrikaans ? d.afrikaans : d.english)))
                << shown.toStdString();
            EXPECT_EQ(test::file_bytes(network), d.network);
        }
    }
    unregister_running_program();
}

// A file at the learner folder's name: the start's "does not exist" says why it cannot be there
// either, in the stored language, and the file is left as it is.
TEST_F(BackupStart, AFileAtTheLearnerFoldersNameIsSaidAtTheStart)
{
    const QString setup = QStringLiteral("C:\\ProgramData\\KORVANDIS\\setup.txt");
    const QString admin = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    const QByteArray english_setup = test::file_bytes(setup);
    // The folder has to go first, as a file cannot be written under a name that a folder still
    // holds.
    ASSERT_TRUE(QDir(host(QStringLiteral("KORVANDIS/ADMIN"))).removeRecursively());
    ASSERT_TRUE(write_file(admin, "not a folder"));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        start_afresh();
        ASSERT_TRUE(write_file(setup, afrikaans ? QByteArray(english_setup).replace("#FALSE#", "#TRUE#")
                                                : english_setup));

        // The result is not asserted, since this test is about the message and the file, not about
        // whether the main window opens.
        open_main_window();
        EXPECT_EQ(
            test::dialogs().texts().value(0),
            afrikaans
                ? QStringLiteral("C:\\KORVANDIS\\ADMIN bestaan nie ... \r\n\r\nGebruik 'VANAF'-keusepaneel "
                                 "om KORVANDIS\\ADMIN-gids te soek !\r\n\r\n'N LÊER, NIE 'N GIDS NIE, "
                                 "DRA DIE GIDS SE NAAM.")
                : QStringLiteral("C:\\KORVANDIS\\ADMIN does not exist ... \r\n\r\nUse 'FROM' panel to "
                                 "search for KORVANDIS\\ADMIN !\r\n\r\nA FILE, NOT A FOLDER, HOLDS THE "
                                 "FOLDER'S NAME."));
        EXPECT_EQ(test::file_bytes(admin), "not a folder");
    }
    unregister_running_program();
}

TEST_F(BackupStart, QuotedLearnerPathOfBackupDtaReplacesTheLearnerPath)
{
    ASSERT_TRUE(
        write_file("C:\\Program Files (x86)\\TAVRO-BACKUP\\backup.dta", "\"C:\\KORVANDIS\\ADMIN2\"\r\n"));
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    backup::read_backup_learner_path();
    // The quotes belong to the file's format and are taken off; left in, they would become part of
    // the path.
    EXPECT_EQ(admin_data_path, "C:\\KORVANDIS\\ADMIN2");
}

// A new year's folder that a full disk keeps from being made is said once at the start: the
// start's search of the data folders tried it, and the year folder step does not try it again.
TEST_F(BackupStart, NewYearFolderThatCannotBeMadeIsSaidOnce)
{
    set_fixed_today(QDate(2027, 1, 15));
    inject_write_fault({ENOSPC, 0, true, 0});
    load();
    // Cleared before the assertions, because a failing ASSERT leaves the test at once and would
    // skip a later clean-up.
    clear_write_fault();
    // Only messages that name G2027 are counted, so other messages of the same start do not
    // disturb the count of one.
    const QStringList said = test::dialogs().texts().filter(QStringLiteral("G2027"));
    ASSERT_EQ(said.size(), 1) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("THE FOLDER C:\\KORVANDIS\\GENERAL\\G2027 WAS NOT CREATED: ")))
        << said[0].toStdString();
    // The pattern also matches longer names that begin with G2027, so a half-made folder under a
    // temporary name would be found too.
    EXPECT_EQ(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("G2027*")}), QStringList{});
}

TEST_F(BackupStart, NewYearFolderTakesTheYearFilesAndKeepsThemWhenACopyFails)
{
    use_sample_school_paths(2026, QString());
    backup::backup_program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP");
    working_year = QStringLiteral("2027");
    write_host(QStringLiteral("KORVANDIS/ADMIN/A27/kal.txt"), "calendar");
    write_host(QStringLiteral("KORVANDIS/ADMIN/skl_extra.dta"), "school");
    ASSERT_TRUE(backup::make_general_year_folder());
    EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2027");
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/GENERAL/G2027/kal.txt")), "calendar");
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/GENERAL/G2027/skl_extra.dta")), "school");
    // The files of A27 are moved in effect: they are in the year folder and their old folder is
    // gone.
    EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/ADMIN/A27")));

    // A year file that cannot be copied: the year folder is not made at all (a half-made one
    // would be taken as whole at every later start), the year files stay, the reason is said;
    // the next start, with the fault gone, makes it whole.
    working_year = QStringLiteral("2028");
    write_host(QStringLiteral("KORVANDIS/ADMIN/A28/kal.txt"), "calendar");
    inject_write_fault({ENOSPC, 0, false, 0});
    // The function returns true although the folder is not made, so its result does not tell
    // whether the year folder exists. Callers that need to know must look for the folder.
    ASSERT_TRUE(backup::make_general_year_folder());
    clear_write_fault();
    EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/GENERAL/G2028")));
    // Nothing may be left under a G2028.new name either, after a failed attempt here or after the
    // successful one below.
    EXPECT_EQ(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("G2028.new*")}), QStringList{});
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/ADMIN/A28/kal.txt")), "calendar");
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_EQ(test::dialogs().texts()[0],
              "THE YEAR FOLDER C:\\KORVANDIS\\GENERAL\\G2028 WAS NOT CREATED: C:\\KORVANDIS\\ADMIN\\A28\\kal.txt "
              "COULD NOT BE COPIED INTO IT. IT IS TRIED AGAIN AT THE NEXT START.\r\n\r\nTHE DISK IS FULL.");
    // The same call with the same year now succeeds, which shows that the failed attempt left
    // nothing behind that blocks a later one.
    ASSERT_TRUE(backup::make_general_year_folder());
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/GENERAL/G2028/kal.txt")), "calendar");
    // skl_extra.dta was written once, before the 2027 folder was made, and still reaches the 2028
    // folder. Making a year folder therefore does not use it up, unlike the files in A27 and A28.
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/GENERAL/G2028/skl_extra.dta")), "school");
    EXPECT_EQ(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("G2028.new*")}), QStringList{});
    EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/ADMIN/A28")));
}
