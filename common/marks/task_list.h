#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavro {

// The cycle (1 to 5) chosen in the mark lists' series chooser; 0 until one is chosen.
extern std::int16_t mark_list_cycle;

// Makes the subject's record of the task-mark file (key "PI4VH") the one in the buffer, the
// key cleaned of "/", "-" and "\". A subject without a record gets a new record prepared in
// the buffer (blank names, every task counting in every cycle), not written and not counted.
void find_task_marks_record(const QString& key);
// The names of the subject's tasks that count in mark_list_cycle: first versions with the
// flag, second versions without.
void fill_mark_task_list(const QString& subject_code, QStringList& list, bool first_names);

} // namespace tavro
