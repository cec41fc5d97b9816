#include "common/records/additional_data.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_path.h"

#include <optional>

namespace tavro {

namespace {

void open_if_closed()
{
    if (keys::PPLADD.file_number == 0)
        open_data_files(QStringLiteral("PPLADD"), grade_year_path);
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

} // namespace

record_index& additional_data_index()
{
    static record_index index;
    return index;
}

void load_additional_data_index()
{
    open_if_closed();
    record_index& index = additional_data_index();
    index.clear();
    auto& file = keys::PPLADD;
    // Freeing a repeated number cuts that record loose from its learner, so the file is first
    // copied to the folder's save folder (once a load); without that copy it is left as it is.
    std::optional<bool> copied;
    file.read_each([&](int n) {
        if (file.record.admission_number == 0)
            return;
        const QString key = admission_key(file.record.admission_number);
        if (!index.contains(key)) {
            index.insert(key, static_cast<std::int16_t>(n));
            return;
        }
        if (!copied) {
            const QString path = open_file_path(file.file_number);
            copied = copy_to_save_folder(parent_suite_folder(path), suite_file_name(path));
        }
        if (!*copied)
            return;
        file.record.admission_number = 0;
        file.write(n);
        append_audit_entry(in_language(QStringLiteral("PPLADD DUPLIKAAT %1 REKORD %2 VRY"),
                                       QStringLiteral("PPLADD DUPLICATE %1 RECORD %2 FREED"))
                               .arg(key)
                               .arg(n));
    });
}

bool additional_data_record_for(double admission_number)
{
    open_if_closed();
    auto& file = keys::PPLADD;
    const QString key = admission_key(admission_number);
    const auto found = additional_data_index().constFind(key);
    if (found != additional_data_index().cend()) {
        file.read(*found);
        return true;
    }
    file.record = new_record(admission_number);
    // Taken from the file's length at the write, so another workstation's new record is kept.
    const int n = file.append();
    if (n > 0)
        additional_data_index().insert(key, static_cast<std::int16_t>(n));
    return false;
}

} // namespace tavro
