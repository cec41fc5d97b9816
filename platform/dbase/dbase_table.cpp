#include "platform/dbase/dbase_table.h"

#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

constexpr unsigned char version_plain = 0x03;
constexpr unsigned char version_memo = 0x83;
constexpr char field_list_end = 0x0D;
constexpr char end_of_file = 0x1A;
constexpr char row_active = ' ';
constexpr char row_deleted = '*';
constexpr int descriptor_size = 32;
constexpr int memo_block = 512;
constexpr int max_record_length = 4000;
constexpr int max_fields = 128;

// A shared open read-locks every byte but the last one a file can have; that byte is the update
// lock, which a shared writer holds while it appends, so two programs never take the same
// record or memo block. An exclusive open write-locks everything, that byte included.
constexpr off_t update_lock_byte = std::numeric_limits<off_t>::max() - 1;

quint32 get_u32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

int get_u16(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return p[0] | p[1] << 8;
}

void put_u32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_u16(QByteArray& b, int at, int v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Year since 1900, month, day: the header's date of last update.
QByteArray update_date_bytes()
{
    const QDate d = today();
    QByteArray b(3, '\0');
    b[0] = static_cast<char>(std::clamp(d.year() - 1900, 0, 255));
    b[1] = static_cast<char>(d.month());
    b[2] = static_cast<char>(d.day());
    return b;
}

// Every text goes in as Windows-1252 without byte 0x1A, which readers take for the end of a
// memo or of the file.
QByteArray stored_text(const QString& text)
{
    QByteArray bytes = encode_1252(text);
    bytes.removeIf([](char c) { return c == end_of_file; });
    return bytes;
}

bool is_blank(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ' ' && c != '\0')
            return false;
    }
    return true;
}

std::optional<QDate> parse_date_text(const QString& text)
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,2})(?:\\s.*)?$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    auto m = separated.match(t);
    if (!m.hasMatch())
        m = packed.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Opens a file of a table for reading and writing; the table's own failure on what goes wrong.
