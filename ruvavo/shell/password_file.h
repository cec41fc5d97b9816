#pragma once

#include "common/services/help_documents.h"
#include "common/windows/opened_through.h"

#include <QString>

namespace tavro {

// The main menu's passwords file "password.txt" in the program folder: the user password,
// the supervisor password (each as a salted hash, see passwords.h) and the idle time-out in
// seconds, one a line.
struct menu_passwords {
    QString user_hash;
    QString supervisor_hash;

    bool operator==(const menu_passwords&) const = default;
};

// The passwords held since the file was last read or written.
extern menu_passwords held_passwords;

QString password_file();
// The local setting that gives a new passwords file its two passwords:
// "default_passwords.txt" in program_settings_folder, line 1 the user password, line 2 the
// supervisor password, each a hash or a password as typed (rewritten as its hash when read).
QString default_password_file();
// The hashes of the two default passwords: the setting's, else those of the suite's defaults.
menu_passwords default_password_hashes();

// Reads the file into held_passwords and idle_timeout_seconds (raised to at least 60). A
// missing file is first written with the default passwords and 300 seconds; a missing time-out
// line leaves 300. A file in the older scrambled form throughout is read as those passwords and
// rewritten with their hashes. A damaged file (not text, empty, a password line missing, cut
// or neither a whole hash nor the scrambled form, a time-out that is no number) is kept aside,
// numbered, and written anew with what it held whole and the defaults for the rest, and the
// user told; without a copy it is left as it is and the defaults hold for the run.
void load_password_file();
// Writes held_passwords and idle_timeout_seconds. False when it could not be written.
bool save_password_file();

enum class password_line { user, supervisor, timeout };
// Stores one line of the file from what the program holds; the other lines stay as the file
// holds them (another workstation may have changed them since the menu read the file, and
// the time-out is held raised to at least 60). A missing file or line is written from what is
// held. False when the file could not be written.
bool save_password_line(password_line changed);

// A password typed at a locked panel: the user's unlocks (True). The supervisor's asks for a new
// user password and keeps it when the file takes it (a failure is said); it, like any other
// text, beeps and unlocks nothing.
bool password_unlocks(const QString& typed);
// A password typed at the idle lock: which of the user's, the supervisor's and the system password
// it is. Any of them opens the lock; any other text beeps. It asks nothing and writes nothing: a
// new password is set at the main menu, in sight, never behind the lock.
password_match password_opens_lock(const QString& typed);
// Says that the passwords file could not be written and that nothing was changed.
void report_unsaved_password_file();

// The time-out an answer to "TIME OUT IN MINUTES" gives: its leading number of minutes in
// seconds, at least 60.
double entered_timeout_seconds(const QString& answer);
// The time-out in minutes, up to seven significant digits ("2.5").
QString timeout_minutes_text(double seconds);

} // namespace tavro
