/*
 * Converts between the bytes of dBASE III tables and memos and the program's fields and values,
 * without opening a file. A reader takes the lengths from read_header_start, the fields from
 * header_fields and then passes each field's slice of a record to decode_value. A writer starts
 * from empty_table_bytes and fills records with encode_value, while memo text goes through
 * memo_blocks. New tables are held to tighter limits than those being read. Apart from the
 * header's date stamp, results depend on the arguments alone.
 */
#include "platform/dbase/dbase_format.h"

#include "platform/clock.h"
#include "platform/text_codec.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace tavro::dbase_format {

namespace {

constexpr unsigned char version_plain = 0x03;
constexpr unsigned char version_memo = 0x83;
constexpr char field_list_end = 0x0D;
// This limit and the next bind the tables made here; reading does not apply them.
constexpr int max_record_length = 4000;
constexpr std::size_t max_fields = 128;
constexpr int header_length_offset = 8;
constexpr int record_length_offset = 10;

// Every text goes in as Windows-1252 without byte 0x1A, which readers take for the end of a
// memo or of the file.
QByteArray stored_text(const QString& text)
{
    QByteArray bytes = encode_1252(text);
    bytes.removeIf([](char c) { return c == end_of_file; });
    return bytes;
}

// An empty slice counts as blank too.
bool is_blank(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A number field that holds a whole number of up to 15 digits (blanks and code-0 bytes around
// it, a minus sign before it), read without the text conversion; nothing for any other form.
std::optional<double> whole_number(QByteArrayView raw)
{
    qsizetype begin = 0;
    qsizetype end = raw.size();
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    while (begin < end && blank(raw[begin]))
        ++begin;
    while (end > begin && blank(raw[end - 1]))
        --end;
    const bool negative = begin < end && raw[begin] == '-';
    if (negative)
        ++begin;
    // Up to 15 digits fit a double exactly and cannot overflow the sum below. Longer numbers and a
    // lone minus sign get nothing here, which sends decode_value to the general conversion.
    if (begin == end || end - begin > 15)
        return std::nullopt;
    qint64 n = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!is_digit(raw[i]))
            return std::nullopt;
        n = n * 10 + (raw[i] - '0');
    }
    const auto d = static_cast<double>(n);
    return negative ? -d : d;
}

// Takes yyyymmdd, or year, month and day parted by a slash, point or hyphen, with one-digit months
// and days allowed. Anything after a following blank is dropped: "2024/3/5 10:30" gives 5 March
// 2024. A day that is not in the calendar gives nothing.
std::optional<QDate> parse_date_text(const QString& text)
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,2})(?:\\s.*)?$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    // The stored form, yyyymmdd, without the expressions.
    if (t.size() == 8 && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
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

// The record length of a field list this codec writes; std::invalid_argument for one that
// dBASE III cannot hold.
int checked_record_length(const std::vector<dbase_field>& fields)
{
    if (fields.empty() || fields.size() > max_fields)
        throw std::invalid_argument("a dBASE III table holds 1 to 128 fields");
    // The first byte of a record is its deletion mark, so fields of 10 and 5 bytes make a record
    // of 16.
    int record_length = 1;
    // At most ten characters, which leaves room for a closing zero in the name's 11 bytes.
    static const QRegularExpression name_rule(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,9}$"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const dbase_field& f = fields[i];
        const std::string what = "field " + f.name.toStdString();
        if (!name_rule.match(f.name).hasMatch())
            throw std::invalid_argument(what + ": not a dBASE III field name");
        // Letter case is ignored because the names are stored in capitals, where "Name" and "NAME"
        // would be the same.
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
            // Decimals need two more places, for the point and a digit before it: length 8 allows
            // 6, as in 0.123456, and length 2 allows none.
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
    return record_length;
}

} // namespace

