#include "platform/dbase/table_salvage.h"

#include "platform/dbase/dbase_format.h"

#include <algorithm>
#include <climits>

namespace tavro {

using namespace dbase_format;

namespace {

bool is_text_byte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\t' || c == '\r' || c == '\n';
}

struct table_layout {
    header_start start{};
    std::vector<int> memo_offsets; // of each memo field in the record, deleted flag included
};

std::optional<table_layout> layout_of(const QByteArray& table)
{
    if (table.size() < descriptor_size)
        return std::nullopt;
    table_layout layout;
    try {
        layout.start = read_header_start(QByteArrayView(table).first(descriptor_size), QString());
        if (table.size() < layout.start.header_length)
            return std::nullopt;
        int offset = 1;
        for (const dbase_field& f : header_fields(table.left(layout.start.header_length), QString())) {
            if (f.type == 'M')
                layout.memo_offsets.push_back(offset);
            offset += f.length;
        }
        if (offset != layout.start.record_length)
            return std::nullopt;
    } catch (const dbase_error&) {
        return std::nullopt;
    }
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

table_salvage salvage_table(const QByteArray& table, const std::optional<QByteArray>& memo)
{
    table_salvage s;
    const auto layout = layout_of(table);
    if (!layout)
        return s;
    s.readable = true;
    const auto& [start, memo_offsets] = *layout;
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
    s.table = table.left(start.header_length);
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
