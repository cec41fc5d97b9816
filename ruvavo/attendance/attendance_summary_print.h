#pragma once

#include <QString>

namespace tavro {

struct attendance_summary;

// Prints the summary grid page by page under the page header (".../n" ending a full page),
// then the totals block on a page of its own, and ends the report. The job must have been
// started (paper or workbook). The grid's printed rows are used up.
void print_attendance_summary(attendance_summary& summary, const QString& from_text, const QString& to_text);
// The summary's heading: the period, and what it could not count.
QString attendance_summary_heading(const attendance_summary& summary, const QString& from_text,
                                   const QString& to_text);

// The nine lines of the totals block: label and value as printed (a value "" leaves the line
// out; an empty label is a blank line).
struct summary_total_line {
    QString label;
    QString value;
    bool blank = false;
};
QList<summary_total_line> summary_total_lines(const attendance_summary& summary);

} // namespace tavro
