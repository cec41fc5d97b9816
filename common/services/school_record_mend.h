#pragma once

#include <QString>

namespace tavro {

// Mends the school file of a general year folder that does not hold a whole school record (cut
// short, random bytes, saved again in another encoding, empty, or a record that names no grade),
// so that no program reads garbage as the school's name and grades and no typed name is written
// over what the file still holds. What the file holds whole is kept; the rest comes from a sound
// copy in the folder's save folder, else from `source` (the newest whole year before), else the
// grades are those whose learner folders the year has. The file as found is copied aside under a
// numbered name first, and the user is told once what was found and done. A sound or missing
// school file is left alone. False when the file holds what it held (nothing to mend, or the
// copy could not be made and the user was told so).
bool mend_school_record(const QString& folder, const QString& source);
// The same for a school file that holds no school record at all, or only the start of one (the
// opener's guard: an empty file, or a whole record that names no grade, is left to the making of
// the year's folder).
bool mend_damaged_school_record(const QString& folder);

} // namespace tavro
