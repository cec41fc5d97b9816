#include "ruvavo/shell/password_file.h"

#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/program_values.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/shell/splash_steps.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>

namespace tavro {

menu_passwords held_passwords;
TAVRO_PROGRAM_VALUES(held_passwords);

namespace {

constexpr const char* default_user_password = "tulco";
constexpr double default_timeout_seconds = 300;
constexpr double least_timeout_seconds = 60;

// Each line whole; nothing for the lines the file does not hold.
std::array<std::optional<QString>, 3> read_lines(const QString& path)
{
    std::array<std::optional<QString>, 3> lines;
    const auto bytes = read_file(path);
    if (!bytes)
        return lines;
    settings_reader reader(*bytes);
    for (auto& line : lines) {
        if (reader.at_end())
            break;
        line = reader.line();
    }
    return lines;
}

QByteArray file_bytes(const QStringList& lines)
{
    settings_writer writer;
    for (const QString& line : lines)
        writer.write_line(line);
    return writer.bytes();
}

} // namespace

QString password_file()
{
    return join_suite_path(program_folder, QStringLiteral("password.txt"));
}

QString default_password_file()
{
    return join_suite_path(program_settings_folder, QStringLiteral("default_passwords.txt"));
}

menu_passwords default_password_hashes()
{
    const auto lines = program_settings_folder.isEmpty() ? std::array<std::optional<QString>, 3>{}
                                                         : read_lines(default_password_file());
    menu_passwords defaults;
    bool typed = false;
    // A new file's supervisor password is the system password (its setting, or the default).
    const auto built_in_user = [] { return hash_password(QLatin1String(default_user_password)); };
    for (auto [line, hash, built_in] :
         {std::tuple{lines[0], &defaults.user_hash, std::function<QString()>(built_in_user)},
          std::tuple{lines[1], &defaults.supervisor_hash, std::function<QString()>(system_password_hash)}}) {
        if (!line || line->trimmed().isEmpty()) {
            *hash = built_in();
            continue;
        }
        typed = typed || !is_password_hash(*line);
        *hash = is_password_hash(*line) ? line->trimmed() : hash_password(*line);
    }
    // A password typed into the setting does not stay there in clear.
    if (typed)
        write_file(default_password_file(), file_bytes({defaults.user_hash, defaults.supervisor_hash}));
    return defaults;
}

void load_password_file()
{
    idle_timeout_seconds = default_timeout_seconds;
    if (!file_exists(password_file())) {
        held_passwords = default_password_hashes();
        save_password_file();
    }
    const auto lines = read_lines(password_file());
    bool scrambled = false;
    for (auto [line, hash] : {std::pair{lines[0], &held_passwords.user_hash},
                              std::pair{lines[1], &held_passwords.supervisor_hash}}) {
        if (!line)
            continue;
        if (line->trimmed().isEmpty()) {
            hash->clear(); // no password opens an empty line, not even an empty one
        } else if (is_password_hash(*line)) {
            *hash = line->trimmed();
        } else {
            // The older file kept the passwords scrambled, which anyone could undo.
            *hash = hash_password(unscramble_text(*line));
            scrambled = true;
        }
    }
    const double file_timeout = lines[2] ? leading_number(*lines[2]) : default_timeout_seconds;
    idle_timeout_seconds = std::max(file_timeout, least_timeout_seconds);
    if (scrambled) {
        // The file keeps its own time-out; only the passwords change form.
        write_file_replacing(password_file(),
                             file_bytes({held_passwords.user_hash, held_passwords.supervisor_hash,
                                         double_text(file_timeout)}));
    }
}

bool save_password_file()
{
    // Through a work file: a write cut short must not leave a file without its passwords.
    return write_file_replacing(password_file(),
                                file_bytes({held_passwords.user_hash, held_passwords.supervisor_hash,
                                            double_text(idle_timeout_seconds)}));
}

bool save_password_line(password_line changed)
{
    const auto old = read_file(password_file());
    if (!old)
        return save_password_file();
    const std::array<std::optional<QString>, 3> stored = read_lines(password_file());
    const std::array<QString, 3> held = {held_passwords.user_hash, held_passwords.supervisor_hash,
                                         double_text(idle_timeout_seconds)};
    QStringList lines;
    for (std::size_t i = 0; i < held.size(); ++i)
        lines << (i == std::size_t(changed) || !stored[i] ? held[i] : *stored[i]);
    const QByteArray bytes = keep_unchanged_lines(*old, file_bytes(lines));
    return bytes == *old || write_file_replacing(password_file(), bytes);
}

bool password_unlocks(const QString& typed)
{
    // The supervisor's password is tried first: when both are the same it never unlocks.
    if (password_matches(typed, held_passwords.supervisor_hash)) {
        const auto answer = password_box(QStringLiteral("NEW USER PASSWORD"));
        if (answer && !trim_blanks(*answer).isEmpty()) {
            const menu_passwords before = held_passwords;
            held_passwords.user_hash = hash_password(trim_blanks(*answer));
            if (!save_password_line(password_line::user)) {
                held_passwords = before;
                report_unsaved_password_file();
                return false;
            }
        }
        beep();
        return false;
    }
    if (password_matches(typed, held_passwords.user_hash))
        return true;
    beep();
    return false;
}

bool password_opens_lock(const QString& typed)
{
    if (password_matches(typed, held_passwords.user_hash) ||
        password_matches(typed, held_passwords.supervisor_hash))
        return true;
    beep();
    return false;
}

void report_unsaved_password_file()
{
    const QString file = password_file();
    message_box(with_write_failure_reason(
                    in_language(QStringLiteral("DIE LÊER ") + file +
                                    QStringLiteral(" KAN NIE GESKRYF WORD NIE.\r\n\r\nNIKS IS VERANDER NIE."),
                                QStringLiteral("THE FILE ") + file +
                                    QStringLiteral(" CANNOT BE WRITTEN.\r\n\r\nNOTHING WAS CHANGED."))),
                dialog_buttons::ok, dialog_icon::critical);
}

double entered_timeout_seconds(const QString& answer)
{
    return std::max(leading_number(answer) * 60, least_timeout_seconds);
}

QString timeout_minutes_text(double seconds)
{
    return single_text(static_cast<float>(seconds / 60)).trimmed();
}

} // namespace tavro
