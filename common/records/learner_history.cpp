#include "common/records/learner_history.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/unmatched_records.h"
#include "common/records/learner_record_lookup.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"

namespace tavro {

namespace {

void open_in_grade_folder()
{
    open_data_file_in(QStringLiteral("PPLHST"), grade_year_path);
}

learner_history_record new_record(double admission_number)
{
    auto r = blank_learner_history_record();
    r.PH_T_NR = static_cast<float>(admission_number);
    return r;
}

// The grades and the texts this system blanks. The years are left unjudged (what a converted
// table held there is not known), and so are the first extra texts, which no routine here writes.
bool history_texts_plausible(std::span<const char> record)
{
    using r = learner_history_record;
    static_assert(offsetof(r, history_extra_3) == offsetof(r, history_extra_2) + sizeof(r::history_extra_2));
    static constexpr byte_stretch texts[] = {
        {offsetof(r, PH_STD), sizeof(r::PH_STD)},
        {offsetof(r, history_extra_2), sizeof(r::history_extra_2) + sizeof(r::history_extra_3)}};
    return plausible_text_stretches(record, texts);
}

} // namespace

bool history_record_readable(std::span<const char> record)
{
    return learner_record_readable(record, sizeof(learner_history_record), history_texts_plausible);
}

grade_index& history_index()
{
    static grade_index index;
    return index;
}
TAVRO_GRADE_INDEX(history_index, load_history_index);

void load_history_index()
{
    open_in_grade_folder();
    grade_index& index = history_index();
    auto& file = keys::PPLHST;
    free_unreadable_or_repeated_learner_numbers(file, "PPLHST", history_record_readable);
    index_grade_records(
        file, "PPLHST", index, grade_year_path,
        [&](int n) {
            const QString key = admission_key(file.record.PH_T_NR);
            if (!index.contains(key))
                index.insert(key, static_cast<std::int16_t>(n));
        },
        history_record_readable);
}

void history_year_count(double admission_number)
{
    years_in_phase = 1;
    // An index of another grade's file would have this learner appended to the wrong file.
    if (history_index().built_for_another(grade_year_path))
        load_history_index();
    open_in_grade_folder();
    auto& file = keys::PPLHST;
    if (file.record_count == 0)
        return;

    const auto make = [&] { file.record = new_record(admission_number); };
    if (find_or_add_learner_record(file, history_index(), admission_number, load_history_index,
                                   history_record_readable, false, make) == 0) {
        // Nothing read: what the buffer held last is no record of this learner.
        file.record = new_record(admission_number);
        file.current_record = 0;
        if (file.record_count >= max_history_records || !adds_missing_record(file))
            return;
        // Another workstation may have added the learner's record meanwhile: its years count.
        if (find_or_add_learner_record(file, history_index(), admission_number, load_history_index,
                                       history_record_readable, true, make) == 0)
            return;
    }
    // This year's entries are cleared, when the record holds any, in the record as it is under
    // its lock: another workstation's store of it meanwhile stays, and a record that is no
    // longer the learner's is not written.
    const auto clear_this_year = [&] {
        years_in_phase = 1;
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
        return cleared;
    };
    if (!clear_this_year())
        return;
    const auto owned = [admission_number](std::span<const char> record) {
        return is_learner_record_of(record, admission_number);
    };
    for (int tries = 0; tries < owner_finds; ++tries) {
        if (change_owned_record(file, file.current_record, owned, [&](std::span<char>) { clear_this_year(); }) !=
            owned_change::not_owner)
            return;
        // Another's record now (another workstation rebuilt the file): the learner's own is
        // found again, and cleared when it holds this year's entries.
        load_history_index();
        if (find_or_add_learner_record(file, history_index(), admission_number, load_history_index,
                                       history_record_readable, false, make) == 0 ||
            !clear_this_year())
            return;
    }
}

} // namespace tavro
