#pragma once

#include "platform/value.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace tavro {

class file_change;

// dBASE III tables: a .dbf file (version 0x03, or 0x83 with memo fields) and its .dbt memo
// file beside it, byte-compatible with what the suite's other programs write.

// What a table operation can fail with. The first six are the table errors that the windows
// answer each in their own way; the rest are faults of the calling code.
enum class dbase_failure {
    not_found,      // no such table, folder or drive
    unusable,       // the table file is cut short and has to be replaced
    format,         // not a dBASE III table, or its memo file is missing or does not match
    disk,           // the file system failed a read, write or lock
    read_only,      // the table cannot be opened for writing
    in_use,         // another program holds the table (exclusively, or at all for an exclusive open)
    no_current_row, // a field read, Edit or Move without a current row
    not_editing,    // a field write or Update without AddNew or Edit
    unknown_field,  // the table has no field of that name or index
    too_long,       // the value does not fit the field's width
    bad_value,      // the value cannot be stored in a field of that kind
    not_open,       // the data control has no table open
};

// The error number the suite's windows know each failure by (the numbers of the table
// library the suite was first written on).
int dbase_error_number(dbase_failure failure);

class dbase_error : public std::runtime_error {
public:
    dbase_error(dbase_failure failure, const QString& detail);

    dbase_failure failure() const { return m_failure; }
    int number() const { return dbase_error_number(m_failure); }
    // A sentence for a message box: what failed, and on what.
    QString description() const { return m_description; }

private:
    dbase_failure m_failure;
    QString m_description;
};

struct dbase_field {
    QString name; // at most 10 characters, stored upper-case
    char type;    // 'C' text, 'N' number, 'D' date, 'L' flag, 'M' memo
    int length;   // declared size in bytes
    int decimals = 0;

    static dbase_field character(const QString& name, int length) { return {name, 'C', length, 0}; }
    static dbase_field number(const QString& name, int length, int decimals = 0)
    {
        return {name, 'N', length, decimals};
    }
    static dbase_field date(const QString& name) { return {name, 'D', 8, 0}; }
    static dbase_field logical(const QString& name) { return {name, 'L', 1, 0}; }
    static dbase_field memo(const QString& name) { return {name, 'M', 10, 0}; }
};

enum class dbase_open_mode { shared, exclusive };

// An open table with a current row, as a recordset over it. Rows marked deleted are not seen.
//
// Field values: C gives the text as stored (trailing blanks kept; never null); N a double, or
// null when blank; D a date value (its text is the year-first yyyy/mm/dd), or null when blank;
// L a flag, or null for '?' or blank; M the memo text, or null when the row has none.
//
// Opening takes an advisory lock on the .dbf for the program: a read lock on the whole file
// while its opens are shared, a write lock while one is exclusive. Another program's open is
// refused while this one holds the table exclusively, and its exclusive open while this one
// holds the table at all; the opens inside one program never refuse each other.
class dbase_table {
public:
    // Opens a table by its suite path (the .dbf file); the memo file is the same name with
    // ".dbt". Throws dbase_error. After the open the first row is current.
    static std::unique_ptr<dbase_table> open(const QString& path, dbase_open_mode mode);

    ~dbase_table();
    dbase_table(const dbase_table&) = delete;
    dbase_table& operator=(const dbase_table&) = delete;

    // A field name of up to 16 ASCII characters in capitals, packed into two words.
    using name_key = std::array<std::uint64_t, 2>;

    const QString& path() const { return m_path; }
    dbase_open_mode mode() const { return m_mode; }
    const std::vector<dbase_field>& fields() const { return m_fields; }
    int field_count() const { return static_cast<int>(m_fields.size()); }
    // The field's index, found without regard to letter case; -1 when there is none.
    int field_index(QAnyStringView name) const;

    // Rows that are not deleted, with the rows this table appended.
    int record_count() const { return static_cast<int>(m_rows.size()); }
    // Damage the open found that still lets the table be read. Whole records past the count in
    // the header, as another program's append cut off before its header write leaves them: they
    // are not read, and no append writes over them (padding after the records holds none). A
    // memo file that names a next free block past its end, a memo pointer that names no block
    // inside it, or a last memo without its end: the memo file has been cut or overwritten.
    qint64 records_past_count() const { return m_records_past_count; }
    bool memo_damaged() const { return m_memo_damaged; }
    bool bof() const { return m_rows.empty() || m_position < 0; }
    bool eof() const { return m_rows.empty() || m_position >= record_count(); }
    // The current row's place among the rows that are not deleted (0 for the first); -1 when
    // there is no current row.
    int absolute_position() const;

