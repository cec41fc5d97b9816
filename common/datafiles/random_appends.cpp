#include "common/datafiles/random_file.h"
#include "common/datafiles/random_file_hosts.h"

#include "common/datafiles/write_failures.h"
#include "platform/file_io.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tavro {

using namespace random_files;

namespace {

// Appends the buffer after the file's last whole record, unless `instead`, run under the lock
// with the whole-record count it read, gives the number of a record to take in its place; it is
// told whether the append followed a file renamed under it (whose records are all new to the
// caller). *found tells which it was.
int append_unless(int number, std::span<const char> buffer,
                  const std::function<int(int count, bool followed)>& instead, bool* found)
{
    *found = false;
    const host_file* f = open_host_file(number);
    if (!f)
        return 0;
    const QString path = f->path;
    part_record_repair fragment;
    int n = 0;
    bool written = false;
    // A change's writes stay with the files it kept: one renamed under it is refused (the write
    // says so) and the change put back. Bounded: each turn follows another workstation's rename.
    bool follow = !change_set_under_way();
    bool followed = false;
    for (int turn = 0;; ++turn) {
        bool renamed = false;
        {
            // The number comes from the length read under the file's lock, held until the record is
            // written: another workstation's append waits, and takes the number after this one.
            const held_file_lock lock(f->fd, lock_scope::appends);
            // A whole-file rewrite this append waited for put a new file in the name's place:
            // the record goes there, numbered by its length, not with the old file.
            renamed = follow && turn < 50 && !tavro::path_names_open_file(f->fd, f->host);
            if (!renamed) {
                const qint64 length = open_file_length(number);
                if (length < 0)
                    return 0;
                // Whole records: a part record at the end is written over, once the file is kept aside.
                const qint64 count = length / f->record_length;
                if (instead) {
                    if (const int other = instead(static_cast<int>(std::min<qint64>(count, max_record_count)), followed)) {
                        *found = true;
                        return other;
                    }
                }
                if (count < max_record_count) {
                    n = static_cast<int>(count) + 1;
                    written = write_record_telling_later(number, n, buffer, fragment);
                }
            }
        }
        if (!renamed)
            break;
        // A name that names no file any more: the write says so at the next turn.
        follow = follow_renamed_file(number);
        followed = followed || follow;
    }
    fragment.finish();
    if (n == 0) {
        report_too_many_records(path);
        return 0;
    }
    if (written)
        return n;
    report_write_failure(path);
    return 0;
}

} // namespace

int append_record(int number, std::span<const char> buffer)
{
    bool found = false;
    return append_unless(number, buffer, nullptr, &found);
}

int find_or_append_record(random_file& file, std::int16_t& covered,
                          const std::function<bool(std::span<const char> record)>& is_owner,
                          const std::function<void(int n, std::span<const char> record)>& seen)
{
    if (!file.is_open())
        return 0;
    const std::size_t length = file.buffer().size();
    const std::vector<char> added(file.buffer().begin(), file.buffer().end());
    int count_seen = 0;
    bool found = false;
    const int n = append_unless(
        file.file_number, added,
        [&](int count, bool followed) {
            count_seen = count;
            // The records the caller knows are the old file's: a repair may have moved any.
            const int first = followed ? 1 : std::max<int>(covered, 0) + 1;
            if (first > count)
                return 0;
            // The records added since those the caller knows, in one read.
            std::vector<char> block(static_cast<std::size_t>(count - first + 1) * length);
            const int got = read_records(file.file_number, first, count - first + 1, block);
            int owners = 0;
            for (int i = 0; i < got; ++i) {
                const std::span<const char> record(block.data() + static_cast<std::size_t>(i) * length, length);
                if (owners == 0 && is_owner(record))
                    owners = first + i;
                if (seen)
                    seen(first + i, record);
            }
            return owners;
        },
        &found);
    if (n <= 0) {
        file.current_record = 0;
        return 0;
    }
    covered = static_cast<std::int16_t>(found ? count_seen : n);
    file.record_count = std::max<std::int16_t>(file.record_count, covered);
    if (!found) {
        file.current_record = static_cast<std::int16_t>(n);
        return n;
    }
    // Another workstation added the owner's record meanwhile: that one is the owner's.
    if (!file.read(n)) {
        file.current_record = 0;
        return 0;
    }
    return n;
}

} // namespace tavro
