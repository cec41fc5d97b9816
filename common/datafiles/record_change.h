#pragma once

#include <functional>
#include <span>

namespace tavro {

class random_file;

// A store into one record that other workstations may be changing too: record n is read
// from the file just before the change, the change is made in the key's buffer and the whole
// record is written back at n in one write. The read and the write hold an exclusive advisory
// lock of the record's bytes, so two stores to one record never interleave, whether they come
// from two workstations or two handles of this program. False when the record could not be
// read (nothing is written) or the write failed or was short (then said every time).
bool change_record(random_file& file, int n, const std::function<void(std::span<char> record)>& change);

} // namespace tavro
