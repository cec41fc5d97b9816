#include "setup/network_file.h"
#include "common/datafiles/random_file.h"
#include "platform/file_io.h"
#include "platform/running_programs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "tests/setup/setup_test.h"

#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>

#include <map>

using namespace tavro;
using namespace tavro::setup;

namespace {

using NetworkFile = test::setup_test;

const QStringList sample_paths = {
    "F:\\KORVANDIS\\ADMIN",        "",
    "F:\\KORVANDIS\\STOCK\\V2026", "F:\\KORVANDIS\\STAFF\\P2026",
    "F:\\KORVANDIS\\HBOOKS",       "F:\\KORVANDIS\\ROSTER\\R2026",
    "F:\\KORVANDIS\\MEDIA\\B2026", "\\\\SERVER\\DATA\\KORVANDIS\\BUDGET\\B2026"};

void take_paths(const QStringList& paths)
{
    const auto globals = network_data_paths();
    for (std::size_t i = 0; i < globals.size(); ++i)
        *globals[i] = paths.value(qsizetype(i));
}

QStringList held_paths()
{
    QStringList out;
    for (const QString* path : network_data_paths())
        out.append(*path);
    return out;
}

QStringList read_back()
{
    take_paths(QStringList(8, QStringLiteral("unchanged")));
    EXPECT_TRUE(read_network_paths());
    return held_paths();
}

// A network file of eight lines: the given ones, then empty ones.
QByteArray eight_lines(const QByteArray& first)
{
    QByteArray bytes = first;
    while (bytes.count("\r\n") < 8)
        bytes += "\r\n";
    return bytes;
}

void use_settings_folder()
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    install_root = QStringLiteral("C:\\Program Files (x86)");
}

} // namespace

TEST_F(NetworkFile, QuotedAndBareFormsReadBackTheSamePaths)
{
    use_settings_folder();
    take_paths(sample_paths);
    ASSERT_TRUE(store_network_file(QStringLiteral("X")));
    QByteArray quoted;
    for (const QString& path : sample_paths)
        quoted += '"' + path.toLatin1() + "\"\r\n";
    EXPECT_EQ(read_host(settings("network.dta")), quoted);
    EXPECT_EQ(read_back(), sample_paths);

    ASSERT_TRUE(QFile::remove(host(settings("network.dta"))));
    take_paths(sample_paths);
    ASSERT_TRUE(set_network_path(9, QStringLiteral("ignored")));
    EXPECT_EQ(held_paths(), sample_paths) << "item 9 sets no path";
    const QByteArray bare = QByteArray(quoted).replace("\"", "");
    EXPECT_EQ(read_host(settings("network.dta")), bare);
    EXPECT_EQ(read_back(), sample_paths);

    // A store of the same paths leaves every line as the other form wrote it.
    ASSERT_TRUE(store_network_file(QStringLiteral("X")));
    EXPECT_EQ(read_host(settings("network.dta")), bare);
    EXPECT_FALSE(file_exists(network_ntw_file()) || file_exists(network_lcl_file()))
        << "neither store touches an alternative without a choice";
}

TEST_F(NetworkFile, BareLineQuotesWhatItCouldNotCarry)
{
    use_settings_folder();
    take_paths(sample_paths);
    ASSERT_TRUE(set_network_path(2, QStringLiteral("F:\\KORVANDIS\\FUNDS,OLD")));
    ASSERT_TRUE(set_network_path(3, QStringLiteral("\"F:\\QUOTED")));
    EXPECT_TRUE(read_host(settings("network.dta")).contains("\r\n\"F:\\KORVANDIS\\FUNDS,OLD\"\r\n"));
    const QStringList back = read_back();
    EXPECT_EQ(back[1], "F:\\KORVANDIS\\FUNDS,OLD");
    EXPECT_EQ(back[3], sample_paths[3]) << "no later path shifts";
    EXPECT_EQ(back[7], sample_paths[7]);
}

