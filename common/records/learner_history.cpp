#include "common/records/learner_history.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/unmatched_records.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"

namespace tavro {

namespace {

void open_if_closed()
{
    if (keys::PPLHST.file_number == 0)
        open_data_files(QStringLiteral("PPLHST"), grade_year_path);
}

learner_history_record new_record(double admission_number)
{
    auto r = blank_learner_history_record();
    r.PH_T_NR = static_cast<float>(admission_number);
    return r;
}

} // namespace

record_index& history_index()
{
    static record_index index;
    return index;
}

void load_history_index()
{
    open_if_closed();
    record_index& index = history_index();
    index.clear();
    auto& file = keys::PPLHST;
    free_unreadable_learner_numbers(file, "PPLHST");
    file.read_each([&](int n) {
        const QString key = admission_key(file.record.PH_T_NR);
        if (!index.contains(key))
            index.insert(key, static_cast<std::int16_t>(n));
    });
}

void history_year_count(double admission_number)
{
    years_in_phase = 1;
    open_if_closed();
    auto& file = keys::PPLHST;
    if (file.record_count == 0)
        return;

    const QString key = admission_key(admission_number);
    const auto found = history_index().constFind(key);
    if (found == history_index().cend()) {
        if (file.record_count >= max_history_records)
            return;
        file.record = new_record(admission_number);
        const int n = file.append();
        if (n > 0)
            history_index().insert(key, static_cast<std::int16_t>(n));
        return;
    }

    if (!file.read(*found))
        return;
    bool cleared = false;
    for (int i = 1; i <= 4; ++i) {
        if (trim_blanks(field_text(value(file.record.PH_JAAR[i]))) == working_year) {
            file.record.PH_STD[i].set(u"");
            file.record.PH_JAAR.set(i, 0);
            cleared = true;
        } else if (!field_text(file.record.PH_STD[i].get()).isEmpty()) {
            ++years_in_phase;
        }
    }
    if (cleared)
        file.write(file.current_record);
}

} // namespace tavro
