#include "common/datafiles/random_file.h"
#include "common/datafiles/renamed_files.h"
#include "common/datafiles/random_file_hosts.h"

#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace tavro {

namespace random_files {

std::array<host_file, last_file_number + 1>& host_files()
{
    static std::array<host_file, last_file_number + 1> f;
    return f;
}

bool valid_number(int number)
{
    return number >= 1 && number <= last_file_number;
}

namespace {

// What a step has read of the open files, by file number: blocks of each file, so that a step
// that looks a record up again and again (a subject's total for every cell of a sheet) reads
// it from the share once. Kept only while disk_step_generation stays the same: a write, a
// change of names, a wait for the user or the step's end drops it.
struct step_reads {
    static constexpr qint64 block = 64 * 1024;
    static constexpr std::size_t most_blocks = 64;
    std::uint64_t generation = 0;
    std::unordered_map<int, std::map<qint64, QByteArray>> files;
};

step_reads& reads()
{
    // Each thread its own, as the steps are.
    static thread_local step_reads r;
    return r;
}

std::map<qint64, QByteArray>* step_reads_of(int number)
{
    const std::uint64_t generation = disk_step_generation();
    if (generation == 0)
        return nullptr;
    step_reads& r = reads();
    if (r.generation != generation) {
        r.files.clear();
        r.generation = generation;
    }
    return &r.files[number];
}

// read_at through the step's blocks of the file.
qint64 read_through_step(std::map<qint64, QByteArray>& blocks, int fd, char* data, qint64 size, qint64 offset)
{
    if (blocks.size() > step_reads::most_blocks)
        blocks.clear();
    qint64 done = 0;
    while (done < size) {
        const qint64 at = offset + done;
        const qint64 first = at / step_reads::block * step_reads::block;
        const qint64 inside = at - first;
        auto it = blocks.find(first);
        // A block that ended at the file's end is read again for bytes past it: another
        // workstation may have added records since, and the file's length says so at once.
        if (it != blocks.end() && it->second.size() < step_reads::block && inside + size - done > it->second.size()) {
            blocks.erase(it);
            it = blocks.end();
        }
        if (it == blocks.end()) {
            // The block as far as the file holds it, in one read.
            const off_t end = ::lseek(fd, 0, SEEK_END);
            const qint64 wanted = end < 0 ? step_reads::block
                                          : std::clamp<qint64>(static_cast<qint64>(end) - first, 0, step_reads::block);
            QByteArray bytes(wanted, Qt::Uninitialized);
            const qint64 got = wanted > 0 ? read_at(fd, bytes.data(), wanted, first) : 0;
            if (got < 0)
                return done > 0 ? done : -1;
            bytes.truncate(got);
            it = blocks.emplace(first, std::move(bytes)).first;
        }
        const qint64 n = std::min<qint64>(size - done, it->second.size() - inside);
        if (n <= 0)
            break;
        std::memcpy(data + done, it->second.constData() + inside, static_cast<std::size_t>(n));
        done += n;
        if (it->second.size() < step_reads::block)
            break;
    }
    return done;
}

} // namespace

void close_host_file(int number)
{
    reads().files.erase(number);
    host_file& f = host_files()[static_cast<std::size_t>(number)];
    if (f.fd >= 0) {
        forget_open_handle(f.fd);
        ::close(f.fd);
    }
    f = host_file();
}

const host_file* open_host_file(int number)
{
    if (!valid_number(number))
        return nullptr;
    const host_file& f = host_files()[static_cast<std::size_t>(number)];
    return f.fd >= 0 ? &f : nullptr;
}

// False when the path no longer names the open file: another program deleted or replaced it,
// so it must be opened again.
bool path_names_open_file(const host_file& f)
{
    const auto host = host_path(f.path);
    return host && tavro::path_names_open_file(f.fd, *host);
}

namespace {

QHash<QString, std::uint64_t>& renames_by_host()
{
    static QHash<QString, std::uint64_t> renames;
    return renames;
}

} // namespace

void note_rename_found(const QString& host)
{
    ++renames_by_host()[host];
}

bool follow_renamed_file(int number)
{
    const host_file* f = open_host_file(number);
    if (!f)
        return false;
    const int flags = ::fcntl(f->fd, F_GETFL);
    const int fresh = ::open(QFile::encodeName(f->host).constData(),
                             (flags < 0 ? O_RDONLY : flags & O_ACCMODE) | O_CLOEXEC);
    if (fresh < 0)
        return false;
    const bool moved = ::dup3(fresh, f->fd, O_CLOEXEC) >= 0;
    ::close(fresh);
    if (moved)
        note_rename_found(f->host);
    // What a step read of the old file is no longer the file's.
    reads().files.erase(number);
    return moved;
}

bool record_stands(int number)
{
    const host_file* f = open_host_file(number);
    if (!f || f->batch || left_as_it_is(f->path))
        return false;
    forget_write_failure(f->path);
    return true;
}

off_t record_offset(int n, int record_length)
{
    return static_cast<off_t>(n - 1) * record_length;
}


} // namespace random_files

