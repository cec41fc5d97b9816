/*
 * Checks how passwords are hashed, scrambled, stored and asked for. The system password is kept as
 * a salted hash in its own settings file, with a built-in one used when that file is absent.
 * Function passwords live in wagwoord_lys, a list of names beside a list of passwords with the
 * same index, and in a file that holds them scrambled. The tests queue the answers a user would
 * type before they call the code, then compare the dialogs, the list and the bytes on disk. The
 * order matters, since an answer has to be waiting when its question comes.
 */
#include "common/services/passwords.h"

#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "tests/locks/locks_fixture.h"

namespace tavro::test {
namespace {

using Passwords = school_test;

// A stored hash has four parts divided by dollar signs: scheme, number of rounds, salt and hash.
// The rounds and salt travel with the hash, so a password can be checked later even if the default
// number of rounds changes. The test asks for 1000 rounds to stay quick.
TEST(PasswordHash, StoresASaltedHashThatOnlyTheTextMatches)
{
    const QString stored = hash_password(QStringLiteral("Geheim 1"), 1000);
    const QStringList parts = stored.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2");
    EXPECT_EQ(parts[1], "1000");
    EXPECT_EQ(parts[2].size(), 32);
    EXPECT_EQ(parts[3].size(), 64);
    EXPECT_FALSE(stored.contains(QStringLiteral("Geheim")));
    EXPECT_NE(hash_password(QStringLiteral("Geheim 1"), 1000), stored) << "each hash has its own salt";

    EXPECT_TRUE(password_matches(QStringLiteral("Geheim 1"), stored));
    // Case, a trailing blank and a missing end each make another password; nothing is trimmed
    // before hashing.
    for (const char* other : {"geheim 1", "Geheim 1 ", "Geheim", ""})
        EXPECT_FALSE(password_matches(QString::fromLatin1(other), stored)) << other;
    // Stored text that cannot be read as a hash refuses the password: empty, without parts, with a
    // count that is no number, or with another scheme name.
    for (const char* bad : {"", "Geheim 1", "pbkdf2$x$00$00", "sha1$1000$abcd$abcd"})
        EXPECT_FALSE(password_matches(QStringLiteral("Geheim 1"), QString::fromLatin1(bad))) << bad;

    // Without a second argument the count is 100000. Raising it leaves hashes stored earlier
    // usable, as they name their own count.
    EXPECT_TRUE(hash_password(QStringLiteral("x")).startsWith(QStringLiteral("pbkdf2$100000$")));
}

// No setting is saved here, so the built-in password applies. The answer is compared as typed, and
// both languages accept the same password.
TEST_F(Passwords, SystemPasswordDefaultsToTheSuitesPasswordAndKeepsBlanksAndCase)
{
    struct row {
        const char* label;
        bool afrikaans;
        std::optional<QString> answer;
        bool accepted;
    };
    const row rows[] = {
        {"exact", false, QStringLiteral("$lanket$ow"), true},
        {"exact, Afrikaans", true, QStringLiteral("$lanket$ow"), true},
        {"leading blank", false, QStringLiteral(" $lanket$ow"), false},
        {"trailing blank", false, QStringLiteral("$lanket$ow "), false},
        {"other case", false, QStringLiteral("$LANKET$OW"), false},
        {"blank", false, QStringLiteral("   "), false},
        {"cancel", false, std::nullopt, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        dialogs().clear();
        ui_language_afrikaans = r.afrikaans;
        // An empty optional stands for a cancelled dialog, which is a different case from an
        // answer of blanks.
        if (r.answer)
            dialogs().answer_text(*r.answer);
        else
            dialogs().answer_cancel();
        EXPECT_EQ(ask_system_password(), r.accepted);
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(dialogs().calls()[0].text, r.afrikaans ? "STELSEL WAGWOORD" : "SYSTEM PASSWORD");
        EXPECT_EQ(dialogs().calls()[0].start, QString()) << "no default shown";
    }
}

// A blank answer is refused like a wrong one but makes no sound, so the return value alone does
// not tell whether the user was warned.
TEST_F(Passwords, OnlyAWrongSystemPasswordBeeps)
{
    const struct {
        const char* answer;
        int beeps;
    } cases[] = {{"$lanket$ow", 0}, {"wrong", 1}, {"   ", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs().clear();
        dialogs().answer_text(QString::fromLatin1(c.answer));
        ask_system_password();
        EXPECT_EQ(dialogs().beeps(), c.beeps);
    }
}

// Follows the setting through three states: saved, damaged and absent. The saved password replaces
// the built-in one.
TEST_F(Passwords, SystemPasswordSettingHoldsOnlyAHash)
{
    ASSERT_TRUE(save_system_password(QStringLiteral("N3w-pass")));
    const QByteArray setting = file_bytes(system_password_file());
    EXPECT_FALSE(setting.contains("N3w-pass"));
    EXPECT_TRUE(setting.startsWith("\"pbkdf2$"));
    EXPECT_TRUE(password_matches(QStringLiteral("N3w-pass"), system_password_hash()));

    EXPECT_TRUE(system_password_matches(QStringLiteral("N3w-pass")));
    EXPECT_FALSE(system_password_matches(QStringLiteral("$lanket$ow")));

    // A file that is there but unreadable as a hash must not fall back to the built-in password,
    // or damaging the file would bring that password back into force.
    ASSERT_TRUE(write_file(system_password_file(), QByteArray("\"damaged\"\r\n")));
    EXPECT_FALSE(system_password_matches(QStringLiteral("$lanket$ow"))) << "a damaged setting refuses";

    // Just the absence of the file brings the built-in password back.
    delete_file(system_password_file());
    EXPECT_TRUE(password_matches(QStringLiteral("$lanket$ow"), system_password_hash()));
}

TEST_F(Passwords, SetFunctionPasswordRewritesTheFileInListOrder)
{
    // Queues the password and its confirmation before the call, since the call asks for both in
    // that order.
    auto set = [](const char* name, const char* first, const char* second) {
        dialogs().answer_text(QString::fromUtf8(first));
        dialogs().answer_text(QString::fromUtf8(second));
        return set_function_password(QString::fromLatin1(name), QStringLiteral("INPUT MARKS"));
    };
    // The confirmation differs by outer blanks and is still accepted.
    EXPECT_TRUE(set("INL/INP:9", "Geheim", " Geheim "));
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[0].text, "PASSWORD FOR \r\nINPUT MARKS");
    EXPECT_EQ(dialogs().calls()[1].text, "CONFIRM PASSWORD FOR \r\nINPUT MARKS");
    EXPECT_TRUE(set("SK12_MENU:2", "", ""));
    // Setting a name again replaces its password in place: the entry stays first in the list and
    // in the file.
    EXPECT_TRUE(set("INL/INP:9", "Nuut", "Nuut"));

    EXPECT_EQ(wagwoord_lys[0], (QStringList{"INL/INP:9", "SK12_MENU:2"}));
    EXPECT_EQ(wagwoord_lys[1], (QStringList{"Nuut", ""})) << "typed case kept in the list";
    // The file starts with an empty quoted line, followed by one line for each name. The password
    // goes in lower case before it is scrambled, so the file has nuut where the list has Nuut.
    const QByteArray expected = "\"\"\r\n\"INL/INP:9\",\"" +
                                encode_1252(scramble_text(QStringLiteral("nuut"))) +
                                "\"\r\n\"SK12_MENU:2\",\"\"\r\n";
    EXPECT_EQ(file_bytes(function_password_file()), expected);
    // Each byte here is 128 above its letter: n is 0x6E and becomes 0xEE, u 0x75 becomes 0xF5, and
    // t 0x74 becomes 0xF4.
    EXPECT_EQ(encode_1252(scramble_text(QStringLiteral("nuut"))), QByteArray("\xEE\xF5\xF5\xF4"));

    dialogs().clear();
    ui_language_afrikaans = true;
    EXPECT_FALSE(set("INL/INP:9", "een", "twee"));
    EXPECT_EQ(dialogs().calls()[0].text, "WAGWOORD VIR \r\nINPUT MARKS");
    EXPECT_EQ(dialogs().calls()[1].text, "BEVESTIG WAGWOORD VIR \r\nINPUT MARKS");
    EXPECT_EQ(wagwoord_lys[1][0], "Nuut");
    EXPECT_EQ(file_bytes(function_password_file()), expected) << "a mismatch stores nothing";
}

// A password set here changes its own entry only: the entries the file holds (another
// workstation's among them) keep their bytes, whatever this program holds of them.
TEST_F(Passwords, SetFunctionPasswordKeepsTheFilesOtherEntries)
{
    // The blanks round the comma and the bare line feed are on purpose: a rewrite that formatted
    // this entry anew would change its bytes and fail the comparison.
    const QByteArray other_entry = "\"SK12_MENU:3\" , \"" + encode_1252(scramble_text(QStringLiteral("abc"))) + "\"\n";
    ASSERT_TRUE(write_file(function_password_file(), "\"\"\r\n" + other_entry));
    // The list starts with an outdated password for the same name. After the call it holds abc, so
    // the file wins over the memory.
    wagwoord_lys = {QStringList{"SK12_MENU:3"}, QStringList{"stale"}};
    dialogs().answer_text(QStringLiteral("Geheim"));
    dialogs().answer_text(QStringLiteral("Geheim"));
    ASSERT_TRUE(set_function_password(QStringLiteral("INL/INP:9"), QStringLiteral("INPUT MARKS")));
    EXPECT_EQ(file_bytes(function_password_file()).toStdString(),
              ("\"\"\r\n" + other_entry + "\"INL/INP:9\",\"" + encode_1252(scramble_text(QStringLiteral("geheim"))) +
               "\"\r\n").toStdString());
    EXPECT_EQ(wagwoord_lys[1], (QStringList{"abc", "Geheim"}));

    // The padding a crash leaves after the entries is no entry, and is not written back.
    ASSERT_TRUE(write_file(function_password_file(), "\"\"\r\n" + other_entry + QByteArray(512, '\0')));
    // The name is in the file by now, so this call replaces its line, while the entry before it
    // keeps its bytes.
    dialogs().answer_text(QStringLiteral("Ander"));
    dialogs().answer_text(QStringLiteral("Ander"));
    ASSERT_TRUE(set_function_password(QStringLiteral("INL/INP:9"), QStringLiteral("INPUT MARKS")));
    EXPECT_EQ(file_bytes(function_password_file()).toStdString(),
              ("\"\"\r\n" + other_entry + "\"INL/INP:9\",\"" + encode_1252(scramble_text(QStringLiteral("ander"))) +
               "\"\r\n").toStdString());
}

// The settings reader ends the file at 0x1A and a field at a double quote: a password whose
// scrambled form holds either would come back cut or split.
TEST_F(Passwords, SetFunctionPasswordRefusesCharactersTheFileCannotKeep)
{
    dialogs().answer_text(QStringLiteral("Geheim"));
    dialogs().answer_text(QStringLiteral("Geheim"));
    ASSERT_TRUE(set_function_password(QStringLiteral("INL/INP:9"), QStringLiteral("INPUT MARKS")));
    const QByteArray stored = file_bytes(function_password_file());

    // Adding 128 wraps round at 256: the cent sign 0xA2 becomes 0x22, the double quote, and the
    // small s with caron 0x9A becomes 0x1A. The capital one is refused too, because the file takes
    // the password in lower case.
    for (const char* typed : {"pa\u0161s", "\u0160ORT", "5\u00a2", "euro\u20ac"}) {
        const QString password = QString::fromUtf8(typed);
        SCOPED_TRACE(password.toStdString());
        dialogs().clear();
        dialogs().answer_text(password);
        dialogs().answer_text(password);
        EXPECT_FALSE(set_function_password(QStringLiteral("INL/INP:9"), QStringLiteral("INPUT MARKS")));
        EXPECT_EQ(dialogs().texts().last(), "THE PASSWORD HOLDS A CHARACTER THAT CANNOT BE STORED.");
        // The refusal comes before anything is stored, so the earlier password stays in both the
        // list and the file.
        EXPECT_EQ(wagwoord_lys[1][0], "Geheim");
        EXPECT_EQ(file_bytes(function_password_file()), stored);
    }

    // Afrikaans letters are kept.
    dialogs().clear();
    // The letter ê is 0xEA and wraps round to 0x6A, a plain letter that the file can hold.
    dialogs().answer_text(QStringLiteral("Sê ê"));
    dialogs().answer_text(QStringLiteral("Sê ê"));
    EXPECT_TRUE(set_function_password(QStringLiteral("INL/INP:9"), QStringLiteral("INPUT MARKS")));
    EXPECT_EQ(wagwoord_lys[1][0], QStringLiteral("Sê ê"));
}

// TAVRO-RUVAVO asks for any function with a name, listed or not. Another program asks just when
// the list has a password that is not blank. Where it asks, no window answers in this test, so the
// result is a refusal.
TEST_F(Passwords, AskFunctionPasswordByProgramKind)
{
    wagwoord_lys[0] = QStringList{"SK12_MENU:1", "SK12_MENU:2"};
    wagwoord_lys[1] = QStringList{"  ", "geheim"};
    struct row {
        const char* label;
        const char* program;
        const char* name;
        bool expected;
    };
    const row rows[] = {
        {"blank name in TAVRO-RUVAVO", "TAVRO-RUVAVO", "  ", true},
        {"TAVRO-RUVAVO asks for every named function", "TAVRO-RUVAVO", "INL/INP:9", false},
        {"TAVRO-RUVAVO, blank password listed", "TAVRO-RUVAVO", "SK12_MENU:1", false},
        {"other program, not listed", "TAVRO-NIMBA", "INL/INP:9", true},
        {"other program, blank password", "TAVRO-NIMBA", "SK12_MENU:1", true},
        {"other program, password set: the missing window refuses", "TAVRO-NIMBA", "SK12_MENU:2", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        set_program(QStringLiteral("C:\\Program Files (x86)\\") + QString::fromLatin1(r.program),
                    QString::fromLatin1(r.program));
        // The prompt is emptied and the verdict set to true before each row, so that values left
        // by the row before cannot pass for the result of this one.
        asked_function_prompt.clear();
        function_password_verdict = true;
        EXPECT_EQ(ask_function_password(QString::fromLatin1(r.name), QStringLiteral("INPUT MARKS")),
                  r.expected);
        // The name is noted even when nothing is asked, and with its blanks.
        EXPECT_EQ(asked_function_name, QString::fromLatin1(r.name));
        if (!r.expected) {
            EXPECT_EQ(asked_function_prompt, "INPUT MARKS");
            EXPECT_FALSE(function_password_verdict);
        }
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// The printable range 32 to 126 lands on 160 to 254. That keeps it clear of the double quote, line
// ends and 0x1A, which have a meaning in the file.
TEST(ScrambleText, TypedCharactersRoundTripWithinOneByteAndAwayFromFileSyntax)
{
    QString typed;
    for (char16_t c = 32; c <= 126; ++c)
        typed += QChar(c);
    const QString scrambled = scramble_text(typed);
    ASSERT_EQ(scrambled.size(), typed.size());
    const QByteArray bytes = encode_1252(scrambled);
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        EXPECT_TRUE(u >= 160 && u <= 254) << int(u);
    }
    EXPECT_FALSE(scrambled.contains(u'"'));
    EXPECT_EQ(unscramble_text(scrambled), typed);

    // Characters outside that range also come back unchanged in memory; whether the file can keep
    // them is checked where a password is set.
    for (const char* other : {"", "éêëÿ€", "\x01"})
        EXPECT_EQ(unscramble_text(scramble_text(QString::fromUtf8(other))), QString::fromUtf8(other));
}

// The stored time is held between two readings of the same clock, so the test needs no waiting and
// no tolerance.
TEST(IdleClock, ResetStoresTheMonotonicClock)
{
    const double before = idle_clock_seconds();
    reset_idle_clock();
    const double after = idle_clock_seconds();
    EXPECT_GE(last_activity_time, before);
    EXPECT_LE(last_activity_time, after);
}

} // namespace
} // namespace tavro::test
