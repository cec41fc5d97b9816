#pragma once

#include "common/datafiles/unread_tables.h"
#include "common/printing/report_grid.h"

#include <QString>
#include <QStringList>

namespace tavro {

struct attendance_summary_input {
    QString from_text; // the date boxes as typed
    QString to_text;
    bool hostel_only = false;
    bool late_and_signed_out = false;
    bool export_run = false;
};

// The grade and class attendance summary: the 17-column grid (three heading rows, column 0 the
// row keys) and the counts its totals block prints.
struct attendance_summary {
    report_grid grid;
    QStringList klas_lys; // row keys in the order their rows were added
    int school_day_count = 0;
    int week_count = 0;
    int learner_count = 0;
    int male_learner_count = 0;
    int female_learner_count = 0;
    // The days attended that the grid counts: each counted learner's possible days less the
    // days absent.
    float attendance_total = 0;
    // The grades whose table could not be read: not counted, and named wherever the summary
    // shows; after a refusal that closed the window the count stopped.
    unread_tables unread;
};

inline constexpr int summary_columns = 17;
inline constexpr int summary_heading_rows = 3;

// Adds a learner to a row: 1 to the enrolment column, possible - absent to the actual column
// and possible to the possible column of the learner's group.
void add_learner_to_summary_row(report_grid& grid, int row, const QString& gender, bool same_language,
                                int possible_days, int absent_days);

// The summary before it has run: no counts, and the grid as the window loads it (two rows and
// two columns, the first of each fixed).
attendance_summary unrun_attendance_summary();

// Counts every active learner of every grade of valid_grades over the period. A grade without
// its folder or learner table is passed over; nothing is created. A grade whose table does not
// open is named in `unread`; after a refusal that closed the window no further grade is read.
attendance_summary build_attendance_summary(const attendance_summary_input& input);

} // namespace tavro
