#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

// A copy of what a file held before a change no journal speaks for (one a program older than the
// journals kept, or one whose program died as it ended the change): whether the file holds the
// change or part of it cannot be told, so both are left.
struct leftover_copy {
    QString file; // host path
    QString copy; // host path of the copy, under the name it now has
    bool file_gone = false; // no file is there any more
};

struct write_leftovers {
    QStringList ours;                // names in the listing that are the write layer's, not data files
    std::vector<leftover_copy> told; // copies to tell the user of, once
};

// Looks at a folder's listing (file names) for what saves and changes leave beside the files:
// - a work file of a save that died before its rename (never reported saved; the file is whole
//   as before it) is taken away; one a live writer holds is left;
// - a lock file no one holds is taken away; a held one is left;
// - a conversion's fixed work file ("<name>.new") is taken away under the name locks of the files
//   of its stem; one whose conversion holds them is left;
// - a kept copy no journal names that is the file itself, or byte for byte the same, is taken
//   away; one that differs, or whose file is gone, is left beside it under a name no later look
//   takes for an unseen copy, and told; one made within the last hour, or named by a journal
//   (in the change journal folder or this one), may be a live change's and is left alone;
// - a journal is left (the start looks at journals), but for one whose change ended before its
//   program died, which goes with the copies it names.
// Everything it names in `ours` is no data file: a folder clean leaves those names to it.
write_leftovers tidy_write_leftovers(const QString& host_folder, const QStringList& names);

// What a name beside the data files is to the write layer.
enum class write_layer_name {
    none,      // a file of the school's, or of another program's
    live,      // a save's work file, a lock file, a kept copy, a journal: its writer's while it runs
    told_copy, // a copy set aside after a change whose end was not seen, which the user was told of
};
write_layer_name write_layer_name_of(const QString& file_name);
// No copy of a folder's files carries one: a live name would be taken for another workstation's
// save or change in the folder it reaches, and a told copy belongs beside the file it was told of.
bool is_write_layer_name(const QString& file_name);

// Tests: how old a kept copy must be before it is taken for one no live change holds.
void set_young_kept_copy_seconds(int seconds);

} // namespace tavro
