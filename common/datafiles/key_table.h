#pragma once

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"

#include <QStringView>

#include <span>

namespace tavro {

struct open_call;

enum class step_result { go_on, restart };
// A step of the opener for one key; restart sends the pass back to the first key.
using key_step = step_result (*)(open_call& call);
// Upgrades an older record layout in the folder; run before an open when one is needed.
// False when the file must not be opened (layout not known, upgrade failed).
using upgrade_step = bool (*)(const QString& folder);

// The folder the key's callers pass; the opener itself opens any key in any folder.
enum class folder_kind { none, school, general, grade, family, staff };

inline constexpr int no_year_limit = 0;

// The one-time conversion that creates the key's data file from an older source: it runs
// while the data file is missing, working_year is below the limit and the source exists.
struct conversion_rule {
    const char* source = nullptr; // the old table or source file in the folder
    bool test_source = true;      // false: the converter runs without a source test
    int year_limit = no_year_limit;
    bool restart = true;
    converter_hook opener_hooks::*converter = nullptr; // nullptr: the key has no conversion
};

struct data_file_key {
    const char* key;
    random_file* state;
    folder_kind folder;
    const char* file_name;
    int record_length;
    conversion_rule conversion;
    upgrade_step upgrade = nullptr;
    key_step before_open = nullptr; // the key's own rules before the open check
    key_step after_open = nullptr;
    bool registers = true; // the school keys are never registered: every request reopens them
    bool counts = true;    // "PI1SMA" keeps no record count
    int handled_before_year = no_year_limit; // "PI1": only while working_year is below it
};

// The keys in the order of the opener's pass.
std::span<const data_file_key> data_file_key_table();
// The row of a key, compared letter for letter; nullptr when the table has no such key.
const data_file_key* find_data_file_key(QStringView key);
// The shared state of a key of the table, nullptr for an unknown key.
random_file* data_file_by_key(QStringView key);

} // namespace tavro
