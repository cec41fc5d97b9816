#include "common/datafiles/random_file.h"

#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace tavro {

namespace {

struct host_file {
    int fd = -1;
    int record_length = 0;
    QString path;
    QString host;           // the host file the path named at the open
    int refused_error = 0;  // why the file was opened for reading only
    std::shared_ptr<file_change> batch; // the record_batch under way
    int batch_error = 0;                // why a write of the batch failed
};

std::array<open_file_entry, last_file_number + 1>& registry()
{
    static std::array<open_file_entry, last_file_number + 1> r;
    return r;
}

std::array<host_file, last_file_number + 1>& host_files()
{
    static std::array<host_file, last_file_number + 1> f;
    return f;
}

// Every file-number variable, in the order the variables came into being.
std::vector<std::int16_t*>& number_variables()
{
    static std::vector<std::int16_t*> v;
    return v;
}

std::vector<random_file*>& key_objects()
{
    static std::vector<random_file*> v;
    return v;
}

void forget_variable(std::int16_t* variable)
{
    auto& v = number_variables();
    v.erase(std::remove(v.begin(), v.end(), variable), v.end());
}

bool valid_number(int number)
{
    return number >= 1 && number <= last_file_number;
}

void close_host_file(int number)
{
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

void report_too_many_records(const QString& path)
{
    message_box(
        in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" BEVAT MEER AS 32767 REKORDS!"),
                    QStringLiteral("THE FILE ") + path + QStringLiteral(" HOLDS MORE THAN 32767 RECORDS!")),
        dialog_buttons::ok, dialog_icon::exclamation);
}

QSet<QString>& reported_once()
{
    static QSet<QString> reported;
    return reported;
}

void report_too_many_records_once(const QString& path)
{
    if (first_report_of(path, "too many"))
        report_too_many_records(path);
}

