#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavro {

class data_control;

// TAVRO-RUVAVO leaves the learners' tables as they are: the field setter is idle there.
bool table_writes_idle();

// A learner as a list or grid of the window showed it: the row's place in the learner table
// (from 1, every row counted) and the admission number shown beside it.
struct shown_learner {
    int position = 0;
    double admission = 0;
};

// Makes the row at the position current when it still holds the admission number shown;
// False (the row left alone) for a position past the table's end or another learner there.
bool reach_shown_learner(data_control& ppl_dta, const shown_learner& learner);

// Runs the change on the current row under the learner's record lock (current_learner_number
// set from the row). False when the lock was refused: lock_record has said so and nothing ran.
bool under_learner_lock(data_control& ppl_dta, const std::function<void()>& change);

// Copies the current row into the removed-learner file and empties it (store_learner_record).
// A copy that fails is reported with the learner's number and names; the row stays as it was.
bool store_removed_learner(data_control& ppl_dta);

// A data row of the ACTIVATE/DELETE grid: an inactive learner of the table.
struct del_grid_row {
    int position = 0;
    QString admission; // the number's numeric value as text
    QString names;     // "SURNAME, Names"
    QString class_code;
    QString date;
};

// The valid inactive learners in table order (each row checked as the list checks it).
std::vector<del_grid_row> inactive_learner_rows(data_control& ppl_dta);
// Name first, then class; numbers compare as numbers, other texts as texts.
void sort_del_grid_rows(std::vector<del_grid_row>& rows);

struct learner_mark {
    shown_learner learner;
    bool activate = false;
    bool remove = false;
};

// The first pass of the grid's OK: from the last row up, each learner under its lock is
// activated (blank status) or marked "P"; activation wins when both are marked.
void apply_learner_marks(data_control& ppl_dta, std::vector<learner_mark> marks);

// The second pass: one walk over the table; every valid row whose status reads "P" is copied
// into the removed-learner file and emptied, under its lock. Each row is stored at most once,
// also where the table keeps the "P" (TAVRO-RUVAVO).
void store_learners_marked_for_deletion(data_control& ppl_dta);

// The range deletion of the ticked learners: the audit entry, then each learner that still
// stands at its place copied and emptied under its lock. False when the table has no rows
// (nothing written).
bool delete_shown_learners(data_control& ppl_dta, const std::vector<shown_learner>& ticked);

// The duplicate search: every valid row whose admission number an earlier valid row holds.
// Where the program writes the table, each is made inactive under its lock. Returns the
// lines "number surname, names" in table order.
QStringList find_duplicate_learners(data_control& ppl_dta);
// The title of the printed list and the count message of the duplicate search.
QString duplicate_list_title();
QString duplicate_count_text(int count);
// Prints the lines under the title, a new page with its header whenever a page is full; in a
// workbook export the lines go into the sheet, one a row. Ends the report.
void print_duplicate_list(const QStringList& lines);

} // namespace tavro