using namespace random_files;

namespace {

// The part record a file ends in may hold the start of a record another workstation or program
// was writing: a write over it, or past it (which makes it part of a record), keeps the file
// aside first, as a repair on reading does. Nothing when the write leaves it alone.
std::optional<qint64> fragment_written_over(const host_file& f, qint64 offset, qint64 size)
{
    const off_t end = ::lseek(f.fd, 0, SEEK_END);
    if (end < 0 || f.record_length <= 0)
        return std::nullopt;
    const qint64 part = static_cast<qint64>(end) % f.record_length;
    if (part == 0 || offset + size <= static_cast<qint64>(end) - part)
        return std::nullopt;
    return part;
}

} // namespace

bool open_random_file(int number, const QString& path, int record_length)
{
    if (!valid_number(number) || record_length <= 0)
        return false;
    close_host_file(number);
    const auto host = host_path(path);
    if (!host)
        return false;
    const QByteArray name = QFile::encodeName(*host);
    // Shared: no lock and no exclusive open, as other workstations use the same files.
    int fd = open_host(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int refused = fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM) ? errno : 0;
    if (refused != 0)
        fd = open_host(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == EISDIR)
        report_folder_in_the_way(path);
    if (fd < 0)
        return false;
    keep_open_handle(fd);
    host_files()[static_cast<std::size_t>(number)] = host_file{fd, record_length, path, *host, refused, nullptr, 0};
    return true;
}

bool is_file_open(int number)
{
    return open_host_file(number) != nullptr;
}

qint64 open_file_length(int number)
{
    const host_file* f = open_host_file(number);
    if (!f)
        return -1;
    const off_t end = ::lseek(f->fd, 0, SEEK_END);
    return end < 0 ? -1 : static_cast<qint64>(end);
}

qint64 settled_file_length(int number)
{
    const host_file* f = open_host_file(number);
    if (!f)
        return -1;
    const qint64 length = open_file_length(number);
    if (length <= 0 || f->record_length <= 0 || length % f->record_length == 0)
        return length;
    // Not held on a handle open for reading only: the length stands as read.
    const held_file_lock lock(f->fd, lock_scope::appends);
    return open_file_length(number);
}

std::int16_t record_count_of(qint64 length, int record_length, const QString& path)
{
    if (length <= 0 || record_length <= 0)
        return 0;
    const qint64 count = length / record_length;
    if (length % record_length != 0)
        report_trailing_fragment_once(path, length % record_length);
    if (count > max_record_count) {
        report_too_many_records_once(path);
        return static_cast<std::int16_t>(max_record_count);
    }
    return static_cast<std::int16_t>(count);
}

std::int16_t count_records(int number)
{
    const host_file* f = open_host_file(number);
    if (!f)
        return 0;
    return record_count_of(settled_file_length(number), f->record_length, f->path);
}

bool read_record(int number, int n, std::span<char> buffer)
{
    const host_file* f = open_host_file(number);
    if (!f || n < 1)
        return false;
    std::vector<char> data(buffer.size());
    const auto size = static_cast<qint64>(data.size());
    const qint64 offset = record_offset(n, f->record_length);
    auto* kept = step_reads_of(number);
    const qint64 got = kept ? read_through_step(*kept, f->fd, data.data(), size, offset)
                            : read_at(f->fd, data.data(), size, offset);
    // A part record at the end is no record.
    if (got <= 0 || got < std::min<qint64>(f->record_length, static_cast<qint64>(data.size())))
        return false;
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(got), data.end(), '\0');
    std::copy(data.begin(), data.end(), buffer.begin());
    return true;
}

int read_records(int number, int first, int count, std::span<char> buffer)
{
    const host_file* f = open_host_file(number);
    if (!f || first < 1 || count < 1 || f->record_length < 1)
        return 0;
    const qint64 length = f->record_length;
    const qint64 wanted = std::min<qint64>(count * length, static_cast<qint64>(buffer.size()));
    const qint64 got = read_at(f->fd, buffer.data(), wanted, record_offset(first, f->record_length));
    if (got <= 0)
        return 0;
    // Whole records only: a part record at the end is no record.
    return static_cast<int>(got / length);
}

