#pragma once

#include <QString>

namespace tavro {

// Sets the data root's shared folder (the parent of the year's general folder) as the place every
// change keeps its journal, then puts back what changes of killed programs left there and tells
// the user, in the program's language, which files each had touched and what became of them. A
// change still under way on another workstation is left alone.
void finish_changes_left_unfinished(const QString& shared_folder);

// The message for one change found (suite paths), empty when there is nothing to say.
struct interrupted_change;
QString interrupted_change_text(const interrupted_change& change);

} // namespace tavro
