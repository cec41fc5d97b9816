/*
 * Drives the main menu as a user would: it opens locked, a password typed into its panel unlocks
 * it or starts a supervisor's change, and its buttons and labels start other windows and programs.
 * The fixture prepares the folders and a file of default passwords; the menu then reads or creates
 * password.txt, whose lines are the user password, the supervisor password and the time-out in
 * seconds. Answers to dialogs are queued before the key that opens them, and the recorded dialogs
 * are checked afterwards. Much state is global: paths, held passwords, time-out, language and the
 * hooks that open browsers.
 */
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "tests/shell/ruvavo_start_test.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavro;

namespace {

// Both names are relative to the folder that stands in for drive C:, which host, read_host and
// write_host resolve.
const char* const password_txt = "Program Files (x86)/TAVRO-RUVAVO/password.txt";
const char* const default_passwords = "ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt";

// The menu on its own, with the folders the splash leaves.
class MainMenu : public test::ruvavo_start_test {
protected:
    void SetUp() override
    {
        // The base class goes first, since the paths set next build on what it prepares.
        ruvavo_start_test::SetUp();
        use_sample_school_paths(2026, QString());
        school_name = QStringLiteral("HOERSKOOL TOETS");
        ASSERT_TRUE(create_folder_path(program_settings_folder));
        // Hashes of few rounds keep the tests quick; the file's own rounds are what count.
        write_host(default_passwords,
                   (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                    hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                       .toLatin1());
    }

    std::unique_ptr<sk9_mnu> open_menu()
    {
        // Form_Load reads the password file, so a test must put its files, held passwords and
        // language in place before calling this. The caller owns the menu. A window that does not
        // appear is reported with EXPECT, because ASSERT cannot be used in a function that returns
        // a value.
        auto m = std::make_unique<sk9_mnu>();
        m->Form_Load();
        m->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        return m;
    }

    // Types a password into the panel and confirms it, by Enter or by the OK button.
    static void type(sk9_mnu& m, const QString& text, bool with_enter = true)
    {
        QTest::keyClicks(m.ww_data, text);
        if (with_enter)
            QTest::keyClick(m.ww_data, Qt::Key_Return);
        else
            QTest::mouseClick(m.ww_ok, Qt::LeftButton);
    }

    // The passwords file cannot be written: a folder stands in its place.
    void make_password_file_unwritable()
    {
        // The file must be removed first, as mkpath cannot make a folder where a file has that
        // name. Called after open_menu, it leaves the menu with passwords it has read but cannot
        // store.
        ASSERT_TRUE(QFile::remove(host(password_txt)));
        ASSERT_TRUE(QDir().mkpath(host(password_txt)));
    }

    QStringList password_lines() const
    {
        // Index 0 is the user password, 1 the supervisor password and 2 the time-out. Skipping
        // empty parts drops the piece after the last line end, but it would also shift the indexes
        // if a line were blank.
        return decode_1252(read_host(password_txt)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(MainMenu, OpensLockedWithANewPasswordsFileOfHashes)
{
    // With the fixture's file gone, the menu must fall back on defaults of its own, and those are
    // the same two passwords.
    ASSERT_TRUE(QFile::remove(host(default_passwords))) << "the suite's own defaults";
    auto m = open_menu();
    EXPECT_TRUE(m->is_locked());
    EXPECT_TRUE(m->ww_raam->isVisibleTo(m.get()));
    // The large buttons are disabled while the menu is locked, not merely covered by the panel.
    EXPECT_FALSE(m->sk9_menu[1]->isEnabled());
    EXPECT_EQ(m->ops_ops1->text(), "HOERSKOOL TOETS");
    EXPECT_EQ(m->admin_dir->text(), "C:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(m->staff_dir->text(), "C:\\KORVANDIS\\STAFF\\P2026");
    EXPECT_EQ(m->prg_version->text(), "");
    EXPECT_TRUE(m->windowTitle().startsWith(QStringLiteral("TAVRO-RUVAVO")));
    EXPECT_EQ(subject_slot_counts, (std::array<float, 3>{20, 20, 10}));

    const QStringList lines = password_lines();
    ASSERT_EQ(lines.size(), 3);
    // Hashes are compared by checking a password against them, not as text.
    EXPECT_TRUE(password_matches(QStringLiteral("tulco"), lines[0]));
    EXPECT_TRUE(password_matches(QStringLiteral("$lanket$ow"), lines[1]));
    EXPECT_EQ(lines[2], "300");
    EXPECT_FALSE(read_host(password_txt).contains("tulco")) << "no password is stored in clear";
    EXPECT_EQ(idle_timeout_seconds, 300);
}

TEST_F(MainMenu, WrongPasswordKeepsItLockedTheUserPasswordUnlocks)
{
    auto m = open_menu();
    // An unknown password, the right one in capitals and an empty entry: each beeps once, empties
    // the box and leaves the focus there for the next try.
    for (const char* wrong : {"x", "TULCO", ""}) {
        SCOPED_TRACE(wrong);
        type(*m, QString::fromLatin1(wrong));
        EXPECT_TRUE(m->is_locked());
        EXPECT_TRUE(m->ww_raam->isVisible());
        EXPECT_EQ(m->ww_data->text(), "");
        EXPECT_EQ(m->focusWidget(), m->ww_data);
    }
    EXPECT_EQ(test::dialogs().beeps(), 3);
    // Blanks around the password are ignored, and the OK button does what Enter does.
    type(*m, QStringLiteral("  tulco "), false);
    EXPECT_FALSE(m->is_locked());
    EXPECT_FALSE(m->ww_raam->isVisibleTo(m.get()));
    EXPECT_TRUE(m->timeout->isEnabled());
    EXPECT_FALSE(m->sk9_menu[1]->isEnabled()) << "no learner browser yet";
    EXPECT_TRUE(test::dialogs().calls().empty());

    // Once its window is part of the program, a button opens with the unlock.
    QString opened_with;
    // The hook is static and shared by all menus; while it is unset, its button stays disabled
    // even after the unlock.
    sk9_mnu::learner_browser = [&](QWidget*) { opened_with = grade_year_path; };
    auto again = open_menu();
    type(*again, QStringLiteral("tulco"));
    EXPECT_TRUE(again->sk9_menu[1]->isEnabled());
    QTest::mouseClick(again->sk9_menu[1], Qt::LeftButton);
    // The hook notes the path in force as it is called, so this shows that the button sets
    // grade_year_path to the admin folder before it opens the browser.
    EXPECT_EQ(opened_with, "C:\\KORVANDIS\\ADMIN");
}

TEST_F(MainMenu, DefaultPasswordsComeFromTheSetting)
{
    // The setting may hold plain passwords; opening the menu takes them over and rewrites the
    // setting as hashes.
    write_host(default_passwords, "geheim\r\nbaas\r\n");
    auto m = open_menu();
    EXPECT_FALSE(read_host(default_passwords).contains("geheim")) << "the setting keeps hashes only";
    // The fixture's default no longer opens, so the setting replaces the defaults rather than
    // adding to them.
    type(*m, QStringLiteral("tulco"));
    EXPECT_TRUE(m->is_locked());
    type(*m, QStringLiteral("geheim"));
    EXPECT_FALSE(m->is_locked());
}

TEST_F(MainMenu, SupervisorSetsANewUserPassword)
{
    auto m = open_menu();
    // Queued first, because the box opens and closes while the password is being confirmed. The
    // blanks around the answer are not part of the new password.
    test::dialogs().answer_text(QStringLiteral(" nuut "));
    type(*m, QStringLiteral("$lanket$ow"));
    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    EXPECT_EQ(test::dialogs().calls()[0].text, "NEW USER PASSWORD");
    EXPECT_EQ(test::dialogs().calls()[0].start, "") << "the box never shows a password";
    EXPECT_TRUE(test::dialogs().calls()[0].masked) << "what is typed never shows";
    // The supervisor password opens the box but does not unlock, so the entry beeps and the menu
    // stays locked.
    EXPECT_EQ(test::dialogs().beeps(), 1);
    EXPECT_TRUE(m->is_locked());
    EXPECT_TRUE(password_matches(QStringLiteral("nuut"), password_lines().value(0)));

    test::dialogs().answer_cancel();
    type(*m, QStringLiteral("$lanket$ow"));
    EXPECT_TRUE(password_matches(QStringLiteral("nuut"), password_lines().value(0)))
        << "a cancel changes nothing";

    // The change holds at once in the running menu: the old password is refused and the new one
    // opens.
    type(*m, QStringLiteral("tulco"));
    EXPECT_TRUE(m->is_locked());
    type(*m, QStringLiteral("nuut"));
    EXPECT_FALSE(m->is_locked());
}

TEST_F(MainMenu, UnwrittenPasswordFileChangesNothing)
{
    auto m = open_menu();
    make_password_file_unwritable();
    test::dialogs().answer_text(QStringLiteral("nuut"));
    type(*m, QStringLiteral("$lanket$ow"));
    const QStringList shown = test::dialogs().texts();
    // The first dialog is the box for the new password, the second the error. The new password
    // must not stay in memory when the file could not take it, or the menu would accept it until
    // the next start.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "THE FILE C:\\Program Files (x86)\\TAVRO-RUVAVO\\password.txt CANNOT BE "
                        "WRITTEN.\r\n\r\nNOTHING WAS CHANGED.\r\n\r\nA FOLDER, NOT A FILE, HOLDS THE FILE'S NAME.");
    EXPECT_EQ(test::dialogs().calls()[1].icon, dialog_icon::critical);
    type(*m, QStringLiteral("nuut"));
    EXPECT_TRUE(m->is_locked()) << "the new password was not kept";
    type(*m, QStringLiteral("tulco"));
    ASSERT_FALSE(m->is_locked()) << "the old one still opens";

    // The same holds for the time-out: 10 minutes would be 600 seconds, but the 300 in force stay
    // and the error takes the place of the confirmation.
    test::dialogs().clear();
    QTest::mouseClick(m->timeout, Qt::LeftButton);
    test::dialogs().answer_text(QStringLiteral("10"));
    type(*m, QStringLiteral("$lanket$ow"));
    EXPECT_EQ(idle_timeout_seconds, 300) << "the time-out in use stays";
    ASSERT_EQ(test::dialogs().texts().size(), 2);
    EXPECT_TRUE(test::dialogs().texts()[1].startsWith(QStringLiteral("THE FILE ")));
    EXPECT_FALSE(m->ww_raam->isVisible());
}

TEST_F(MainMenu, SameUserAndSupervisorPasswordNeverUnlocks)
{
    // The first entry is the user's, the second the supervisor's. When both match, the
    // supervisor's is taken, so the box for a new password appears and the menu stays locked.
    held_passwords = {hash_password(QStringLiteral("een"), 1000), hash_password(QStringLiteral("een"), 1000)};
    ASSERT_TRUE(save_password_file());
    auto m = open_menu();
    test::dialogs().answer_cancel();
    type(*m, QStringLiteral("een"));
    EXPECT_EQ(test::dialogs().texts(), QStringList{"NEW USER PASSWORD"});
    EXPECT_TRUE(m->is_locked());
}

TEST_F(MainMenu, SupervisorSetsTheTimeOutInMinutes)
{
    auto m = open_menu();
    type(*m, QStringLiteral("tulco"));
    // The same panel serves both uses; timeout_entry_mode decides whether a password unlocks the
    // menu or gives access to the time-out.
    QTest::mouseClick(m->timeout, Qt::LeftButton);
    EXPECT_TRUE(m->timeout_entry_mode);
    EXPECT_TRUE(m->ww_raam->isVisible());
    EXPECT_EQ(m->focusWidget(), m->ww_data);

    test::dialogs().answer_text(QStringLiteral("2.5"));
    type(*m, QStringLiteral("$lanket$ow"));
    // Entered in minutes and held in seconds: 2.5 * 60 = 150. The box started at "5", the 300
    // seconds that were in force.
    EXPECT_EQ(idle_timeout_seconds, 150);
    EXPECT_EQ(password_lines().value(2), "150");
    ASSERT_EQ(test::dialogs().calls().size(), 2u);
    EXPECT_EQ(test::dialogs().calls()[0].text, "TIME OUT IN MINUTES");
    EXPECT_EQ(test::dialogs().calls()[0].start, "5");
    EXPECT_EQ(test::dialogs().calls()[1].text, "TIME DURATION CHANGED TO 2.5 MINUTES ...");
    EXPECT_EQ(test::dialogs().calls()[1].icon, dialog_icon::information);
    EXPECT_FALSE(m->ww_raam->isVisibleTo(m.get()));
    EXPECT_FALSE(m->is_locked());

    struct entry_case {
        const char* answer;
        double seconds;
        QStringList shown;
    };
    ui_language_afrikaans = true;
    // The cases run in order and build on each other. 2.5 is already in force, so nothing is
    // reported. "abc" gives the minimum of one minute and is reported as a change from 150 to 60.
    // "0" is raised to the same minute, so again nothing is reported.
    const entry_case cases[] = {
        {"2.5", 150, {"TIME OUT IN MINUTES"}},
        {"abc", 60, {"TIME OUT IN MINUTES", "TYDSDUUR VERANDER NA 1 MINUTE ..."}},
        {"0", 60, {"TIME OUT IN MINUTES"}},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clears the dialogs of the case before, so that the list compared below holds this case's
        // texts alone.
        test::dialogs().clear();
        QTest::mouseClick(m->timeout, Qt::LeftButton);
        test::dialogs().answer_text(QString::fromLatin1(c.answer));
        type(*m, QStringLiteral("$lanket$ow"));
        EXPECT_EQ(idle_timeout_seconds, c.seconds);
        EXPECT_EQ(test::dialogs().texts(), c.shown);
    }

    // A wrong password only hides the panel.
    test::dialogs().clear();
    QTest::mouseClick(m->timeout, Qt::LeftButton);
    // The user password is not enough here. Unlike a wrong password on the locked menu, it gives
    // no beep, and the panel closes instead of waiting for another try.
    type(*m, QStringLiteral("tulco"));
    EXPECT_TRUE(test::dialogs().calls().empty());
    EXPECT_EQ(test::dialogs().beeps(), 0);
    EXPECT_FALSE(m->ww_raam->isVisibleTo(m.get()));
}

TEST_F(MainMenu, TimeOutFromTheFileIsAtLeastOneMinute)
{
    held_passwords = {hash_password(QStringLiteral("a"), 1000), hash_password(QStringLiteral("b"), 1000)};
    ASSERT_TRUE(save_password_file());
    QByteArray bytes = read_host(password_txt);
    // Replaces the time-out that was just saved with 30 seconds between blanks. The blanks do not
    // stop it from being read, and the minute is enforced on the value held, not on the file.
    bytes.replace("\r\n300\r\n", "\r\n 30 \r\n");
    write_host(password_txt, bytes);
    auto m = open_menu();
    EXPECT_EQ(idle_timeout_seconds, 60);
    EXPECT_EQ(password_lines().value(2), " 30 ") << "the file keeps what it holds";
}

// Each change stores its own line: the time-out of the file (held raised to a minute) and a
// supervisor password another workstation set since the menu loaded stay as the file holds them.
TEST_F(MainMenu, EachChangeStoresOnlyItsOwnLine)
{
    held_passwords = {hash_password(QStringLiteral("a"), 1000), hash_password(QStringLiteral("$lanket$ow"), 1000)};
    ASSERT_TRUE(save_password_file());
    // A fourth line and a time-out below the minimum are things a rewrite from memory would lose
    // or change, so they show whether the file's own lines are kept.
    write_host(password_txt, read_host(password_txt).replace("\r\n300\r\n", "\r\n 30 \r\nEXTRA\r\n"));
    auto m = open_menu();
    const QString elsewhere = hash_password(QStringLiteral("other"), 1000);
    QStringList lines = password_lines();
    // Written after the menu has loaded, as another workstation would do; the menu still holds the
    // former supervisor hash.
    write_host(password_txt, (lines[0] + "\r\n" + elsewhere + "\r\n 30 \r\nEXTRA\r\n").toLatin1());

    test::dialogs().answer_text(QStringLiteral("nuut"));
    type(*m, QStringLiteral("$lanket$ow"));
    lines = password_lines();
    EXPECT_TRUE(password_matches(QStringLiteral("nuut"), lines.value(0)));
    EXPECT_EQ(lines.value(1), elsewhere);
    EXPECT_EQ(lines.value(2), " 30 ");
    EXPECT_TRUE(read_host(password_txt).endsWith("\r\n 30 \r\nEXTRA\r\n"));
}

TEST_F(MainMenu, ScrambledPasswordsFileIsReadAndRewrittenAsHashes)
{
    // The older form of the file: two scrambled lines and a plain time-out. Loading accepts it and
    // at once replaces the scrambled lines with hashes, while the time-out of 600 is carried over.
    write_host(password_txt,
               encode_1252(scramble_text(QStringLiteral("oud")) + QStringLiteral("\r\n") +
                           scramble_text(QStringLiteral("baas")) + QStringLiteral("\r\n600\r\n")));
    auto m = open_menu();
    EXPECT_EQ(idle_timeout_seconds, 600);
    const QStringList lines = password_lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(password_matches(QStringLiteral("oud"), lines[0]));
    EXPECT_TRUE(password_matches(QStringLiteral("baas"), lines[1]));
    EXPECT_EQ(lines[2], "600");
    type(*m, QStringLiteral("oud"));
    EXPECT_FALSE(m->is_locked());
}

// A damaged passwords file is never read as a guess: it is kept aside as it was found, a new
// file holds what it held whole and the defaults for the rest, and the user is told once.
TEST_F(MainMenu, DamagedPasswordsFileIsKeptAsideAndTheDefaultsOpen)
{
    const QByteArray user = hash_password(QStringLiteral("eie"), 1000).toLatin1();
    const QByteArray supervisor = hash_password(QStringLiteral("baas"), 1000).toLatin1();
    const QByteArray utf16_bytes = [&] {
        // The same sound contents as two-byte characters behind the mark FF FE, hence size * 2
        // bytes. It shows that a good file in another encoding is treated as damaged, not half
        // read.
        const QString text = QString::fromLatin1(user + "\r\n" + supervisor + "\r\n300\r\n");
        return QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }();
    struct damage {
        const char* label;
        QByteArray bytes;
        const char* found;      // what the message says was found; empty: the file is sound
        const char* opens;      // the user password that opens the menu afterwards
        const char* supervises; // the supervisor password that asks for a new user password
    };
    // What the message says was done, by what opens afterwards.
    const auto done = [](const damage& d) {
        // Compared through string_view, as two plain pointers would be compared by address. The
        // order matters: a default user password means that everything was reset, then a default
        // supervisor password means that two items were, and the text about the time-out decides
        // between the last two messages.
        if (d.opens == std::string_view("tulco"))
            return QStringLiteral(
                "THE USER PASSWORD, THE SUPERVISOR PASSWORD AND THE TIME-OUT HAVE TAKEN THEIR "
                "DEFAULTS, AS IN A NEW FILE. THE DEFAULT USER PASSWORD UNLOCKS THE MENU; THE DEFAULT "
                "SUPERVISOR PASSWORD SETS A NEW USER PASSWORD");
        if (d.supervises == std::string_view("$lanket$ow"))
            return QStringLiteral(
                "THE SUPERVISOR PASSWORD AND THE TIME-OUT HAVE TAKEN THEIR DEFAULTS, AS IN A NEW "
                "FILE. THE DEFAULT SUPERVISOR PASSWORD SETS A NEW USER PASSWORD");
        if (QByteArray(d.found).contains("TIME-OUT"))
            return QStringLiteral("THE TIME-OUT HAS TAKEN ITS DEFAULT, AS IN A NEW FILE");
        return QStringLiteral("THE DAMAGED BYTES HAVE BEEN LEFT OUT; ITS PASSWORDS AND TIME-OUT ARE KEPT");
    };
    // What can be kept depends on where the damage lies. A bad user line resets all three values,
    // because the lines after it may have moved; a bad supervisor line still keeps the user
    // password; a bad time-out keeps both. In the cases with an empty found text the file counts
    // as sound and must stay as it is.
    const damage damages[] = {
        {"random bytes", test::seeded_random_bytes(600, 7), "IT IS NOT A TEXT FILE OF PASSWORDS", "tulco",
         "$lanket$ow"},
        {"UTF-16", utf16_bytes, "IT IS NOT A TEXT FILE OF PASSWORDS", "tulco", "$lanket$ow"},
        {"0 bytes", QByteArray(), "IT IS EMPTY", "tulco", "$lanket$ow"},
        {"first line cut", user.left(40),
         "ITS USER PASSWORD IS NOT A WHOLE PASSWORD, IT HOLDS NO SUPERVISOR PASSWORD", "tulco", "$lanket$ow"},
        {"second line cut", user + "\r\n" + supervisor.left(60),
         "ITS SUPERVISOR PASSWORD IS NOT A WHOLE PASSWORD", "eie", "$lanket$ow"},
        {"one line only", user + "\r\n", "IT HOLDS NO SUPERVISOR PASSWORD", "eie", "$lanket$ow"},
        // A whole hash after the damage may stand in another line's place: not taken.
        {"a line that only begins like a hash", "pbkdf2$1000$00$ab\r\n" + supervisor + "\r\n300\r\n",
         "ITS USER PASSWORD IS NOT A WHOLE PASSWORD", "tulco", "$lanket$ow"},
        {"a line put in before the passwords", "X\r\n" + user + "\r\n" + supervisor + "\r\n300\r\n",
         "ITS USER PASSWORD IS NOT A WHOLE PASSWORD", "tulco", "$lanket$ow"},
        {"a time-out that is no number", user + "\r\n" + supervisor + "\r\nVYF\r\n",
         "ITS TIME-OUT IS NOT A NUMBER", "eie", "baas"},
        // Scrambled-looking bytes in a file that is not of that form throughout are no password.
        {"scrambled line before garbage",
         encode_1252(scramble_text(QStringLiteral("oud"))) + "\r\n\x01\x02\r\n",
         "ITS SUPERVISOR PASSWORD IS NOT A WHOLE PASSWORD", "tulco", "$lanket$ow"},
        // The whole lines before a damaged end are kept.
        {"padded with NUL bytes", user + "\r\n" + supervisor + "\r\n300\r\n" + QByteArray(500, '\0'),
         "IT IS DAMAGED AFTER ITS LAST WHOLE LINE", "eie", "baas"},
        // Sound: the time-out cut short is still a number, a missing one is 300.
        {"third line cut", user + "\r\n" + supervisor + "\r\n3", "", "eie", "baas"},
        {"no time-out", user + "\r\n" + supervisor + "\r\n", "", "eie", "baas"},
    };
    for (const damage& d : damages) {
        SCOPED_TRACE(d.label);
        // Removes the copies of the case before, so that this case's copy gets the number 1 again.
        QDir(host(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/save"))).removeRecursively();
        write_host(password_txt, d.bytes);
        test::dialogs().clear();
        auto m = open_menu();
        const QStringList shown = test::dialogs().texts();
        const QString copy = QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/save/password.1.txt");
        if (QByteArray(d.found).isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
            // A sound file is not rewritten, even where its time-out is missing or cut to a single
            // digit.
            EXPECT_EQ(read_host(password_txt), d.bytes);
            EXPECT_FALSE(QFile::exists(host(copy)));
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0],
                      QStringLiteral("THE FILE 'C:\\Program Files (x86)\\TAVRO-RUVAVO\\password.txt' WAS "
                                     "REPAIRED AS IT WAS READ: ") +
                          QLatin1String(d.found) + QStringLiteral(", AND ") + done(d) +
                          QStringLiteral(".\r\n\r\nTHE FILE AS IT WAS IS KEPT AS 'C:\\Program Files "
                                         "(x86)\\TAVRO-RUVAVO\\save\\password.1.txt'; THE AUDIT TRAIL NAMES "
                                         "EACH CHANGE."));
            EXPECT_EQ(read_host(copy), d.bytes) << "the copy is the file as found";
        }
        // Taken before any password is typed, as the state that the next start must find
        // unchanged.
        const QByteArray repaired = read_host(password_txt);
        type(*m, QStringLiteral("x"));
        EXPECT_TRUE(m->is_locked());
        // The box for the new password is cancelled, so trying the supervisor password leaves the
        // user password as it was for the check that follows.
        test::dialogs().answer_cancel();
        type(*m, QString::fromLatin1(d.supervises));
        // Loading has shown one message for a damaged file and none for a sound one, so the next
        // text stands at index shown.size(), and that must be the box.
        EXPECT_EQ(test::dialogs().texts().value(shown.size()), "NEW USER PASSWORD");
        type(*m, QString::fromLatin1(d.opens));
        EXPECT_FALSE(m->is_locked());

        // The next start finds the file sound and says nothing.
        test::dialogs().clear();
        // The repaired file must itself read as sound; otherwise each start would repair it again
        // and make another copy.
        auto again = open_menu();
        EXPECT_TRUE(test::dialogs().texts().isEmpty()) << test::dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(read_host(password_txt), repaired);
    }
}

// Without room for the copy the file is left as it is for the run: the defaults open the menu,
// and no new password is written over it.
TEST_F(MainMenu, DamagedPasswordsFileWithoutItsCopyIsLeftAsItIs)
{
    const QByteArray damaged = test::seeded_random_bytes(300, 3);
    write_host(password_txt, damaged);
    // A file with the name of the save folder keeps the folder from being made, so there is no
    // place for the copy.
    write_host(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/save"), "IN THE WAY");
    ui_language_afrikaans = true;
    auto m = open_menu();
    const QStringList shown = test::dialogs().texts();
    // The first message says that no copy could be made, the second that the defaults hold until
    // the program ends.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("GEEN AFSKRIF DAARVAN KON IN"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1],
              QStringLiteral("DIE WAGWOORDLÊER 'C:\\Program Files (x86)\\TAVRO-RUVAVO\\password.txt' KAN NIE "
                             "GELEES WORD NIE: DIT IS NIE 'N TEKSLÊER VAN WAGWOORDE NIE.\r\n\r\nTOTDAT DIE "
                             "PROGRAM EINDIG, GELD DIE VERSTEKWAARDES VAN 'N NUWE LÊER VIR DIE "
                             "GEBRUIKERSWAGWOORD, DIE TOESIGHOUERWAGWOORD EN DIE TYDSDUUR. DIE "
                             "VERSTEK-GEBRUIKERSWAGWOORD SLUIT DIE MENU OOP; DIE VERSTEK-TOESIGHOUERWAGWOORD "
                             "STEL 'N NUWE GEBRUIKERSWAGWOORD."));
    // A new password would have to be written over bytes that were not saved elsewhere, so it is
    // refused, and the default user password still opens the menu.
    test::dialogs().answer_text(QStringLiteral("nuut"));
    type(*m, QStringLiteral("$lanket$ow"));
    EXPECT_TRUE(test::dialogs().texts().last().startsWith(QStringLiteral(
        "DIE LÊER C:\\Program Files (x86)\\TAVRO-RUVAVO\\password.txt KAN NIE GESKRYF WORD NIE")))
        << test::dialogs().texts().last().toStdString();
    type(*m, QStringLiteral("tulco"));
    EXPECT_FALSE(m->is_locked());
    // Byte for byte what was found: neither loading nor the attempted change has touched it.
    EXPECT_EQ(read_host(password_txt), damaged);
}

TEST_F(MainMenu, DigitKeysActOnlyWhenUnlocked)
{
    int opened = 0;
    sk9_mnu::learner_browser = [&](QWidget*) { ++opened; };
    auto m = open_menu();
    QTest::keyClick(m->ww_data, Qt::Key_1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(m->ww_data->text(), "1") << "locked, a digit is typed into the box";

    // Takes the digit out again; it would otherwise stand in front of the password and make it
    // wrong.
    QTest::keyClick(m->ww_data, Qt::Key_Backspace);
    type(*m, QStringLiteral("tulco"));
    // Keys now go to the menu itself. The pad's 1 differs from the row's 1 by its modifier alone,
    // and it must not open the browser.
    QTest::keyClick(m.get(), Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(opened, 0) << "the keypad's digits do nothing";
    QTest::keyClick(m.get(), Qt::Key_1);
    EXPECT_EQ(opened, 1);
    QTest::keyClick(m.get(), Qt::Key_0);
    EXPECT_FALSE(m->isVisible()) << "0 closes the menu";
    m.release(); // closed by its own handler
    flush();
}

// The time-out entry hides its panel as it ends: the keys go back where they were, not on to
// the data-path label, where the next Enter would start QUORIN-LINK.
TEST_F(MainMenu, TheTimeOutEntryGivesTheKeysBackWhereTheyWere)
{
    sk9_mnu::staff_browser = [](QWidget*) {};
    auto m = open_menu();
    // QApplication reports a focus widget only while a window of the program is active, so the
    // checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    type(*m, QStringLiteral("tulco"));
    struct entry_case {
        const char* name;
        const char* password;
        const char* minutes; // the answer; none: the box is not asked
    };
    // Three ways for the panel to close: a new time, an empty answer that keeps the old one, and a
    // password that does not reach the box. The focus must return in all of them.
    const entry_case cases[] = {
        {"time changed", "$lanket$ow", "7"},
        {"time kept", "$lanket$ow", ""},
        {"not the supervisor", "tulco", nullptr},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the focus on a button other than the first, so that a return to the menu's starting
        // button would not pass.
        m->sk9_menu[2]->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), m->sk9_menu[2]);
        // A null means that no box is expected, so no answer is queued that a later case would
        // pick up.
        if (c.minutes)
            test::dialogs().answer_text(QString::fromLatin1(c.minutes));
        QTest::mouseClick(m->timeout, Qt::LeftButton);
        type(*m, QString::fromLatin1(c.password));
        EXPECT_FALSE(m->ww_raam->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), m->sk9_menu[2]);
    }
    // The hook outlives the menu, so it is unset again for the tests that follow.
    sk9_mnu::staff_browser = nullptr;
}

TEST_F(MainMenu, TabReachesTheLargeButtonsAndEnterPressesThem)
{
    int opened = 0;
    sk9_mnu::learner_browser = [&](QWidget*) { ++opened; };
    auto m = open_menu();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    type(*m, QStringLiteral("tulco"));
    EXPECT_EQ(QApplication::focusWidget(), m->sk9_menu[1]) << "the unlocked menu offers its first button";
    // Tab must leave the first button and Shift+Tab come back to it, which shows that it is part
    // of the tab order in both directions.
    QTest::keyClick(m->sk9_menu[1], Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), m->sk9_menu[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), m->sk9_menu[1]);
    // Enter on the main keys, Enter on the pad and Space: each must open the browser once, which
    // makes three.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(m->sk9_menu[1], key, modifiers);
    EXPECT_EQ(opened, 3);
}

TEST_F(MainMenu, StaffButtonWithoutItsFolder)
{
    sk9_mnu::staff_browser = [](QWidget*) { FAIL() << "no staff folder"; };
    // The sample folders are those of 2026, so this path names a folder that does not exist. The
    // hook fails the test if the button opens the browser all the same.
    staff_data_path = QStringLiteral("C:\\KORVANDIS\\STAFF\\P1999");
    auto m = open_menu();
    type(*m, QStringLiteral("tulco"));
    QTest::mouseClick(m->sk9_menu[2], Qt::LeftButton);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"No Staff information found ..."});
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::exclamation);
    // The path is switched to the staff folder even though the browser does not open.
    EXPECT_EQ(grade_year_path, staff_data_path);
}