// A failed append of a program without this write layer, or a write cut off by a crash, can
// leave part of a record at the end. Read as a record it would win an index over the record a
// later append makes, so it is not counted, and the next append writes over it (with the file
// kept aside first: see fragment_written_over).
void report_trailing_fragment_once(const QString& path, qint64 bytes)
{
    if (!first_report_of(path, "fragment"))
        return;
    message_box(in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" EINDIG MET 'N ONVOLLEDIGE REKORD (") +
                                QString::number(bytes) +
                                QStringLiteral(" GREPE). DIT WORD NIE AS 'N REKORD GELEES NIE."),
                            QStringLiteral("THE FILE ") + path + QStringLiteral(" ENDS IN AN INCOMPLETE RECORD (") +
                                QString::number(bytes) + QStringLiteral(" BYTES). IT IS NOT READ AS A RECORD.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}


// False when the path no longer names the open file: another program deleted or replaced it,
// so it must be opened again.
bool path_names_open_file(const host_file& f)
{
    const auto host = host_path(f.path);
    return host && tavro::path_names_open_file(f.fd, *host);
}

off_t record_offset(int n, int record_length)
{
    return static_cast<off_t>(n - 1) * record_length;
}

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

bool first_report_of(const QString& path, const char* what)
{
    const QString key = QLatin1String(what) + u'|' + path.toCaseFolded();
    if (path.isEmpty() || reported_once().contains(key))
        return false;
    reported_once().insert(key);
    return true;
}

bool found_damaged(const QString& path)
{
    const QString folded = path.toCaseFolded();
    return reported_once().contains(QStringLiteral("fragment|") + folded) || found_unreadable_records(path);
}

bool found_unreadable_records(const QString& path)
{
    const QString folded = path.toCaseFolded();
    for (const char* what : {"too many", "unmatched", "unreadable"})
        if (reported_once().contains(QLatin1String(what) + u'|' + folded))
            return true;
    return left_as_it_is(path);
}

bool adds_missing_record(const random_file& file)
{
    if (!file.is_open())
        return true;
    const qint64 length = open_file_length(file.file_number);
    const QString path = open_file_path(file.file_number);
    if (!found_unreadable_records(path) || (file.record_length() > 0 && length % file.record_length() != 0))
        return true;
    set_last_write_error(left_as_it_is(path) ? left_as_it_is_error : unmatched_records_error);
    return false;
}

void note_unmatched_records(const QString& path)
{
    first_report_of(path, "unmatched");
}

void report_folder_in_the_way(const QString& path)
{
    if (!first_report_of(path, "folder"))
        return;
    message_box(in_language(QStringLiteral("DIE LÊER ") + path +
                                QStringLiteral(" KAN NIE GELEES WORD NIE: 'N GIDS MET DIESELFDE NAAM STAAN IN "
                                               "SY PLEK."),
                            QStringLiteral("THE FILE ") + path +
                                QStringLiteral(" CANNOT BE READ: A FOLDER OF THAT NAME STANDS IN ITS PLACE.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

const std::array<open_file_entry, last_file_number + 1>& open_file_registry()
{
    return registry();
}

std::int16_t next_free_file_number(bool short_lived)
{
    const int first = short_lived ? first_short_lived_number : first_data_file_number;
    const int last = short_lived ? last_short_lived_number : last_file_number;
    auto& r = registry();
    for (int n = first; n <= last; ++n) {
        if (r[static_cast<std::size_t>(n)].in_use == 0) {
            r[static_cast<std::size_t>(n)].in_use = 1;
            return static_cast<std::int16_t>(n);
        }
    }
    message_box(QStringLiteral("System error!\r\nAll available File Handles are used!\r\n"
                               "System will now terminate... Please reload."),
                dialog_buttons::ok, dialog_icon::critical);
    std::int16_t all = close_all_files;
    close_data_file(all);
    end_program(0);
}

void register_open_file(int number, const QString& folder, const QString& key)
{
    if (number < 0 || number > last_file_number)
        return;
    open_file_entry& e = registry()[static_cast<std::size_t>(number)];
    e.folder = folder.trimmed();
    e.key = key.trimmed();
    for (random_file* file : key_objects())
        if (file->file_number == number)
            file->note_registered();
}

bool reuse_open_file(std::int16_t& number, const QString& folder, const QString& key)
{
    if (number == 0)
        return true;
    if (number > last_short_lived_number && number <= last_file_number) {
        const open_file_entry& e = registry()[static_cast<std::size_t>(number)];
        // Folder and key compare letter for letter: a folder spelled in other capitals is
        // another folder, and the file is closed and opened again.
        const host_file* f = open_host_file(number);
        if (e.folder == folder.trimmed() && e.key == key.trimmed() && f && path_names_open_file(*f))
            return false;
    }
    close_data_file(number);
    return true;
}

void close_data_file(std::int16_t& number)
{
    if (number == 0)
        return;
    if (number == close_all_files) {
        release_all_file_numbers();
        if (data_file_hooks().release_folder_locks)
            data_file_hooks().release_folder_locks(grade_year_path);
        open_data_files(QStringLiteral("SKL"), school_record_folder);
        return;
    }
    const int n = number;
    if (valid_number(n)) {
        close_host_file(n);
        registry()[static_cast<std::size_t>(n)] = open_file_entry();
        forget_file_number(n);
    }
    number = 0;
}

void close_data_file(std::int16_t&& number)
{
    std::int16_t n = number;
    close_data_file(n);
}

void forget_file_number(int number)
{
    for (std::int16_t* v : number_variables()) {
        if (*v == number) {
            *v = 0;
            return;
        }
    }
}

void reset_file_number_globals()
{
    for (std::int16_t* v : number_variables())
        *v = 0;
}

void release_all_file_numbers()
{
    for (int n = 0; n <= last_file_number; ++n) {
        if (valid_number(n))
            close_host_file(n);
        registry()[static_cast<std::size_t>(n)] = open_file_entry();
    }
    reset_file_number_globals();
}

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
    return record_count_of(open_file_length(number), f->record_length, f->path);
}

bool read_record(int number, int n, std::span<char> buffer)
{
    const host_file* f = open_host_file(number);
    if (!f || n < 1)
        return false;
    std::vector<char> data(buffer.size());
    const qint64 got =
        read_at(f->fd, data.data(), static_cast<qint64>(data.size()), record_offset(n, f->record_length));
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

bool write_record(int number, int n, std::span<const char> buffer)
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
        if (path_names_open_file(f->fd, f->host) && holds_bytes(f->fd, buffer.data(), size, offset))
            return true;
        set_last_write_error(f->refused_error);
        return false;
    }
    std::optional<repair_on_reading> fragment;
    const std::optional<qint64> part = fragment_written_over(*f, offset, size);
    // A change that will be put back writes nothing: no copy is kept for it, and nothing said.
    if (const int refused = part ? change_set_refusal() : 0) {
        set_last_write_error(refused);
        return false;
    }
    if (part) {
        fragment.emplace(f->path);
        // Without a copy the file stays as it is; the user has been told.
        if (!fragment->copy_aside()) {
            note_write_failure_told(f->path);
            set_last_write_error(left_as_it_is_error);
            return false;
        }
    }
    bool ok = true;
    if (f->batch) {
        host_file& batched = host_files()[static_cast<std::size_t>(number)];
        if (batched.batch_error == 0 && !batched.batch->write(buffer.data(), size, offset))
            batched.batch_error = last_write_error();
        if (batched.batch_error != 0) {
            set_last_write_error(batched.batch_error);
            ok = false;
        }
    } else {
        ok = write_kept(f->fd, f->host, buffer.data(), size, offset);
    }
    if (fragment) {
        const int error = last_write_error();
        const QString bytes = QString::number(*part);
        if (ok)
            fragment->written(true,
                              QStringLiteral("DEELREKORD (%1 GREPE) AAN DIE EINDE OORSKRYF").arg(bytes),
                              QStringLiteral("PART RECORD (%1 BYTES) AT THE END WRITTEN OVER").arg(bytes));
        fragment->finish(
            QStringLiteral("DIE ONVOLLEDIGE REKORD (%1 GREPE) AAN DIE EINDE IS MET 'N NUWE REKORD OORSKRYF").arg(bytes),
            QStringLiteral("THE INCOMPLETE RECORD (%1 BYTES) AT ITS END WAS WRITTEN OVER BY A NEW RECORD").arg(bytes));
        set_last_write_error(error);
    }
    if (!ok)
        return false;
    forget_write_failure(f->path);
    return true;
}

int append_record(int number, std::span<const char> buffer)
{
    const host_file* f = open_host_file(number);
    if (!f)
        return 0;
    const qint64 length = open_file_length(number);
    if (length < 0)
        return 0;
    // Whole records: a part record at the end is written over, once the file is kept aside.
    const qint64 count = length / f->record_length;
    if (count >= max_record_count) {
        report_too_many_records(f->path);
        return 0;
    }
    const int n = static_cast<int>(count) + 1;
    if (write_record(number, n, buffer))
        return n;
    report_write_failure(f->path);
    return 0;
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

file_number_variable::file_number_variable()
{
    number_variables().push_back(&value);
}

file_number_variable::~file_number_variable()
{
    forget_variable(&value);
}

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
    constexpr int block = 256;
    const host_file* f = open_host_file(file_number);
    // The blocks hold records of the buffer's own length only.
    const bool blocks = f && f->record_length == static_cast<int>(m_buffer.size());
    const std::size_t length = m_buffer.size();
    std::vector<char> data;
    for (int first = 1; first <= record_count; first += block) {
        const int count = std::min(block, record_count - first + 1);
        int got = 0;
        if (blocks) {
            data.resize(static_cast<std::size_t>(count) * length);
            got = read_records(file_number, first, count, data);
        }
        for (int i = 0; i < count; ++i) {
            const int n = first + i;
            // A record past what the block read goes through read(n) as before.
            if (i < got) {
                std::copy_n(data.data() + static_cast<std::size_t>(i) * length, length, m_buffer.begin());
                current_record = static_cast<std::int16_t>(n);
            } else if (!read(n)) {
                continue;
            }
            visit(n);
        }
    }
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
    const qint64 length = open_file_length(file_number);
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
