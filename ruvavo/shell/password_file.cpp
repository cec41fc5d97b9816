#include "ruvavo/shell/password_file.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/program_values.h"
#include "common/services/settings_files.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "platform/value.h"
#include "ruvavo/shell/splash_steps.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace tavro {

menu_passwords held_passwords;
TAVRO_PROGRAM_VALUES(held_passwords);

namespace {

constexpr const char* default_user_password = "tulco";
constexpr double default_timeout_seconds = 300;
constexpr double least_timeout_seconds = 60;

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
    // A damaged setting is named and nothing of it taken, or its whole lines before the damage.
    const std::optional<QByteArray> bytes =
        program_settings_folder.isEmpty() ? std::nullopt : read_settings_file(default_password_file());
    std::array<std::optional<QString>, 2> lines;
    if (bytes) {
        settings_reader reader(*bytes);
        for (auto& line : lines) {
            if (reader.at_end())
                break;
            line = reader.line();
        }
    }
    menu_passwords defaults;
    bool typed = false;
    bool cut = false;
    QStringList kept;
    // A new file's supervisor password is the system password (its setting, or the default).
    const auto built_in_user = [] { return hash_password(QLatin1String(default_user_password)); };
    for (auto [line, hash, built_in] :
         {std::tuple{lines[0], &defaults.user_hash, std::function<QString()>(built_in_user)},
          std::tuple{lines[1], &defaults.supervisor_hash, std::function<QString()>(system_password_hash)}}) {
        kept << line.value_or(QString());
        if (!line || line->trimmed().isEmpty()) {
            *hash = built_in();
        } else if (is_password_hash(*line)) {
            *hash = line->trimmed();
            kept.back() = *hash;
        } else if (line->trimmed().startsWith(QLatin1String("pbkdf2$"))) {
            // A hash cut short is no password typed: the built-in default, the line as it is.
            *hash = built_in();
            cut = true;
        } else {
            *hash = hash_password(*line);
            kept.back() = *hash;
            typed = true;
        }
    }
    if (cut && first_report_of(default_password_file(), "cut hash"))
        message_box(
            in_language(
                QStringLiteral("DIE INSTELLINGSLÊER '") + default_password_file() +
                    QStringLiteral("' HOU 'N WAGWOORD WAT NIE VOLLEDIG IS NIE. DIE LÊER BLY SOOS DIT IS; "
                                   "DIE STELSEL SE EIE VERSTEKWAGWOORD GELD IN SY PLEK."),
                QStringLiteral("THE SETTINGS FILE '") + default_password_file() +
                    QStringLiteral("' HOLDS A PASSWORD THAT IS NOT WHOLE. THE FILE IS LEFT AS IT IS; "
                                   "THE SYSTEM'S OWN DEFAULT PASSWORD HOLDS IN ITS PLACE.")),
            dialog_buttons::ok, dialog_icon::exclamation);
    // A password typed into the setting does not stay there in clear. Only a whole file is
    // rewritten: a copy of a damaged one would keep the typed password aside.
    if (typed && !cut && bytes == read_file(default_password_file()))
        write_stored_file(default_password_file(), keep_unchanged_lines(*bytes, file_bytes(kept)));
    return defaults;
}

namespace {

// One line of the file as it stands: its bytes without the line end, and whether it has one.
struct file_line {
    QByteArray bytes;
    bool ended = false;
};

// The file's first three lines, and where the bytes after them begin.
struct first_lines {
    std::array<std::optional<file_line>, 3> lines;
    qsizetype end = 0;
};

first_lines split_lines(const QByteArray& bytes)
{
    first_lines split;
    qsizetype& at = split.end;
    for (auto& line : split.lines) {
        if (at >= bytes.size())
            break;
        const qsizetype end = bytes.indexOf('\n', at);
        file_line l{bytes.mid(at, end < 0 ? -1 : end - at), end >= 0};
        if (l.ended && l.bytes.endsWith('\r'))
            l.bytes.chop(1);
        line = l;
        at = end < 0 ? bytes.size() : end + 1;
    }
    return split;
}

// A password the older program stored scrambled: every typed character (codes 32 to 126)
// shifted into the upper half of the code page, the line ended. Anything else is not that form.
bool reads_as_scrambled(const file_line& line)
{
    return line.ended && !line.bytes.isEmpty() &&
           std::all_of(line.bytes.begin(), line.bytes.end(), [](char c) {
               const int code = static_cast<unsigned char>(c);
               return code >= 32 + scramble_shift && code <= 126 + scramble_shift;
           });
}

// A time-out line: a decimal number, blanks around it allowed.
std::optional<double> timeout_of(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    bool dot = false;
    bool digit = false;
    for (const char c : t) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !dot)
            dot = true;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    return leading_number(QString::fromLatin1(t));
}