    // Moves cancel an unsaved AddNew or Edit. MoveFirst and MoveLast on an empty table leave it
    // at BOF and EOF; MoveNext at EOF, MovePrevious at BOF and Move without a current row throw.
    void move_first();
    void move_last();
    void move_next();
    void move_previous();
    // From the current row, forward (or back for a negative count); past the end gives EOF,
    // before the start BOF.
    void move(int rows);

    value field(int index) const;
    value field(QAnyStringView name) const;
    // The stored bytes of a text (C) field of the current or edited row, which field() would
    // decode (Windows-1252 keeps the ASCII bytes as they are); nothing for another type. Valid
    // until the row moves or changes. Throws as field() does. Lets a walk test a text on
    // every row without making it.
    std::optional<QByteArrayView> text_bytes(int index) const;

    // Field writes need AddNew or Edit first; Update saves them. Null or empty clears a field.
    // C takes any value's text (blanks past the width dropped, a longer text is too_long);
    // N a number or a text that is one; D a date, a day number or a yyyy/mm/dd, yyyy.mm.dd or
    // yyyymmdd text; L a flag, a number or a T/Y/F/N text; M any text (empty: no memo).
    // Texts are stored as Windows-1252 without byte 0x1A. Other values are bad_value.
    void add_new();
    void edit();
    void set_field(int index, const value& v);
    void set_field(QAnyStringView name, const value& v);
    // Saves the row being added or edited; the saved row is current afterwards. An added row
    // goes after the last row in the file, also one another program added meanwhile. The row,
    // its memos and the header are written together or not at all: a failed write (disk or
    // read_only), or a table another program replaced or deleted since the open (disk), leaves
    // both files as they were and the row still being edited.
    void update();
    void cancel_update();
    bool editing() const { return m_edit_mode != edit_mode::none; }

private:
    enum class edit_mode { none, editing, adding };

    dbase_table() = default;
    int checked_index(QAnyStringView name) const;
    void check_index(int index) const;
    void load_current();
    void leave_edit();
    qint64 record_offset(quint32 row) const;
    QByteArray read_record(quint32 row) const;
    QByteArray read_ahead(quint32 row) const;
    void drop_ahead() const;
    value decode_field(int index, const QByteArray& record) const;
    void index_field_names();
    int scan_field_names(QAnyStringView name) const;
    std::optional<QString> read_memo(quint32 block) const;
    std::optional<quint32> append_memo(file_change& memo, const QString& text);
    void check_files_named() const;
    // The records the file holds after the first `count` (records_after_count).
    qint64 records_after(quint32 count) const;
    bool memos_damaged(const QByteArray& records) const;

    QString m_path;
    QString m_memo_path;
    QString m_host; // the host files the paths named at the open
    QString m_memo_host;
    dbase_open_mode m_mode = dbase_open_mode::shared;
    int m_fd = -1;
    int m_memo_fd = -1;
    std::pair<dev_t, ino_t> m_lock{}; // the file, in the program's table locks
    bool m_locked = false;
    int m_header_length = 0;
    int m_record_length = 0;
    std::vector<dbase_field> m_fields;
    // The fields by their names in capitals, an open-addressed table for field_index; empty
    // when a field's name is not plain ASCII, and the names are then scanned.
    struct name_slot {
        name_key key{};
        int index = -1;
    };
    std::vector<name_slot> m_name_slots;
    std::vector<int> m_offsets;  // of each field in the record, after the deleted flag
    std::vector<quint32> m_rows; // record numbers (from 0) of the rows that are not deleted
    qint64 m_records_past_count = 0;
    bool m_memo_damaged = false;
    int m_position = 0;
    QByteArray m_row;
    // Rows read ahead for a walk with move_next, from m_ahead_first on. Any other move, an edit
    // and an update drop them, so a walk starts from the file and an edit never starts from them.
    mutable QByteArray m_ahead;
    mutable quint32 m_ahead_first = 0;
    mutable quint32 m_ahead_rows = 0;
    edit_mode m_edit_mode = edit_mode::none;
    QByteArray m_edit;
    std::map<int, std::optional<QString>> m_memo_edits;
};

// Writes an empty table: the header and field list, and an empty memo file when a field is a
// memo. The memo file is <path> with ".dbt" unless another path is given (templates are
// "<table>.org" with "<table>.ort"). Replaces existing files. Throws dbase_error (disk) when a
// file cannot be written and std::invalid_argument for a field list dBASE III cannot hold.
void create_dbase_table(const QString& path, const std::vector<dbase_field>& fields,
                        const QString& memo_path = QString());

// The memo file of a table file: the same name with ".dbt".
QString dbase_memo_path(const QString& table_path);

} // namespace tavro