int open_table_file(const QString& path, dbase_failure missing)
{
    const auto host = host_path(path);
    if (!host)
        throw dbase_error(dbase_failure::not_found, QStringLiteral("No drive for '%1'.").arg(path));
    struct stat st {};
    if (::stat(QFile::encodeName(*host).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw dbase_error(missing, QStringLiteral("File '%1' not found.").arg(path));
    const int fd = ::open(QFile::encodeName(*host).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == EACCES || e == EROFS || e == EPERM)
            throw dbase_error(dbase_failure::read_only, QStringLiteral("File '%1' is read-only.").arg(path));
        if (e == ENOENT)
            throw dbase_error(missing, QStringLiteral("File '%1' not found.").arg(path));
        throw dbase_error(
            dbase_failure::disk,
            QStringLiteral("Cannot open '%1': %2").arg(path, QString::fromLocal8Bit(strerror(e))));
    }
    return fd;
}

qint64 file_size(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool set_lock(int fd, short type, off_t start, off_t length, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0;
    int rc;
    do {
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// The table locks of this program, one a file. The opens inside one program never refuse each
// other (its windows each open the learner table, exclusively on a local set-up): the lock
// is held once for the program, on a description of its own, as a write lock while any open
// is exclusive and a read lock while all are shared. Its own description also keeps one
// table's close from dropping another's lock.
class lock_registry {
public:
    static lock_registry& instance()
    {
        static lock_registry registry;
        return registry;
    }

    std::pair<dev_t, ino_t> acquire(int fd, dbase_open_mode mode, const QString& path)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot read '%1'.").arg(path));
        const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
        const bool exclusive = mode == dbase_open_mode::exclusive;
        auto it = m_holders.find(key);
        if (it == m_holders.end()) {
            holder h;
            h.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (h.fd < 0)
                throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot lock '%1'.").arg(path));
            const bool locked = exclusive ? set_lock(h.fd, F_WRLCK, 0, 0, false)
                                          : set_lock(h.fd, F_RDLCK, 0, update_lock_byte, false);
            if (!locked) {
                const int e = errno;
                ::close(h.fd);
                throw lock_failure(e, path);
            }
            it = m_holders.emplace(key, h).first;
        } else if (exclusive && it->second.exclusive == 0) {
            if (!set_lock(it->second.fd, F_WRLCK, 0, 0, false))
                throw lock_failure(errno, path);
        }
        ++(exclusive ? it->second.exclusive : it->second.shared);
        return key;
    }

    void release(const std::pair<dev_t, ino_t>& key, dbase_open_mode mode)
    {
        const auto it = m_holders.find(key);
        if (it == m_holders.end())
            return;
        holder& h = it->second;
        --(mode == dbase_open_mode::exclusive ? h.exclusive : h.shared);
        if (h.exclusive + h.shared == 0) {
            ::close(h.fd);
            m_holders.erase(it);
        } else if (mode == dbase_open_mode::exclusive && h.exclusive == 0) {
            // Down to shared: the range turns into a read lock at once, with no moment unlocked.
            set_lock(h.fd, F_RDLCK, 0, update_lock_byte, false);
            set_lock(h.fd, F_UNLCK, update_lock_byte, 0, false);
        }
    }

    // The description on which a shared writer takes the update lock; -1 when the program
    // holds the file exclusively, so no other program can write it.
    int update_fd(const std::pair<dev_t, ino_t>& key) const
    {
        const auto it = m_holders.find(key);
        return it == m_holders.end() || it->second.exclusive > 0 ? -1 : it->second.fd;
    }

private:
    struct holder {
        int fd = -1;
        int shared = 0;
        int exclusive = 0;
    };

    static dbase_error lock_failure(int e, const QString& path)
    {
        if (e == EAGAIN || e == EACCES)
            return dbase_error(dbase_failure::in_use, QStringLiteral("Table '%1' is in use.").arg(path));
        return dbase_error(
            dbase_failure::disk,
            QStringLiteral("Cannot lock '%1': %2").arg(path, QString::fromLocal8Bit(strerror(e))));
    }

    std::map<std::pair<dev_t, ino_t>, holder> m_holders;
};

// Held while a shared writer appends a record or memo.
class update_lock {
public:
    update_lock(int fd, const QString& path) : m_fd(fd)
    {
        if (m_fd >= 0 && !set_lock(m_fd, F_WRLCK, update_lock_byte, 1, true))
            throw dbase_error(dbase_failure::disk,
                              QStringLiteral("Cannot lock '%1' for an update.").arg(path));
    }
    ~update_lock()
    {
        if (m_fd >= 0)
            set_lock(m_fd, F_UNLCK, update_lock_byte, 1, false);
    }
    update_lock(const update_lock&) = delete;
    update_lock& operator=(const update_lock&) = delete;

private:
    int m_fd;
};

void validate_fields(const std::vector<dbase_field>& fields)
{
    if (fields.empty() || fields.size() > max_fields)
        throw std::invalid_argument("a dBASE III table holds 1 to 128 fields");
    int record_length = 1;
    static const QRegularExpression name_rule(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,9}$"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const dbase_field& f = fields[i];
        const std::string what = "field " + f.name.toStdString();
        if (!name_rule.match(f.name).hasMatch())
            throw std::invalid_argument(what + ": not a dBASE III field name");
        for (std::size_t j = 0; j < i; ++j) {
            if (fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                throw std::invalid_argument(what + ": named twice");
        }
        bool ok = false;
        switch (f.type) {
        case 'C':
            ok = f.length >= 1 && f.length <= 254 && f.decimals == 0;
            break;
        case 'N':
            ok = f.length >= 1 && f.length <= 19 && f.decimals >= 0 &&
                 (f.decimals == 0 || f.decimals <= std::min(15, f.length - 2));
            break;
        case 'D':
            ok = f.length == 8 && f.decimals == 0;
            break;
        case 'L':
            ok = f.length == 1 && f.decimals == 0;
            break;
        case 'M':
            ok = f.length == 10 && f.decimals == 0;
            break;
        default:
            break;
        }
        if (!ok)
            throw std::invalid_argument(what + ": kind, length or decimals not allowed");
        record_length += f.length;
    }
    if (record_length > max_record_length)
        throw std::invalid_argument("a dBASE III record holds at most 4000 bytes");
}

} // namespace

int dbase_error_number(dbase_failure failure)
{
    switch (failure) {
    case dbase_failure::not_found:
        return 3011;
    case dbase_failure::unusable:
        return 3161;
    case dbase_failure::format:
        return 3274;
    case dbase_failure::disk:
        return 3043;
    case dbase_failure::read_only:
        return 3027;
    case dbase_failure::in_use:
        return 3051;
    case dbase_failure::no_current_row:
        return 3021;
    case dbase_failure::not_editing:
        return 3020;
    case dbase_failure::unknown_field:
        return 3265;
    case dbase_failure::too_long:
        return 3163;
    case dbase_failure::bad_value:
        return 3421;
    case dbase_failure::not_open:
        return 3420;
    }
    return 0;
}

dbase_error::dbase_error(dbase_failure failure, const QString& detail)
    : std::runtime_error(detail.toStdString()), m_failure(failure), m_description(detail)
{
}

QString dbase_memo_path(const QString& table_path)
{
    const QString name = suite_file_name(table_path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? table_path : table_path.left(table_path.size() - (name.size() - dot));
    return base + QStringLiteral(".dbt");
}

void create_dbase_table(const QString& path, const std::vector<dbase_field>& fields, const QString& memo_path)
{
    validate_fields(fields);
    bool has_memo = false;
    int record_length = 1;
    for (const dbase_field& f : fields) {
        has_memo = has_memo || f.type == 'M';
        record_length += f.length;
    }
    const int header_length = descriptor_size + descriptor_size * static_cast<int>(fields.size()) + 1;

    QByteArray bytes(header_length, '\0');
    bytes[0] = static_cast<char>(has_memo ? version_memo : version_plain);
    bytes.replace(1, 3, update_date_bytes());
    put_u32(bytes, 4, 0);
    put_u16(bytes, 8, header_length);
    put_u16(bytes, 10, record_length);
    int at = descriptor_size;
    for (const dbase_field& f : fields) {
        const QByteArray name = f.name.toUpper().toLatin1();
        bytes.replace(at, name.size(), name);
        bytes[at + 11] = f.type;
        bytes[at + 16] = static_cast<char>(f.length);
        bytes[at + 17] = static_cast<char>(f.decimals);
        at += descriptor_size;
    }
    bytes[at] = field_list_end;
    bytes.append(end_of_file);

    if (!write_file(path, bytes))
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot write '%1'.").arg(path));
    if (has_memo) {
        // Block 0 is the header: the next free block, then dBASE III's version byte.
        QByteArray memo(memo_block, '\0');
        put_u32(memo, 0, 1);
        memo[16] = 0x03;
        const QString target = memo_path.isEmpty() ? dbase_memo_path(path) : memo_path;
        if (!write_file(target, memo))
            throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot write '%1'.").arg(target));
    }
}

std::unique_ptr<dbase_table> dbase_table::open(const QString& path, dbase_open_mode mode)
{
    std::unique_ptr<dbase_table> t(new dbase_table);
    t->m_path = path;
    t->m_mode = mode;
    t->m_fd = open_table_file(path, dbase_failure::not_found);

    t->m_lock = lock_registry::instance().acquire(t->m_fd, mode, path);
    t->m_locked = true;

    const qint64 size = file_size(t->m_fd);
    const auto cut_short = [&] {
        return dbase_error(dbase_failure::unusable, QStringLiteral("Table '%1' is cut short.").arg(path));
    };
    const auto not_dbase = [&](const char* why) {
        return dbase_error(
            dbase_failure::format,
            QStringLiteral("'%1' is not a dBASE III table: %2.").arg(path, QLatin1String(why)));
    };
    if (size < descriptor_size)
        throw cut_short();
    QByteArray head(descriptor_size, '\0');
    t->read_exact(t->m_fd, head, 0, path);
    const auto version = static_cast<unsigned char>(head[0]);
    if (version != version_plain && version != version_memo)
        throw not_dbase("unknown version");
    const quint32 count = get_u32(head, 4);
    t->m_header_length = get_u16(head, 8);
    t->m_record_length = get_u16(head, 10);
    if (t->m_header_length < 2 * descriptor_size + 1 || t->m_record_length < 2)
        throw not_dbase("header too small");
    if (size < t->m_header_length)
        throw cut_short();

    QByteArray header(t->m_header_length, '\0');
    t->read_exact(t->m_fd, header, 0, path);
    int at = descriptor_size;
    int offset = 0;
    bool has_memo = false;
    while (true) {
        if (at >= t->m_header_length)
            throw not_dbase("field list not ended");
        if (header[at] == field_list_end)
            break;
        if (at + descriptor_size > t->m_header_length)
            throw not_dbase("field list not ended");
        const QByteArray raw = header.mid(at, 11);
        const qsizetype nul = raw.indexOf('\0');
        dbase_field f;
        f.name = QString::fromLatin1(nul < 0 ? raw : raw.left(nul)).trimmed();
        f.type = header[at + 11];
        f.length = static_cast<unsigned char>(header[at + 16]);
        f.decimals = static_cast<unsigned char>(header[at + 17]);
        bool ok = !f.name.isEmpty();
        switch (f.type) {
        case 'C':
            ok = ok && f.length >= 1;
            break;
        case 'N':
            ok = ok && f.length >= 1 && f.length <= 20 && f.decimals <= f.length;
            break;
        case 'D':
            ok = ok && f.length == 8;
            break;
        case 'L':
            ok = ok && f.length == 1;
            break;
        case 'M':
            ok = ok && f.length == 10;
            has_memo = true;
            break;
        default:
            ok = false;
            break;
        }
        if (!ok)
            throw not_dbase("bad field descriptor");
        t->m_fields.push_back(f);
        t->m_offsets.push_back(offset);
        offset += f.length;
        at += descriptor_size;
    }
    if (t->m_fields.empty())
        throw not_dbase("no fields");
    if (offset + 1 != t->m_record_length)
        throw not_dbase("record length does not match the fields");
    if (size < qint64(t->m_header_length) + qint64(count) * t->m_record_length)
        throw cut_short();

    if (has_memo) {
        t->m_memo_path = dbase_memo_path(path);
        t->m_memo_fd = open_table_file(t->m_memo_path, dbase_failure::format);
        if (file_size(t->m_memo_fd) < memo_block)
            throw dbase_error(
                dbase_failure::format,
                QStringLiteral("Memo file '%1' is not a dBASE III memo file.").arg(t->m_memo_path));
    }

    QByteArray records(qsizetype(count) * t->m_record_length, '\0');
    t->read_exact(t->m_fd, records, t->m_header_length, path);
    t->m_rows.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        if (records[qsizetype(i) * t->m_record_length] != row_deleted)
            t->m_rows.push_back(i);
    }
    t->m_position = 0;
    t->load_current();
    return t;
}

dbase_table::~dbase_table()
{
    if (m_locked)
        lock_registry::instance().release(m_lock, m_mode);
    if (m_memo_fd >= 0)
        ::close(m_memo_fd);
    if (m_fd >= 0)
        ::close(m_fd);
}

void dbase_table::read_exact(int fd, QByteArray& buffer, qint64 offset, const QString& what) const
{
    qsizetype done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::pread(fd, buffer.data() + done, static_cast<size_t>(buffer.size() - done),
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot read '%1'.").arg(what));
        done += n;
    }
}

void dbase_table::write_exact(int fd, const QByteArray& bytes, qint64 offset, const QString& what)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot write '%1'.").arg(what));
        done += n;
    }
}