TEST_F(NetworkFile, AlternativesFollowTheChoice)
{
    use_settings_folder();
    write_host(settings("network.dta"), eight_lines("F:\\KORVANDIS\\ADMIN\r\n\r\nF:\r\n\\KORVANDIS\\STAFF\\P2026\r\n"
                                                    "\"M:\\KORVANDIS\\HBOOKS\"\r\n"));
    make_first_network_copies();
    EXPECT_EQ(read_host(settings("network.ntw")), read_host(settings("network.dta")));
    EXPECT_EQ(read_host(settings("network.lcl")),
              eight_lines("C:\\KORVANDIS\\ADMIN\r\n\r\nC:\r\nC:\\KORVANDIS\\STAFF\\P2026\r\nC:\\KORVANDIS\\HBOOKS\r\n"))
        << "every drive becomes C:, empty lines stay empty";

    const QByteArray own_ntw = eight_lines("\"N:\\KORVANDIS\\ADMIN\"\r\n");
    write_host(settings("network.ntw"), own_ntw);
    make_first_network_copies();
    EXPECT_EQ(read_host(settings("network.ntw")), own_ntw) << "made only while missing";

    struct choice_case {
        const char* choice;
        QByteArray restored; // what the network file holds after the answer
    } cases[] = {{"N", own_ntw},
                 {"L", eight_lines("LOCAL\r\n")},
                 {"n", eight_lines("OWN\r\n")},
                 {"X", eight_lines("OWN\r\n")}};
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.choice);
        write_host(settings("network.dta"), eight_lines("OWN\r\n"));
        write_host(settings("network.lcl"), eight_lines("LOCAL\r\n"));
        restore_network_alternative(QLatin1String(c.choice));
        EXPECT_EQ(read_host(settings("network.dta")), c.restored);

        take_paths(sample_paths);
        ASSERT_TRUE(store_network_file(QLatin1String(c.choice)));
        const QByteArray stored = read_host(settings("network.dta"));
        EXPECT_EQ(read_host(settings("network.ntw")) == stored, QByteArray(c.choice) == "N");
        EXPECT_EQ(read_host(settings("network.lcl")) == stored, QByteArray(c.choice) == "L");
        write_host(settings("network.ntw"), own_ntw);
    }
    EXPECT_EQ(test::dialogs().texts(), QStringList{}) << "whole files are copied without a word";
}

// A network file that holds no text of paths gives none of them and is not spread into its
// alternatives; as the window stores the paths anew over it, it is first kept aside, and the
// message names it and its copy.
TEST_F(NetworkFile, UnreadableFileGivesNoPathAndIsKeptAside)
{
    use_settings_folder();
    const QByteArray garbage = QByteArray("F:\\KORVANDIS\\ADMIN\0\x01\r\n") + QByteArray(2000, 'Z');
    write_host(settings("network.dta"), garbage);
    make_first_network_copies();
    EXPECT_FALSE(host_exists(settings("network.ntw")));
    EXPECT_FALSE(host_exists(settings("network.lcl")));

    take_paths(QStringList(8, QStringLiteral("unchanged")));
    EXPECT_FALSE(read_network_paths());
    EXPECT_EQ(held_paths(), QStringList(8, QStringLiteral("unchanged")));
    EXPECT_EQ(read_host(settings("save/network.1.dta")), garbage);
    EXPECT_EQ(read_host(settings("network.dta")), garbage);
    EXPECT_EQ(test::dialogs().texts(),
              QStringList{QStringLiteral("THE SETTINGS FILE 'C:\\ProgramData\\KORVANDIS\\network.dta' CANNOT BE READ: IT IS "
                                         "NOT A TEXT FILE OF SETTINGS.\r\n\r\nNOTHING OF IT IS USED; IT IS KEPT AS "
                                         "'C:\\ProgramData\\KORVANDIS\\save\\network.1.dta'.")});
}

