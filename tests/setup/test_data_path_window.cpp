/*
 * Follows the setup program from its start to the loaded data-path window, and then the picking of
 * folders in it. The frame loads the splash, a language button or the splash's timer hands over,
 * the network-or-local question is asked, and only then does the window read, repair and store the
 * paths. Each test prepares the settings files, drives and installed programs before the load,
 * because the load acts on them. A process counts as a running copy once it has loaded, so tests
 * that start twice unregister it in between.
 */
#include "common/printing/print_state.h"
#include "common/services/program_folders.h"
#include "common/windows/form_helpers.h"
#include "platform/file_io.h"
#include "platform/running_programs.h"
#include "platform/text_codec.h"
#include "setup/network_file.h"
#include "tests/setup/setup_test.h"
#include "tests/support/data_root_snapshot.h"
#include "tests/support/other_workstation.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tavro;

namespace {

using DataPathWindow = test::setup_test;

// The content of network.dta in the sample school. A load that changes no path must write back
// these very bytes.
const QByteArray default_network =
    "C:\\KORVANDIS\\ADMIN\r\nC:\\KORVANDIS\\FUNDS\\2026\r\nC:\\KORVANDIS\\STOCK\\V2026\r\n"
    "C:\\KORVANDIS\\STAFF\\P2026\r\nC:\\KORVANDIS\\HBOOKS\r\nC:\\KORVANDIS\\ROSTER\\R2026\r\n"
    "C:\\KORVANDIS\\MEDIA\\B2026\r\nC:\\KORVANDIS\\BUDGET\\B2026\r\n";

} // namespace

TEST_F(DataPathWindow, SplashShowsTheVersionAndHandsOverInTheStoredLanguage)
{
    // Has to happen before the splash loads, since the stored flag decides which language button
    // is the default. #TRUE# stands for Afrikaans, button 1.
    write_host(settings("setup.txt"), read_host(settings("setup.txt")).replace("#FALSE#", "#TRUE#"));
    setup::briskel_splash* s = load_splash();
    ASSERT_NE(s, nullptr);
    // SetUp gives the version as 2.4.07; the leading zero of the last part is dropped for display.
    EXPECT_EQ(s->lblVersion->text(), "Version 2.4.7");
    EXPECT_EQ(program_version_text, "Version 2.4.7") << "the reports' brand lines print it";
    EXPECT_EQ(s->lblProductName->text(), "QUORIN-LINK");
    EXPECT_EQ(program_folder, "C:\\Program Files (x86)\\TAVRO-SETUP");
    EXPECT_TRUE(s->Timer1->isActive());
    EXPECT_TRUE(s->chk_lang[1]->isDefault()) << "setup.txt holds Afrikaans";

    test::dialogs().answer_text(QStringLiteral("N"));
    // The splash's own timer hands over, at a short interval.
    s->Timer1->setInterval(10);
    s->Timer1->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() != nullptr; }, 5000));
    // Carries out the deferred deletions, so that the search below no longer finds the splash
    // among the frame's children.
    flush();
    ASSERT_EQ(splash(), nullptr);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(ui_language_afrikaans);
    EXPECT_EQ(window()->windowTitle(), "NETWERK DATAPAD OPSTELLING : 2026.03.02");
    EXPECT_EQ(window()->dfs_teks[0]->text(), "LEERDERS/GESINNE");
    const dialog_request& question = test::dialogs().calls().front();
    EXPECT_EQ(question.text, "(N)ETWERK / (L)OKAAL");
    EXPECT_EQ(question.title, "NETWERK OF LOKALE OPSTELLING");
    EXPECT_EQ(question.start, "N");
}

TEST_F(DataPathWindow, AfrikaansButtonSetsAndStoresTheLanguage)
{
    setup::briskel_splash* s = load_splash();
    ASSERT_NE(s, nullptr);
    // Queued before the click, because the language button leads straight on to the
    // network-or-local question within the same click.
    test::dialogs().answer_text(QStringLiteral("N"));
    QTest::mouseClick(s->chk_lang[1], Qt::LeftButton);
    flush();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(ui_language_afrikaans);
    // The flag must stand alone on its line; a match without the line ends could also come from
    // inside other text.
    EXPECT_TRUE(read_host(settings("setup.txt")).contains("\r\n#TRUE#\r\n"));
    EXPECT_EQ(window()->dfs_teks[1]->text(), "PERSONEEL");
}

