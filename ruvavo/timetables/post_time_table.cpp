/*
 * Lists and finds the posts of the shared time-table file and writes a window's changed periods
 * back without losing those of other workstations. Reading a record replaces the file's one record
 * buffer, so values are copied out before the next read. A write compares the post's heading and
 * each cell with what the window read earlier, and its result tells where the record was found and
 * which cells were left alone.
 */
#include "ruvavo/timetables/post_time_table.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/timetable_files.h"
#include "common/services/field_helpers.h"

#include <algorithm>
#include <cstddef>

namespace tavro {

// Day 2, period 3 is cell 2 + 33 = 35. The indexes are not checked here: days must lie in 0 to 10
// and periods in 0 to 12.
QString time_table_cell(const post_time_table_record& record, int day, int period)
{
    return field_text(value(record.cells[static_cast<std::size_t>(time_table_cell_index(day, period))].get()));
}

bool is_marked_cell(const QString& text)
{
    const QString t = trim_blanks(text);
    // At least three characters, so that a digit stands between the marks: "XX" would leave an
    // empty range, which all_of accepts, and "X" one that runs backwards.
    if (t.size() < 3 || t.front() != u'X' || t.back() != u'X')
        return false;
    return std::all_of(t.begin() + 1, t.end() - 1, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString marked_cell_text(int n)
{
    const QString mark = u'X' + QString::number(n) + u'X';
    // "X1X" gets (15 - 3) / 2 = 6 blanks on either side; "X12X" gets 5 before and 6 after.
    const qsizetype left = std::max<qsizetype>(0, (time_table_cell_width - mark.size()) / 2);
    return (QString(left, u' ') + mark).leftJustified(time_table_cell_width, u' ');
}

std::vector<post_time_table_entry> list_post_time_tables()
{
    std::vector<post_time_table_entry> entries;
    auto& file = keys::RSTR_POS;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        // A record that cannot be read is skipped, so an entry's place in the list may differ from
        // its record number; use the stored n.
        if (!file.read(n))
            continue;
        QString post = file.record.post_number.get();
        post.remove(u' ');
        // The name keeps the blanks between its words: the window's heading line shows it.
        entries.push_back({post, field_text(value(file.record.name.get())).trimmed(), n});
    }
    return entries;
}

std::optional<int> find_post_time_table(const QString& post_number)
{
    QString wanted = post_number;
    wanted.remove(u' ');
    auto& file = keys::RSTR_POS;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            continue;
        QString post = file.record.post_number.get();
        post.remove(u' ');
        // A blank wanted number matches the first record whose post number is blank.
        if (post.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    }
    return std::nullopt;
}

time_table_write write_time_table_cells(int record_number, const QByteArray& read,
                                        const std::vector<time_table_cell_change>& changes)
{
    time_table_write result;
    auto& file = keys::RSTR_POS;
    constexpr qsizetype heading_length = offsetof(post_time_table_record, cells);
    // The heading is compared by fixed lengths below, so a shorter copy of the record is turned
    // away here, with `written` still false.
    if (record_number < 1 || read.size() < heading_length || !file.is_open())
        return result;
    // The post's number and name as the window read them: another workstation's rebuild of the
    // file moves records, and a record that holds neither any more takes none of the post's
    // periods (one of them changed in place, by a renumbering or a new name, is still the
    // post's). The post's record is found again by both.
    constexpr qsizetype number_length = offsetof(post_time_table_record, name);
    const QByteArray heading = read.left(heading_length);
    // Number or name is enough here, because the record is still at the place where the window
    // read it.
    const auto owned = [&heading](std::span<const char> record) {
        const QByteArrayView now(record.data(), heading_length);
        return now.first(number_length) == QByteArrayView(heading).first(number_length) ||
               now.sliced(number_length) == QByteArrayView(heading).sliced(number_length);
    };
    // Stricter than the test above: a search through the whole file can meet another post with the
    // same name, so number and name must both agree.
    const auto same_heading = [&heading](std::span<const char> record) {
        return QByteArrayView(record.data(), heading_length) == heading;
    };
    const auto write_cells = [&](std::span<char>) {
        for (const time_table_cell_change& c : changes) {
            // Day 0 and period 0 have cells in the record, but changes to them are passed over and
            // not reported.
            if (c.day < 1 || c.day > max_time_table_days || c.period < 1 || c.period > max_time_table_periods)
                continue;
            auto& cell = file.record.cells[static_cast<std::size_t>(time_table_cell_index(c.day, c.period))];
            fixed_text<time_table_cell_width> wanted;
            wanted.set(c.wanted);
            const QByteArray stored(cell.bytes.data(), time_table_cell_width);
            // Compared as 15 stored bytes and before the conflict test, so a cell that already
            // holds the wanted text is no conflict, whoever wrote it.
            if (cell.bytes == wanted.bytes)
                continue;
            // If the window read "AFR" and wants "MAT" but the file now holds "ENG", the cell
            // keeps "ENG" and the change is reported with "ENG" as its known bytes.
            if (stored != c.known) {
                result.changed_elsewhere.push_back({c.day, c.period, stored, c.wanted});
                continue;
            }
            cell = wanted;
        }
    };
    owned_change stored = owned_change::failed;
    int n = record_number;
    // Only a record that is no longer the post's leads to another try; success or any other
    // failure ends the loop, as does a search that leaves n at 0.
    for (int tries = 0; tries < owner_finds && n >= 1; ++tries) {
        // Each try starts its conflict list afresh, so no cell is reported twice.
        result.changed_elsewhere.clear();
        stored = change_owned_record(file, n, owned, write_cells);
        if (stored != owned_change::not_owner)
            break;
        n = 0;
        file.recount();
        std::vector<char> r(static_cast<std::size_t>(file.record_length()));
        // Reads into a buffer of its own and stops at the first record with the same heading.
        for (int k = 1; k <= file.record_count && n == 0; ++k)
            if (read_record(file.file_number, k, r) && same_heading(r))
                n = k;
    }
    result.written = stored == owned_change::changed;
    // After a failed write the result holds no conflicts and record number 0.
    if (!result.written) {
        result.changed_elsewhere.clear();
        return result;
    }
    result.record_number = n;
    result.stored = QByteArray(file.buffer().data(), file.record_length());
    return result;
}

} // namespace tavro