// A network file damaged after its lines (the padding a crash leaves, random bytes): its
// readable paths are taken, it is kept aside, and the store writes only readable lines, so
// the next start of every program reads it whole.
TEST_F(NetworkFile, DamagedFileGivesItsReadableLinesAndIsStoredWithoutTheDamage)
{
    use_settings_folder();
    QByteArray eight;
    for (const QString& path : sample_paths)
        eight += path.toLatin1() + "\r\n";
    const QByteArray random = test::seeded_random_bytes(596, 124);
    struct damage_case {
        const char* label;
        QByteArray bytes;
        QStringList read; // the paths held after the read
        const char* told;
    } cases[] = {
        {"eight lines, then the padding a crash leaves", eight + QByteArray(512, '\0'), sample_paths,
         "IS DAMAGED AFTER ITS LAST WHOLE LINE: ITS FIRST 8 LINES ARE USED, THE REST IS NOT."},
        {"four lines, then random bytes", eight.left(eight.indexOf("F:\\KORVANDIS\\HBOOKS")) + random,
         sample_paths.mid(0, 4) + QStringList(4, QStringLiteral("unchanged")),
         "IS DAMAGED AFTER ITS LAST WHOLE LINE: ITS FIRST 4 LINES ARE USED, THE REST IS NOT."},
        {"random bytes", random, QStringList(8, QStringLiteral("unchanged")), "NOTHING OF IT IS USED"},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        clear_key_states(); // each damage is said once a run
        QFile::remove(host(settings("save/network.1.dta")));
        write_host(settings("network.dta"), c.bytes);
        take_paths(QStringList(8, QStringLiteral("unchanged")));
        EXPECT_EQ(read_network_paths(), c.read != QStringList(8, QStringLiteral("unchanged")));
        EXPECT_EQ(held_paths(), c.read);
        EXPECT_EQ(read_host(settings("save/network.1.dta")), c.bytes);
        ASSERT_EQ(test::dialogs().texts().size(), 1);
        EXPECT_TRUE(test::dialogs().texts()[0].contains(QLatin1String(c.told)))
            << test::dialogs().texts()[0].toStdString();
        EXPECT_TRUE(test::dialogs().texts()[0].contains(QStringLiteral("save\\network.1.dta")));

        ASSERT_TRUE(store_network_file(QStringLiteral("N")));
        const QByteArray now = read_host(settings("network.dta"));
        EXPECT_EQ(now.count('\n'), 8) << "nothing after the eight paths";
        EXPECT_EQ(read_back(), c.read);
        EXPECT_TRUE(is_settings_text(read_host(settings("network.dta"))));
        EXPECT_EQ(read_host(settings("network.ntw")), read_host(settings("network.dta")));
    }
}

// Read inside a change that is then put back, the copy goes with the change: no message may
// name it, and the next read, outside any change, keeps the file aside and says so once.
TEST_F(NetworkFile, ACopyTakenAwayWithItsChangeIsNotNamed)
{
    use_settings_folder();
    const QByteArray damaged = "F:\\KORVANDIS\\ADMIN\r\n" + QByteArray(512, '\0');
    write_host(settings("network.dta"), damaged);
    {
        change_set change;
        EXPECT_TRUE(read_network_paths());
        change.cancel();
    }
    EXPECT_FALSE(host_exists(settings("save/network.1.dta")));
    EXPECT_EQ(test::dialogs().texts(), QStringList{});

    EXPECT_TRUE(read_network_paths());
    EXPECT_EQ(read_host(settings("save/network.1.dta")), damaged);
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].contains(QStringLiteral("IT IS KEPT AS "
                                                                   "'C:\\ProgramData\\KORVANDIS\\save\\network.1.dta'")))
        << test::dialogs().texts()[0].toStdString();
}

TEST_F(NetworkFile, FailedWriteIsReportedAndLeavesTheFileWhole)
{
    use_settings_folder();
    const QByteArray before = read_host(settings("network.dta"));
    // A folder where the work file would go: the write fails as on a full or locked disk.
    ASSERT_TRUE(QDir().mkpath(host(settings("network.dta.new.1"))));
    take_paths(sample_paths);
    EXPECT_FALSE(set_network_path(1, QStringLiteral("F:\\KORVANDIS\\ADMIN")));
    EXPECT_EQ(read_host(settings("network.dta")), before);
    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    // The reason in the user's words, not the system's.
    EXPECT_EQ(test::dialogs().calls()[0].text,
              "THE FILE C:\\ProgramData\\KORVANDIS\\network.dta COULD NOT BE WRITTEN!\r\n\r\nA FOLDER, NOT A FILE, "
              "HOLDS THE FILE'S NAME.");
}