TEST_F(DataPathWindow, SecondCopyIsRefusedInEnglish)
{
    // Registering the frame's caption makes this process look like a copy already running, which
    // is what the load checks for.
    ASSERT_TRUE(register_running_program(setup::startup::frame_caption()));
    // Set to Afrikaans on purpose: the refusal comes before a language is chosen and must be in
    // English whatever the flag holds.
    ui_language_afrikaans = true;
    EXPECT_THROW(load_splash(), program_ended);
    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    EXPECT_EQ(test::dialogs().calls()[0].text, "Already loaded - see TASK BAR ...");
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
}

TEST_F(DataPathWindow, LoadShowsTheStoredPathsAndTheInstalledProducts)
{
    // Installed before the window opens, because the load decides from these folders and programs
    // which rows appear and which boxes are ticked.
    install_program(QStringLiteral("Program Files (x86)/TAVRO-FUNDS/TAVRO-FUNDS"));
    install_program(QStringLiteral("Program Files (x86)/TAVRO-STOCK/TAVRO-STOCK"));
    install_program(QStringLiteral("Program Files (x86)/TAVRO-NIMBA/TAVRO-CLOCK"));
    ASSERT_TRUE(QDir().mkpath(host("Program Files (x86)/TAVRO-MEDIA"))); // folder without its program
    setup::netwerk_data_gidse* w = open_window();
    ASSERT_NE(w, nullptr);

    // Paths read from the file are shown with a blank on either side, while a picked path is shown
    // bare. Code that uses a label as a path has to allow for both.
    EXPECT_EQ(w->admin_dir->text(), " C:\\KORVANDIS\\ADMIN ");
    EXPECT_EQ(w->staff_dir->text(), " C:\\KORVANDIS\\STAFF\\P2026 ");
    EXPECT_EQ(w->funds_dir->text(), " C:\\KORVANDIS\\FUNDS\\2026 ");
    EXPECT_EQ(w->stock_dir->text(), " C:\\KORVANDIS\\STOCK\\V2026 ");
    EXPECT_EQ(w->alg_dir->text(), " C:\\KORVANDIS\\GENERAL\\G2026 ");
    EXPECT_EQ(school_record_folder, "C:\\KORVANDIS\\GENERAL\\G2026");

    // Learners and general are shown here without a product of their own having been installed.
    // Fees and stock appear with their programs, and media stays hidden because its folder holds
    // no program.
    struct shown_case {
        QLabel* label;
        bool shown;
    } shown[] = {{w->admin_dir, true},  {w->alg_dir, true},    {w->funds_dir, true}, {w->stock_dir, true},
                 {w->staff_dir, false}, {w->rostr_dir, false}, {w->media_dir, false}};
    for (const shown_case& c : shown)
        EXPECT_EQ(!c.label->isHidden(), c.shown) << c.label->objectName().toStdString();

    // The tick and the row follow different rules: media is ticked for its folder alone although
    // its row is hidden. A change to one test of installation must not be carried over to the
    // other unawares.
    struct tick_case {
        QCheckBox* check;
        bool ticked;
    } ticks[] = {{w->setup_check, true},    {w->funds_check, true},     {w->stock_check, true},
                 {w->media_check, true},    {w->staff_check, false},    {w->nimba_check[0], true},
                 {w->nimba_check[5], true}, {w->nimba_check[1], false}, {w->ruvavo_check, true},
                 {w->backup_check, false}};
    for (const tick_case& c : ticks)
        EXPECT_EQ(c.check->isChecked(), c.ticked) << c.check->objectName().toStdString();

    EXPECT_EQ(read_host(settings("network.dta")), default_network)
        << "stored at the load's end, every unchanged path as it was";
    EXPECT_EQ(read_host(settings("network.ntw")), read_host(settings("network.dta"))) << "the answer N";
    EXPECT_EQ(read_host(settings("network.lcl")), default_network) << "made once, bare, on C:";
    // Here the date and the path are stored in quotes, unlike the bare lines of network.dta.
    EXPECT_TRUE(
        read_host(settings("briskel.dta")).startsWith("\"2026.03.02\"\r\n\"C:\\KORVANDIS\\ADMIN\"\r\n"));
    EXPECT_EQ(w->network_choice, "N");
    EXPECT_EQ(w->windowTitle(), "NETWERK DATA QUORIN LINK : 2026.03.02");
    EXPECT_EQ(test::dialogs().calls().front().text, "(N)ETWORK / (L)OCAL");
    EXPECT_EQ(test::dialogs().calls().front().title, "NETWORK OR LOCAL SETUP");
    EXPECT_EQ(w->search_category, 1);
}