QByteArray u32_bytes(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray update_date_bytes()
{
    const QDate d = today();
    QByteArray b(3, '\0');
    // The year is one byte counted from 1900, so 2024 is stored as 124; the clamp keeps other
    // years within the byte.
    b[0] = static_cast<char>(std::clamp(d.year() - 1900, 0, 255));
    b[1] = static_cast<char>(d.month());
    b[2] = static_cast<char>(d.day());
    return b;
}

QByteArray empty_table_bytes(const std::vector<dbase_field>& fields)
{
    // Checked before a byte is written: the limits are what let the lengths below fit their
    // one-byte and two-byte places.
    const int record_length = checked_record_length(fields);
    const bool has_memo =
        std::any_of(fields.begin(), fields.end(), [](const dbase_field& f) { return f.type == 'M'; });
    // The fixed part, one descriptor for each field and the end mark: with descriptors of 32
    // bytes, three fields give 32 + 96 + 1 = 129.
    const int header_length = descriptor_size + descriptor_size * static_cast<int>(fields.size()) + 1;

    // Zeros throughout, so the record count starts at 0 and the names are padded without further
    // steps.
    QByteArray bytes(header_length, '\0');
    bytes[0] = static_cast<char>(has_memo ? version_memo : version_plain);
    bytes.replace(1, 3, update_date_bytes());
    qToLittleEndian<quint16>(header_length, bytes.data() + header_length_offset);
    qToLittleEndian<quint16>(record_length, bytes.data() + record_length_offset);
    int at = descriptor_size;
    for (const dbase_field& f : fields) {
        const QByteArray name = f.name.toUpper().toLatin1();
        bytes.replace(at, name.size(), name);
        bytes[at + 11] = f.type;
        // A length above 127 may turn negative as a char but keeps its bits; header_fields reads
        // it back through unsigned char.
        bytes[at + 16] = static_cast<char>(f.length);
        bytes[at + 17] = static_cast<char>(f.decimals);
        at += descriptor_size;
    }
    // After the loop this is the last byte of the header.
    bytes[at] = field_list_end;
    bytes.append(end_of_file);
    return bytes;
}

// Returned, not thrown, so that the throw stands at the caller, where it visibly ends the path.
dbase_error not_dbase_table(const QString& path, const char* why)
{
    return dbase_error(dbase_failure::format,
                       QStringLiteral("'%1' is not a dBASE III table: %2.").arg(path, QLatin1String(why)));
}

// The head must reach at least through the record length, in bytes 10 and 11; its size is not
// checked here.
header_start read_header_start(QByteArrayView head, const QString& path)
{
    const auto version = static_cast<unsigned char>(head[0]);
    if (version != version_plain && version != version_memo)
        throw not_dbase_table(path, "unknown version");
    const header_start start{qFromLittleEndian<quint32>(head.data() + count_offset),
                             qFromLittleEndian<quint16>(head.data() + header_length_offset),
                             qFromLittleEndian<quint16>(head.data() + record_length_offset)};
    // The least that can hold a table: one descriptor with the end mark, and a deletion mark with
    // one byte of data.
    if (start.header_length < 2 * descriptor_size + 1 || start.record_length < 2)
        throw not_dbase_table(path, "header too small");
    return start;
}

std::vector<dbase_field> header_fields(const QByteArray& header, const QString& path)
{
    std::vector<dbase_field> fields;
    for (int at = descriptor_size;; at += descriptor_size) {
        // Looked for before the size check, since the end mark may be the header's last byte, with
        // no room for a descriptor after it.
        if (at < header.size() && header[at] == field_list_end)
            break;
        if (at + descriptor_size > header.size())
            throw not_dbase_table(path, "field list not ended");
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
            // Wider than what is written here: length 20 and decimals up to the full length are
            // accepted.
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
            break;
        default:
            ok = false;
            break;
        }
        if (!ok)
            throw not_dbase_table(path, "bad field descriptor");
        fields.push_back(f);
    }
    if (fields.empty())
        throw not_dbase_table(path, "no fields");
    return fields;
}

// Numbers, dates and flags that cannot be read come back as null instead of throwing, so one
// damaged field does not stop the rest of a record from being read.
value decode_value(const dbase_field& field, QByteArrayView raw)
{
    switch (field.type) {
    case 'C':
        return decode_1252(raw);
    case 'N': {
        // Tested before the conversions, so an unfilled number reads as null and not as 0.
        if (is_blank(raw))
            return value::null();
        if (const auto whole = whole_number(raw))
            return *whole;
        bool ok = false;
        // Decimals and exponents end up here: "  12.50" stops whole_number at the point and gives
        // 12.5. Code-0 bytes become blanks first so that trimming removes them.
        const double d = raw.toByteArray().replace('\0', ' ').trimmed().toDouble(&ok);
        return ok ? value(d) : value::null();
    }
    case 'D': {
        if (is_blank(raw))
            return value::null();
        if (raw.size() == 8 && std::all_of(raw.begin(), raw.end(), is_digit)) {
            // The stored form, yyyymmdd, read in place.
            const auto digits = [&raw](int from, int count) {
                int n = 0;
                for (int i = from; i < from + count; ++i)
                    n = n * 10 + (raw[i] - '0');
                return n;
            };
            // "20240305" gives 2024, 3 and 5; "20240230" is all digits but no real day, so it
            // becomes null.
            const QDate d(digits(0, 4), digits(4, 2), digits(6, 2));
            return d.isValid() ? value(date_value{serial_of_date(d)}) : value::null();
        }
        const auto d = parse_date_text(QString::fromLatin1(raw));
        return d ? value(date_value{serial_of_date(*d)}) : value::null();
    }
    case 'L':
        // Needs at least one byte, which the length of 1 required by header_fields provides. A
        // blank or a question mark falls to the default and is null.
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
    // Memo fields come here too: their bytes hold a block number, which memo_pointer reads.
    default:
        return value::null();
    }
}

