#pragma once

#include "common/datafiles/write_failures.h"
#include "platform/record_layout.h"

#include <QString>

#include <algorithm>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tavro {

// Random data files: fixed-length records without header, record n at byte (n - 1) x length,
// read and written whole. Files are shared with other workstations: reads take no lock; every
// write holds the bytes it writes (a store from its read, a plain write for the write alone).

inline constexpr std::int16_t close_all_files = 999;
inline constexpr int max_record_count = 32767;
inline constexpr int first_short_lived_number = 11;
inline constexpr int last_short_lived_number = 100;
inline constexpr int first_data_file_number = 101;
inline constexpr int last_file_number = 511;

// A record layout known only by its length so far.
template <std::size_t N> struct raw_record {
    std::array<char, N> bytes;
};

// One entry per file number 0 to 511.
struct open_file_entry {
    std::int16_t in_use = 0;
    QString folder; // trimmed; empty when not registered
    QString key;    // trimmed; empty when not registered
};
const std::array<open_file_entry, last_file_number + 1>& open_file_registry();

// The lowest free number of 11..100 (short-lived) or 101..511 (data files), marked in use.
// When the range is full the program ends after the "System error!" message and close-all.
std::int16_t next_free_file_number(bool short_lived);
void register_open_file(int number, const QString& folder, const QString& key);
// True when the caller must open the file; False when the file open for the same folder and
// key stays in use (positioned at record 1). Otherwise closes the number and sets it to 0.
bool reuse_open_file(std::int16_t& number, const QString& folder, const QString& key);
// Closes one file and frees its number (the variable becomes 0), or with 999 every file:
// registry cleared, every file-number variable 0, folder locks released, school file reopened.
void close_data_file(std::int16_t& number);
void close_data_file(std::int16_t&& number);
// Sets to 0 the file-number variable that holds the number.
void forget_file_number(int number);
void reset_file_number_globals();
// Closes every file and frees every number, reopening nothing (program end, tests).
void release_all_file_numbers();
// Every key's record count, current record and buffer back to zero, and the failed writes
// and conversions a run remembers (and the files it reported) forgotten, as at a program start
// (tests).
void clear_key_states();

// Every open key's record count from its file's length, as after a change was put back.
void recount_open_keys();
// True the first time in a run that a damage of this kind is reported for the file: a damaged
// file is named once, not at every open (clear_key_states forgets them).
bool first_report_of(const QString& path, const char* what);
// Whether this run found the file damaged: it ends in part of a record, holds more records than
// can be counted, held records whose owner could not be read (free_unmatched_records), or held
// records no program writes (reported through first_report_of(path, "unreadable")). What
// is computed from such a file (a verdict from marks that could not be read) is not stored.
bool found_damaged(const QString& path);
// A folder stands where the file should be: named once a run, as it cannot be read or made.
void report_folder_in_the_way(const QString& path);

// Host file behind a handed-out number. A missing file is created empty.
bool open_random_file(int number, const QString& path, int record_length);
bool is_file_open(int number);
// File length in bytes, -1 when the number has no open file.
qint64 open_file_length(int number);
// The length once no append is half written: a length that ends in part of a record is read
// again under the appends' lock, which a writing append holds (its record may reach the disk in
// two steps). A part record left then is one no append is writing. What judges a file's end
// reads this one.
qint64 settled_file_length(int number);
// Whole records. A part record at the end (left by a write cut off part-way) is not counted
// and is reported once a run, with the file's name. A file of more than 32767 records is
// reported and counted as 32767.
std::int16_t record_count_of(qint64 length, int record_length, const QString& path = QString());
// record_count_of the settled length.
std::int16_t count_records(int number);
// Record n (from 1) whole. A read past the end, or of a part record at the end, leaves the
// buffer as it was and gives False.
bool read_record(int number, int n, std::span<char> buffer);
// Records first to first + count - 1 in one read into the buffer (count records long). Gives
// how many whole records were read.
int read_records(int number, int first, int count, std::span<char> buffer);
// Writes record n through the write layer: nothing is written when the path no longer names
// the open file (another program replaced or deleted it), and a write that grew the file and
// failed is cut back. A write over (or past) a part record the file ends in is a repair on
// reading (repair_on_reading): the file is kept aside first, or nothing is written. A write that
// changes the record holds its bytes while it writes, waiting a bounded time for another holder
// (another workstation's store or change); past it nothing is written (lock_busy_error). The
// reason of a failure is the layer's last_write_error.
bool write_record(int number, int n, std::span<const char> buffer);
// Writes the buffer after the last whole record the file holds now (another workstation may
// have appended since it was counted). Gives the new record number, 0 when refused (over 32767
// records) or when the write failed; both are reported, and the file keeps its length.
int append_record(int number, std::span<const char> buffer);
QString open_file_path(int number);

