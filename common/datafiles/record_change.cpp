#include "common/datafiles/record_change.h"

#include "common/datafiles/random_file.h"
#include "platform/file_io.h"

namespace tavro {

namespace {

// Releases the record's lock on every way out.
class record_lock {
public:
    record_lock(int fd, qint64 offset, qint64 length) : m_fd(fd), m_offset(offset), m_length(length)
    {
        // A handle open for reading only cannot take the lock; its write fails and is said.
        m_held = fd >= 0 && lock_byte_range(fd, offset, length, true);
    }
    ~record_lock()
    {
        if (m_held)
            unlock_byte_range(m_fd, m_offset, m_length);
    }
    record_lock(const record_lock&) = delete;
    record_lock& operator=(const record_lock&) = delete;

private:
    int m_fd;
    qint64 m_offset;
    qint64 m_length;
    bool m_held = false;
};

} // namespace

bool change_record(random_file& file, int n, const std::function<void(std::span<char> record)>& change)
{
    return change_owned_record(file, n, nullptr, change) == owned_change::changed;
}

owned_change change_owned_record(random_file& file, int n,
                                 const std::function<bool(std::span<const char> record)>& is_owner,
                                 const std::function<void(std::span<char> record)>& change, bool asked_by_user)
{
    if (!file.is_open() || n < 1)
        return owned_change::failed;
    const qint64 length = file.record_length();
    const record_lock lock(open_file_descriptor(file.file_number), static_cast<qint64>(n - 1) * length,
                           length);
    if (!file.read(n))
        return owned_change::failed;
    if (is_owner && !is_owner(file.buffer())) {
        // Another's record now: nothing of this owner's goes into it, nor stays in the buffer.
        file.clear_buffer();
        file.current_record = 0;
        return owned_change::not_owner;
    }
    change(file.buffer());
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

} // namespace tavro