TEST_F(DataPathWindow, CancelAtTheQuestionEndsTheProgramBeforeAnyPathIsRead)
{
    // The splash is loaded on its own instead of through open_window, because the program ends
    // inside the language click and that click has to run within program_end_of.
    setup::briskel_splash* s = load_splash();
    ASSERT_NE(s, nullptr);
    test::dialogs().answer_cancel();
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(s->chk_lang[2], Qt::LeftButton); }), 0);
    EXPECT_EQ(read_host(settings("network.dta")), default_network);
    // The completed load writes briskel.dta, so its absence shows that the cancel stopped the run
    // before that point.
    EXPECT_FALSE(host_exists(settings("briskel.dta")));
    EXPECT_EQ(read_host(settings("network.ntw")), default_network)
        << "the first copies come before the question";
}

// Cancel at the question stores nothing of the run: a first start adds only what every start of
// the day makes (the settings folders, the day's version list) and the network file's two
// alternatives, made before the question; a later start that is cancelled leaves every file of
// the workstation's settings folder as it was, its time included.
TEST_F(DataPathWindow, CancelAtTheQuestionLeavesTheWorkstationAsItWas)
{
    using test::allowed_change;
    const QString workstation = host(QStringLiteral("ProgramData/KORVANDIS"));
    // What the first start may add, each with its reason. The entries are all creations, so a
    // change to an existing file would still be reported.
    const std::vector<allowed_change> first_start_writes = {
        {QStringLiteral("QUORIN-LINK/"), allowed_change::created,
         QStringLiteral("the program's settings folder")},
        {QStringLiteral("TAVRO-RUVAVO/"), allowed_change::created,
         QStringLiteral("the suite's settings folder")},
        {QStringLiteral("Version_Numbers.txt"), allowed_change::created,
         QStringLiteral("the day's version list")},
        {QStringLiteral("Version_Numbers.dte"), allowed_change::created, QStringLiteral("its date")},
        {QStringLiteral("network.ntw"), allowed_change::created, QStringLiteral("the first network copy")},
        {QStringLiteral("network.lcl"), allowed_change::created, QStringLiteral("the first local copy")},
    };
    // The order matters: the later start finds the folders, version list and network copies that
    // the first pass left behind, and so has nothing left to create.
    for (const bool first_start : {true, false}) {
        SCOPED_TRACE(first_start ? "first start" : "later start");
        // Ageing the files before the snapshot lets a rewrite with the same bytes show up through
        // its new file time.
        test::age_files(workstation);
        const auto before = test::data_root_snapshot::take(workstation);
        // The earlier pass has registered this process as a running copy; without this the second
        // load would be refused.
        unregister_running_program();
        setup::briskel_splash* s = load_splash();
        ASSERT_NE(s, nullptr);
        test::dialogs().answer_cancel();
        EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(s->chk_lang[2], Qt::LeftButton); }), 0);
        // The frame is taken down before the second snapshot, so anything written while closing is
        // compared too.
        frame.reset();
        flush();
        const auto after = test::data_root_snapshot::take(workstation);
        const std::vector<allowed_change> allowed =
            first_start ? first_start_writes : std::vector<allowed_change>{};
        EXPECT_EQ(test::unexplained_changes(before, after, allowed), QStringList{});
    }
}

TEST_F(DataPathWindow, LearnerPathWithoutKorvandisIsResetAndTheProgramEnds)
{
    // With F: mapped the drive exists, so the path is refused for lacking KORVANDIS. On a missing
    // drive it could instead be moved to the local folder, which is another rule.
    map_drive(QStringLiteral("F:"), QStringLiteral("drive-f"));
    write_host(settings("network.dta"), "F:\\DATA\\ADMIN\r\n");
    setup::briskel_splash* s = load_splash();
    ASSERT_NE(s, nullptr);
    test::dialogs().answer_text(QStringLiteral("x"));
    const auto shown_message = [] {
        const dialog_request& message = test::dialogs().calls().back();
        EXPECT_TRUE(message.text.startsWith("THE MAPPING OF YOUR DATA PATH  'F:\\DATA\\ADMIN'  CONTAINS NO "
                                            "REFERENCE TO THE COMPULSARY 'KORVANDIS' "
                                            "DATA FOLDER!!\r\n\r\nTHE SYSTEM WILL NOW SET  'F:\\DATA\\ADMIN'  TO "
                                            " 'C:\\KORVANDIS\\ADMIN'\r\n\r\nNB\r\n"))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.endsWith("MUST BE SHARED AS DRIVE F: or M: or Z:!!"));
        EXPECT_EQ(message.icon, dialog_icon::critical);
    };
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(s->chk_lang[2], Qt::LeftButton); }, shown_message), 0);
    // After this repair the first line is in quotes, whereas the window's ordinary save writes it
    // bare.
    EXPECT_TRUE(read_host(settings("network.dta")).startsWith("\"C:\\KORVANDIS\\ADMIN\"\r\n"));
}