TEST_F(MainMenu, DataPathLabelsStartTheSetupProgram)
{
    auto m = open_menu();
    QTest::mouseClick(m->admin_dir, Qt::LeftButton);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"PLEASE LOAD AND INSTALL BRISKEL!"})
        << "without the maker's address there is nowhere to name";
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
    // The message names an address only when this file gives one. It is written between two clicks
    // on the same menu, so it is read at the click, not when the menu loads.
    ASSERT_TRUE(write_file(program_data_folder + QStringLiteral("\\update_server.txt"),
                           "\"updates_page\",\"www.example.org\"\r\n"));
    ui_language_afrikaans = true;
    QTest::mouseClick(m->staff_dir, Qt::LeftButton);
    EXPECT_EQ(test::dialogs().texts().value(1), "LAAI EN INSTALLEER ASB BRISKEL VANAF www.example.org!");
    ui_language_afrikaans = false;

    install_setup_program();
    // Changed behind the menu's back before the click; after the setup program has been started,
    // the label and the kept path must both follow the new value.
    staff_data_path = QStringLiteral("C:\\KORVANDIS\\STAFF\\P2027");
    QTest::mouseClick(m->staff_dir, Qt::LeftButton);
    EXPECT_EQ(test::started_programs(), QStringList{"C:\\Program Files (x86)\\TAVRO-SETUP\\QUORIN-LINK.EXE"});
    EXPECT_EQ(m->staff_dir->text(), "C:\\KORVANDIS\\STAFF\\P2027");
    EXPECT_EQ(m->kept_staff_path, "C:\\KORVANDIS\\STAFF\\P2027");
}

