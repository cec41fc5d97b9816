#pragma once

#include <QString>

#include <functional>

namespace tavro {

class report_grid;
struct time_table_school;

// The personal time-table page of one staff member: "PERSONAL TIME TABLE : " and the print
// caption over a grid of period headings and times, then three lines a day (subject, grade,
// class, or the marked-period picture), paged through print_grid with ".../n" at the end of a
// full page. `druk_grid` is the page grid; it is back at rest (3 rows, 1 fixed row,
// periods_per_day + 1 columns) afterwards. Needs a started print job.
void print_personal_time_table(const QString& print_caption, const time_table_school& school,
                               const std::function<QString(int day, int period)>& cell_text, report_grid& druk_grid);

} // namespace tavro
