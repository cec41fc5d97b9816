#pragma once

#include "platform/record_layout.h"

#include <QString>
#include <QtEndian>

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace tavro {

class random_file;

// Records a lookup by owner can never find, as the owner's number or code in them cannot be read
// (a learner number that is no whole number of up to nine digits, a post number of control bytes):
// a lookup that adds an owner's missing record would add one beside them, and a print would
// grow the file at every run. Before a file's index is built they are freed, the owner's field
// cleared as in a removed record, as a repair on reading: the file kept aside first, the records
// freed in one change, one audit line, the user told once; without a copy nothing is written.
// `matched` judges a record's bytes, `free` clears its owner. Gives how many were freed.
int free_unmatched_records(random_file& file, const char* key,
                           const std::function<bool(std::span<const char> record)>& matched,
                           const std::function<void(std::span<char> record)>& free);
// Whether a record's first four bytes are a learner number a lookup can find.
bool learner_number_readable(std::span<const char> record);

// The same for a file whose records begin with the learner's number (single precision);
// `owned` judges a record's bytes.
int free_unreadable_learner_numbers(random_file& file, const char* key,
                                    const std::function<bool(std::span<const char> record)>& owned =
                                        learner_number_readable);
// The same for a file that holds one record a learner: a record repeating the number of one
// before it is freed too. Every lookup finds the first, so a repeat is no learner's; many (all
// nines over a file) would have every learner's record appended beside them.
int free_unreadable_or_repeated_learner_numbers(random_file& file, const char* key,
                                                const std::function<bool(std::span<const char> record)>& owned =
                                                    learner_number_readable);

// Whether a learner's record is one a program wrote: its number readable and, unless the record
// is free (number 0), its first `length` bytes there and its members as `members` judges them on
// the bytes in place. Random bytes whose first four read as a whole number (about one in
// sixty-five) pass the number alone: the learner whose record they replaced would have a second
// one added beside them.
bool learner_record_readable(std::span<const char> record, std::size_t length,
                             bool (*members)(std::span<const char> record));

// How a file's lookups tell its records apart. A record whose key is another's that the lookup
// finds is no one's: its owner's real record may be gone (damage made the keys alike), and a
// lookup that misses would add one beside it. Such repeats are freed as the unreadable are.
struct repeated_keys {
    // The bytes a lookup tells a record by; empty for a freed record.
    std::function<std::string(std::span<const char> record)> key;
    // The lookup reads a key's last record, not its first: the others are the repeats.
    bool last_found = false;
    // What the repeats repeat, as the message says it.
    const char* afrikaans_what;
    const char* english_what;
};

// Builds an index in one pass over a file whose records each belong to one owner: `start`
// empties it, `visit` takes record n. A file with a record whose owner cannot be read (`owned`
// judges its bytes; by default its learner number) has those freed first, as
// free_unmatched_records does, and is walked again, so a whole file, the usual one, is read once.
// With `repeats`, records a lookup never reaches as their key repeats another's are freed too.
// Repeats are judged once the pass has met every key: the visits of a file that has one are
// emptied by `start` before the repair, as those of a file with an unreadable owner are.
// Records `owned` refuses are never visited, freed or, the repair refused, left as they are.
void index_learner_records(random_file& file, const char* key, const std::function<void()>& start,
                           const std::function<void(int n)>& visit,
                           bool (*owned)(std::span<const char> record) = learner_number_readable,
                           const repeated_keys* repeats = nullptr);
// The repeats of a file that holds one record a learner: its learner numbers, the first found.
const repeated_keys& repeated_learner_numbers();

} // namespace tavro
