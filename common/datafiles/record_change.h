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

// change_record through a record number taken from an index: the record, read under its lock,
// must still be its owner's (another workstation may have rebuilt the file, or freed and reused
// the record, since the index was built). When it is not, nothing is written and the buffer
// holds no record: the caller finds the owner's record again. A failed write is said every time
// for a store the user asked for, else once until a write of the file succeeds.
enum class owned_change { changed, failed, not_owner };
owned_change change_owned_record(random_file& file, int n,
                                 const std::function<bool(std::span<const char> record)>& is_owner,
                                 const std::function<void(std::span<char> record)>& change,
                                 bool asked_by_user = true);

// Runs `fill` on a file found empty while it still holds no byte, judged under the appends' lock
// held to the fill's last write: another workstation's append waits for the fill, or came first
// and the file is not filled over it. Gives whether the fill ran.
bool fill_while_empty(random_file& file, const std::function<void()>& fill);

} // namespace tavro
