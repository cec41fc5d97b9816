/*
 * Hands out file numbers and tracks which file each one stands for, using one table indexed by
 * number plus lists of the variables and key objects that hold numbers. A number is reserved
 * first, then given its folder and key, and a later request for it compares both to decide whether
 * the open file can stay. Closing clears the table entry and also zeroes a variable that held the
 * number, so stale numbers do not linger.
 */
#include "common/datafiles/random_file.h"
#include "common/datafiles/random_file_hosts.h"

#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"

#include <algorithm>

namespace tavro {

namespace random_files {

std::array<open_file_entry, last_file_number + 1>& registry()
{
    static std::array<open_file_entry, last_file_number + 1> r;
    return r;
}

// Every file-number variable, in the order the variables came into being.
std::vector<std::int16_t*>& number_variables()
{
    // A function-local static exists from its first use, so variables constructed during static
    // initialization can register whatever the order of the source files, and it outlives them for
    // their destructors.
    static std::vector<std::int16_t*> v;
    return v;
}

std::vector<random_file*>& key_objects()
{
    static std::vector<random_file*> v;
    return v;
}

void forget_variable(std::int16_t* variable)
{
    auto& v = number_variables();
    v.erase(std::remove(v.begin(), v.end(), variable), v.end());
}

} // namespace random_files

using namespace random_files;

const std::array<open_file_entry, last_file_number + 1>& open_file_registry()
{
    return registry();
}

// Takes the lowest free number in the chosen range and marks it in use at once, before any file is
// opened, so a second call cannot return the same one.
std::int16_t next_free_file_number(bool short_lived)
{
    const int first = short_lived ? first_short_lived_number : first_data_file_number;
    const int last = short_lived ? last_short_lived_number : last_file_number;
    auto& r = registry();
    for (int n = first; n <= last; ++n) {
        if (r[static_cast<std::size_t>(n)].in_use == 0) {
            r[static_cast<std::size_t>(n)].in_use = 1;
            return static_cast<std::int16_t>(n);
        }
    }
    message_box(QStringLiteral("System error!\r\nAll available File Handles are used!\r\n"
                               "System will now terminate... Please reload."),
                dialog_buttons::ok, dialog_icon::critical);
    std::int16_t all = close_all_files;
    close_data_file(all);
    end_program(0);
}

void register_open_file(int number, const QString& folder, const QString& key)
{
    if (number < 0 || number > last_file_number)
        return;
    open_file_entry& e = registry()[static_cast<std::size_t>(number)];
    // Trimmed here because reuse_open_file compares against trimmed text.
    e.folder = folder.trimmed();
    e.key = key.trimmed();
    for (random_file* file : key_objects())
        if (file->file_number == number)
            file->note_registered();
}

// True means the caller has to open the file, with number now 0; false means the open file still
// serves. Short-lived numbers never match and are closed.
bool reuse_open_file(std::int16_t& number, const QString& folder, const QString& key)
{
    if (number == 0)
        return true;
    if (number > last_short_lived_number && number <= last_file_number) {
        const open_file_entry& e = registry()[static_cast<std::size_t>(number)];
        // Folder and key compare letter for letter: a folder spelled in other capitals is
        // another folder, and the file is closed and opened again.
        const host_file* f = open_host_file(number);
        if (e.folder == folder.trimmed() && e.key == key.trimmed() && f) {
            if (path_names_open_file(*f))
                return false;
            note_rename_found(f->host);
        }
    }
    close_data_file(number);
    return true;
}

void close_data_file(std::int16_t& number)
{
    if (number == 0)
        return;
    if (number == close_all_files) {
        release_all_file_numbers();
        if (data_file_hooks().release_folder_locks)
            data_file_hooks().release_folder_locks(grade_year_path);
        // Must follow the release, which would otherwise close this file too.
        open_data_files(QStringLiteral("SKL"), school_record_folder);
        return;
    }
    const int n = number;
    if (valid_number(n)) {
        close_host_file(n);
        registry()[static_cast<std::size_t>(n)] = open_file_entry();
        forget_file_number(n);
    }
    number = 0;
}

// For a number passed as a temporary: only the copy is zeroed here, while a registered variable
// holding it is cleared through forget_file_number.
void close_data_file(std::int16_t&& number)
{
    std::int16_t n = number;
    close_data_file(n);
}

// Stops at the first match in registration order.
void forget_file_number(int number)
{
    for (std::int16_t* v : number_variables()) {
        if (*v == number) {
            *v = 0;
            return;
        }
    }
}

void reset_file_number_globals()
{
    for (std::int16_t* v : number_variables())
        *v = 0;
}

void release_all_file_numbers()
{
    for (int n = 0; n <= last_file_number; ++n) {
        if (valid_number(n))
            close_host_file(n);
        registry()[static_cast<std::size_t>(n)] = open_file_entry();
    }
    reset_file_number_globals();
}

file_number_variable::file_number_variable()
{
    number_variables().push_back(&value);
}

file_number_variable::~file_number_variable()
{
    forget_variable(&value);
}

} // namespace tavro
