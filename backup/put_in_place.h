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
// With a `journal` (an open file), each step is written to it before it is taken, so that what a
// killed run left can be undone (undo_journal).
placement put_in_place(const std::filesystem::path& from, const std::filesystem::path& to,
                       const std::filesystem::path& aside, int journal = -1);

// The steps of a restore in its folder, written before each is taken: the folder its previous
// files go aside into, then each entry put in, and last that the folder holds the archive's files.
enum class journal_step : char {
    aside = 'A',       // the name of the folder of previous files, before any goes there
    renamed = 'R',     // an entry moved in whole
    copied = 'C',      // a file copied in
    made_folder = 'M', // a folder made for entries copied in
    set_aside = 'S',   // a live entry moved aside (relative to the folder, and to the aside folder)
    finished = 'F',    // every file in place and read back: the previous files may go
    work_folder = 'W', // the restore's own work folder (a whole path), which goes in any case
};
void write_journal(int journal, journal_step step, const std::filesystem::path& first = {},
                   const std::filesystem::path& second = {});

// What undo_journal made of the folder a killed restore left.
enum class journal_outcome {
    nothing,     // no step was taken: the folder is as it was
    rolled_back, // the steps were undone: the folder holds its previous files again
    finished,    // the restore had put everything in place: its previous files went
    not_whole,   // something could not be undone; the previous files that remain are in `aside`
};
struct journal_recovery {
    journal_outcome outcome = journal_outcome::nothing;
    std::filesystem::path aside; // the folder of previous files, when one was named
};
journal_recovery undo_journal(const std::filesystem::path& folder, const std::string& journal);

// Moves every entry of `folder` except `aside`, and those `stays` keeps, into `aside`, inside it.
// On a failure the entries moved go back and `failed` names the one that would not move.
bool set_all_aside(const std::filesystem::path& folder, const std::filesystem::path& aside,
                   std::string& failed, std::error_code& error,
                   const std::function<bool(const std::filesystem::path& name)>& stays = {});

// Moves what `aside` holds back into `folder`, where nothing of that name stands; false when
// something stays behind.
bool bring_back(const std::filesystem::path& aside, const std::filesystem::path& folder);

} // namespace tavro::backup
