#include "common/datafiles/random_file.h"
#include "common/datafiles/random_file_hosts.h"

#include "common/datafiles/layout_checks.h"
#include "common/datafiles/record_search.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/services/program_values.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <vector>

namespace tavro {

using namespace random_files;

random_file::random_file(const char* key, std::span<char> buffer) : m_key(key), m_buffer(buffer)
{
    number_variables().push_back(&file_number);
    key_objects().push_back(this);
    enter_program_state(
        QStringLiteral("open file of ") + QLatin1String(key),
        [this] { return is_open() ? open_file_path(file_number) : QString(); },
        [this](const QString& path) { open_again(path); }, open_file_stage, this);
}

void random_file::open_again(const QString& path)
{
    if (file_number != 0)
        close_data_file(file_number);
    record_count = 0;
    // A file deleted since is not made again: opening creates what is missing.
    if (path.isEmpty() || !file_exists(path))
        return;
    file_number = next_free_file_number(false);
    if (!open_random_file(file_number, path, record_length())) {
        close_data_file(file_number);
        return;
    }
    if (m_registers)
        register_open_file(file_number, parent_suite_folder(path), QLatin1String(m_key));
    recount();
    // The buffer holds the current record of this file again, not of the one closed.
    if (current_record >= 1 && current_record <= record_count)
        read(current_record);
}

random_file::~random_file()
{
    leave_program_state(this);
    forget_variable(&file_number);
    auto& v = key_objects();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void clear_key_states()
{
    forget_write_failures();
    forget_repair_copies();
    reported_once().clear();
    forget_failed_conversions();
    for (random_file* key : key_objects()) {
        key->record_count = 0;
        key->current_record = 0;
        key->clear_buffer();
    }
}

void recount_open_keys()
{
    for (random_file* key : key_objects())
        key->recount();
}

bool random_file::read(int n)
{
    const bool ok = read_record(file_number, n, m_buffer);
    if (ok)
        current_record = static_cast<std::int16_t>(n);
    return ok;
}

void random_file::read_each(const std::function<void(int)>& visit)
{
    find_first(*this, [&visit](int n) {
        visit(n);
        return false;
    });
}

int find_first(random_file& file, const std::function<bool(int n)>& found)
{
    constexpr int block = 256;
    const host_file* f = open_host_file(file.file_number);
    const std::span<char> buffer = file.buffer();
    // The blocks hold records of the buffer's own length only.
    const bool blocks = f && f->record_length == static_cast<int>(buffer.size());
    const std::size_t length = buffer.size();
    std::vector<char> data;
    // The count of an earlier open would walk (and let a caller cover) records another
    // workstation has since cut off or added.
    file.recount();
    for (int first = 1; first <= file.record_count; first += block) {
        const int count = std::min(block, file.record_count - first + 1);
        int got = 0;
        if (blocks) {
            data.resize(static_cast<std::size_t>(count) * length);
            got = read_records(file.file_number, first, count, data);
        }
        for (int i = 0; i < count; ++i) {
            const int n = first + i;
            // A record past what the block read goes through read(n) as before.
            if (i < got) {
                std::copy_n(data.data() + static_cast<std::size_t>(i) * length, length, buffer.begin());
                file.current_record = static_cast<std::int16_t>(n);
            } else if (!file.read(n)) {
                continue;
            }
            if (found(n))
                return n;
        }
    }
    return 0;
}

int random_file::read_all(std::span<char> out)
{
    const std::size_t length = m_buffer.size();
    const int count = static_cast<int>(out.size() / length);
    if (count < 1)
        return 0;
    const host_file* f = open_host_file(file_number);
    // One host read when the file's records have the buffer's length.
    if (f && f->record_length == static_cast<int>(length))
        return read_records(file_number, 1, count, out.first(static_cast<std::size_t>(count) * length));
    const std::vector<char> kept(m_buffer.begin(), m_buffer.end());
    const std::int16_t kept_number = current_record;
    int n = 0;
    while (n < count && read(n + 1)) {
        std::copy(m_buffer.begin(), m_buffer.end(), out.begin() + static_cast<std::ptrdiff_t>(n * length));
        ++n;
    }
    std::copy(kept.begin(), kept.end(), m_buffer.begin());
    current_record = kept_number;
    return n;
}

bool random_file::write(int n)
{
    const bool ok = write_record(file_number, n, m_buffer);
    if (ok)
        current_record = static_cast<std::int16_t>(n);
    else if (is_open() && n >= 1)
        report_write_failure(open_file_path(file_number));
    return ok;
}

int random_file::append()
{
    const int n = append_record(file_number, m_buffer);
    // A failed append leaves no record current: the one read before is another owner's, and a
    // store through it would write this record's data over that one.
    current_record = static_cast<std::int16_t>(std::max(n, 0));
    if (n > 0)
        record_count = static_cast<std::int16_t>(n);
    return n;
}

void random_file::recount()
{
    if (is_file_open(file_number))
        record_count = count_records(file_number);
}

int random_file::records_not_read(int read) const
{
    const host_file* f = open_host_file(file_number);
    if (!f)
        return 0;
    const qint64 length = settled_file_length(file_number);
    const int part = length > 0 && f->record_length > 0 && length % f->record_length != 0 ? 1 : 0;
    return std::max(0, record_count - read) + part;
}

void random_file::clear_buffer()
{
    std::fill(m_buffer.begin(), m_buffer.end(), '\0');
}

void random_file::close()
{
    close_data_file(file_number);
}

} // namespace tavro
