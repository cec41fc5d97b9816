#pragma once

#include "common/records/staff_records.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace tavro {

// A day of the year as its place in a staff absence record: 1 January is 1.
int staff_day_position(const QDate& date);

struct staff_month {
    int first = 0; // position of the 1st
    int last = 0;  // position of the last day, at most 370
    int days = 0;  // 28 to 31
};
// The positions of month 1 to 12 of a year (working_year when 0).
staff_month staff_month_span(int month, int year = 0);

// Trimmed staff code -> the first record of the open "PRSAFW" file holding it; records with a
// blank code are passed over. Built once for a fill or a save; appends add to it.
class staff_absence_index {
public:
    void build();
    // 0 when the code has no record.
    int find(const QString& code) const;
    void add(const QString& code, int record_number);
    // How many of the file's records it was built from (find_or_append_record).
    std::int16_t& covered() { return m_covered; }

private:
    QHash<QString, int> m_first;
    std::int16_t m_covered = 0;
};

// The code's record number, appending a record with "." and ".." at positions 1 to 370 when it
// has none (the count taken from the file's length under its lock; a record another workstation
// added for the code meanwhile is taken instead). 0 when the append failed.
int ensure_staff_absence_record(const QString& code, staff_absence_index& index);

// A day as the register's grid shows it: the cell's text and its reason cell's text.
struct staff_day_cell {
    QString text;
    QString reason;
};
staff_day_cell read_staff_day(const staff_absence_record& record, int position);
// Stores a cell's text and reason text at a position: the first character of the trimmed
// text ("." when empty); the reason right-aligned in two characters (a longer number keeps
// its last two digits), ".." when there is no mark or the reason text is blank.
void store_staff_day(staff_absence_record& record, int position, const QString& text, const QString& reason);

// Gives a blank code to every record of the open "PRSAFW" file whose code begins with "..".
void free_marked_staff_absence_records();

// Empties positions (the date's day of its own year) to 370 of every record of the staff
// folder's absence file, free ones included, after copying the file into the folder's "save"
// folder. False when the copy failed (`failure` says why, with the reason) or a write failed
// (every record put back and the reason said).
bool reset_staff_absences_to_year_end(const QDate& from, QString* failure = nullptr);

} // namespace tavro
