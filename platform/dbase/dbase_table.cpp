/*
 * Opens a dBASE III table with its memo file, walks its rows and writes changed or new rows back.
 * open() takes the lock, checks the header, field list and memo file, and keeps in m_rows the
 * record numbers of the rows not marked deleted; m_position is an index into that list and m_row
 * holds the current row's bytes. add_new() and edit() start a row in m_edit, set_field() changes
 * it there while memo texts wait in m_memo_edits, and update() writes it out or undoes the
 * attempt. A successful move drops an edit that update() has not written.
 */
#include "platform/dbase/dbase_table.h"

#include "platform/dbase/dbase_format.h"
#include "platform/dbase/table_locks.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <type_traits>

namespace tavro {

using namespace dbase_format;

namespace {

// Opens a file of a table for reading and writing; the table's own failure on what goes wrong.
int open_table_file(const QString& path, dbase_failure missing)
{
    // A path without a drive is not_found whatever the caller passed as missing; that code covers
    // just a file that is absent or not a regular file.
    const auto host = host_path(path);
    if (!host)
        throw dbase_error(dbase_failure::not_found, QStringLiteral("No drive for '%1'.").arg(path));
    const QByteArray name = QFile::encodeName(*host);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw dbase_error(missing, QStringLiteral("File '%1' not found.").arg(path));
    const int fd = open_host(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, as building the message strings may change errno.
        const int e = errno;
        if (e == EACCES || e == EROFS || e == EPERM)
            throw dbase_error(dbase_failure::read_only, QStringLiteral("File '%1' is read-only.").arg(path));
        // The file can vanish between the stat and the open, so this is reported like a failed
        // stat.
        if (e == ENOENT)
            throw dbase_error(missing, QStringLiteral("File '%1' not found.").arg(path));
        throw dbase_error(
            dbase_failure::disk,
            QStringLiteral("Cannot open '%1': %2").arg(path, QString::fromLocal8Bit(strerror(e))));
    }
    return fd;
}

// The buffer's size on entry is the number of bytes wanted; a read that ends early counts as a
// disk failure, so callers never work on a half-filled buffer.
void read_exact(int fd, QByteArray& buffer, qint64 offset, const QString& what)
{
    if (read_at(fd, buffer.data(), buffer.size(), offset) != buffer.size())
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot read '%1'.").arg(what));
}

// Takes its reason from last_write_error(), so it must be called before anything else sets that
// value.
[[noreturn]] void throw_write_failure(const QString& what)
{
    if (last_write_error() == EACCES || last_write_error() == EROFS || last_write_error() == EPERM)
        throw dbase_error(dbase_failure::read_only, QStringLiteral("File '%1' is read-only.").arg(what));
    if (last_write_error() == replaced_file_error)
        throw dbase_error(dbase_failure::disk,
                          QStringLiteral("File '%1' was replaced or deleted by another program.").arg(what));
    throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot write '%1'.").arg(what));
}

// The host file a table file's path names now.
QString host_of(const QString& path)
{
    return host_path(path).value_or(QString());
}

// A name of up to 16 ASCII characters in capitals, packed into two words; nothing for a longer
// name or one with another character, as those are compared by Unicode case folding (which
// matches some of them to ASCII letters). Field names are looked up for every field of every
// row, so this makes no allocation.
std::optional<dbase_table::name_key> capital_key(QAnyStringView name)
{
    return name.visit([](auto view) -> std::optional<dbase_table::name_key> {
        if (view.size() > 16)
            return std::nullopt;
        dbase_table::name_key key{};
        int at = 0;
        for (auto c : view) {
            char32_t code = 0;
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, QChar>)
                code = c.unicode();
            else
                code = static_cast<unsigned char>(c);
            // Unused bytes of a key are zero, so a zero character is refused: "AB" and "AB" with a
            // zero after it would otherwise pack to the same key.
            if (code >= 0x80 || code == 0)
                return std::nullopt;
            const auto capital = static_cast<std::uint64_t>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
            // Eight characters go in each word, the first in the lowest byte: "Ab" gives key[0] =
            // 0x4241, and a ninth character starts key[1].
            key[static_cast<std::size_t>(at / 8)] |= capital << (8 * (at % 8));
            ++at;
        }
        return key;
    });
}

std::size_t key_hash(const dbase_table::name_key& key)
{
    std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ull ^ key[1] * 0xC2B2AE3D27D4EB4Full;
    // The lookup keeps just the low bits of the hash, and a multiplication carries differences
    // upward only. "NAME1" and "NAME2" differ from bit 32 on; the shift brings that down to bit 3,
    // where a 16-slot index can see it.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

} // namespace

int dbase_error_number(dbase_failure failure)
{
    // There is no default case, so a compiler that warns about switches can point out a new
    // failure without a number. The 0 below is for a value outside the cases.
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
    // The dot is looked for in the file name alone, so one in a folder's name does not count. For
    // "ORDERS.DBF" the dot is at 6 of 10 characters and the last 4 are cut; a name without a dot
    // keeps its whole path before ".dbt".
    const QString name = suite_file_name(table_path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? table_path : table_path.left(table_path.size() - (name.size() - dot));
    return base + QStringLiteral(".dbt");
}

void create_dbase_table(const QString& path, const std::vector<dbase_field>& fields, const QString& memo_path)
{
    // Built before anything is written, so a field list that is refused leaves no file behind.
    const QByteArray table = empty_table_bytes(fields);
    if (!write_file(path, table))
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot write '%1'.").arg(path));
    if (std::none_of(fields.begin(), fields.end(), [](const dbase_field& f) { return f.type == 'M'; }))
        return;
    // open() looks for the memo file only at dbase_memo_path(), so a memo file created under
    // another path must stand there before the table is opened.
    const QString target = memo_path.isEmpty() ? dbase_memo_path(path) : memo_path;
    if (!write_file(target, empty_memo_bytes()))
        throw dbase_error(dbase_failure::disk, QStringLiteral("Cannot write '%1'.").arg(target));
}

// The table belongs to the unique_ptr from the start, so a throw at any later step runs the
// destructor, which gives back the lock and descriptors gained so far. m_locked is set only once
// the lock is held, for that reason.
std::unique_ptr<dbase_table> dbase_table::open(const QString& path, dbase_open_mode mode)
{
    std::unique_ptr<dbase_table> t(new dbase_table);
    t->m_path = path;
    t->m_mode = mode;
    t->m_fd = open_table_file(path, dbase_failure::not_found);
    t->m_host = host_of(path);
    // Taken before the size and header are read, so the checks below and the rows loaded after
    // them all happen with the lock held.
    t->m_lock = acquire_table_lock(t->m_fd, mode, path);
    t->m_locked = true;
    // A change's put-back of the table's bytes holds out the table's writers as they do.
    note_writers_lock(t->m_fd, table_writers_lock(t->m_lock, t->m_host), table_writers_byte(t->m_host));

    const qint64 size = open_file_size(t->m_fd);
    const auto cut_short = [&] {
        return dbase_error(dbase_failure::unusable, QStringLiteral("Table '%1' is cut short.").arg(path));
    };
    if (size < descriptor_size)
        throw cut_short();
    QByteArray header(descriptor_size, '\0');
    read_exact(t->m_fd, header, 0, path);
    const header_start start = read_header_start(header, path);
    if (size < start.header_length)
        throw cut_short();
    // The header is read in two steps, as its full length is known only from its first 32 bytes
    // and must be checked against the file size before it sizes a buffer.
    QByteArray descriptors(start.header_length - descriptor_size, '\0');
    read_exact(t->m_fd, descriptors, descriptor_size, path);
    header += descriptors;

    t->m_header_length = start.header_length;
    t->m_record_length = start.record_length;
    t->m_fields = header_fields(header, path);
    // The header ends after its field list; a longer one holds only padding. A header length
    // past the list with other bytes there would read every record from the wrong byte.
    const int list_end = descriptor_size * (int(t->m_fields.size()) + 1) + 1;
    // With 3 fields the list ends at byte 32 * 4 + 1 = 129, and the bytes from there to the
    // header's end must be zero. The minimum keeps the start inside a header that ends sooner.
    if (std::any_of(header.cbegin() + std::min<qsizetype>(list_end, header.size()), header.cend(),
                    [](char c) { return c != '\0'; }))
        throw not_dbase_table(path, "header length does not match the fields");
    t->index_field_names();
    int offset = 0;
    bool has_memo = false;
    // Offsets leave out the deleted flag in a record's first byte, so code that uses them adds 1.
    // Fields of 10 and 8 bytes get offsets 0 and 10 and need a record length of 19.
    for (const dbase_field& f : t->m_fields) {
        t->m_offsets.push_back(offset);
        offset += f.length;
        has_memo = has_memo || f.type == 'M';
    }
    if (offset + 1 != t->m_record_length)
        throw not_dbase_table(path, "record length does not match the fields");
    // The product is taken in 64 bits, as count times length can pass 32. A longer file is
    // accepted here, since an end-of-file byte or uncounted records may follow.
    if (size < qint64(t->m_header_length) + qint64(start.count) * t->m_record_length)
        throw cut_short();

    if (has_memo) {
        t->m_memo_path = dbase_memo_path(path);
        // The table itself was found, so a missing memo file is reported as a format failure and
        // not as not_found.
        t->m_memo_fd = open_table_file(t->m_memo_path, dbase_failure::format);
        note_writers_lock(t->m_memo_fd, table_writers_lock(t->m_lock, t->m_host), table_writers_byte(t->m_host));
        t->m_memo_host = host_of(t->m_memo_path);
        // Block 0 is the memo file's header, so even a memo file without texts has one whole
        // block.
        if (open_file_size(t->m_memo_fd) < memo_block)
            throw dbase_error(
                dbase_failure::format,
                QStringLiteral("Memo file '%1' is not a dBASE III memo file.").arg(t->m_memo_path));
    }

    // The records are read at once for the memo check and the deleted flags. The buffer is not
    // kept: rows are read again from the file when they become current.
    QByteArray records(qsizetype(start.count) * t->m_record_length, '\0');
    read_exact(t->m_fd, records, t->m_header_length, path);
    // Records past the count do not stop the open; update() counts them again before it adds a
    // row.
    t->m_records_past_count = t->records_after(start.count);
    if (has_memo)
        t->m_memo_damaged = t->memos_damaged(records);
    t->m_rows.reserve(start.count);
    // Record numbers count deleted rows too: with records 0, 1 and 2 and record 1 deleted, m_rows
    // is {0, 2} and position 1 means record 2. Any flag other than "*" counts as a live row.
    for (quint32 i = 0; i < start.count; ++i) {
        if (records[qsizetype(i) * t->m_record_length] != row_deleted)
            t->m_rows.push_back(i);
    }
    t->m_position = 0;
    t->load_current();
    return t;
}

// Serves a half-opened table as well, hence the tests. The writers' lock of a descriptor is
// dropped before the close, because the system may give the same number to the next file opened.
dbase_table::~dbase_table()
{
    if (m_locked) {
        drop_writers_lock(m_fd);
        release_table_lock(m_lock, m_mode);
    }
    if (m_memo_fd >= 0) {
        drop_writers_lock(m_memo_fd);
        ::close(m_memo_fd);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

// Builds an open-addressed hash index over the field names. Its size is a power of two, so a mask
// can stand in for the remainder, and at least twice the field count (10 fields give 32 slots), so
// a free slot always remains to end a search.
void dbase_table::index_field_names()
{
    m_name_slots.clear();
    std::size_t size = 16;
    while (size < m_fields.size() * 2)
        size *= 2;
    std::vector<name_slot> slots(size);
    for (int i = 0; i < field_count(); ++i) {
        const auto key = capital_key(m_fields[static_cast<std::size_t>(i)].name);
        // A name with another character is found only by the scan below.
        if (!key)
            return;
        for (std::size_t at = key_hash(*key) & (size - 1);; at = (at + 1) & (size - 1)) {
            if (slots[at].index < 0) {
                slots[at] = {*key, i};
                break;
            }
            // The first of two fields of one name is the one found.
            if (slots[at].key == *key)
                break;
        }
    }
    // Stored only when every name has a key. An empty m_name_slots therefore means that names must
    // be scanned, and a filled one covers all fields.
    m_name_slots = std::move(slots);
}

int dbase_table::field_index(QAnyStringView name) const
{
    if (!m_name_slots.empty()) {
        const auto key = capital_key(name);
        // A name without a key may still match a field by case folding, so it gets the scan
        // although the index is filled.
        if (!key)
            return scan_field_names(name);
        const std::size_t mask = m_name_slots.size() - 1;
        for (std::size_t at = key_hash(*key) & mask;; at = (at + 1) & mask) {
            const name_slot& slot = m_name_slots[at];
            // The index holds every field name, and a search follows the same steps as the
            // insertion, so a free slot proves that the name is missing.
            if (slot.index < 0)
                return -1;
            if (slot.key == *key)
                return slot.index;
        }
    }
    return scan_field_names(name);
}

// Returns the first match in field order, the same choice the index makes between two fields of
// one name.
int dbase_table::scan_field_names(QAnyStringView name) const
{
    for (int i = 0; i < field_count(); ++i) {
        if (QAnyStringView::compare(name, m_fields[static_cast<std::size_t>(i)].name, Qt::CaseInsensitive) == 0)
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

// Takes a record number, not a position in m_rows. With a header of 97 bytes and records of 19,
// record 2 starts at 97 + 38 = 135; the 64-bit arithmetic keeps large tables from overflowing.
qint64 dbase_table::record_offset(quint32 row) const
{
    return qint64(m_header_length) + qint64(row) * m_record_length;
}

QByteArray dbase_table::read_record(quint32 row) const
{
    QByteArray record(m_record_length, '\0');
    read_exact(m_fd, record, record_offset(row), m_path);
    return record;
}

// Serves a row from the block read last, or reads a new block starting at that row. Rows in the
// block are as old as that read, so a change made elsewhere since then does not show until the
// block is dropped.
QByteArray dbase_table::read_ahead(quint32 row) const
{
    // The first comparison must come first: the numbers are unsigned, and a row before the block
    // would wrap to a huge difference.
    if (row >= m_ahead_first && row - m_ahead_first < m_ahead_rows)
        return m_ahead.mid(qsizetype(row - m_ahead_first) * m_record_length, m_record_length);
    // One read for the next rows of a walk instead of one a row.
    constexpr qsizetype block_rows = 64;
    m_ahead.resize(block_rows * m_record_length);
    const qint64 got = read_at(m_fd, m_ahead.data(), m_ahead.size(), record_offset(row));
    m_ahead_first = row;
    // Only whole records count: 250 bytes read with records of 100 make 2 rows, and the rest is
    // ignored.
    m_ahead_rows = got > 0 ? static_cast<quint32>(got / m_record_length) : 0;
    // Not even one whole record arrived. read_record() tries this row alone and throws if it
    // cannot be read in full.
    if (m_ahead_rows == 0) {
        drop_ahead();
        return read_record(row);
    }
    return m_ahead.left(m_record_length);
}

void dbase_table::drop_ahead() const
{
    m_ahead.clear();
    m_ahead_first = 0;
    m_ahead_rows = 0;
}

// Reads the current row afresh from the file and drops the block read ahead, so moves other than a
// step forward show the row as it is now.
void dbase_table::load_current()
{
    drop_ahead();
    if (bof() || eof())
        m_row.clear();
    else
        m_row = read_record(m_rows[m_position]);
}

// Forgets the pending row and memo texts without writing them. Every move calls this, so changes
// must go through update() before the position changes.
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

// The check comes before leave_edit(), so a refused step leaves a pending edit as it was.
void dbase_table::move_next()
{
    if (eof())
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record (end of table)."));
    leave_edit();
    ++m_position;
    // Rows go through read_ahead() here, since load_current() would drop the block at each step
    // and cost one read a row.
    if (eof())
        load_current();
    else
        m_row = read_ahead(m_rows[m_position]);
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
    // The sum is made in 64 bits so a large step cannot overflow. With 5 rows at position 3, a
    // move of 10 aims at 13 and stops at 5, after the last row; a move of -10 stops at -1, before
    // the first.
    m_position = static_cast<int>(std::clamp<qint64>(target, -1, record_count()));
    load_current();
}

// Gathers a text block by block up to its first end byte. A block past the file's end gives
// nothing; a text without an end byte gives what is there up to the end of the file.
std::optional<QString> dbase_table::read_memo(quint32 block) const
{
    const qint64 size = open_file_size(m_memo_fd);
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
    if (f.type != 'M')
        return decode_value(f, raw);
    bool ok = false;
    // The pointer is a decimal number in ten characters: eight blanks and "12" mean block 12, at
    // byte 6144. Blanks fail to convert and block 0 is the header, so both read as null.
    const quint32 block = raw.toByteArray().trimmed().toUInt(&ok);
    if (!ok || block == 0)
        return value::null();
    const auto text = read_memo(block);
    return text ? value(*text) : value::null();
}

value dbase_table::field(int index) const
{
    check_index(index);
    // A pending row is read before the position is checked, as a row being added needs no current
    // row.
    if (editing()) {
        // A memo set in this edit is looked up first, because the pointer in m_edit still names
        // the old text. An entry without text means the memo was cleared, while no entry means it
        // was not touched.
        const auto memo = m_memo_edits.find(index);
        if (memo != m_memo_edits.end())
            return memo->second ? value(*memo->second) : value::null();
        return decode_field(index, m_edit);
    }
    if (bof() || eof())
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record."));
    return decode_field(index, m_row);
}

// Gives the stored bytes of a text field at full field length, undecoded and without a copy. The
// view points into m_edit or m_row, so it must not be kept over a move, a field write or an
// update.
std::optional<QByteArrayView> dbase_table::text_bytes(int index) const
{
    check_index(index);
    const dbase_field& f = m_fields[index];
    if (f.type != 'C')
        return std::nullopt;
    if (!editing() && (bof() || eof()))
        throw dbase_error(dbase_failure::no_current_row, QStringLiteral("No current record."));
    return QByteArrayView(editing() ? m_edit : m_row).sliced(1 + m_offsets[index], f.length);
}

value dbase_table::field(QAnyStringView name) const
{
    return field(checked_index(name));
}

// Starts from blanks, which also make the first byte the flag of a live row; a field not set is
// stored as blanks. m_position and m_row stay, so a cancel returns to the row that was current.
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
    drop_ahead();
    // Start from the row as it is now, so changes made elsewhere to other fields survive.
    m_row = read_record(m_rows[m_position]);
    m_edit = m_row;
    m_edit_mode = edit_mode::editing;
}

// Nothing reaches the file before update(), so dropping the buffers is enough.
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
    if (f.type == 'M') {
        // Kept aside until Update, which writes the text to new blocks.
        const QString text = v.is_null() || v.is_empty() ? QString() : *v.text();
        // Null and empty text are both kept as an entry without text, which update() stores as a
        // blank pointer.
        m_memo_edits[index] = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        return;
    }
    // The encoded value must be exactly f.length bytes, or the replacement would shift the fields
    // after it. If encoding throws, m_edit is unchanged and the edit stays open.
    m_edit.replace(1 + m_offsets[index], f.length, encode_value(f, v, m_path));
}

// Writes a text to new blocks at the end and returns the first of them, or nothing when a write
// fails, leaving the undo to update(). With 5 in the header and 8 blocks in the file, a text of
// 600 characters goes to blocks 8 and 9 and the header then says 10. Blocks of a replaced text are
// not used again.
std::optional<quint32> dbase_table::append_memo(file_change& memo, const QString& text)
{
    QByteArray head(4, '\0');
    read_exact(m_memo_fd, head, 0, m_memo_path);
    // Never write over blocks that lie past a stale next-free number.
    const quint32 next = std::max<quint32>({qFromLittleEndian<quint32>(head.constData()), 1u,
                                            static_cast<quint32>(block_count(open_file_size(m_memo_fd)))});
    const QByteArray bytes = memo_blocks(text);
    if (!memo.write(bytes, qint64(next) * memo_block) ||
        !memo.write(u32_bytes(next + static_cast<quint32>(block_count(bytes.size()))), 0))
        return std::nullopt;
    return next;
}

// Looks at everything from the end of the first count records to the end of the file; a file that
// ends sooner gives an empty buffer and not a negative size.
qint64 dbase_table::records_after(quint32 count) const
{
    const qint64 from = record_offset(count);
    QByteArray after(std::max<qint64>(open_file_size(m_fd) - from, 0), '\0');
    read_exact(m_fd, after, from, m_path);
    return records_after_count(after, m_record_length);
}

// Checks the next free block, each memo pointer and the end of the last text, and only reports the
// result, so open() can still return the table. The records passed include deleted rows, so their
// pointers are checked too.
bool dbase_table::memos_damaged(const QByteArray& records) const
{
    const qint64 size = open_file_size(m_memo_fd);
    const auto blocks = static_cast<quint32>(block_count(size));
    QByteArray head(4, '\0');
    read_exact(m_memo_fd, head, 0, m_memo_path);
    // Appends go to the next free block: one past the end would leave a hole, one far past it a
    // file of that size.
    if (memo_next_free(head) > blocks)
        return true;
    // The memo fields' places in a record, found once for the table rather than once a record.
    std::vector<int> memo_offsets;
    for (int i = 0; i < field_count(); ++i)
        if (m_fields[static_cast<std::size_t>(i)].type == 'M')
            memo_offsets.push_back(1 + m_offsets[static_cast<std::size_t>(i)]);
    quint32 last = 0;
    for (qsizetype at = 0; at < records.size(); at += m_record_length) {
        for (const int offset : memo_offsets) {
            // Blocks are numbered from 0: in a file of 8 blocks, a pointer to 8 is already past
            // the end. A blank pointer comes back as 0 and passes.
            const auto block = memo_pointer(QByteArrayView(records).sliced(at + offset, 10));
            if (!block || *block >= blocks)
                return true;
            last = std::max(last, *block);
        }
    }
    if (last == 0)
        return false;
    // A memo file cut inside a text leaves the last memo without its end.
    for (qint64 at = qint64(last) * memo_block; at < size; at += memo_block) {
        QByteArray chunk(static_cast<qsizetype>(std::min<qint64>(memo_block, size - at)), '\0');
        read_exact(m_memo_fd, chunk, at, m_memo_path);
        if (chunk.contains(end_of_file))
            return false;
    }
    return true;
}

void dbase_table::check_files_named() const
{
    if (!check_kept_handle(m_fd, m_host))
        throw_write_failure(m_path);
    if (m_memo_fd >= 0 && !check_kept_handle(m_memo_fd, m_memo_host))
        throw_write_failure(m_memo_path);
}

// Holds the update lock from the checks to the last write. The edit is closed only at the end or
// when nothing changed, so after a throw m_edit and the memo texts are still there for another
// update() or a cancel.
void dbase_table::update()
{
    if (!editing())
        throw dbase_error(dbase_failure::not_editing, QStringLiteral("Update without AddNew or Edit."));
    const table_update_lock lock(m_lock, m_path);
    drop_ahead();
    // A table another program replaced or deleted since the open is not written.
    check_files_named();
    // An edit that changes no field is no change: the header keeps its date of change.
    if (m_edit_mode == edit_mode::editing && m_memo_edits.empty()) {
        QByteArray row = m_edit;
        row[0] = row_active;
        // Compared with the file and not with m_row, as the file may have changed since edit().
        // The flag is set in the copy because the write below would set it too.
        if (holds_bytes(m_fd, row.constData(), row.size(), record_offset(m_rows[m_position]))) {
            m_row = row;
            leave_edit();
            return;
        }
    }

    // The row, its memos and the header change together or not at all.
    file_change memo(m_memo_fd);
    file_change table(m_fd);
    const auto fail = [&](const QString& what) {
        // Kept aside because the undo may itself write and replace the error that is to be
        // reported. The table is put back before the memo file, so no row is left naming blocks
        // already taken away.
        const int error = last_write_error();
        table.undo();
        memo.undo();
        set_last_write_error(error);
        throw_write_failure(what);
    };
    quint32 row = 0;
    if (m_edit_mode == edit_mode::adding) {
        // The count in the file, not ours: another program may have appended since the open.
        QByteArray count(4, '\0');
        read_exact(m_fd, count, count_offset, m_path);
        // Records are numbered from 0, so the old count is the new record's number: a count of 7
        // puts the row at record 7, and the header then says 8.
        row = qFromLittleEndian<quint32>(count.constData());
        // Records past a count cut short are kept until a repair has copied them aside;
        // padding after the last record holds none.
        if (records_after(row) > 0)
            throw dbase_error(dbase_failure::disk,
                              QStringLiteral("Table '%1' holds records past the count in its header; no record "
                                             "is added over them.")
                                  .arg(m_path));
    }
    QByteArray edited = m_edit;
    // Texts are written before the row that points to them. The pointer keeps its ten bytes in
    // either case: the block number set to the right, or blanks for a cleared memo.
    for (const auto& [index, text] : m_memo_edits) {
        QByteArray pointer(10, ' ');
        if (text) {
            const std::optional<quint32> block = append_memo(memo, *text);
            if (block)
                pointer = QByteArray::number(*block).rightJustified(10, ' ');
            else
                fail(m_memo_path);
        }
        edited.replace(1 + m_offsets[index], 10, pointer);
    }
    edited[0] = row_active;

    if (m_edit_mode == edit_mode::editing) {
        // The date takes the three bytes after the version byte, so writing it at offset 1 ends
        // just before the record count, which an edit leaves alone.
        if (!table.write(edited, record_offset(m_rows[m_position])) || !table.write(update_date_bytes(), 1))
            fail(m_path);
    } else {
        // The record goes first, with a new end-of-file byte after it as it covers the old one.
        // Date and count follow in one write, so the header does not count the row before its
        // bytes are there.
        if (!table.write(edited + end_of_file, record_offset(row)) ||
            !table.write(update_date_bytes() + u32_bytes(row + 1), 1))
            fail(m_path);
        // Only this row joins the list. If the table opened with 5 records and another program
        // added two, the new row is record 7 and m_rows still lacks 5 and 6.
        m_rows.push_back(row);
        m_position = record_count() - 1;
    }
    m_edit = edited;
    m_row = m_edit;
    leave_edit();
}

} // namespace tavro
