#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

// Sets the data root's shared folder (the parent of the year's general folder) as the place every
// change keeps its journal, then puts back what changes of killed programs left there and tells
// the user, in the program's language, which files each had touched and what became of them. A
// change still under way on another workstation is left alone.
void finish_changes_left_unfinished(const QString& shared_folder);

// Looks in the folder for journals of changes whose program died, as above, without making it
// the place changes keep their journals (a program whose changes keep theirs beside their files).
void finish_changes_left_in(const QString& folder);

// Puts back what changes of ended programs left in the folder changes keep their journals in (none
// when no folder is set), as a start does, for the caller to tell once nothing it holds keeps
// others waiting. A workstation that frees an ended program's record lock calls it first: a store
// under the lock of the very bytes the dead change wrote would otherwise be undone by the put-back
// at that program's next start, which can only judge by bytes.
struct interrupted_change;
std::vector<interrupted_change> finish_changes_of_ended_programs();
void tell_interrupted_changes(const std::vector<interrupted_change>& changes);

// Tells the user, once, of the kept copies a folder clean left beside files whose state cannot be
// told (tidy_write_leftovers): one message for every folder the clean looked at.
struct leftover_copy;
void tell_leftover_copies(const std::vector<leftover_copy>& copies);

// The message for one change found (suite paths), empty when there is nothing to say.
QString interrupted_change_text(const interrupted_change& change);
QString leftover_copies_text(const std::vector<leftover_copy>& copies);

} // namespace tavro
