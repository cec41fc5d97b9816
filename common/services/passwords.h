#pragma once

#include <QString>

#include <functional>

namespace tavro {

// Stored passwords of users and the supervisor are salted PBKDF2-HMAC-SHA256 hashes:
// "pbkdf2$<iterations>$<salt hex>$<hash hex>".
inline constexpr int password_hash_iterations = 100000;
QString hash_password(const QString& text, int iterations = password_hash_iterations);
// True when the text hashes to the stored value; False for a malformed stored value.
bool password_matches(const QString& text, const QString& stored);
// Whether a stored line holds a hash made by hash_password, whole: its four parts, the rounds a
// number, the salt and the hash hexadecimal and the hash of its full length. A line cut short,
// or one that only begins like a hash, is none.
bool is_password_hash(const QString& stored);

// The system password is a setting: the hash in this file of program_data_folder, or the
// suite's default password when the file is missing.
QString system_password_file();
// The stored hash of the system password (of the default when the setting is missing or holds
// no whole hash); a new passwords file takes it as its supervisor password.
QString system_password_hash();
bool save_system_password(const QString& text);
bool system_password_matches(const QString& text);

// Asks the system password; True only when the answer, blanks and letter case kept, matches.
bool ask_system_password();

// "\tavro-nimba-passwords.txt" in program_data_folder, read by the suite's other programs.
QString function_password_file();
// Asks a new password for the function twice and stores it in wagwoord_lys and the file. A
// password whose stored form the file could not keep whole is refused with a message.
bool set_function_password(const QString& function_name, const QString& caption);
// True when the function needs no password; otherwise the verdict of the suite's password
// window, which this system does not contain (so False).
bool ask_function_password(const QString& function_name, const QString& prompt_text);

// The shift keeps every typed character (codes 32 to 126) within one byte and away from the
// double quote and the line ends: they become codes 160 to 254. Other codes wrap round, some
// of them onto control codes or the quote, which set_function_password refuses to store.
inline constexpr int scramble_shift = 128;
QString scramble_text(const QString& text);
QString unscramble_text(const QString& text);

// Seconds of a monotonic clock: the idle lock measures against it, so neither midnight nor a
// change of the system time fires or delays it.
double idle_clock_seconds();
void reset_idle_clock();
// Tests drive the idle lock with their own clock; an empty one restores the monotonic clock.
void set_idle_clock(std::function<double()> clock);

} // namespace tavro