// The passwords file as read: a value for every item it holds readable before its first damage.
struct password_reading {
    std::array<std::optional<QString>, 2> hashes; // user, supervisor
    std::optional<double> timeout;
    bool scrambled = false; // a password came in the older form, to be rewritten as its hash
    bool damaged = false;
    bool text = true; // its first line is text (not random bytes, not another encoding)
    // Each password line: there, and whole (a hash, or the older form in a file of that form).
    std::array<bool, 2> present{};
    std::array<bool, 2> whole{};
    bool timeout_unreadable = false;
    bool damaged_after = false; // what follows its lines is not text (padding, random bytes)
};

// Text as the file is written: no control byte but tab.
bool is_text(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
}

password_reading read_passwords(const QByteArray& bytes)
{
    password_reading r;
    const first_lines split = split_lines(bytes);
    const auto& lines = split.lines;
    r.text = !lines[0] || is_text(lines[0]->bytes);
    std::array<std::optional<QString>, 2> hashes;
    std::array<std::optional<QString>, 2> scrambled;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!lines[i])
            continue;
        r.present[i] = true;
        if (!is_text(lines[i]->bytes))
            continue;
        const QString text = decode_1252(lines[i]->bytes);
        if (is_password_hash(text))
            hashes[i] = text.trimmed();
        else if (reads_as_scrambled(*lines[i]))
            scrambled[i] = unscramble_text(text);
        r.whole[i] = hashes[i] || scrambled[i];
    }
    // A blank line gives no time-out, as a missing one does.
    const bool timeout_given = lines[2] && !lines[2]->bytes.trimmed().isEmpty();
    const std::optional<double> timeout =
        timeout_given && is_text(lines[2]->bytes) ? timeout_of(lines[2]->bytes) : std::nullopt;
    r.timeout_unreadable = timeout_given && !timeout;
    r.damaged_after = !is_text(QByteArrayView(bytes).sliced(split.end));
    r.damaged = !r.whole[0] || !r.whole[1] || r.timeout_unreadable || r.damaged_after;
    // The older form is taken only from a file that reads as that form throughout: garbage that
    // happens to fall in the scrambled range is no password.
    if (!r.damaged) {
        for (std::size_t i = 0; i < 2; ++i) {
            r.hashes[i] = scrambled[i] ? hash_password(*scrambled[i]) : hashes[i];
            r.scrambled = r.scrambled || scrambled[i];
        }
        r.timeout = timeout;
        return r;
    }
    // Of a damaged file only the whole lines before the damage are taken: a hash after it may
    // stand in another line's place (a line put in before it).
    for (std::size_t i = 0; i < 2 && hashes[i]; ++i)
        r.hashes[i] = hashes[i];
    if (r.hashes[1])
        r.timeout = timeout;
    return r;
}

// What was found, for the message.
std::pair<QString, QString> found_text(const QByteArray& bytes, const password_reading& r)
{
    if (bytes.isEmpty())
        return {QStringLiteral("DIT IS LEEG"), QStringLiteral("IT IS EMPTY")};
    if (!r.text)
        return {QStringLiteral("DIT IS NIE 'N TEKSLÊER VAN WAGWOORDE NIE"),
                QStringLiteral("IT IS NOT A TEXT FILE OF PASSWORDS")};
    QStringList afrikaans;
    QStringList english;
    const std::array<std::pair<const char*, const char*>, 2> names = {
        std::pair{"GEBRUIKERSWAGWOORD", "USER PASSWORD"},
        std::pair{"TOESIGHOUERWAGWOORD", "SUPERVISOR PASSWORD"}};
    for (std::size_t i = 0; i < 2; ++i) {
        if (r.present[i] && r.whole[i])
            continue;
        const QString af = QString::fromUtf8(names[i].first);
        const QString en = QString::fromLatin1(names[i].second);
        if (!r.present[i]) {
            afrikaans << QStringLiteral("DIT HOU GEEN ") + af + QStringLiteral(" NIE");
            english << QStringLiteral("IT HOLDS NO ") + en;
        } else {
            afrikaans << QStringLiteral("SY ") + af + QStringLiteral(" IS NIE 'N VOLLEDIGE WAGWOORD NIE");
            english << QStringLiteral("ITS ") + en + QStringLiteral(" IS NOT A WHOLE PASSWORD");
        }
    }
    if (r.timeout_unreadable && afrikaans.isEmpty()) {
        afrikaans << QStringLiteral("SY TYDSDUUR IS NIE 'N GETAL NIE");
        english << QStringLiteral("ITS TIME-OUT IS NOT A NUMBER");
    }
    if (afrikaans.isEmpty()) {
        afrikaans << QStringLiteral("DIT IS BESKADIG NA SY LAASTE VOLLEDIGE REËL");
        english << QStringLiteral("IT IS DAMAGED AFTER ITS LAST WHOLE LINE");
    }
    return {afrikaans.join(QStringLiteral(", ")), english.join(QStringLiteral(", "))};
}

