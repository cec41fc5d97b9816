#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tavro {

struct post_time_table_record;

// The post time-table records of the time-table product ("RSTR_POS"): one record per post,
// 143 cells of 15 characters for days 0 to 10 and periods 0 to 12, period by period.

inline constexpr int max_time_table_days = 10;
inline constexpr int max_time_table_periods = 12;
inline constexpr int time_table_cell_width = 15;

// Cell d + 11 p, at byte 35 + 15 (d + 11 p) of the record.
constexpr int time_table_cell_index(int day, int period)
{
    return day + 11 * period;
}

// A cell's text with trailing blanks removed (free cells read as empty text).
QString time_table_cell(const post_time_table_record& record, int day, int period);

// A period marked by the user: "X", a number and "X", once trimmed. The looser test (any text
// that starts and ends with "X") would take in a subject period such as "XHO:11:11X".
bool is_marked_cell(const QString& text);
// The mark of number n, centred in the cell's 15 characters ("      X1X      ").
QString marked_cell_text(int n);

struct post_time_table_entry {
    QString post_number; // blanks removed
    QString name;        // trimmed, its words apart
    int record_number = 0;
};
// Every record of the open post file in record order, blank post numbers included.
std::vector<post_time_table_entry> list_post_time_tables();
// The lowest record whose post number, blanks removed and letter case ignored, is the one
// wanted; nothing when none is.
std::optional<int> find_post_time_table(const QString& post_number);

// A cell of days 1 to 10 and periods 1 to 12 that a window changed: its 15 bytes as the window
// read them and the text the user gave it.
struct time_table_cell_change {
    int day = 0;
    int period = 0;
    QByteArray known;
    QString wanted;
};

struct time_table_write {
    // False when the post's record could not be found, read or written (a failed write reported).
    bool written = false;
    // Where the post's record was written: another workstation's rebuild may have moved it.
    int record_number = 0;
    // Cells another workstation changed since the window read them: not written, each with the
    // bytes the record holds there now as `known`.
    std::vector<time_table_cell_change> changed_elsewhere;
    // The record as the file holds it after the write.
    QByteArray stored;
};

// Reads record n again under the record's lock and writes the changed cells, cut or filled to
// 15 characters, where the record still holds what the window read (or holds the wanted text
// already); every other byte keeps what the file holds, so two workstations that change
// different periods both keep their change. `read` is the record as the window read it: a
// record n that no longer holds its post number and name takes nothing, and the post's record
// is found again by them.
time_table_write write_time_table_cells(int record_number, const QByteArray& read,
                                        const std::vector<time_table_cell_change>& changes);

} // namespace tavro
