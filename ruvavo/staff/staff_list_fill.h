#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavro {

// One row of the staff browser's list: the general record it shows and its ten column texts.
struct staff_list_row {
    int record_number = 0;
    QStringList columns;
    bool inactive = false; // listed in red
};

struct staff_list {
    std::vector<staff_list_row> rows;
    QStringList prs_lys; // the post numbers reserved, in the order reserved
    // General records that could not be read (bytes no program writes): neither listed nor
    // repaired.
    std::vector<int> unreadable_records;
};

// The ten column headings in the program's language, and their widths in twips (0 hidden,
// -1 the list's own default width).
QStringList staff_list_headings();
std::array<int, 10> staff_list_widths();

// Gives a row to every staff member of the open general file that survives the repairs, and
// repairs that file on the way: a post number for every record, one leading "0" stripped, an
// "A" before the post number of staff who are not educators, a second holder of a post
// number given it with "D" and a third one removed (status "D", a repair on reading through
// repair_on_reading: the file kept aside first, or the record left as it is), dates of empty
// history entries cleared, and a subjects record for every listed member. A record is written
// once, and only when a repair changed it; a file that refuses a write is reported once.
staff_list fill_staff_list();


// Identity number -> LURITS number as stored, from the staff folder's LURITS file; the first
// record of a number counts, and only a full 13-character number can match.
QHash<QString, QString> read_staff_lurits_numbers();

} // namespace tavro
