#include "common/datafiles/record_change.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/random_file_hosts.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tavro {

bool change_record(random_file& file, int n, const std::function<void(std::span<char> record)>& change)
{
    return change_owned_record(file, n, nullptr, change) == owned_change::changed;
}

held_store::held_store(int file_number, int n, int record_length, bool asked_by_user)
{
    if (n < 1 || record_length < 1 || !is_file_open(file_number))
        return;
    // A handle open for reading only cannot take the lock; its write fails and is said.
    m_lock = std::make_unique<held_record_lock>(open_file_descriptor(file_number),
                                                static_cast<qint64>(n - 1) * record_length, record_length,
                                                store_lock_wait_ms());
    if (!m_lock->busy())
        return;
    m_busy = true;
    m_lock.reset();
    const QString path = open_file_path(file_number);
    set_last_write_error(lock_busy_error);
    fail_change_under_way(lock_busy_error, host_path(path).value_or(path));
    if (asked_by_user)
        report_failed_store(path);
    else
        report_write_failure(path);
}

held_store::held_store(random_file& file, int n, bool asked_by_user)
    : held_store(file.file_number, n, file.record_length(), asked_by_user)
{
}

held_store::~held_store()
{
    hold_lock_for_change(std::move(m_lock));
}

owned_change change_owned_record(random_file& file, int n,
                                 const std::function<bool(std::span<const char> record)>& is_owner,
                                 const std::function<void(std::span<char> record)>& change,
                                 bool asked_by_user)
{
    if (!file.is_open() || n < 1)
        return owned_change::failed;
    // A whole-file repair by another workstation (which this store may have waited for) can put
    // a new file in the name's place: the store goes there, where the owner check finds whether
    // record n is still the owner's (a repair moves records). Without an owner check the record
    // cannot be told there, and inside a change the change keeps old bytes by file: both write
    // to the old file, which is refused and said. Bounded: each turn follows one rename.
    bool follow = is_owner && !change_set_under_way();
    // The name was seen naming the number's file under the record's lock (the name the number
    // opened, which a follow opens again).
    bool named = false;
    std::optional<held_store> held;
    for (int turn = 0;; ++turn) {
        held.emplace(file, n, asked_by_user);
        if (held->busy() || !follow || turn >= 50)
            break;
        const random_files::host_file* f = random_files::open_host_file(file.file_number);
        if (!f)
            break;
        named = path_names_open_file(f->fd, f->host);
        if (named)
            break;
        held.reset();
        // A name that names no file any more: the write to the old one says so.
        follow = random_files::follow_renamed_file(file.file_number);
    }
    if (held->busy())
        return owned_change::failed;
    if (!file.read(n)) {
        // Past the end of a file another workstation's repair has made shorter: no one's now.
        if (is_owner && static_cast<qint64>(n) * file.record_length() > open_file_length(file.file_number)) {
            file.clear_buffer();
            file.current_record = 0;
            return owned_change::not_owner;
        }
        return owned_change::failed;
    }
    if (is_owner && !is_owner(file.buffer())) {
        // Another's record now: nothing of this owner's goes into it, nor stays in the buffer.
        file.clear_buffer();
        file.current_record = 0;
        return owned_change::not_owner;
    }
    const std::vector<char> read(file.buffer().begin(), file.buffer().end());
    change(file.buffer());
    // Bytes the change left as read under the lock need no write, nor a second look at the name:
    // no one wrote the record since the read, and a rename since the look comes after this store
    // as it would after its write.
    if (named && std::ranges::equal(read, file.buffer()) && random_files::record_stands(file.file_number)) {
        file.current_record = static_cast<std::int16_t>(n);
        return owned_change::changed;
    }
    // A store the user asked for is said failed even when the file's earlier ones were; one a
    // loop makes for every learner, once.
    if (!write_record(file.file_number, n, file.buffer())) {
        if (asked_by_user)
            report_failed_store(open_file_path(file.file_number));
        else
            report_write_failure(open_file_path(file.file_number));
        return owned_change::failed;
    }
    file.current_record = static_cast<std::int16_t>(n);
    return owned_change::changed;
}

bool fill_while_empty(random_file& file, const std::function<void()>& fill)
{
    const int fd = open_file_descriptor(file.file_number);
    if (fd < 0)
        return false;
    const held_file_lock lock(fd, lock_scope::appends);
    if (!file.holds_no_bytes())
        return false;
    fill();
    return true;
}

bool store_first_record(random_file& file, const std::function<void()>& fresh,
                        const std::function<void(std::span<char> record)>& change)
{
    const int fd = open_file_descriptor(file.file_number);
    if (fd < 0)
        return false;
    // The look without the lock spares the appends' lock once the record is there, as it stays.
    if (open_file_length(file.file_number) < file.record_length()) {
        const held_file_lock lock(fd, lock_scope::appends);
        if (open_file_length(file.file_number) < file.record_length()) {
            fresh();
            change(file.buffer());
            if (!file.write(1))
                return false;
            file.record_count = std::max<std::int16_t>(file.record_count, 1);
            return true;
        }
    }
    return change_record(file, 1, change);
}

} // namespace tavro
