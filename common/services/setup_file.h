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

// Rewrites the file: the school name (trimmed; school_name when none is given), the province
// code (province_code when none is given), the language flag, and the pair and product rows
// 1 to 12 as the file held them (the globals where it held none). False when the file could
// not be written.
bool save_setup_file(bool afrikaans, const std::optional<QString>& school = std::nullopt,
                     const std::optional<QString>& province = std::nullopt);

} // namespace tavro
