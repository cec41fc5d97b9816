#include "common/services/passwords.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <optional>

namespace tavro {

namespace {

constexpr const char* default_system_password = "$lanket$ow";
constexpr int salt_bytes = 16;
constexpr int hash_bytes = 32;

QByteArray derive(const QString& text, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text.toUtf8(), salt, iterations,
                                              hash_bytes);
}

// Compares without stopping at the first difference.
bool same_bytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString shifted(const QString& text, int shift)
{
    QByteArray bytes = encode_1252(text);
    for (char& c : bytes)
        c = static_cast<char>((static_cast<unsigned char>(c) + shift) & 0xFF);
    return decode_1252(bytes);
}

// Whether the stored form of a password (lower case, scrambled) holds only characters that
// the settings file keeps whole: a control code (0x1A ends the file, CR and LF end a line) or
// a double quote (ends a field) would cut or split it. A character outside Windows-1252 has
// no stored form at all.
bool storable_when_scrambled(const QString& text)
{
    if (decode_1252(encode_1252(text)) != text)
        return false;
    for (char c : encode_1252(scramble_text(text))) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == '"' || code == 0x7F)
            return false;
    }
    return true;
}

// Cancel answers as an empty text does.
QString answer_or_empty(const QString& prompt)
{
    return password_box(prompt).value_or(QString());
}

} // namespace

QString hash_password(const QString& text, int iterations)
{
    QByteArray salt(salt_bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(text, salt, iterations).toHex()));
}

namespace {

struct stored_hash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool is_hex(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// The stored form whole: a line cut short, or one that merely begins like a hash, is none.
std::optional<stored_hash> parsed_hash(const QString& stored)
{
    const QStringList parts = stored.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2")
        return std::nullopt;
    const QString& rounds = parts[1];
    if (rounds.isEmpty() || rounds.size() > 9 ||
        !std::all_of(rounds.cbegin(), rounds.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int iterations = rounds.toInt();
    if (iterations < 1 || parts[2].isEmpty() || parts[2].size() % 2 != 0 || !is_hex(parts[2]) ||
        parts[3].size() != 2 * hash_bytes || !is_hex(parts[3]))
        return std::nullopt;
    return stored_hash{iterations, QByteArray::fromHex(parts[2].toLatin1()),
                       QByteArray::fromHex(parts[3].toLatin1())};
}

} // namespace

bool password_matches(const QString& text, const QString& stored)
{
    const auto parsed = parsed_hash(stored);
    return parsed && same_bytes(derive(text, parsed->salt, parsed->iterations), parsed->hash);
}

bool is_password_hash(const QString& stored)
{
    return parsed_hash(stored).has_value();
}

QString system_password_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("tavro-system-password.txt"));
}

QString system_password_hash()
{
    if (!program_data_folder.isEmpty()) {
        // A setting that holds no whole hash gives a new passwords file no line that could open.
        if (const auto bytes = read_file(system_password_file())) {
            const QString stored = settings_reader(*bytes).next_text().trimmed();
            if (is_password_hash(stored))
                return stored;
        }
    }
    return hash_password(QString::fromLatin1(default_system_password));
}

bool save_system_password(const QString& text)
{
    if (program_data_folder.isEmpty())
        return false;
    settings_writer out;
    out.write_record({hash_password(text)});
    return write_stored_file(system_password_file(), out.bytes());
}

bool system_password_matches(const QString& text)
{
    if (program_data_folder.isEmpty() || !file_exists(system_password_file()))
        return text == QLatin1String(default_system_password);
    const auto bytes = read_file(system_password_file());
    // A damaged setting refuses every answer rather than fall back to the default.
    return bytes && password_matches(text, settings_reader(*bytes).next_text());
}

bool ask_system_password()
{
    const QString answer =
        answer_or_empty(in_language(QStringLiteral("STELSEL WAGWOORD"), QStringLiteral("SYSTEM PASSWORD")));
    if (answer.trimmed().isEmpty())
        return false;
    if (!system_password_matches(answer)) {
        beep();
        return false;
    }
    return true;
}

namespace {

// The functions and their passwords as the file lists them, after its leading empty item.
std::array<QStringList, 2> stored_function_passwords(const QByteArray& bytes)
{
    std::array<QStringList, 2> lists;
    settings_reader reader(bytes);
    if (!reader.at_end())
        reader.next();
    while (!reader.at_end()) {
        lists[0] << reader.next_text();
        lists[1] << unscramble_text(reader.next_text());
    }
    return lists;
}

} // namespace

QString function_password_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("tavro-nimba-passwords.txt"));
}

