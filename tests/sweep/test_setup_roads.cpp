// Every road of QUORIN-LINK that looks for, reads, checks, stores or prints the data paths, taken
// as a user takes it on the demo school's workstation with a second data root on drive F: (a
// server's share): each must leave the program-wide values as it found them, but those it sets
// for the user on purpose, and each must have done its work.
#include "tests/sweep/program_roads.h"
#include "tests/sweep/setup_sweep_test.h"

#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace tavro::test {

namespace {

// What a road works on: the data-path window, and the workstation's disk.
struct setup_context {
    window_sweep& sweep;
    setup::netwerk_data_gidse& window;
    QString root; // the host folder of drive C:
    bool afrikaans;
    QString& printer_button; // how the printer choice is answered

    QByteArray on_disk(const QString& relative) const
    {
        QFile f(root + u'/' + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

using setup_road = program_road<setup_context>;

// The questions asked at each find are answered from a list, in turn: Yes for a find on the
// server's drive F:, No for one on C:.
void answer_finds(int on_c, int on_f)
{
    for (int i = 0; i < on_c; ++i)
        dialogs().answer(dialog_answer::no);
    for (int i = 0; i < on_f; ++i)
        dialogs().answer(dialog_answer::yes);
}

// The lock button, with the system password: it turns the lock over.
void unlock(setup::netwerk_data_gidse& window)
{
    const QColor before = window.lock_unlock->palette().color(QPalette::Button);
    dialogs().answer_text(QStringLiteral("$lanket$ow"));
    click(window.lock_unlock);
    EXPECT_NE(window.lock_unlock->palette().color(QPalette::Button), before);
}

QString shown(const QLabel* label)
{
    return label->text().trimmed();
}

const std::pair<const char*, const char*> learner_path = {
    "admin_data_path", "the learner path the user took for the learners and families row"};
const std::pair<const char*, const char*> general_folder = {
    "general_data_path", "the learner picker finds the general folder of the learner path taken"};
const std::pair<const char*, const char*> school_record = {
    "school_record_folder", "the learner picker finds the general folder, which holds the school record"};

std::vector<setup_road> roads()
{
    return {
        // The window opens locked: its path labels take no pick until the system password.
        {"unlock", [](setup_context& c) { unlock(c.window); }},
        {"folder search for the learner folder",
         [](setup_context& c) {
             answer_finds(1, 1);
             click(c.window.soek_folders);
             EXPECT_EQ(shown(c.window.admin_dir), QStringLiteral("F:\\KORVANDIS\\ADMIN"));
         },
         {learner_path}},
        {"search of the staff folder from its caption",
         [](setup_context& c) {
             dialogs().answer(dialog_answer::yes);
             answer_finds(1, 1);
             QTest::mouseClick(c.window.dfs_teks[1], Qt::LeftButton);
             EXPECT_EQ(shown(c.window.staff_dir), QStringLiteral("F:\\KORVANDIS\\STAFF\\P2026"));
         },
         {{"staff_data_path", "the staff path the user took"}}},
        {"reset, the rows found again on C:",
         [](setup_context& c) {
             // The learner, staff and general folders are found on C:, the server's after them
             // is not asked about; C: has no fees or time-table folder for the reset.
             for (int i = 0; i < 3; ++i)
                 dialogs().answer(dialog_answer::yes);
             click(c.window.paths_reset);
             EXPECT_EQ(shown(c.window.alg_dir), QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"));
             EXPECT_EQ(shown(c.window.admin_dir), QStringLiteral("C:\\KORVANDIS\\ADMIN"));
             EXPECT_EQ(shown(c.window.staff_dir), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
         },
         {learner_path, {"staff_data_path", "the staff path the user took"}}},
        {"OK refused: a learner path outside the data root, the default paths taken",
         [](setup_context& c) {
             dialogs().answer_text(QStringLiteral("F:\\DATA\\ADMIN"));
             QTest::mouseClick(c.window.admin_dir, Qt::LeftButton);
             const shown_messages messages;
             click(c.window.sk_ok);
             EXPECT_EQ(messages.texts().value(0).section(u'\r', 0, 0),
                       QStringLiteral("YOUR NETWORK MAPPING IS ONE LEVEL TOO DEEP!!"));
             EXPECT_EQ(shown(c.window.admin_dir), QStringLiteral("C:\\KORVANDIS\\ADMIN"));
         },
         {{"admin_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"funds_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"stock_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"staff_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"hbooks_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"timetable_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"media_data_path", "the data paths the defaults of the network file, as the OK button says"},
          {"budget_data_path", "the data paths the defaults of the network file, as the OK button says"}}},
        {"learner folder picked",
         [](setup_context& c) {
             dialogs().answer_text(QStringLiteral("F:\\KORVANDIS\\ADMIN"));
             QTest::mouseClick(c.window.admin_dir, Qt::LeftButton);
             EXPECT_EQ(shown(c.window.admin_dir), QStringLiteral("F:\\KORVANDIS\\ADMIN"));
             EXPECT_EQ(shown(c.window.alg_dir), QStringLiteral("F:\\KORVANDIS\\GENERAL\\G2026"));
             EXPECT_TRUE(c.on_disk(QStringLiteral("ProgramData/KORVANDIS/network.dta")).contains("F:\\KORVANDIS\\ADMIN"));
         },
         {learner_path, general_folder, school_record}},
        {"print of the paths, cancelled at the printer choice",
         [](setup_context& c) {
             c.printer_button = QStringLiteral("druk_stop");
             printed().clear();
             click(c.window.paths_print);
             EXPECT_TRUE(printed().calls().isEmpty());
         }},
        {"print of the paths",
         [](setup_context& c) {
             c.printer_button = QStringLiteral("druk_ok");
             printed().clear();
             click(c.window.paths_print);
             EXPECT_TRUE(printed().text().contains(QStringLiteral("F:\\KORVANDIS\\ADMIN"))) << printed().text().toStdString();
         },
         {{"report_title", "the print-out's title, which the next print-out's printer choice shows"}}},
        {"OK refused: a staff path without its year folder",
         [](setup_context& c) {
             dialogs().answer_text(QStringLiteral("F:\\KORVANDIS\\STAFF"));
             QTest::mouseClick(c.window.staff_dir, Qt::LeftButton);
             const int beeps = dialogs().beeps();
             click(c.window.sk_ok);
             EXPECT_EQ(dialogs().beeps(), beeps + 1);
             EXPECT_EQ(c.window.staff_dir->palette().color(QPalette::Window), QColor(255, 0, 0));
         },
         {{"staff_data_path", "the staff path the user picked"}}},
        {"staff folder picked again",
         [](setup_context& c) {
             dialogs().answer_text(QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
             QTest::mouseClick(c.window.staff_dir, Qt::LeftButton);
             EXPECT_EQ(shown(c.window.staff_dir), QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"));
         },
         {{"staff_data_path", "the staff path the user picked"}}},
        {"lock", [](setup_context& c) { unlock(c.window); }},
    };
}

// The values the start and the window's load set for the whole run.
const values_set_on_purpose start_values = {
    {"program_folder", "the start finds the program's folder"},
    {"install_root", "the start finds the folder the suite's programs are installed in"},
    {"program_data_folder", "the start finds the local settings folder, which holds the network file"},
    {"program_settings_folder", "the start finds the program's own settings folder"},
    {"data_drive", "the start takes the drive of the program folders"},
    {"windows_name", "the start reads the name of the operating system"},
    {"program_version_text", "the splash shows the program's version"},
    {"province_code", "the product setup file's province, read at the start"},
    {"product_rows", "the product setup file's rows, read at the start"},
    {"ui_language_afrikaans", "the language the user clicked on the splash"},
    {"working_year", "the window's load takes the current year"},
    {"admin_data_path", "the window's load reads the data paths of the network file"},
    {"funds_data_path", "the window's load reads the data paths of the network file"},
    {"stock_data_path", "the window's load reads the data paths of the network file"},
    {"staff_data_path", "the window's load reads the data paths of the network file"},
    {"hbooks_data_path", "the window's load reads the data paths of the network file"},
    {"timetable_data_path", "the window's load reads the data paths of the network file"},
    {"media_data_path", "the window's load reads the data paths of the network file"},
    {"budget_data_path", "the window's load reads the data paths of the network file"},
    {"general_data_path", "the window's load finds the general folder of the learner path"},
    {"school_record_folder", "the window's load finds the general folder, which holds the school record"},
};

class SetupRoads : public setup_sweep_test {
protected:
    // The server's share: a data root of its own on F:, with the staff folder of the year and
    // the general folder holding the school record.
    void make_server()
    {
        map_drive(QStringLiteral("F:"), QStringLiteral("SERVER"));
        for (const char* folder : {"KORVANDIS/ADMIN", "KORVANDIS/STAFF/P2026", "KORVANDIS/GENERAL/G2026"})
            ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("SERVER/") + QLatin1String(folder))));
        ASSERT_TRUE(QFile::copy(host(QStringLiteral("KORVANDIS/GENERAL/G2026/skl_dta_random.txt")),
                                host(QStringLiteral("SERVER/KORVANDIS/GENERAL/G2026/skl_dta_random.txt"))));
    }
};

TEST_P(SetupRoads, EachRoadLeavesTheProgramValuesAsItFoundThem)
{
    make_server();
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), afrikaans(), {});
    QString printer_button = QStringLiteral("druk_stop");
    sweep.answer_modals({{"tavro::kies_drukker", [&](QWidget& w) { click(w, printer_button); }}});
    sweep.set_answer_others(true);
    setup::netwerk_data_gidse* window = nullptr;
    {
        // The start reads the data paths and sets the program's working values, and only those.
        const program_values_snapshot before;
        window = start();
        ASSERT_NE(window, nullptr);
        const QStringList changed = changes_not_on_purpose(before, start_values);
        EXPECT_TRUE(changed.isEmpty()) << "the start set:\n" << changed.join(u'\n').toStdString();
    }
    setup_context c{sweep, *window, root(), afrikaans(), printer_button};
    take_roads(roads(), c);
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupRoads, ::testing::Values(false, true), &language_name);

} // namespace

} // namespace tavro::test
