/*
 * Finds a learner's record in a grade file through an index that may be out of date. A number from
 * the index is trusted only after the record has been read and checked; a mismatch leads to one
 * rebuild, and after that to a search or an append if the caller allows it. index_grade_records
 * leaves in the index the marks that the lookup relies on: what it was built for, how many records
 * it covers and the renames seen.
 */
#include "common/records/learner_record_lookup.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/renamed_files.h"
#include "common/datafiles/unmatched_records.h"
#include "common/records/learner_index.h"

#include <QtEndian>

namespace tavro {

bool is_learner_record_of(std::span<const char> record, double learner_number)
{
    // The number fills the first four bytes, so a shorter record cannot hold one.
    if (record.size() < 4)
        return false;
    const float stored = qFromLittleEndian<float>(record.data());
    // A stored 0 belongs to no learner. The keys are compared and not the numbers, since one side
    // is single precision and the other double.
    return stored != 0.0f && admission_key(stored) == admission_key(learner_number);
}

int find_or_add_learner_record(random_file& file, grade_index& index, double learner_number, void (*load)(),
                               const std::function<bool(std::span<const char> record)>& readable, bool add,
                               const std::function<void()>& make)
{
    const QString key = admission_key(learner_number);
    const auto owned = [&](std::span<const char> record) {
        return is_learner_record_of(record, learner_number) && (!readable || readable(record));
    };
    // An index of a file another workstation's repair has since replaced names the old file's
    // numbers, and covers records that are not the new file's.
    if (load && !index.built_for.isEmpty() && index.renames_seen != renames_found(file.file_number))
        load();
    // The second pass is for the rebuilt index: if it named record 7, now another learner's, and
    // load finds the learner at 12, the second pass reads and checks 12. For this, load has to
    // refill the same index that was passed in.
    for (int tries = 0; tries < 2; ++tries) {
        const auto found = index.constFind(key);
        if (found == index.cend())
            break;
        if (file.read(*found) && owned(file.buffer()))
            return *found;
        // No longer the learner's: the index is built again, once.
        if (tries == 0 && load) {
            load();
            continue;
        }
        index.remove(key);
    }
    if (!add)
        return 0;
    // Must come after the loop, whose reads go into the same buffer that make fills.
    make();
    const int n = find_or_append_record(
        file, index.records_covered, owned, [&](int seen, std::span<const char> record) {
            if (readable && !readable(record))
                return;
            const float stored = qFromLittleEndian<float>(record.data());
            // The first record seen for a number keeps its place in the index; later duplicates do
            // not replace it.
            if (stored > 0.0f && !index.contains(admission_key(stored)))
                index.insert(admission_key(stored), static_cast<std::int16_t>(seen));
        });
    // A result of 0 means no record was found or added, so it must not enter the index.
    if (n > 0)
        index.insert(key, static_cast<std::int16_t>(n));
    return n;
}

void index_grade_records(random_file& file, const char* key, grade_index& index, const QString& built_for,
                         const std::function<void(int n)>& visit, bool (*owned)(std::span<const char> record),
                         const repeated_keys* repeats)
{
    index_learner_records(
        file, key,
        [&] {
            index.clear();
            index.built_for = built_for;
        },
        visit, owned, repeats);
    index.records_covered = file.record_count;
    // find_or_add_learner_record compares this with the current count and reloads when they
    // differ, before it uses any number from the index.
    index.renames_seen = renames_found(file.file_number);
}

} // namespace tavro