namespace random_files {

void part_record_repair::finish()
{
    if (!repair)
        return;
    const int error = last_write_error();
    const QString text = QString::number(bytes);
    repair->finish(
        QStringLiteral("DIE ONVOLLEDIGE REKORD (%1 GREPE) AAN DIE EINDE IS MET 'N NUWE REKORD OORSKRYF").arg(text),
        QStringLiteral("THE INCOMPLETE RECORD (%1 BYTES) AT ITS END WAS WRITTEN OVER BY A NEW RECORD").arg(text));
    repair.reset();
    set_last_write_error(error);
}

bool write_record_telling_later(int number, int n, std::span<const char> buffer, part_record_repair& fragment)
{
    const host_file* f = open_host_file(number);
    if (!f || n < 1 || n > max_record_count)
        return false;
    if (left_as_it_is(f->path)) {
        set_last_write_error(left_as_it_is_error);
        return false;
    }
    const qint64 offset = record_offset(n, f->record_length);
    const auto size = static_cast<qint64>(buffer.size());
    if (f->refused_error != 0) {
        // A record that already holds these bytes needs no write, in a read-only file too.
        if (tavro::path_names_open_file(f->fd, f->host) && holds_bytes(f->fd, buffer.data(), size, offset))
            return true;
        set_last_write_error(f->refused_error);
        return false;
    }
    const std::optional<qint64> part = fragment_written_over(*f, offset, size);
    // A change that will be put back writes nothing: no copy is kept for it, and nothing said.
    if (const int refused = part ? change_set_refusal() : 0) {
        set_last_write_error(refused);
        return false;
    }
    if (part) {
        fragment.repair.emplace(f->path);
        fragment.bytes = *part;
        // Without a copy the file stays as it is; the user has been told.
        if (!fragment.repair->copy_aside()) {
            note_write_failure_told(f->path);
            set_last_write_error(left_as_it_is_error);
            return false;
        }
    }
    bool ok = true;
    // The record's bytes are held for the write, as every writer of them holds them (a store, a
    // put-back, another plain write), and past it while the write may yet be put back (a change's
    // to its end, a batch's to the batch's): another workstation's write of the record comes
    // wholly before or after, never between this write and the put-back that takes it back.
    host_file& own = host_files()[static_cast<std::size_t>(number)];
    const bytes_held_while_written held(own.fd, record_write_lock_wait_ms(),
                                        own.batch ? &own.batch_holds : nullptr);
    if (own.batch) {
        if (own.batch_error == 0 && !own.batch->write(buffer.data(), size, offset)) {
            own.batch_error = last_write_error();
            // Its put-back of the batch's earlier writes left another workstation's over them.
            if (own.batch->changed_by_another())
                note_kept_by_another(f->path);
        }
        if (own.batch_error != 0) {
            set_last_write_error(own.batch_error);
            ok = false;
        }
    } else {
        ok = write_kept(f->fd, f->host, buffer.data(), size, offset);
    }
    if (fragment.repair && ok) {
        const int error = last_write_error();
        const QString bytes = QString::number(*part);
        fragment.repair->written(true, QStringLiteral("DEELREKORD (%1 GREPE) AAN DIE EINDE OORSKRYF").arg(bytes),
                                 QStringLiteral("PART RECORD (%1 BYTES) AT THE END WRITTEN OVER").arg(bytes));
        set_last_write_error(error);
    }
    if (!ok)
        return false;
    forget_write_failure(f->path);
    return true;
}

} // namespace random_files

bool write_record(int number, int n, std::span<const char> buffer)
{
    part_record_repair fragment;
    const bool ok = write_record_telling_later(number, n, buffer, fragment);
    fragment.finish();
    return ok;
}

record_batch::record_batch(int number) : m_number(number)
{
    if (!valid_number(number) || host_files()[static_cast<std::size_t>(number)].fd < 0)
        return;
    host_file& f = host_files()[static_cast<std::size_t>(number)];
    f.batch_error = f.refused_error;
    if (f.batch_error == 0 && !check_kept_handle(f.fd, f.host))
        f.batch_error = last_write_error();
    f.batch = std::make_shared<file_change>(f.fd);
}

record_batch::~record_batch()
{
    if (!valid_number(m_number))
        return;
    host_file& f = host_files()[static_cast<std::size_t>(m_number)];
    f.batch.reset();
    f.batch_holds.clear();
    f.batch_error = 0;
}

QString open_file_path(int number)
{
    const host_file* f = open_host_file(number);
    return f ? f->path : QString();
}

int open_file_descriptor(int number)
{
    const host_file* f = open_host_file(number);
    return f ? f->fd : -1;
}

std::uint64_t renames_found(int number)
{
    const host_file* f = open_host_file(number);
    return f ? renames_by_host().value(f->host, 0) : 0;
}

} // namespace tavro