int dbase_table::field_index(QAnyStringView name) const
{
    for (int i = 0; i < field_count(); ++i) {
        if (QAnyStringView::compare(name, m_fields[i].name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int dbase_table::checked_index(QAnyStringView name) const
{
    const int i = field_index(name);
    if (i < 0)
        throw dbase_error(dbase_failure::unknown_field,
                          QStringLiteral("Table '%1' has no field '%2'.").arg(m_path, name.toString()));
    return i;
}

void dbase_table::check_index(int index) const
{
    if (index < 0 || index >= field_count())
        throw dbase_error(dbase_failure::unknown_field,
                          QStringLiteral("Table '%1' has no field %2.").arg(m_path).arg(index));
}

int dbase_table::absolute_position() const
{
    return bof() || eof() ? -1 : m_position;
}

QByteArray dbase_table::read_record(quint32 row) const
{
    QByteArray record(m_record_length, '\0');
    read_exact(m_fd, record, qint64(m_header_length) + qint64(row) * m_record_length, m_path);
    return record;
}

void dbase_table::load_current()
{
    if (bof() || eof())
        m_row.clear();
    else
        m_row = read_record(m_rows[m_position]);
}

void dbase_table::leave_edit()
{
    m_edit_mode = edit_mode::none;
    m_edit.clear();
    m_memo_edits.clear();
}

void dbase_table::move_first()
{
    leave_edit();
    m_position = m_rows.empty() ? -1 : 0;
    load_current();
}

void dbase_table::move_last()
{
    leave_edit();
    m_position = record_count() - 1;
    load_current();
}

void dbase_table::move_next()
{
    if (eof())
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record (end of table)."));
    leave_edit();
    ++m_position;
    load_current();
}

void dbase_table::move_previous()
{
    if (bof())
        throw dbase_error(dbase_failure::no_current_row,
                          QStringLiteral("No current record (start of table)."));
    leave_edit();
    --m_position;
    load_current();
}

void dbase_table::move(int rows)
{
    if (bof() || eof())
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record."));
    leave_edit();
    const qint64 target = qint64(m_position) + rows;
    m_position = static_cast<int>(std::clamp<qint64>(target, -1, record_count()));
    load_current();
}

std::optional<QString> dbase_table::read_memo(quint32 block) const
{
    const qint64 size = file_size(m_memo_fd);
    qint64 at = qint64(block) * memo_block;
    if (at >= size)
        return std::nullopt;
    QByteArray text;
    while (at < size) {
        QByteArray chunk(static_cast<qsizetype>(std::min<qint64>(memo_block, size - at)), '\0');
        read_exact(m_memo_fd, chunk, at, m_memo_path);
        const qsizetype stop = chunk.indexOf(end_of_file);
        if (stop >= 0) {
            text.append(chunk.left(stop));
            break;
        }
        text.append(chunk);
        at += chunk.size();
    }
    return decode_1252(text);
}

value dbase_table::decode_field(int index, const QByteArray& record) const
{
    const dbase_field& f = m_fields[index];
    const QByteArrayView raw = QByteArrayView(record).sliced(1 + m_offsets[index], f.length);
    switch (f.type) {
    case 'C':
        return decode_1252(raw);
    case 'N': {
        if (is_blank(raw))
            return value::null();
        bool ok = false;
        const double d = raw.toByteArray().replace('\0', ' ').trimmed().toDouble(&ok);
        return ok ? value(d) : value::null();
    }
    case 'D': {
        if (is_blank(raw))
            return value::null();
        const auto d = parse_date_text(QString::fromLatin1(raw));
        return d ? value(date_value{serial_of_date(*d)}) : value::null();
    }
    case 'L':
        switch (raw[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            return value::null();
        }
    case 'M': {
        bool ok = false;
        const quint32 block = raw.toByteArray().trimmed().toUInt(&ok);
        if (!ok || block == 0)
            return value::null();
        const auto text = read_memo(block);
        return text ? value(*text) : value::null();
    }
    default:
        return value::null();
    }
}

value dbase_table::field(int index) const
{
    check_index(index);
    if (editing()) {
        const auto memo = m_memo_edits.find(index);
        if (memo != m_memo_edits.end())
            return memo->second ? value(*memo->second) : value::null();
        return decode_field(index, m_edit);
    }
    if (bof() || eof())
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record."));
    return decode_field(index, m_row);
}

value dbase_table::field(QAnyStringView name) const
{
    return field(checked_index(name));
}

void dbase_table::add_new()
{
    leave_edit();
    m_edit = QByteArray(m_record_length, ' ');
    m_edit_mode = edit_mode::adding;
}

void dbase_table::edit()
{
    if (bof() || eof())
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record to edit."));
    leave_edit();
    // Start from the row as it is now, so changes made elsewhere to other fields survive.
    m_row = read_record(m_rows[m_position]);
    m_edit = m_row;
    m_edit_mode = edit_mode::editing;
}

void dbase_table::cancel_update()
{
    leave_edit();
}

void dbase_table::set_field(QAnyStringView name, const value& v)
{
    set_field(checked_index(name), v);
}

void dbase_table::set_field(int index, const value& v)
{
    check_index(index);
    if (!editing())
        throw dbase_error(dbase_failure::not_editing, QStringLiteral("Field write without AddNew or Edit."));
    const dbase_field& f = m_fields[index];
    const bool none = v.is_null() || v.is_empty();
    const auto too_long = [&] {
        return dbase_error(dbase_failure::too_long,
                           QStringLiteral("The value does not fit field '%1' of '%2'.").arg(f.name, m_path));
    };
    const auto bad = [&] {
        return dbase_error(
            dbase_failure::bad_value,
            QStringLiteral("The value cannot be stored in field '%1' of '%2'.").arg(f.name, m_path));
    };

    QByteArray bytes;
    switch (f.type) {
    case 'C':
        if (!none) {
            bytes = stored_text(*v.text());
            // Blanks past the width are only padding.
            while (bytes.size() > f.length && bytes.endsWith(' '))
                bytes.chop(1);
            if (bytes.size() > f.length)
                throw too_long();
        }
        bytes = bytes.leftJustified(f.length, ' ');
        break;
    case 'N': {
        if (none || (v.is_text() && v.text()->trimmed().isEmpty())) {
            bytes.fill(' ', f.length);
            break;
        }
        const auto number = v.number();
        if (!number || !std::isfinite(*number))
            throw bad();
        QString text = QString::number(*number, 'f', f.decimals);
        if (text.startsWith(u'-') && text.mid(1).toDouble() == 0)
            text.remove(0, 1);
        if (text.size() > f.length)
            throw too_long();
        bytes = text.toLatin1().rightJustified(f.length, ' ');
        break;
    }
    case 'D': {
        std::optional<QDate> d;
        if (none || (v.is_text() && v.text()->trimmed().isEmpty())) {
            bytes.fill(' ', 8);
            break;
        }
        if (v.is_text())
            d = parse_date_text(*v.text());
        else if (!v.is_flag() && v.number())
            d = date_of_serial(*v.number());
        if (!d || !d->isValid() || d->year() < 1 || d->year() > 9999)
            throw bad();
        bytes = d->toString(QStringLiteral("yyyyMMdd")).toLatin1();
        break;
    }
    case 'L': {
        if (none) {
            bytes = " ";
            break;
        }
        if (v.is_text()) {
            const QString t = v.text()->trimmed().toUpper();
            if (t.isEmpty() || t == u"?")
                bytes = " ";
            else if (t.startsWith(u'T') || t.startsWith(u'Y'))
                bytes = "T";
            else if (t.startsWith(u'F') || t.startsWith(u'N'))
                bytes = "F";
            else
                throw bad();
        } else {
            bytes = v.flag() ? "T" : "F";
        }
        break;
    }
    case 'M': {
        const QString text = none ? QString() : *v.text();
        m_memo_edits[index] = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        return;
    }
    default:
        throw bad();
    }
    m_edit.replace(1 + m_offsets[index], f.length, bytes);
}

quint32 dbase_table::append_memo(const QString& text)
{
    QByteArray head(4, '\0');
    read_exact(m_memo_fd, head, 0, m_memo_path);
    const qint64 size = file_size(m_memo_fd);
    // Never write over blocks that lie past a stale next-free number.
    const quint32 next =
        std::max<quint32>({get_u32(head, 0), 1u, static_cast<quint32>((size + memo_block - 1) / memo_block)});
    QByteArray bytes = stored_text(text);
    bytes.append(end_of_file);
    bytes.append(end_of_file);
    const qsizetype blocks = (bytes.size() + memo_block - 1) / memo_block;
    bytes.append(QByteArray(blocks * memo_block - bytes.size(), '\0'));
    write_exact(m_memo_fd, bytes, qint64(next) * memo_block, m_memo_path);
    QByteArray new_head(4, '\0');
    put_u32(new_head, 0, next + static_cast<quint32>(blocks));
    write_exact(m_memo_fd, new_head, 0, m_memo_path);
    return next;
}

void dbase_table::write_header_count(quint32 count)
{
    QByteArray bytes = update_date_bytes();
    bytes.append(QByteArray(4, '\0'));
    put_u32(bytes, 3, count);
    write_exact(m_fd, bytes, 1, m_path);
}

void dbase_table::update()
{
    if (!editing())
        throw dbase_error(dbase_failure::not_editing, QStringLiteral("Update without AddNew or Edit."));
    const update_lock lock(lock_registry::instance().update_fd(m_lock), m_path);

    for (const auto& [index, text] : m_memo_edits) {
        QByteArray pointer(10, ' ');
        if (text)
            pointer = QByteArray::number(append_memo(*text)).rightJustified(10, ' ');
        m_edit.replace(1 + m_offsets[index], 10, pointer);
    }
    m_edit[0] = row_active;

    if (m_edit_mode == edit_mode::editing) {
        const quint32 row = m_rows[m_position];
        write_exact(m_fd, m_edit, qint64(m_header_length) + qint64(row) * m_record_length, m_path);
        write_exact(m_fd, update_date_bytes(), 1, m_path);
    } else {
        // The count in the file, not ours: another program may have appended since the open.
        QByteArray c(4, '\0');
        read_exact(m_fd, c, 4, m_path);
        const quint32 row = get_u32(c, 0);
        QByteArray bytes = m_edit;
        bytes.append(end_of_file);
        write_exact(m_fd, bytes, qint64(m_header_length) + qint64(row) * m_record_length, m_path);
        write_header_count(row + 1);
        m_rows.push_back(row);
        m_position = record_count() - 1;
    }
    m_row = m_edit;
    leave_edit();
}

} // namespace tavro