TEST_F(MainMenu, ChangesDocumentAndBackupProgram)
{
    // The version becomes one number with two digits each for its second and third parts: 3.1.5
    // gives 3, 01, 05, that is 30105.
    EXPECT_EQ(changes_document(QStringLiteral("3.1.5")),
              "C:\\Program Files (x86)\\TAVRO-RUVAVO\\veranderings 30105.rtf");
    QStringList opened;
    // Takes the place of the real opener: it records the path and returns true for success, so no
    // document viewer starts.
    set_document_opener([&](const QString& path) {
        opened.append(path);
        return true;
    });
    auto m = open_menu();
    QTest::mouseClick(m->nuusbrief, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << "a missing document: nothing happens";
    ASSERT_TRUE(write_file(changes_document(QStringLiteral("3.1.5")), "{\\rtf1}"));
    QTest::mouseClick(m->nuusbrief, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{changes_document(QStringLiteral("3.1.5"))});
    // An empty function takes the recorder out again; it refers to the local list, which ends with
    // this test.
    set_document_opener({});

    // The backup program is looked for at the click: without its file nothing starts and no error
    // stops the test, and once the file exists the same button starts it.
    QTest::mouseClick(m->backup, Qt::LeftButton);
    EXPECT_TRUE(test::started_programs().isEmpty());
    write_host("Program Files (x86)/TAVRO-BACKUP/TAVRO-BACKUP.EXE", "x");
    QTest::mouseClick(m->backup, Qt::LeftButton);
    EXPECT_EQ(test::started_programs(),
              QStringList{"C:\\Program Files (x86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE"});
}

TEST_F(MainMenu, ExitRemovesTheIconAndEndsTheProgram)
{
    auto m = open_menu();
    // One icon before the exit, so that finding none afterwards means it was removed and not that
    // it was missing all along.
    EXPECT_EQ(m->findChildren<QSystemTrayIcon*>().size(), 1);
    // The first lambda triggers the exit; the second checks that the icon is gone while the menu
    // still exists to be searched. The program must end with code 0.
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(m->sk9_exit, Qt::LeftButton); },
                                   [&] { EXPECT_EQ(m->findChildren<QSystemTrayIcon*>().size(), 0); }),
              0);
}