// What the repair gave its default, for the message.
std::pair<QString, QString> defaults_text(const password_reading& r)
{
    QStringList afrikaans;
    QStringList english;
    if (!r.hashes[0]) {
        afrikaans << QStringLiteral("DIE GEBRUIKERSWAGWOORD");
        english << QStringLiteral("THE USER PASSWORD");
    }
    if (!r.hashes[1]) {
        afrikaans << QStringLiteral("DIE TOESIGHOUERWAGWOORD");
        english << QStringLiteral("THE SUPERVISOR PASSWORD");
    }
    if (!r.timeout) {
        afrikaans << QStringLiteral("DIE TYDSDUUR");
        english << QStringLiteral("THE TIME-OUT");
    }
    const auto joined = [](const QStringList& items, const QString& and_word) {
        return items.size() < 2 ? items.join(QString())
                                : QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
                                      and_word + items.back();
    };
    return {joined(afrikaans, QStringLiteral(" EN ")), joined(english, QStringLiteral(" AND "))};
}

int defaults_taken(const password_reading& r)
{
    return int(!r.hashes[0]) + int(!r.hashes[1]) + int(!r.timeout);
}

QByteArray held_file_bytes(double timeout)
{
    return file_bytes({held_passwords.user_hash, held_passwords.supervisor_hash, double_text(timeout)});
}

