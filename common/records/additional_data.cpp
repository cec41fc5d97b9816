#include "common/records/additional_data.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/renamed_files.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/unmatched_records.h"
#include "common/records/learner_record_lookup.h"
#include "common/services/globals.h"

namespace tavro {

namespace {

void open_in_grade_folder()
{
    open_data_file_in(QStringLiteral("PPLADD"), grade_year_path);
}

// A new record: nothing of the record read last.
learner_additional_record new_record(double admission_number)
{
    auto r = blank_learner_additional_record();
    r.admission_number = static_cast<float>(admission_number);
    r.grade.set(working_grade);
    r.year.set(working_year);
    return r;
}

// The texts this system writes or blanks in every record it starts, but the two long ones, which
// other programs may fill with lines of their own; the numbers are no one's to judge here.
bool additional_texts_plausible(std::span<const char> record)
{
    using r = learner_additional_record;
    static_assert(offsetof(r, year) == offsetof(r, grade) + sizeof(r::grade));
    static constexpr byte_stretch texts[] = {{offsetof(r, lsn_text), sizeof(r::lsn_text)},
                                             {offsetof(r, grade), sizeof(r::grade) + sizeof(r::year)},
                                             {offsetof(r, extra_text_3), sizeof(r::extra_text_3)},
                                             {offsetof(r, extra_text_4), sizeof(r::extra_text_4)}};
    return plausible_text_stretches(record, texts);
}

} // namespace

bool additional_record_readable(std::span<const char> record)
{
    return learner_record_readable(record, sizeof(learner_additional_record), additional_texts_plausible);
}

grade_index& additional_data_index()
{
    static grade_index index;
    return index;
}
TAVRO_GRADE_INDEX(additional_data_index, load_additional_data_index);

void load_additional_data_index()
{
    open_in_grade_folder();
    grade_index& index = additional_data_index();
    index.clear();
    index.built_for = grade_year_path;
    auto& file = keys::PPLADD;
    free_unreadable_learner_numbers(file, "PPLADD", additional_record_readable);
    // Freeing a repeated number cuts that record loose from its learner.
    repair_on_reading repair(open_file_path(file.file_number));
    file.read_each([&](int n) {
        // Left as it is by a refused repair: no one's.
        if (file.record.admission_number == 0 || !additional_record_readable(file.buffer()))
            return;
        const QString key = admission_key(file.record.admission_number);
        if (!index.contains(key)) {
            index.insert(key, static_cast<std::int16_t>(n));
            return;
        }
        note_unmatched_records(open_file_path(file.file_number));
        if (!repair.copy_aside())
            return;
        // Freed only while it still repeats the number under its lock.
        const float repeated = file.record.admission_number;
        const owned_change freed = change_owned_record(
            file, n, [&](std::span<const char>) { return file.record.admission_number == repeated; },
            [&](std::span<char>) { file.record.admission_number = 0; }, false);
        if (freed == owned_change::not_owner)
            return;
        repair.written(freed == owned_change::changed, QStringLiteral("PPLADD DUPLIKAAT %1 REKORD %2 VRY").arg(key).arg(n),
                       QStringLiteral("PPLADD DUPLICATE %1 RECORD %2 FREED").arg(key).arg(n));
    });
    repair.finish(QStringLiteral("REKORDS VRYGESTEL WAT 'N LEERDERNOMMER HERHAAL: %1").arg(repair.changes()),
                  QStringLiteral("RECORDS FREED THAT REPEAT A LEARNER NUMBER: %1").arg(repair.changes()));
    index.records_covered = file.record_count;
    index.renames_seen = renames_found(file.file_number);
}

bool additional_data_record_for(double admission_number)
{
    // An index of another grade's file would have this learner appended to the wrong file.
    if (additional_data_index().built_for_another(grade_year_path))
        load_additional_data_index();
    open_in_grade_folder();
    auto& file = keys::PPLADD;
    const auto make = [&] { file.record = new_record(admission_number); };
    if (find_or_add_learner_record(file, additional_data_index(), admission_number, load_additional_data_index,
                                   additional_record_readable, false, make) > 0)
        return true;
    make();
    if (!adds_missing_record(file))
        return false;
    // A record another workstation added for the learner meanwhile is taken, not added twice.
    find_or_add_learner_record(file, additional_data_index(), admission_number, load_additional_data_index,
                               additional_record_readable, true, make);
    return false;
}

} // namespace tavro