TEST_F(DataPathWindow, LearnerPathMovesToTheLocalFolderOnlyWhenItsDriveIsMissing)
{
    // F: is mapped below and Q: is not. So F:\KORVANDIS\ADMIN stays as stored, while
    // Q:\KORVANDIS\ADMIN is shown as C:\KORVANDIS\ADMIN.
    struct drive_case {
        const char* label;
        const char* stored;
        const char* shown;
    } cases[] = {{"drive of the data root exists", "F:\\KORVANDIS\\ADMIN", " F:\\KORVANDIS\\ADMIN "},
                 {"drive missing", "Q:\\KORVANDIS\\ADMIN", " C:\\KORVANDIS\\ADMIN "}};
    map_drive(QStringLiteral("F:"), QStringLiteral("drive-f"));
    for (const drive_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removed in every pass, so the folder found afterwards can only have been made by this
        // load.
        ASSERT_TRUE(QDir(host("KORVANDIS/ADMIN")).removeRecursively());
        // The file gets a single line, which leaves the staff path and the others without a value;
        // staff must then come up with its default for 2026.
        write_host(settings("network.dta"), QByteArray(c.stored) + "\r\n");
        // Takes away the network alternative, so that no copy from the setup or the earlier pass
        // can play a part.
        QFile::remove(host(settings("network.ntw")));
        unregister_running_program();
        setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->admin_dir->text(), c.shown);
        EXPECT_TRUE(QFileInfo(host("KORVANDIS/ADMIN")).isDir()) << "the local folder is made in any case";
        EXPECT_EQ(w->staff_dir->text(), " C:\\KORVANDIS\\STAFF\\P2026 ") << "a blank staff path";
        frame.reset();
        flush();
    }
}

TEST_F(DataPathWindow, PickIsShownInCapitalsAndStoredAtOnce)
{
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    test::dialogs().clear();

    test::dialogs().answer_text(QStringLiteral("c:\\korvandis\\staff\\p2025"));
    QTest::mouseClick(w->staff_dir, Qt::LeftButton);
    const dialog_request& picker = test::dialogs().calls().back();
    EXPECT_EQ(picker.kind, dialog_kind::folder);
    EXPECT_EQ(picker.text, "STAFF (KORVANDIS/STAFF/P2026)");
    // The dialog starts at the path without the blanks that the label shows around it.
    EXPECT_EQ(picker.start, "C:\\KORVANDIS\\STAFF\\P2026");
    EXPECT_EQ(w->staff_dir->text(), "C:\\KORVANDIS\\STAFF\\P2025");
    EXPECT_EQ(staff_data_path, "C:\\KORVANDIS\\STAFF\\P2025");
    EXPECT_EQ(w->search_category, 2);
    const QByteArray stored = read_host(settings("network.dta"));
    // Lines are counted from 0, so value(3) is the fourth. The stock line before it must stay as
    // it was: a pick replaces its own line only.
    EXPECT_EQ(stored.split('\n').value(3), "C:\\KORVANDIS\\STAFF\\P2025\r") << "item 4, bare";
    EXPECT_EQ(stored.split('\n').value(2), "C:\\KORVANDIS\\STOCK\\V2026\r");

    test::dialogs().answer_text(QStringLiteral("c:\\korvandis\\stock\\v2025"));
    QTest::mouseClick(w->stock_dir, Qt::LeftButton);
    EXPECT_EQ(read_host(settings("network.dta")).split('\n').value(2), "C:\\KORVANDIS\\STOCK\\V2025\r");
    // The staff pick moved the search from 1 to 2; the stock pick stores its path but must not
    // move it.
    EXPECT_EQ(w->search_category, 2) << "the stock picker leaves the search alone";

    // Cancel changes nothing; the next dialog still starts where the row's first one did.
    const QByteArray before_cancel = read_host(settings("network.dta"));
    test::dialogs().answer_cancel();
    QTest::mouseClick(w->staff_dir, Qt::LeftButton);
    EXPECT_EQ(test::dialogs().calls().back().start, "C:\\KORVANDIS\\STAFF\\P2026");
    EXPECT_EQ(w->staff_dir->text(), "C:\\KORVANDIS\\STAFF\\P2025");
    EXPECT_EQ(read_host(settings("network.dta")), before_cancel);
    // A cancelled dialog leaves the text in black, with no mark of an error.
    EXPECT_EQ(w->staff_dir->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(DataPathWindow, LabelFontFollowsTheTextLength)
{
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
    ASSERT_NE(w, nullptr);
    // Both sides of every limit: up to 50 characters 9 points, 51 to 75 gives 8, 76 to 100 gives
    // 7.25, and from 101 on 6.5.
    struct length_case {
        int characters;
        double points;
    } cases[] = {{50, 9}, {51, 8}, {75, 8}, {76, 7.25}, {100, 7.25}, {101, 6.5}, {180, 6.5}};
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.characters);
        const QString picked = QStringLiteral("C:\\") + QString(c.characters - 3, u'A');
        test::dialogs().answer_text(picked);
        QTest::mouseClick(w->funds_dir, Qt::LeftButton);
        ASSERT_EQ(w->funds_dir->text(), picked);
        EXPECT_DOUBLE_EQ(w->funds_dir->font().pointSizeF(), c.points);
        // The right edge is fixed at 10650 twips and the left may not pass 2280, which leaves at
        // most 10650 - 2280 = 8370 for the width.
        EXPECT_LE(w->funds_dir->width(), twips_to_pixels_x(w, 8370));
        EXPECT_GE(w->funds_dir->x(), twips_to_pixels_x(w, 2280));
        EXPECT_EQ(w->funds_dir->x() + w->funds_dir->width(), twips_to_pixels_x(w, 10650)) << "right-aligned";
    }
    // The last pick has 180 characters, three for the drive and 177 letters. The small font
    // affects the display only; the path is kept whole.
    EXPECT_EQ(funds_data_path, QStringLiteral("C:\\") + QString(177, u'A'));
}

