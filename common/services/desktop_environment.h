#pragma once

#include <QString>

#include <optional>

namespace tavro {

// The user's desktop folder (a host folder) that holds the suite's shortcuts; tests point it
// elsewhere (empty text restores the default).
QString desktop_folder();
void set_desktop_folder(const QString& host_folder);

// Creates or replaces the desktop shortcut `name` (the file "<name>.desktop") starting the
// target program (a suite path, "X.EXE" being the executable "X"; it need not exist yet).
// With an action (any text) the shortcut of exactly that name is deleted instead. Nothing
// happens when the user has no desktop folder.
void desktop_shortcut(const QString& name, const QString& target,
                      const std::optional<QString>& action = std::nullopt);

// The host's product name (PRETTY_NAME of the os-release file). The number separators need no
// change: the programs write numbers with "." and "," themselves.
QString fix_number_separators();
// The host's os-release text (the file set for tests, else /etc/os-release or
// /usr/lib/os-release), and one value of it without its quoting.
QByteArray os_release_text();
QString os_release_value(const QByteArray& os_release, const QString& key);
// The os-release file read for the product name (tests; empty text restores /etc/os-release).
void set_os_release_file(const QString& host_path);

} // namespace tavro
