/*
 * Finds a subject's task record and turns it into a list of task names. fill_mark_task_list has
 * find_task_marks_record leave a record, found or freshly prepared, in the shared keys::PI4VH
 * buffer and reads the names straight from it, so no other PI4VH record may be read in between.
 */
#include "common/marks/task_list.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"

namespace tavro {

std::int16_t mark_list_cycle = 0;
TAVRO_PROGRAM_VALUES(mark_list_cycle);

namespace {

QString without(QString text, const QString& characters)
{
    for (const QChar c : characters)
        text.remove(c);
    return text;
}

// A name starting with character 0 comes from zero bytes, not from blanks.
bool never_written(const QString& name)
{
    return !name.isEmpty() && name.front().unicode() == 0;
}

} // namespace

void find_task_marks_record(const QString& key)
{
    auto& file = keys::PI4VH;
    open_data_files(QStringLiteral("PI4VH"), grade_year_path);
    const QString cleaned = trim_blanks(without(key, QStringLiteral("/-\\")));
    // Record numbers start at 1; an unreadable record is skipped, the first match wins, and letter
    // case counts.
    for (int n = 1; n <= file.record_count; ++n) {
        if (file.read(n) && trim_blanks(file.record.subject_code.get()) == cleaned)
            return;
    }
    file.record = zeroed_record<task_marks_record>();
    file.record.subject_code.set(cleaned);
    blank_members(file.record, &task_marks_record::task_name_1, &task_marks_record::task_name_2);
    for (int cycle = 1; cycle <= 5; ++cycle) {
        for (int t = 1; t <= 50; ++t)
            file.record.task_cycle_flags[static_cast<std::size_t>(cycle)].set(static_cast<std::size_t>(t),
                                                                              -1);
    }
    // No record number belongs to the prepared buffer.
    file.current_record = 0;
}

void fill_mark_task_list(const QString& subject_code, QStringList& list, bool first_names)
{
    list.clear();
    // Underscores go here and hyphens in the call: "A_B-C" is looked up as "ABC".
    find_task_marks_record(without(subject_code, QStringLiteral("/\\_")));
    if (mark_list_cycle < 1 || mark_list_cycle > 5)
        return;
    const auto& r = keys::PI4VH.record;
    for (int t = 1; t <= 50; ++t) {
        const auto at = static_cast<std::size_t>(t);
        const QString first = r.task_name_1[at].get();
        const QString second = r.task_name_2[at].get();
        if (trim_blanks(first).isEmpty() && trim_blanks(second).isEmpty())
            continue;
        if (never_written(first) && never_written(second))
            continue;
        if (r.task_cycle_flags[static_cast<std::size_t>(mark_list_cycle)][at] == 0)
            continue;
        // A task with only one name still gets an entry, empty when the other is asked for.
        // Skipped tasks leave no gap, so a position in the list is not a task number.
        list.append(trim_blanks(first_names ? first : second));
    }
}

} // namespace tavro
