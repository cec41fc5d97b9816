#pragma once

// The bytes of dBASE III table and memo files (inside the codec only).

#include "platform/dbase/dbase_table.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tavro::dbase_format {

constexpr int descriptor_size = 32; // the file header, and each field descriptor
constexpr char end_of_file = 0x1A;  // after the last record; twice after a memo's text
constexpr char row_active = ' ';
constexpr char row_deleted = '*';
constexpr int memo_block = 512;

// Where the record count stands in a table header (after the version and the date).
constexpr int count_offset = 4;

struct header_start {
    quint32 count;
    int header_length;
    int record_length;
};

// A little-endian 4-byte number, as the headers hold them.
QByteArray u32_bytes(quint32 v);
// The header's date of last update (year since 1900, month, day): today.
QByteArray update_date_bytes();

// The header of an empty table with these fields, the end-of-file byte after it. Throws
// std::invalid_argument for a field list dBASE III cannot hold.
QByteArray empty_table_bytes(const std::vector<dbase_field>& fields);
// The first descriptor_size bytes of a table file read; throws dbase_error (format) when
// they are not the start of a dBASE III table.
header_start read_header_start(QByteArrayView head, const QString& path);
// The fields a header read from a file lists, taken as other programs write them. Throws
// dbase_error (format) when they are not a dBASE III field list.
std::vector<dbase_field> header_fields(const QByteArray& header, const QString& path);
dbase_error not_dbase_table(const QString& path, const char* why);

// The value of a field of any kind but memo, from its bytes in a record.
value decode_value(const dbase_field& field, QByteArrayView raw);
// The bytes of a value in a field of any kind but memo. Throws dbase_error (too_long,
// bad_value) naming the field of the table at path.
QByteArray encode_value(const dbase_field& field, const value& v, const QString& path);

// Block 0 of an empty memo file: the next free block (1), then dBASE III's version byte.
QByteArray empty_memo_bytes();
// A memo's text as stored: Windows-1252, two end bytes, padded to whole blocks.
QByteArray memo_blocks(const QString& text);
int block_count(qint64 bytes);
// The block a memo field's ten bytes name: 0 for blanks, nothing for bytes that name no block.
std::optional<quint32> memo_pointer(QByteArrayView raw);
// The next free block a memo file's header names.
quint32 memo_next_free(QByteArrayView memo_head);

// How many records the bytes after the records a header counts hold: whole records, each marked
// as one (its deleted flag blank or "*"), up to the first that is not. A count cut short leaves
// such records; the end-of-file byte, padding or random bytes after the last record hold none.
qint64 records_after_count(QByteArrayView after, int record_length);

} // namespace tavro::dbase_format