// A damaged file is never written from a guess at what it held: it is kept aside, numbered, and
// a new file holds what could be read of it whole and the defaults for the rest, as a new file
// holds them. Without a copy the file is left as it is, and the defaults hold for the run.
void repair_password_file(const QByteArray& bytes, const password_reading& r)
{
    const menu_passwords defaults = default_password_hashes();
    held_passwords.user_hash = r.hashes[0].value_or(defaults.user_hash);
    held_passwords.supervisor_hash = r.hashes[1].value_or(defaults.supervisor_hash);
    const double file_timeout = r.timeout.value_or(default_timeout_seconds);
    idle_timeout_seconds = std::max(file_timeout, least_timeout_seconds);

    const auto [found_afrikaans, found_english] = found_text(bytes, r);
    const auto [set_afrikaans, set_english] = defaults_text(r);
    // What the school does now: the default passwords are those a new file is given.
    QStringList remedy_afrikaans;
    QStringList remedy_english;
    if (!r.hashes[0]) {
        remedy_afrikaans << QStringLiteral("DIE VERSTEK-GEBRUIKERSWAGWOORD SLUIT DIE MENU OOP");
        remedy_english << QStringLiteral("THE DEFAULT USER PASSWORD UNLOCKS THE MENU");
    }
    if (!r.hashes[1]) {
        remedy_afrikaans << QStringLiteral("DIE VERSTEK-TOESIGHOUERWAGWOORD STEL 'N NUWE GEBRUIKERSWAGWOORD");
        remedy_english << QStringLiteral("THE DEFAULT SUPERVISOR PASSWORD SETS A NEW USER PASSWORD");
    }
    const QString remedy_af = remedy_afrikaans.isEmpty()
                                  ? QString()
                                  : QStringLiteral(". ") + remedy_afrikaans.join(QStringLiteral("; "));
    const QString remedy_en = remedy_english.isEmpty()
                                  ? QString()
                                  : QStringLiteral(". ") + remedy_english.join(QStringLiteral("; "));

    const outside_change_set outside;
    repair_on_reading repair(password_file());
    if (!repair.copy_aside()) {
        // Told that the file is left as it is; the defaults open the menu for this run.
        message_box(
            in_language(
                QStringLiteral("DIE WAGWOORDLÊER '") + password_file() +
                    QStringLiteral("' KAN NIE GELEES WORD NIE: ") + found_afrikaans +
                    QStringLiteral(".\r\n\r\n") +
                    (defaults_taken(r) == 0
                         ? QStringLiteral("TOTDAT DIE PROGRAM EINDIG, WORD SY WAGWOORDE EN TYDSDUUR "
                                          "GELEES SOOS DIT HULLE HOU")
                         : QStringLiteral("TOTDAT DIE PROGRAM EINDIG, GELD DIE VERSTEKWAARDES VAN 'N "
                                          "NUWE LÊER VIR ") +
                               set_afrikaans) +
                    remedy_af + QStringLiteral("."),
                QStringLiteral("THE PASSWORDS FILE '") + password_file() +
                    QStringLiteral("' CANNOT BE READ: ") + found_english + QStringLiteral(".\r\n\r\n") +
                    (defaults_taken(r) == 0
                         ? QStringLiteral("UNTIL THE PROGRAM ENDS, ITS PASSWORDS AND TIME-OUT ARE READ "
                                          "AS IT HOLDS THEM")
                         : QStringLiteral("UNTIL THE PROGRAM ENDS, THE DEFAULTS OF A NEW FILE HOLD FOR ") +
                               set_english) +
                    remedy_en + QStringLiteral(".")),
            dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    const bool ok = write_stored_file(password_file(), held_file_bytes(file_timeout));
    repair.written(ok, QStringLiteral("PASSWORD.TXT HERSTEL"), QStringLiteral("PASSWORD.TXT REPAIRED"));
    const int taken = defaults_taken(r);
    const QString done_afrikaans =
        taken == 0   ? QStringLiteral("DIE BESKADIGDE GREPE IS WEGGELAAT; SY WAGWOORDE EN TYDSDUUR IS BEHOU")
        : taken == 1 ? set_afrikaans + QStringLiteral(" HET SY VERSTEKWAARDE GEKRY, SOOS IN 'N NUWE LÊER")
                     : set_afrikaans + QStringLiteral(" HET HUL VERSTEKWAARDES GEKRY, SOOS IN 'N NUWE LÊER");
    const QString done_english =
        taken == 0
            ? QStringLiteral("THE DAMAGED BYTES HAVE BEEN LEFT OUT; ITS PASSWORDS AND TIME-OUT ARE KEPT")
        : taken == 1 ? set_english + QStringLiteral(" HAS TAKEN ITS DEFAULT, AS IN A NEW FILE")
                     : set_english + QStringLiteral(" HAVE TAKEN THEIR DEFAULTS, AS IN A NEW FILE");
    repair.finish(found_afrikaans + QStringLiteral(", EN ") + done_afrikaans + remedy_af,
                  found_english + QStringLiteral(", AND ") + done_english + remedy_en);
}

} // namespace

void load_password_file()
{
    idle_timeout_seconds = default_timeout_seconds;
    if (!file_exists(password_file())) {
        held_passwords = default_password_hashes();
        save_password_file();
    }
    const auto bytes = read_file(password_file());
    if (!bytes) {
        // Nothing could be read (a folder in the way): the defaults, as for a new file.
        held_passwords = default_password_hashes();
        if (folder_exists(password_file()) && first_report_of(password_file(), "folder"))
            message_box(
                in_language(
                    QStringLiteral("DIE WAGWOORDLÊER '") + password_file() +
                        QStringLiteral("' KAN NIE GELEES WORD NIE: 'N GIDS MET DIESELFDE NAAM STAAN IN "
                                       "SY PLEK.\r\n\r\nDIE VERSTEKWAGWOORDE GELD TOTDAT DIE PROGRAM "
                                       "EINDIG. SKUIF OF HERNOEM DIE GIDS."),
                    QStringLiteral("THE PASSWORDS FILE '") + password_file() +
                        QStringLiteral("' CANNOT BE READ: A FOLDER OF THAT NAME STANDS IN ITS PLACE.\r\n\r\n"
                                       "THE DEFAULT PASSWORDS HOLD UNTIL THE PROGRAM ENDS. MOVE OR RENAME "
                                       "THE FOLDER.")),
                dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    QByteArray read = *bytes;
    password_reading r = read_passwords(read);
    const auto damaged = [](const password_reading& p) { return p.damaged || !p.hashes[0] || !p.hashes[1]; };
    // A repair or a conversion is decided again under the hold: two workstations starting over
    // one file then change it once, the second finding it whole.
    std::unique_ptr<conversion_hold> hold;
    if (damaged(r) || r.scrambled) {
        hold = std::make_unique<conversion_hold>(password_file(), hold_for::repair);
        if (hold->busy()) {
            // Told that nothing was changed here; the defaults stand in for what is not whole.
            const menu_passwords defaults = default_password_hashes();
            held_passwords.user_hash = r.hashes[0].value_or(defaults.user_hash);
            held_passwords.supervisor_hash = r.hashes[1].value_or(defaults.supervisor_hash);
            return;
        }
        if (const auto again = read_file(password_file())) {
            read = *again;
            r = read_passwords(read);
        }
    }
    if (damaged(r)) {
        repair_password_file(read, r);
        return;
    }
    held_passwords.user_hash = *r.hashes[0];
    held_passwords.supervisor_hash = *r.hashes[1];
    const double file_timeout = r.timeout.value_or(default_timeout_seconds);
    idle_timeout_seconds = std::max(file_timeout, least_timeout_seconds);
    if (r.scrambled) {
        // The older file kept the passwords scrambled, which anyone could undo: only the
        // passwords change form, the file keeps its own time-out and further lines.
        QStringList lines = {held_passwords.user_hash, held_passwords.supervisor_hash};
        if (r.timeout)
            lines << double_text(file_timeout);
        write_stored_file(password_file(), keep_unchanged_lines(read, file_bytes(lines)));
    }
}

namespace {

// Through a work file: a write cut short must not leave a file without its passwords. A file
// said to be left as it is stays so for the run.
bool write_password_bytes(const QByteArray& bytes)
{
    if (left_as_it_is(password_file())) {
        set_last_write_error(left_as_it_is_error);
        return false;
    }
    return write_file_replacing(password_file(), bytes);
}

} // namespace

bool save_password_file()
{
    return write_password_bytes(held_file_bytes(idle_timeout_seconds));
}

bool save_password_line(password_line changed)
{
    const auto old = read_file(password_file());
    if (!old)
        return save_password_file();
    // Only what the file holds readable is kept; a file damaged since it was read (another
    // workstation) is kept aside first, and the store not made without its copy.
    const password_reading r = read_passwords(*old);
    if (r.damaged || !r.hashes[0] || !r.hashes[1]) {
        repair_on_reading copy(password_file());
        copy.before_store(QStringLiteral("DIE WAGWOORD IS NIE GESTOOR NIE"),
                          QStringLiteral("THE PASSWORD IS NOT STORED"));
        if (!copy.copy_aside())
            return false;
        when_change_kept([path = password_file(), kept = copy.copy_path()] {
            message_box(
                in_language(QStringLiteral("DIE WAGWOORDLÊER '") + path +
                                QStringLiteral("' WAS BESKADIG TOE DIE WAGWOORD GESTOOR IS. SOOS DIT WAS, IS "
                                               "DIT BEWAAR AS '") +
                                kept + QStringLiteral("'."),
                            QStringLiteral("THE PASSWORDS FILE '") + path +
                                QStringLiteral("' WAS DAMAGED WHEN THE PASSWORD WAS STORED. AS IT WAS, IT IS "
                                               "KEPT AS '") +
                                kept + QStringLiteral("'.")),
                dialog_buttons::ok, dialog_icon::exclamation);
        });
    }
    const std::array<std::optional<QString>, 3> stored = {
        r.hashes[0], r.hashes[1], r.timeout ? std::optional<QString>(double_text(*r.timeout)) : std::nullopt};
    const std::array<QString, 3> held = {held_passwords.user_hash, held_passwords.supervisor_hash,
                                         double_text(idle_timeout_seconds)};
    QStringList lines;
    for (std::size_t i = 0; i < held.size(); ++i)
        lines << (i == std::size_t(changed) || !stored[i] ? held[i] : *stored[i]);
    const QByteArray bytes = keep_unchanged_lines(*old, file_bytes(lines));
    return bytes == *old || write_password_bytes(bytes);
}

bool password_unlocks(const QString& typed)
{
    // The supervisor's password is tried first: when both are the same it never unlocks.
    if (password_matches(typed, held_passwords.supervisor_hash)) {
        const opened_through_scope through(opening_password::supervisor);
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

password_match password_opens_lock(const QString& typed)
{
    password_match match;
    match.user = password_matches(typed, held_passwords.user_hash);
    match.supervisor = password_matches(typed, held_passwords.supervisor_hash);
    match.system = system_password_matches(typed);
    if (!match.any())
        beep();
    return match;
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