bool set_function_password(const QString& function_name, const QString& caption)
{
    const QString first =
        answer_or_empty(in_language(QStringLiteral("WAGWOORD VIR "), QStringLiteral("PASSWORD FOR ")) +
                        QStringLiteral("\r\n") + caption);
    const QString second = answer_or_empty(
        in_language(QStringLiteral("BEVESTIG WAGWOORD VIR "), QStringLiteral("CONFIRM PASSWORD FOR ")) +
        QStringLiteral("\r\n") + caption);
    if (first.trimmed() != second.trimmed()) {
        beep();
        return false;
    }
    if (!storable_when_scrambled(first.toLower())) {
        message_box(in_language(QStringLiteral("DIE WAGWOORD BEVAT 'N KARAKTER WAT NIE GESTOOR KAN WORD NIE."),
                                QStringLiteral("THE PASSWORD HOLDS A CHARACTER THAT CANNOT BE STORED.")),
                    dialog_buttons::ok, dialog_icon::exclamation);
        return false;
    }

    // The list as the file holds it now: another workstation may have set a password since.
    // Only its whole readable lines are passwords: a damaged end is never written back.
    const std::optional<QByteArray> old =
        program_data_folder.isEmpty() ? std::nullopt : read_file(function_password_file());
    std::array<QStringList, 2> lists = old ? stored_function_passwords(readable_settings_lines(*old)) : wagwoord_lys;
    const qsizetype at = lists[0].indexOf(function_name);
    if (at >= 0) {
        lists[1][at] = first;
    } else {
        lists[0].append(function_name);
        lists[1].append(first);
    }

    settings_writer out;
    out.write_record({QString()});
    for (qsizetype i = 0; i < lists[0].size(); ++i)
        out.write_record({lists[0][i], scramble_text(lists[1][i].toLower())});
    if (program_data_folder.isEmpty() ||
        !write_stored_file(function_password_file(), old ? keep_unchanged_lines(*old, out.bytes()) : out.bytes()))
        return false;
    wagwoord_lys = lists;
    return true;
}

bool ask_function_password(const QString& function_name, const QString& prompt_text)
{
    asked_function_name = function_name;
    if (function_name.trimmed().isEmpty())
        return true;
    // TAVRO-RUVAVO asks for every named function, whatever the list holds.
    if (running_program_name() != u"TAVRO-RUVAVO") {
        const qsizetype at = wagwoord_lys[0].indexOf(function_name);
        if (at < 0 || wagwoord_lys[1].value(at).trimmed().isEmpty())
            return true;
    }
    asked_function_prompt = prompt_text;
    function_password_verdict = false;
    return function_password_verdict;
}

QString scramble_text(const QString& text)
{
    return shifted(text, scramble_shift);
}

QString unscramble_text(const QString& text)
{
    return shifted(text, 256 - scramble_shift);
}

namespace {

std::function<double()>& idle_clock()
{
    static std::function<double()> clock;
    return clock;
}

} // namespace

double idle_clock_seconds()
{
    if (idle_clock())
        return idle_clock()();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void set_idle_clock(std::function<double()> clock)
{
    idle_clock() = std::move(clock);
}

void reset_idle_clock()
{
    last_activity_time = idle_clock_seconds();
}

} // namespace tavro