TEST_F(NetworkFile, BriskelHoldsTheDateAndFourPaths)
{
    use_settings_folder();
    take_paths(sample_paths);
    ASSERT_TRUE(write_briskel_file());
    EXPECT_EQ(read_host(settings("briskel.dta")),
              "\"2026.03.02\"\r\n\"F:\\KORVANDIS\\ADMIN\"\r\n\"\"\r\n\"F:\\KORVANDIS\\STAFF\\P2026\"\r\n"
              "\"F:\\KORVANDIS\\ROSTER\\R2026\"\r\n");
}

// A damaged alternative never goes over a good network file: not random bytes, the padding a
// crash leaves, a line cut short, a line of bytes no program writes, nor fewer than the eight
// lines. The answer keeps network.dta byte for byte (and briskel.dta records its paths), the
// message names the damaged file, and the store that follows keeps the alternative aside before
// it replaces it. Without room for a copy the alternative is left as it is for the whole run.
// A file a message says is left as it is holds its bytes.
TEST_F(NetworkFile, ADamagedAlternativeNeverReplacesTheNetworkFile)
{
    use_settings_folder();
    const QByteArray good = read_host(settings("network.dta"));
    ASSERT_TRUE(is_whole_network_file(good));
    const QByteArray random = test::seeded_random_bytes(596, 140);
    const QByteArray cut = good.left(good.indexOf('\n', good.size() / 2) - 2);
    const QByteArray five_lines = good.left(good.indexOf("C:\\KORVANDIS\\ROSTER"));
    const QByteArray ff(600, char(0xFF));
    struct damage_case {
        const char* label;
        const char* answer;
        const char* alternative;
        QByteArray bytes;
        bool copy_refused;
        int language; // 1 Afrikaans, 2 English
    } cases[] = {
        {"network.ntw of random bytes", "N", "network.ntw", random, false, 2},
        {"network.lcl of random bytes", "L", "network.lcl", random, false, 2},
        {"network.ntw padded after its lines", "N", "network.ntw", good + QByteArray(4096, '\0'), false, 2},
        {"network.ntw cut inside a line", "N", "network.ntw", cut, false, 2},
        {"network.lcl cut inside a line", "L", "network.lcl", cut, false, 1},
        {"network.lcl of 0xFF bytes", "L", "network.lcl", ff, false, 2},
        {"network.ntw of five whole lines", "N", "network.ntw", five_lines, false, 1},
        {"network.ntw of random bytes, no copy", "N", "network.ntw", random, true, 2},
        {"network.lcl of random bytes, no copy", "L", "network.lcl", random, true, 2},
        {"network.ntw cut inside a line, no copy", "N", "network.ntw", cut, true, 1},
        {"network.lcl of 0xFF bytes, no copy", "L", "network.lcl", ff, true, 2},
        {"network.ntw padded after its lines, no copy", "N", "network.ntw", good + QByteArray(4096, '\0'), true, 2},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool afrikaans = c.language == 1;
        frame.reset();
        flush();
        unregister_running_program();
        clear_key_states();
        test::dialogs().clear();
        QDir(host(settings("save"))).removeRecursively();
        QFile::remove(host(settings("save")));
        QFile::remove(host(settings("briskel.dta")));
        if (c.copy_refused)
            write_host(settings("save"), "a file where the save folder would be");
        write_host(settings("network.dta"), good);
        write_host(settings("network.ntw"), good);
        write_host(settings("network.lcl"), good);
        write_host(settings(c.alternative), c.bytes);
        std::map<QString, QByteArray> before;
        for (const char* name : {"network.dta", "network.ntw", "network.lcl"})
            before[QLatin1String(name)] = read_host(settings(name));

        setup::netwerk_data_gidse* w = open_window(QLatin1String(c.answer), c.language);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(read_host(settings("network.dta")), good) << "byte for byte";
        EXPECT_EQ(admin_data_path, "C:\\KORVANDIS\\ADMIN");
        EXPECT_EQ(budget_data_path, "C:\\KORVANDIS\\BUDGET\\B2026");
        EXPECT_TRUE(read_host(settings("briskel.dta")).endsWith("\"C:\\KORVANDIS\\ROSTER\\R2026\"\r\n"));
        EXPECT_FALSE(host_exists(settings("save/network.1.dta")));
        const QString damaged = QStringLiteral("C:\\ProgramData\\KORVANDIS\\") + QLatin1String(c.alternative);
        const QString dta = QStringLiteral("C:\\ProgramData\\KORVANDIS\\network.dta");
        const QStringList texts = test::dialogs().texts();
        EXPECT_TRUE(texts.contains(afrikaans ? QStringLiteral("DIE INSTELLINGSLÊER '") + damaged +
                                                   QStringLiteral("' IS BESKADIG: DIT WORD NIE OOR '") + dta +
                                                   QStringLiteral("' GEKOPIEER NIE.\r\n\r\nDIE DATAGIDSE IN '") +
                                                   dta + QStringLiteral("' WORD GEBRUIK.")
                                             : QStringLiteral("THE SETTINGS FILE '") + damaged +
                                                   QStringLiteral("' IS DAMAGED: IT IS NOT COPIED OVER '") + dta +
                                                   QStringLiteral("'.\r\n\r\nTHE DATA FOLDERS IN '") + dta +
                                                   QStringLiteral("' ARE USED.")))
            << texts.join(u'|').toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QStringLiteral("network.dta' CANNOT"))) << text.toStdString();

        const QString copy = QStringLiteral("save/") + QString::fromLatin1(c.alternative).replace(".", ".1.");
        if (c.copy_refused) {
            EXPECT_EQ(read_host(settings(c.alternative)), c.bytes) << "left as it is, byte for byte";
            EXPECT_TRUE(texts.join(u'|').contains(afrikaans ? QStringLiteral("DIE LÊER BLY SOOS DIT IS.")
                                                            : QStringLiteral("THE FILE IS LEFT AS IT IS.")))
                << texts.join(u'|').toStdString();
            // A later store of the run writes it no more, and says nothing again.
            test::dialogs().clear();
            w->save_network_file();
            EXPECT_EQ(read_host(settings(c.alternative)), c.bytes);
            EXPECT_EQ(test::dialogs().texts(), QStringList{});
        } else {
            EXPECT_EQ(read_host(settings(copy.toLatin1().constData())), c.bytes);
            EXPECT_EQ(read_host(settings(c.alternative)), good) << "stored anew from network.dta";
            EXPECT_TRUE(texts.last().contains((afrikaans ? QStringLiteral("IS BEWAAR AS '")
                                                         : QStringLiteral("IS KEPT AS '")) +
                                              QStringLiteral("C:\\ProgramData\\KORVANDIS\\save\\") +
                                              copy.mid(5).replace(u'/', u'\\')))
                << texts.join(u'|').toStdString();
        }
        static const QRegularExpression left(QStringLiteral("LEFT AS IT IS|BLY SOOS DIT IS"));
        for (const QString& text : texts) {
            if (!left.match(text).hasMatch())
                continue;
            for (const auto& [name, bytes] : before) {
                if (text.contains(name)) {
                    EXPECT_EQ(read_host(settings(name.toLatin1().constData())), bytes)
                        << name.toStdString() << " said to be left as it is: " << text.toStdString();
                }
            }
        }
    }
}

