#include "platform/dbase/table_salvage.h"

#include "platform/dbase/dbase_format.h"

#include <QtEndian>

#include <algorithm>
#include <climits>

namespace tavro {

using namespace dbase_format;

namespace {

constexpr unsigned char version_plain = 0x03;
constexpr unsigned char version_memo = 0x83;
constexpr char field_list_end = 0x0D;
constexpr int header_length_offset = 8;
constexpr int record_length_offset = 10;
// More fields than any table of the suite holds; the scan of a damaged header stays bounded.
constexpr int most_descriptors = 1024;

bool is_text_byte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\t' || c == '\r' || c == '\n';
}

bool is_name_start(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_name_char(char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '_';
}

// A field descriptor as it stands in the header: a field name (a letter, then letters, digits
// and underscores, up to a NUL), whatever its type and length bytes say.
std::optional<dbase_field> descriptor_at(const QByteArray& table, int at)
{
    if (at + descriptor_size > table.size() || !is_name_start(table[at]))
        return std::nullopt;
    int end = 1;
    while (end < 11 && table[at + end] != '\0') {
        if (!is_name_char(table[at + end]))
            return std::nullopt;
        ++end;
    }
    dbase_field f;
    f.name = QString::fromLatin1(table.mid(at, end));
    f.type = table[at + 11];
    f.length = static_cast<unsigned char>(table[at + 16]);
    f.decimals = static_cast<unsigned char>(table[at + 17]);
    return f;
}

// Whether the field's type is one of dBASE III's and its length one that type can have.
bool fits(const dbase_field& f)
{
    switch (f.type) {
    case 'C':
        return f.length >= 1;
    case 'N':
        return f.length >= 1 && f.length <= 20 && f.decimals <= f.length;
    case 'D':
        return f.length == 8;
    case 'L':
        return f.length == 1;
    case 'M':
        return f.length == 10;
    default:
        return false;
    }
}

int record_length_of(const std::vector<dbase_field>& fields)
{
    int length = 1;
    for (const dbase_field& f : fields)
        length += f.length;
    return length;
}

// Whether whole records of that length after a header of that length are what the file holds:
// each of those the count names that the file holds starts with its deleted flag, and after the
// last whole one the file ends, or holds its end-of-file byte or padding.
bool records_agree(const QByteArray& table, int header_length, int record_length, quint32 count)
{
    if (record_length < 2 || header_length > table.size())
        return false;
    const qint64 body = table.size() - header_length;
    const qint64 whole = body / record_length;
    const qint64 checked = std::min<qint64>(whole, count);
    if (count > 0 && checked == 0)
        return false;
    for (qint64 i = 0; i < checked; ++i) {
        const char flag = table[qsizetype(header_length + i * record_length)];
        if (flag != row_active && flag != row_deleted)
            return false;
    }
    if (checked < qint64(count))
        return true; // cut short: the count is the damage, and its own repair keeps what is whole
    const QByteArrayView tail =
        QByteArrayView(table).sliced(qsizetype(header_length + checked * record_length));
    return tail.isEmpty() || tail[0] == end_of_file || records_after_count(tail, record_length) > 0 ||
           std::all_of(tail.begin(), tail.end(), [](char c) { return c == '\0'; });
}

struct table_layout {
    header_start start{};
    QByteArray header;             // as it is to be written: the damaged items set from the field list
    bool mended = false;           // the header differs from the file's
    std::vector<int> memo_offsets; // of each memo field in the record, deleted flag included
};

// The fields a reference table (the template) lists, when its header can be read.
std::vector<dbase_field> reference_fields(const std::optional<QByteArray>& reference)
{
    if (!reference || reference->size() < descriptor_size)
        return {};
    try {
        const header_start start =
            read_header_start(QByteArrayView(*reference).first(descriptor_size), QString());
        if (reference->size() < start.header_length)
            return {};
        return header_fields(reference->left(start.header_length), QString());
    } catch (const dbase_error&) {
        return {};
    }
}

// The fields of a header with one damaged item, by what the other items and the file agree on:
// a field whose type is unknown, or whose length its type cannot have, takes the reference's
// type and length of that name, its type's one length, or is read as text, whichever makes the
// record length the header gives; a field list that still disagrees with it takes the
// reference's list of the same names, or, where whole records of its own length fill the file,
// gives the record length itself.
std::optional<std::pair<std::vector<dbase_field>, int>>
agreeing_fields(std::vector<dbase_field> fields, const std::vector<dbase_field>& reference,
                const QByteArray& table, int header_length, int header_record_length, quint32 count)
{
    const auto in_reference = [&](const dbase_field& f) -> const dbase_field* {
        for (const dbase_field& r : reference)
            if (r.name.compare(f.name, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    };
    for (dbase_field& f : fields) {
        if (fits(f))
            continue;
        std::vector<dbase_field> options;
        if (const dbase_field* r = in_reference(f))
            options.push_back({f.name, r->type, r->length, r->decimals});
        for (const auto& [type, length] : {std::pair{'D', 8}, std::pair{'L', 1}, std::pair{'M', 10}})
            if (f.type == type)
                options.push_back({f.name, type, length, 0});
        options.push_back({f.name, 'C', f.length, 0});
        const int others = record_length_of(fields) - f.length;
        dbase_field chosen = options.back();
        for (const dbase_field& option : options) {
            if (fits(option) && others + option.length == header_record_length) {
                chosen = option;
                break;
            }
        }
        if (!fits(chosen))
            return std::nullopt;
        f = chosen;
    }
    const int own = record_length_of(fields);
    if (own == header_record_length)
        return std::pair{fields, own};
    const bool same_names = reference.size() == fields.size() &&
                            std::equal(fields.begin(), fields.end(), reference.begin(),
                                       [](const dbase_field& a, const dbase_field& b) {
                                           return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
                                       });
    if (same_names && record_length_of(reference) == header_record_length &&
        records_agree(table, header_length, header_record_length, count)) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            fields[i] = {fields[i].name, reference[i].type, reference[i].length, reference[i].decimals};
        return std::pair{fields, header_record_length};
    }
    if (records_agree(table, header_length, own, count) &&
        !records_agree(table, header_length, header_record_length, count))
        return std::pair{fields, own};
    return std::nullopt;
}

// The table's layout, read by its field list where one item of its header disagrees with it: an
// unknown version, a header or record length, a field's type or length or the end of the list
// one byte off. Nothing when the field list itself cannot be read, or the items that disagree
// leave more than one way to read the records.
std::optional<table_layout> layout_of(const QByteArray& table, const std::optional<QByteArray>& reference)
{
    if (table.size() < 2 * descriptor_size + 1)
        return std::nullopt;
    const quint32 count = qFromLittleEndian<quint32>(table.constData() + count_offset);
    const int header_length = qFromLittleEndian<quint16>(table.constData() + header_length_offset);
    const int header_record_length = qFromLittleEndian<quint16>(table.constData() + record_length_offset);

    // The descriptors: up to the end marker, or, where the marker is damaged, as many as the
    // header length holds.
    std::vector<dbase_field> fields;
    int at = descriptor_size;
    while (int(fields.size()) < most_descriptors) {
        const auto f = descriptor_at(table, at);
        if (!f)
            break;
        fields.push_back(*f);
        at += descriptor_size;
    }
    const bool marker = at < table.size() && table[at] == field_list_end;
    if (!marker) {
        const int by_length = (header_length - descriptor_size - 1) / descriptor_size;
        if (header_length < 2 * descriptor_size + 1 || by_length > int(fields.size()))
            return std::nullopt;
        fields.resize(std::size_t(by_length));
        at = descriptor_size + by_length * descriptor_size;
    }
    if (fields.empty())
        return std::nullopt;
    // The header ends after the marker, or where the header length says when only NUL bytes lie
    // between (as some programs pad it).
    const int list_end = at + 1;
    const bool padded = header_length > list_end && header_length <= table.size() &&
                        std::all_of(table.begin() + list_end, table.begin() + header_length,
                                    [](char c) { return c == '\0'; });
    const int length = padded ? header_length : list_end;

    const auto agreed =
        agreeing_fields(fields, reference_fields(reference), table, length, header_record_length, count);
    if (!agreed)
        return std::nullopt;
    const auto& [read_fields, record_length] = *agreed;

    table_layout layout;
    layout.start = {count, length, record_length};
    layout.header = table.left(length);
    const bool has_memo = std::any_of(read_fields.begin(), read_fields.end(),
                                      [](const dbase_field& f) { return f.type == 'M'; });
    const auto version = static_cast<unsigned char>(table[0]);
    if (version != version_plain && version != version_memo)
        layout.header[0] = static_cast<char>(has_memo ? version_memo : version_plain);
    qToLittleEndian<quint16>(quint16(length), layout.header.data() + header_length_offset);
    qToLittleEndian<quint16>(quint16(record_length), layout.header.data() + record_length_offset);
    int offset = 1;
    for (std::size_t i = 0; i < read_fields.size(); ++i) {
        const dbase_field& f = read_fields[i];
        const int d = descriptor_size + int(i) * descriptor_size;
        layout.header[d + 11] = f.type;
        layout.header[d + 16] = static_cast<char>(f.length);
        layout.header[d + 17] = static_cast<char>(f.decimals);
        if (f.type == 'M')
            layout.memo_offsets.push_back(offset);
        offset += f.length;
    }
    layout.header[list_end - 1] = field_list_end;
    layout.mended = layout.header != table.left(length);
    return layout;
}

} // namespace

bool memo_is_whole(const QByteArray& memo, quint32 block)
{
    const qint64 at = qint64(block) * memo_block;
    if (block == 0 || at >= memo.size())
        return false;
    const qsizetype end = memo.indexOf(end_of_file, at);
    if (end < 0)
        return false;
    return std::all_of(memo.begin() + at, memo.begin() + end, is_text_byte);
}

table_salvage salvage_table(const QByteArray& table, const std::optional<QByteArray>& memo,
                            const std::optional<QByteArray>& reference)
{
    table_salvage s;
    const auto layout = layout_of(table, reference);
    if (!layout)
        return s;
    s.readable = true;
    s.header_mended = layout->mended;
    const auto& start = layout->start;
    const auto& memo_offsets = layout->memo_offsets;
    s.header_count = static_cast<int>(std::min<quint32>(start.count, INT_MAX));

    const bool memo_kept = memo && memo->size() >= memo_block;
    if (!memo_offsets.empty()) {
        if (!memo_kept)
            s.memo = empty_memo_bytes();
        else if (memo_next_free(*memo) > quint32(block_count(memo->size())) || memo_next_free(*memo) == 0)
            s.memo = QByteArray(*memo).replace(0, 4, u32_bytes(std::max(1, block_count(memo->size()))));
    }

    const qint64 whole = (table.size() - start.header_length) / start.record_length;
    // A count cut short hides whole records after the ones it counts: they are kept too.
    const qint64 after_count = start.header_length + qint64(start.count) * start.record_length;
    const qint64 rows = whole <= qint64(start.count)
                            ? whole
                            : start.count + records_after_count(QByteArrayView(table).sliced(after_count),
                                                                start.record_length);
    s.table = layout->header;
    for (qint64 i = 0; i < rows; ++i) {
        QByteArray record = table.mid(start.header_length + i * start.record_length, start.record_length);
        if (record[0] != row_active && record[0] != row_deleted)
            continue;
        for (const int at : memo_offsets) {
            const auto block = memo_pointer(QByteArrayView(record).sliced(at, 10));
            if (block == 0u || (block && memo_kept && memo_is_whole(*memo, *block)))
                continue;
            record.replace(at, 10, QByteArray(10, ' '));
            ++s.memos_dropped;
        }
        s.table += record;
        ++s.kept;
    }
    s.table.replace(count_offset, 4, u32_bytes(static_cast<quint32>(s.kept)));
    s.table += end_of_file;
    return s;
}

} // namespace tavro
