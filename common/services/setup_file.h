#pragma once

#include <QString>

#include <optional>

namespace tavro {

// The workstation's settings file "setup.txt" in the local settings folder: line 1 the school
// name and province code, line 2 the language flag, line 3 setup_pair, then one line per
// product row (name and value).

// Takes province_code, ui_language_afrikaans, setup_pair and product rows 1 to 10 from the
// file, first copying an older file from the program folder when the settings folder has
// none. A missing file changes nothing. A file that stops early keeps what it held and gets
// the default values for what is missing; a file that cannot be read, or whose language
// field is no flag, is replaced by the default file.
void load_setup_file();

// The language flag the workstation's settings file holds (the older file in the program folder
// where the settings folder has none), read before the program takes it; none where neither file
// holds a readable flag. Nothing is copied or repaired.
std::optional<bool> stored_language_afrikaans();
// Stores the language flag, and the school name (trimmed) and province code when they are
// given. Everything else goes back as the file holds it: the school name and province code not
// given (school_name and province_code only for a file without them), the pair and product rows
// 1 to 12 (the globals where the file holds none), and every line whose items stay the same
// keeps its bytes. Nothing is written when nothing changes. False when the file could not be
// written.
bool save_setup_file(bool afrikaans, const std::optional<QString>& school = std::nullopt,
                     const std::optional<QString>& province = std::nullopt);

} // namespace tavro
