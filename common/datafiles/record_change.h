#pragma once

#include <functional>
#include <memory>
#include <span>

namespace tavro {

class random_file;
class held_record_lock;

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
// holds no record: the caller finds the owner's record again. Outside a change, a file another
// workstation's repair renamed under the number is followed (the owner check decides there, as
// the repair moves records); inside one, and for a store with no owner check, the write to the
// old file is refused and said. A failed write is said every time
// for a store the user asked for, else once until a write of the file succeeds.
enum class owned_change { changed, failed, not_owner };
// How often a store finds its owner's record again after not_owner: each find after the first
// follows another workstation's rebuild of the file, so a few do; the bound keeps a file rebuilt
// over and over from holding the store for ever.
inline constexpr int owner_finds = 50;
owned_change change_owned_record(random_file& file, int n,
                                 const std::function<bool(std::span<const char> record)>& is_owner,
                                 const std::function<void(std::span<char> record)>& change,
                                 bool asked_by_user = true);

// Holds record n of an open file while it lives, as change_record does from its read to its
// write, for a store change_record cannot make: one decided on a record read whole (a repair,
// defaults filled into what is there), or a record that may not be there to read. The read and
// the write made under it come wholly before or after another workstation's store of the record.
// Waits as change_record does; another holder past the wait is said as a failed write (the
// change under way failed) and nothing may be written. Inside a change the record stays held
// until the change is kept or put back.
class held_store {
public:
    held_store(int file_number, int n, int record_length, bool asked_by_user = false);
    held_store(random_file& file, int n, bool asked_by_user = false);
    ~held_store();
    held_store(const held_store&) = delete;
    held_store& operator=(const held_store&) = delete;

    // Another held the record past the wait (said): nothing is to be read or written.
    bool busy() const { return m_busy; }

private:
    std::unique_ptr<held_record_lock> m_lock;
    bool m_busy = false;
};

// Runs `fill` on a file found empty while it still holds no byte, judged under the appends' lock
// held to the fill's last write: another workstation's append waits for the fill, or came first
// and the file is not filled over it. Gives whether the fill ran.
bool fill_while_empty(random_file& file, const std::function<void()>& fill);

// A store into record 1 of a file that may not hold it yet (a settings record its first store
// makes): change_record when the record is there; else `fresh` readies the buffer and the record
// is written whole, judged under the appends' lock held to the write, so another workstation that
// makes the record at the same moment waits and then changes the record this one made, and its
// fields stay. A part record alone is written over (kept aside and said, as any write over one).
// False when nothing was stored (a failed write is said).
bool store_first_record(random_file& file, const std::function<void()>& fresh,
                        const std::function<void(std::span<char> record)>& change);

} // namespace tavro
