#include "common/conversion/task_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/services/field_helpers.h"
#include "common/services/ftp_download.h"
#include "common/services/text_helpers.h"
#include "platform/file_leftovers.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QSet>

namespace tavro {

namespace {

constexpr std::size_t merged_tasks = 10;
constexpr std::size_t last_cycle = 5;
// Values 5 to 8 of a task entry flag cycles 1, 2, 3 and 5; cycle 4 is never merged.
constexpr std::array<std::size_t, 4> flagged_cycles{1, 2, 3, 5};

QString in(const QString& folder, const QString& name)
{
    return join_suite_path(folder, name);
}

bool reads_as_true(const value& item)
{
    if (item.is_flag())
        return item.flag();
    const QString t = trim_blanks(item.text_or_empty());
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<double> n = value(t).number();
    return n && *n != 0;
}

// The subject code a listed file name gives: the upper-case name before its first "." with
// every "SU_" taken out; empty for a name that is no subject skill file.
QString subject_code_of(const QString& name)
{
    const QString upper = to_upper_text(name);
    // The exact-case test keeps the merged file itself out.
    if (!upper.contains(u"SU_") || name.contains(u"_random.txt") || is_write_layer_name(name))
        return QString();
    QString code = upper.left(upper.indexOf(u'.'));
    code.remove(QStringLiteral("SU_"));
    return trim_blanks(code);
}

// Tasks past the tenth are read and dropped; a file that ends inside a task leaves the
// values not read empty.
task_import_record merged_subject(const QString& code, const QByteArray& bytes)
{
    using L = task_import_record;
    auto r = zeroed_record<L>();
    blank_members(r, &L::subject_code, &L::task_name_1, &L::task_name_2);
    r.subject_code.set(code);
    settings_reader reader(bytes);
    for (std::size_t task = 1; !reader.at_end(); ++task) {
        std::array<value, 8> item;
        for (value& v : item)
            v = reader.next();
        if (task > merged_tasks)
            continue;
        r.task_name_1[task].set(item[0].text_or_empty());
        r.task_name_2[task].set(item[2].text_or_empty());
        for (std::size_t k = 0; k < flagged_cycles.size(); ++k)
            r.task_cycle_flags[flagged_cycles[k]].set(task, reads_as_true(item[4 + k]) ? -1 : 0);
    }
    return r;
}

} // namespace

void merge_su_files(const QString& folder)
{
    const QString data_file = QStringLiteral("pi4_su_random.txt");
    save_folder_of(folder);
    close_data_file(keys::PI4SU.file_number);

    // Windows lists a folder in name order; the subjects' record order follows it.
    QStringList names = list_files(folder);
    names.sort(Qt::CaseInsensitive);
    QByteArray records;
    QStringList merged;
    QSet<QString> codes;
    for (const QString& name : names) {
        const QString code = subject_code_of(name);
        const QString task_file = QStringLiteral("su_") + code + QStringLiteral(".txt");
        // Two names of one subject (SU_WIS.TXT beside su_wis.txt) merge once.
        if (code.isEmpty() || !is_plain_file_name(task_file) || codes.contains(code))
            continue;
        const auto bytes = read_file(in(folder, task_file));
        if (!bytes)
            continue;
        codes.insert(code);
        records += record_bytes(merged_subject(code, *bytes));
        merged.append(task_file);
    }

    if (!write_converted_file(folder, data_file, records, merged.value(0, data_file)))
        return;
    keys::PI4SU.record_count = static_cast<std::int16_t>(merged.size());

    // Only now that their records are in place do the skill files leave the folder.
    for (const QString& task_file : merged)
        move_to_save_folder(folder, task_file);
}

void build_pi4_vh_file(const QString& folder)
{
    const QString data_file = QStringLiteral("pi4_vh_random.txt");
    const QString source = QStringLiteral("pi4_su_random.txt");
    save_folder_of(folder);
    close_data_file(keys::PI4VH.file_number);
    if (!file_exists(in(folder, source)))
        merge_su_files(folder);
    close_data_file(keys::PI4SU.file_number);

    const QByteArray imported = read_file(in(folder, source)).value_or(QByteArray());
    constexpr qsizetype import_length = sizeof(task_import_record);
    QByteArray records;
    int count = 0;
    for (qsizetype at = 0; at + import_length <= imported.size(); at += import_length) {
        const auto from =
            record_from_bytes<task_import_record>(QByteArrayView(imported).sliced(at, import_length));
        using L = task_marks_record;
        auto r = zeroed_record<L>();
        blank_members(r, &L::task_name_1, &L::task_name_2);
        r.subject_code = from.subject_code;
        for (std::size_t task = 1; task <= merged_tasks; ++task) {
            r.task_name_1[task] = from.task_name_1[task];
            r.task_name_2[task] = from.task_name_2[task];
            for (std::size_t cycle = 1; cycle <= last_cycle; ++cycle)
                r.task_cycle_flags[cycle].set(task, from.task_cycle_flags[cycle][task]);
        }
        records += record_bytes(r);
        ++count;
    }

    if (!write_converted_file(folder, data_file, records, source))
        return;
    keys::PI4VH.record_count = static_cast<std::int16_t>(count);
}

} // namespace tavro