// The first copies are made only from a whole network file, and a damaged local alternative
// they would replace is kept aside first.
TEST_F(NetworkFile, FirstCopiesKeepADamagedLocalAlternativeAside)
{
    use_settings_folder();
    const QByteArray random = test::seeded_random_bytes(300, 7);
    write_host(settings("network.dta"), eight_lines("F:\\KORVANDIS\\ADMIN\r\n"));
    QFile::remove(host(settings("network.ntw")));
    write_host(settings("network.lcl"), random);
    make_first_network_copies();
    EXPECT_EQ(read_host(settings("network.ntw")), eight_lines("F:\\KORVANDIS\\ADMIN\r\n"));
    EXPECT_EQ(read_host(settings("network.lcl")), eight_lines("C:\\KORVANDIS\\ADMIN\r\n"));
    EXPECT_EQ(read_host(settings("save/network.1.lcl")), random);
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].contains("network.lcl' WAS REPAIRED"));
}

// A damaged network file is spread nowhere: no first copies are made of it, it is kept aside
// before the store writes it anew (whole, without the damage), briskel.dta records nothing of
// it, and an answer whose whole alternative replaces it keeps it aside first.
TEST_F(NetworkFile, ADamagedNetworkFileIsKeptAsideAndSpreadNowhere)
{
    use_settings_folder();
    const QByteArray good = read_host(settings("network.dta"));
    const QByteArray cut = good.left(good.indexOf('\n', good.size() / 2) - 2);
    const QByteArray bad_byte = QByteArray(good).replace("STOCK", "ST\x01CK");
    struct damage_case {
        const char* label;
        QByteArray bytes;
        int lines_used; // the paths the read takes
    } cases[] = {
        {"cut inside a line", cut, 4},
        {"0xFF bytes", QByteArray(600, char(0xFF)), 0},
        {"eight lines, then 0xFF bytes", good + QByteArray(600, char(0xFF)), 8},
        {"a control byte in its third line", bad_byte, 2},
        {"a bare line with a comma", QByteArray(good).replace("HBOOKS", "HBOOKS,OLD"), 4},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_key_states();
        test::dialogs().clear();
        QDir(host(settings("save"))).removeRecursively();
        for (const char* name : {"network.ntw", "network.lcl", "briskel.dta"})
            QFile::remove(host(settings(name)));
        write_host(settings("network.dta"), c.bytes);
        EXPECT_FALSE(is_whole_network_file(c.bytes));

        make_first_network_copies();
        EXPECT_FALSE(host_exists(settings("network.ntw")) || host_exists(settings("network.lcl")));

        frame.reset();
        flush();
        unregister_running_program();
        setup::netwerk_data_gidse* w = open_window(QStringLiteral("X"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(read_host(settings("save/network.1.dta")), c.bytes);
        EXPECT_TRUE(test::dialogs().texts().join(u'|').contains(QStringLiteral("network.dta")));
        EXPECT_FALSE(host_exists(settings("briskel.dta"))) << "nothing recorded from a damaged file";
        const QByteArray stored = read_host(settings("network.dta"));
        EXPECT_TRUE(is_whole_network_file(stored)) << stored.toStdString();
        EXPECT_TRUE(stored.startsWith(c.bytes.left(c.bytes.indexOf("\r\n") + 2)) || c.lines_used == 0);
        // The whole lines it began with are used; the rest come from the load's defaults.
        qsizetype used = 0;
        for (int i = 0; i < c.lines_used; ++i)
            used = c.bytes.indexOf("\r\n", used) + 2;
        EXPECT_EQ(whole_network_lines(c.bytes), c.bytes.left(used));
        EXPECT_FALSE(host_exists(settings("network.ntw")) || host_exists(settings("network.lcl")));
    }

    // The answer "N" over a damaged network file: the whole alternative replaces it, which is kept
    // aside first and named.
    clear_key_states();
    test::dialogs().clear();
    QDir(host(settings("save"))).removeRecursively();
    write_host(settings("network.dta"), cut);
    write_host(settings("network.ntw"), good);
    restore_network_alternative(QStringLiteral("N"));
    EXPECT_EQ(read_host(settings("network.dta")), good);
    EXPECT_EQ(read_host(settings("save/network.1.dta")), cut);
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].contains("network.dta' WAS REPAIRED")) << test::dialogs().texts()[0].toStdString();

    // Without room for its copy the damaged network file is left as it is for the whole run, as
    // said: the answer copies nothing over it, and every store says it could not be written.
    clear_key_states();
    test::dialogs().clear();
    QDir(host(settings("save"))).removeRecursively();
    write_host(settings("save"), "a file where the save folder would be");
    write_host(settings("network.dta"), cut);
    frame.reset();
    flush();
    unregister_running_program();
    setup::netwerk_data_gidse* w = open_window(QStringLiteral("N"), 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(read_host(settings("network.dta")), cut);
    const QString said = test::dialogs().texts().join(u'|');
    EXPECT_TRUE(said.contains(QStringLiteral("network.dta' MOET HERSTEL WORD")) &&
                said.contains(QStringLiteral("DIE LÊER BLY SOOS DIT IS.")))
        << said.toStdString();
    test::dialogs().clear();
    w->save_network_file();
    EXPECT_EQ(read_host(settings("network.dta")), cut);
    EXPECT_TRUE(test::dialogs().texts().join(u'|').contains(QStringLiteral("network.dta KON NIE GESKRYF WORD NIE")))
        << test::dialogs().texts().join(u'|').toStdString();
}
