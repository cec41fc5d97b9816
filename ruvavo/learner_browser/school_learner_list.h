#pragma once

#include "common/datafiles/unread_tables.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

class data_control;

// The school-wide learner list of one year and the blanking of duplicate learner records.

struct school_list_row {
    int position = 0; // of the record in its grade's learner table, from 1
    QString names;    // surname, ", ", names
    double admission = 0;
    QString admission_text; // right-aligned in 8 characters
    QString grade;
    QString class_code;
    QString active_marker; // as stored: empty for an active learner
    QString reference;
    QString lurits;
    bool duplicate = false; // the number was listed before, on another row
    bool inactive() const { return !active_marker.trimmed().isEmpty(); }
};

struct school_list {
    std::vector<school_list_row> rows;
    int active = 0;
    int inactive = 0;
    int duplicates = 0;
    double largest_admission = 0;
    // The grades whose table could not be read, or the refusal that closed the list's window.
    unread_tables unread;
};

// Walks the learner table of every school grade of working_year, in the order of the
// school's grade list, on the control: each record that passes the learner row check and has
// an admission number is a row; every record counts in the positions. A grade without a
// folder or learner table is skipped; no folder is made. A grade whose table does not open or
// breaks off is named in `unread`; after a refusal that closed the window the walk stops.
// Leaves working_grade and grade_year_path at the last grade of the list.
school_list read_school_list(data_control& ppl_dta);

// The admission counter after a list: with automatic numbering at least the largest listed
// number + 1, never lower than it was; a missing counter reads as 0. With numbering off the
// file stays as it is. A failed write is reported.
void settle_admission_counter(double largest_admission);

// The rows of the duplicates list from the school list's admission numbers in sorted order:
// each row whose number equals the one before gives the pair of them, and every row of a run
// of equal numbers but its first is ticked.
struct duplicate_entry {
    int row = 0;
    bool ticked = false;
};
std::vector<duplicate_entry> duplicate_pairs(const std::vector<double>& sorted_numbers);

// A learner record to blank, as the school list found it.
struct blank_target {
    QString grade;
    int position = 0;
    double admission = 0;
    bool operator==(const blank_target&) const = default;
};

// What a blanking did: records blanked, and a line for each record left alone.
struct blanking_result {
    int blanked = 0;
    QStringList skipped;
};

// Erases the surname and names and sets the admission number to 0 of each target's record,
// found by its position in its grade's table of working_year. A record that no longer holds
// the listed admission number is left alone, and so is a learner whose lock another user
// holds; the lock is held only around the write. A target listed twice is blanked once.
blanking_result blank_learner_records(data_control& ppl_dta, const std::vector<blank_target>& targets);

} // namespace tavro
