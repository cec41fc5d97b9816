#pragma once

#include "common/datafiles/random_file.h"

#include <functional>

namespace tavro {

// The first record from 1 on for which found(n) holds, read as read_each reads them (the file
// counted first, many records a host read: a search is one look at the file as it is now, not
// a round trip a record on a share). Gives n, with the buffer holding the record and
// current_record n, or 0 when none does. A record read(n) could not read is skipped.
int find_first(random_file& file, const std::function<bool(int n)>& found);

} // namespace tavro
