#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace tavro::backup {

// How putting a restore's files into their folder went.
struct placement {
    bool placed = false;
    std::string failed;           // the entry that could not be put in place, relative to the folder
    std::error_code error;        // and why
    bool folder_as_it_was = true; // after a failure: the folder holds its own files again
};

// Moves every entry of `from` into `to`, made when missing: a rename where both lie on one file
// system, else a copy (permission bits and times kept) whose source goes only once everything is
// in place, so that a folder mounted from another file system is filled as surely as a sibling.
// Names match without regard to case, as on the Windows workstations of the share: an entry
// replaces the entry of its name in any case and keeps that entry's name, and a folder goes into
// the folder of its name. An entry of `to` that is replaced first moves into `aside` (a
// sub-folder of `to`, made when needed). When an entry cannot be put in place, what was put in
// goes back out, `from` keeps every file, the entries in `aside` return to `to`, and a `to` that
// was made goes again. `aside` stays for the caller to remove after a success.
placement put_in_place(const std::filesystem::path& from, const std::filesystem::path& to,
                       const std::filesystem::path& aside);

// Moves every entry of `folder` except `aside`, and those `stays` keeps, into `aside`, inside it.
// On a failure the entries moved go back and `failed` names the one that would not move.
bool set_all_aside(const std::filesystem::path& folder, const std::filesystem::path& aside,
                   std::string& failed, std::error_code& error,
                   const std::function<bool(const std::filesystem::path& name)>& stays = {});

// Moves what `aside` holds back into `folder`, where nothing of that name stands; false when
// something stays behind.
bool bring_back(const std::filesystem::path& aside, const std::filesystem::path& folder);

} // namespace tavro::backup