// For a field within the limits above, the result fills the field's width exactly, so it can be
// laid straight into a record without moving its neighbours. A value that does not fit or suit the
// field throws, and nothing is cut short.
QByteArray encode_value(const dbase_field& f, const value& v, const QString& path)
{
    const auto too_long = [&] {
        return dbase_error(dbase_failure::too_long,
                           QStringLiteral("The value does not fit field '%1' of '%2'.").arg(f.name, path));
    };
    const auto bad = [&] {
        return dbase_error(
            dbase_failure::bad_value,
            QStringLiteral("The value cannot be stored in field '%1' of '%2'.").arg(f.name, path));
    };

    if (f.type == 'C') {
        QByteArray bytes = v.is_null() || v.is_empty() ? QByteArray() : stored_text(*v.text());
        // Blanks past the width are only padding.
        while (bytes.size() > f.length && bytes.endsWith(' '))
            bytes.chop(1);
        // The width counts encoded bytes. In a field of 4, "ABC" with two blanks after it loses
        // one blank and fits, while "ABCDE" is refused.
        if (bytes.size() > f.length)
            throw too_long();
        return bytes.leftJustified(f.length, ' ');
    }
    // Null, empty and blank text clear a field of the other kinds.
    if (v.is_null() || v.is_empty() || (v.is_text() && v.text()->trimmed().isEmpty()))
        return QByteArray(f.length, ' ');
    switch (f.type) {
    case 'N': {
        const auto number = v.number();
        if (!number || !std::isfinite(*number))
            throw bad();
        // Fixed notation, so no exponent appears, rounded to the field's decimals.
        QString text = QString::number(*number, 'f', f.decimals);
        // A small negative number can round to zero: -0.004 with two decimals becomes "-0.00",
        // stored as "0.00". Dropping the sign before the width check also frees its place.
        if (text.startsWith(u'-') && text.mid(1).toDouble() == 0)
            text.remove(0, 1);
        if (text.size() > f.length)
            throw too_long();
        return text.toLatin1().rightJustified(f.length, ' ');
    }
    case 'D': {
        std::optional<QDate> d;
        if (v.is_text())
            d = parse_date_text(*v.text());
        else if (!v.is_flag() && v.number())
            d = date_of_serial(*v.number());
        // Years outside 1 to 9999 would not fit the four digits of the stored form.
        if (!d || !d->isValid() || d->year() < 1 || d->year() > 9999)
            throw bad();
        return d->toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    case 'L': {
        if (!v.is_text())
            return v.flag() ? "T" : "F";
        const QString t = v.text()->trimmed().toUpper();
        // A question mark stands for an unknown flag and is stored as a blank, which decode_value
        // reads as null.
        if (t == u"?")
            return " ";
        // Only the first letter counts, so "yes" and "true" are both stored as T.
        if (t.startsWith(u'T') || t.startsWith(u'Y'))
            return "T";
        if (t.startsWith(u'F') || t.startsWith(u'N'))
            return "F";
        throw bad();
    }
    // A memo field reaches this with anything but an empty value: its text belongs in memo blocks,
    // not in the record.
    default:
        throw bad();
    }
}

QByteArray empty_memo_bytes()
{
    QByteArray memo(memo_block, '\0');
    // The next free block is 1, right after this header block; memo_next_free reads the number
    // back.
    memo.replace(0, 4, u32_bytes(1));
    memo[16] = 0x03;
    return memo;
}

QByteArray memo_blocks(const QString& text)
{
    QByteArray bytes = stored_text(text);
    bytes.append(end_of_file);
    bytes.append(end_of_file);
    // Padded with zeros to whole blocks. The two end marks count: with blocks of 512 bytes, 510
    // bytes of text fill one block and 511 need two.
    bytes.append(QByteArray(block_count(bytes.size()) * memo_block - bytes.size(), '\0'));
    return bytes;
}

int block_count(qint64 bytes)
{
    // Rounds up, so a block begun counts as a whole one and 0 bytes need none.
    return static_cast<int>((bytes + memo_block - 1) / memo_block);
}

// There are three outcomes: 0 for a blank field, which has no memo, the block number, or nothing
// for a pointer that cannot be used. A written 0 is of the last kind, since block 0 is the memo
// file's header.
std::optional<quint32> memo_pointer(QByteArrayView raw)
{
    if (is_blank(raw))
        return 0u;
    bool ok = false;
    const quint32 block = raw.toByteArray().trimmed().toUInt(&ok);
    if (!ok || block == 0)
        return std::nullopt;
    return block;
}

quint32 memo_next_free(QByteArrayView memo_head)
{
    // 0 means that the head is too short to hold the number.
    return memo_head.size() < 4 ? 0 : qFromLittleEndian<quint32>(memo_head.data());
}

// Counts the whole records that follow, up to the first whose mark is neither active nor deleted;
// a partial one at the end is left out. With a record length of 10, 25 bytes hold at most two, as
// a third would need 30. The length must be above 0, or the loop would not advance.
qint64 records_after_count(QByteArrayView after, int record_length)
{
    qint64 n = 0;
    for (qint64 at = 0; at + record_length <= after.size(); at += record_length, ++n) {
        if (after[at] != row_active && after[at] != row_deleted)
            break;
    }
    return n;
}

} // namespace tavro::dbase_format