// A save of the data folders killed half way (the network file replaced, its alternative not
// yet): the next start puts the network file back and says, in the program's language, which
// file the save had touched, before anything reads the paths.
TEST_F(DataPathWindow, TheStartPutsBackASaveOfTheDataFoldersAKilledCopyLeftAndSaysSo)
{
    const QByteArray network_before = read_host(settings("network.dta"));
    // The number is the language button to click. The notice is compared whole, so it must name
    // network.dta and no second file.
    const struct {
        int language;
        QString text;
    } languages[] = {
        {2, QStringLiteral("A CHANGE WAS NOT FINISHED: THE PROGRAM MAKING IT ENDED. IT HAD TOUCHED THESE FILES:\n"
                           "   C:\\ProgramData\\KORVANDIS\\network.dta\n\n"
                           "EVERY FILE IS AS IT WAS BEFORE THE CHANGE.")},
        {1, QStringLiteral("'N VERANDERING IS NIE KLAAR GEMAAK NIE: DIE PROGRAM WAT DIT GEMAAK HET, HET "
                           "GEËINDIG. DIT HET HIERDIE LÊERS AANGERAAK:\n"
                           "   C:\\ProgramData\\KORVANDIS\\network.dta\n\n"
                           "ELKE LÊER IS WEER SOOS VOOR DIE VERANDERING.")},
    };
    QTemporaryDir runtime;
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        {
            // The other copy finds its folders and reads the stored paths before it changes one,
            // so that its save differs from the file only in the learners path.
            test::other_workstation killed("ANNA", runtime.path(), [&](test::other_workstation& w) {
                find_program_folders();
                ASSERT_TRUE(setup::read_network_paths());
                admin_data_path = QStringLiteral("C:\\KORVANDIS\\ELSEWHERE\\ADMIN");
                // Killed just as the new network file is renamed into place.
                after_next_rename_into_place([&w] { w.reached(); });
                setup::store_network_file(QStringLiteral("N"));
            });
            // Killing waits for the signal from the rename. Any earlier, the file might still be
            // the old one and there would be nothing to put back.
            ASSERT_TRUE(killed.await_reached());
            killed.kill();
        }
        // Makes sure the half-finished save is really on disk; otherwise the checks after the
        // start could pass without any repair.
        ASSERT_TRUE(read_host(settings("network.dta")).contains("ELSEWHERE"));
        test::dialogs().clear();
        setup::netwerk_data_gidse* w = open_window(QStringLiteral("N"), l.language);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(test::dialogs().calls().empty());
        // The notice is the first dialog, ahead of the network-or-local question, so the repair is
        // done before the window reads the paths.
        EXPECT_EQ(test::dialogs().calls().front().text, l.text);
        EXPECT_EQ(w->admin_dir->text(), " C:\\KORVANDIS\\ADMIN ");
        EXPECT_EQ(read_host(settings("network.dta")), network_before);
        frame.reset();
        flush();
        // Lets the next language start in the same process without being taken for a second copy.
        unregister_running_program();
    }
}
