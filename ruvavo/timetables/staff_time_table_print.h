#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace tavro {

struct time_table_school;

// The picture printed in a marked cell: a small red cross.
QImage marked_period_picture();

// "ROOSTER " or "TIME TABLE " and the post number without blanks, in capitals: the report's
// title and the workbook's default name.
QString staff_time_table_title(const QString& post_number);

// The time-table shown in the staff time-table window on one landscape page (or, while
// exporting, in the worksheet): days_per_cycle days of periods_per_day periods with the break
// lines of first_break_after and second_break_after, the period times of the school record,
// and each cell's text as the window shows it (`cell_text(day, period)`, both from 1).
void print_time_table(const QString& post_number, const time_table_school& school,
                      const std::function<QString(int day, int period)>& cell_text);

} // namespace tavro