// Several record writes to one open file that stand or fall together (a file filled with
// default records, a value cleared in every record): when one fails, the file gets back the
// bytes the earlier ones replaced and its old length, and the writes after it are refused.
class record_batch {
public:
    explicit record_batch(int number);
    ~record_batch();
    record_batch(const record_batch&) = delete;
    record_batch& operator=(const record_batch&) = delete;

private:
    int m_number;
};
// The host descriptor behind a handed-out number, -1 when none is open.
int open_file_descriptor(int number);

// A file-number variable outside the key objects (lock file, audit trail): close-all and
// forget_file_number clear it with the keys' variables.
class file_number_variable {
public:
    file_number_variable();
    ~file_number_variable();
    file_number_variable(const file_number_variable&) = delete;
    file_number_variable& operator=(const file_number_variable&) = delete;

    std::int16_t value = 0;
};

// The shared state of one data-file key: its file number (0 while not open), record count,
// current record number and record buffer. One object per key, shared by every module.
class random_file {
public:
    random_file(const random_file&) = delete;
    random_file& operator=(const random_file&) = delete;

    const char* key() const { return m_key; }
    int record_length() const { return static_cast<int>(m_buffer.size()); }
    std::span<char> buffer() { return m_buffer; }
    std::span<const char> buffer() const { return m_buffer; }
    bool is_open() const { return file_number != 0 && is_file_open(file_number); }

    // Record n into the buffer / the buffer as record n. A write that fails on the open file is
    // reported; nothing in the object changes then.
    bool read(int n);
    bool write(int n);
    // Appends the buffer after the file's last record; record_count and current_record become
    // the new record's number. Gives that number, 0 when refused.
    int append();
    // Records 1 to record_count in order into the buffer, many of them a host read, calling
    // visit(n) after each (current_record n); a record read(n) could not read is skipped. The
    // blocks are read ahead: visit may write record n, not a later one.
    void read_each(const std::function<void(int)>& visit);
    // Records 1 on, in order, straight into `out` (as many as it holds whole), up to the first
    // that cannot be read: gives how many were read. The buffer and current_record stay as
    // they were.
    int read_all(std::span<char> out);
    // The record count from the file's length.
    void recount();
    // What a walk from record 1 that read the first `read` records left unread: the records up
    // to the record count, and a part record the file ends in (no record to the count, but a
    // record lost to whatever the walk shows). 0 for a file not open.
    int records_not_read(int read) const;
    // The file holds no byte (or is not open). A file holding only part of a record counts no
    // record but is not empty: the steps that fill an empty file leave it alone.
    bool holds_no_bytes() const { return !is_open() || open_file_length(file_number) == 0; }
    void clear_buffer();
    void close();

    std::int16_t file_number = 0;
    std::int16_t record_count = 0;
    std::int16_t current_record = 0;

    // The file open under the key is a program-wide state ("open file of <key>"): a snapshot
    // takes its path, and putting it back opens that file again (one deleted since stays
    // closed), counted, with the current record read again.
    static constexpr int open_file_stage = 1;
    void note_registered() { m_registers = true; }

protected:
    random_file(const char* key, std::span<char> buffer);
    ~random_file();

private:
    void open_again(const QString& path);

    const char* m_key;
    std::span<char> m_buffer;
    bool m_registers = false; // entered in the open-file registry when opened
};

template <typename Layout> class random_file_of : public random_file {
public:
    using layout = Layout;
    explicit random_file_of(const char* key)
        : random_file(key, std::span<char>(reinterpret_cast<char*>(&record), sizeof(Layout)))
    {
    }

    // Every record of the file in order, up to the first that cannot be read, for a run that
    // keeps a file's records in memory.
    std::vector<Layout> read_all_records()
    {
        recount();
        std::vector<Layout> records(static_cast<std::size_t>(std::max<int>(record_count, 0)));
        const int read = read_all({reinterpret_cast<char*>(records.data()), records.size() * sizeof(Layout)});
        records.resize(static_cast<std::size_t>(read));
        return records;
    }

    Layout record = zeroed_record<Layout>();
};

// Adds the key's buffer as its owner's record, unless another workstation added a record of
// that owner after the first `covered` records (those the caller's index was built from):
// looking and appending hold the file's appends lock, so two workstations adding one owner's
// record at once add it once. Every record looked at goes to `seen` (to be indexed), and
// `covered` becomes the count looked at. Gives the owner's record number, read into the buffer
// and current; 0 when it could neither be found nor added (reported as append reports).
int find_or_append_record(random_file& file, std::int16_t& covered,
                          const std::function<bool(std::span<const char> record)>& is_owner,
                          const std::function<void(int n, std::span<const char> record)>& seen = nullptr);

} // namespace tavro
