#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tavro {

// The 7 by 7 text of a month calendar file: row 0 the weekday letters (Sunday first), rows 1
// to 6 the weeks, each day in its weekday's column with any notes "(<letter>)" after it.
class month_calendar {
public:
    static constexpr int size = 7;

    // Row 0 and days 1 to the month's last day, nothing else.
    static month_calendar fresh(int month, int year);
    // Cells split by Tab, rows by CR; what lies outside 7 x 7 is left out.
    static month_calendar from_text(const QString& text);
    QString to_text() const;

    QString& cell(int row, int column)
    {
        return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    const QString& cell(int row, int column) const
    {
        return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

    // Where day 1.. of a month that begins on this weekday (1 = Sunday) stands.
    struct place {
        int row;
        int column;
    };
    static place day_place(int day, int first_weekday);
    // The note letter of a day cell: the character after its first "(", empty without one.
    static QString note_of(const QString& cell_text);

private:
    std::array<std::array<QString, size>, size> m_cells;
};

// "maand_kalender_" + the month's upper-case name in that language + "." + year.
QString month_calendar_file_name(int month, int year, bool afrikaans);

struct month_calendar_read {
    std::optional<month_calendar> calendar; // nothing when no file was found or read
    QString path;                           // the file found, read or not
    bool unreadable = false;                // a file was found but could not be read
};
// The calendar of a month in a folder: the name in the given language first, then the other.
month_calendar_read read_month_calendar(const QString& folder, int month, int year, bool afrikaans);
// Writes the calendar as one quoted line under the name in the given language. False with the
// reason (naming the file) when it could not be written.
bool write_month_calendar(const QString& folder, int month, int year, bool afrikaans,
                          const month_calendar& calendar, QString* failure = nullptr);
// Deletes the month's calendar under both language names.
void delete_month_calendar(const QString& folder, int month, int year);

} // namespace tavro
