#pragma once

#include <QByteArray>

#include <optional>

namespace tavro {

// What can be kept of a damaged table: every whole record after a header that can be read, with
// its memo pointers where their memos are whole in the memo file and blanks where they are not.
struct table_salvage {
    bool readable = false; // the header and its field list could be read
    bool header_mended = false; // an item of the header was set from the field list
    int header_count = 0;  // records the header counts
    int kept = 0;          // records in the salvaged table
    int memos_dropped = 0; // memo pointers blanked
    QByteArray table;      // the salvaged table file; empty when nothing could be read
    // The memo file to write, when it could not be kept as it is (missing, cut inside its
    // header block, or naming a next free block past its end).
    std::optional<QByteArray> memo;
};

// The records the header counts that the file holds whole, and those a count cut short left
// after them (records_after_count); a record whose deleted flag is neither blank nor "*" is not
// one. The header's count is set to them and the end-of-file byte put after them. The memo file
// is the table's .dbt, when there is one.
//
// A header of which one item disagrees with its field list while the list and the file agree on
// whole records is read by the list, and that item set from it: an unknown version byte, a
// header or record length, the end marker of the list, a field's type or length (by the type's
// one length, or by the reference table's field of that name: the table's template). A field
// of a type no reference names is read as text.
table_salvage salvage_table(const QByteArray& table, const std::optional<QByteArray>& memo,
                            const std::optional<QByteArray>& reference = std::nullopt);

// Whether the memo at the block is whole in the memo file's bytes: it starts after the header
// block, inside the file, and its text (no control bytes but tab, CR and LF) ends with the end
// byte before the file does.
bool memo_is_whole(const QByteArray& memo, quint32 block);

} // namespace tavro
