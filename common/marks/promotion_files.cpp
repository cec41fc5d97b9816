#include "common/marks/promotion_files.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/unmatched_records.h"
#include "common/marks/record_writes.h"
#include "common/records/learner_record_lookup.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"

#include <QtEndian>

#include <cmath>

namespace tavro {

namespace {

double number_of(float stored)
{
    return std::isfinite(stored) ? to_number(field_text(value(stored))) : 0.0;
}

// First record of a learner wins: the loaders of the position and subject-change files. A
// record `readable` refuses is no one's.
template <typename File, typename Number>
void index_first_records(File& file, record_index& index, Number number_of_record, bool with_progress,
                         bool (*readable)(std::span<const char>) = nullptr)
{
    const keep_values keep(current_learner_number);
    file.read_each([&](int n) {
        if (readable && !readable(file.buffer()))
            return;
        current_learner_number = static_cast<float>(number_of(number_of_record(file.record)));
        if (with_progress)
            progress_step();
        if (current_learner_number <= 0)
            return;
        const QString key = admission_key(current_learner_number);
        if (!index.contains(key))
            index.insert(key, static_cast<std::int16_t>(n));
    });
}

promotion_record cleared_promotion_record(double learner_number)
{
    auto r = zeroed_record<promotion_record>();
    blank_members(r, &promotion_record::system_verdict, &promotion_record::override_verdict);
    r.PP_T_NR = static_cast<float>(learner_number);
    return r;
}

// The learner's last record in the file, 0 when there is none.
int last_record_of(double learner_number)
{
    auto& file = keys::PPLPROM;
    const float wanted = static_cast<float>(learner_number);
    const promotion_record kept = file.record;
    int found = 0;
    for (int n = file.record_count; n >= 1 && found == 0; --n) {
        if (file.read(n) && file.record.PP_T_NR == wanted && promotion_record_readable(file.buffer()))
            found = n;
    }
    file.record = kept;
    return found;
}

// A learner's last record is the one read: the earlier ones under the number are no one's, and
// many under one number (all nines) mean the learners' own records are gone.
const repeated_keys repeated_promotion_keys{
    [](std::span<const char> r) {
        return qFromLittleEndian<float>(r.data()) == 0.0f ? std::string() : std::string(r.data(), 4);
    },
    true, "DIE LEERDERNOMMER", "THE LEARNER NUMBER"};

// Averages and positions of marks of at most five characters among at most 32,767 records: a
// value past ten million, or none at all, is no program's. The four series lie one after another.
bool positions_plausible(std::span<const char> record)
{
    using r = grade_position_record;
    static_assert(offsetof(r, PG_B6P) + sizeof(r::PG_B6P) == sizeof(r) &&
                  sizeof(r) - offsetof(r, PG_GEM) == 4 * sizeof(r::PG_GEM));
    constexpr double most = 1e7;
    return plausible_numbers_at<float>(record, offsetof(r, PG_GEM), 4 * decltype(r::PG_GEM)::size(), -most, most);
}

// The verdicts and overrides lie one after another, the dates after them.
bool promotion_bytes_plausible(std::span<const char> record)
{
    using r = promotion_record;
    static_assert(offsetof(r, override_verdict) == offsetof(r, system_verdict) + sizeof(r::system_verdict));
    static constexpr byte_stretch verdicts[] = {
        {offsetof(r, system_verdict), sizeof(r::system_verdict) + sizeof(r::override_verdict)}};
    // Dates are day numbers from 1899; a million days lie past the year 4600.
    return plausible_text_stretches(record, verdicts) &&
           plausible_numbers_at<double>(record, offsetof(r, verdict_date), decltype(r::verdict_date)::size(), -1e6, 1e6);
}

} // namespace

bool promotion_verdicts_plausible(const promotion_record& r)
{
    return promotion_bytes_plausible(std::span<const char>(reinterpret_cast<const char*>(&r), sizeof r));
}

bool promotion_record_readable(std::span<const char> record)
{
    return learner_record_readable(record, sizeof(promotion_record), promotion_bytes_plausible);
}

bool position_record_readable(std::span<const char> record)
{
    return learner_record_readable(record, sizeof(grade_position_record), positions_plausible);
}

grade_index& promotion_index()
{
    static grade_index index;
    return index;
}
TAVRO_GRADE_INDEX(promotion_index, [] { load_promotion_index(); });

grade_index& grade_position_index()
{
    static grade_index index;
    return index;
}
TAVRO_GRADE_INDEX(grade_position_index, load_pig_index);

grade_index& subject_change_index()
{
    static grade_index index;
    return index;
}
TAVRO_GRADE_INDEX(subject_change_index, load_subject_change_index);

void load_promotion_index(const QString& folder)
{
    auto& file = keys::PPLPROM;
    const QString built_for = folder.isEmpty() ? grade_year_path : folder;
    open_data_files(QStringLiteral("PPLPROM"), built_for);
    grade_index& index = promotion_index();
    progress_scope progress(file.record_count);
    // Read in file order, a later record of a learner replacing the earlier one.
    index_grade_records(
        file, "PPLPROM", index, built_for,
        [&](int n) {
            progress_step();
            const double number = number_of(file.record.PP_T_NR);
            if (learner_index_of(value(number)) == -1 || number <= 0)
                return;
            index.insert(admission_key(number), static_cast<std::int16_t>(n));
        },
        promotion_record_readable, &repeated_promotion_keys);
}

bool promotion_record_for(double learner_number)
{
    auto& file = keys::PPLPROM;
    // An index of another grade's file would find another learner's record.
    if (promotion_index().built_for_another(grade_year_path))
        load_promotion_index();
    open_data_file_in(QStringLiteral("PPLPROM"), grade_year_path);
    const QString key = admission_key(learner_number);
    const auto found = promotion_index().find(key);
    if (found != promotion_index().end()) {
        // Checked to be the learner's: another workstation may have rebuilt the file since.
        if (*found <= file.record_count && file.read(*found) &&
            is_learner_record_of(file.buffer(), learner_number))
            return true;
        // A record a change put back is no longer in the file.
        promotion_index().erase(found);
    }
    // A learner missing from the grade's learner index is not indexed by the load: finding the
    // record first keeps every decision from appending another one.
    if (const int n = last_record_of(learner_number); n > 0 && file.read(n)) {
        promotion_index().insert(key, static_cast<std::int16_t>(n));
        return true;
    }
    file.record = cleared_promotion_record(learner_number);
    // Not beside records this run could not tell apart: the learner's own may be among them.
    if (!adds_missing_record(file)) {
        file.current_record = 0;
        return true;
    }
    // Another workstation may have added the learner's record since the index was built.
    const int n = find_or_append_record(file, promotion_index().records_covered,
                                        [learner_number](std::span<const char> record) {
                                            return is_learner_record_of(record, learner_number) &&
                                                   promotion_record_readable(record);
                                        });
    if (n > 0)
        promotion_index().insert(key, static_cast<std::int16_t>(n));
    return true;
}

void load_pig_index()
{
    auto& file = keys::PIG;
    grade_index& index = grade_position_index();
    index.clear();
    index.built_for = grade_year_path;
    open_data_file_in(QStringLiteral("PIG"), grade_year_path);
    const keep_values keep(current_learner_number);
    progress_scope progress(file.record_count);
    // The first record of a learner wins. Records whose learner cannot be read, and the later ones
    // of a learner, are freed before the index is built: a whole file, the usual one, is read once.
    index_grade_records(
        file, "PIG", index, grade_year_path,
        [&](int n) {
            current_learner_number = static_cast<float>(number_of(file.record.PG_T_NR));
            progress_step();
            if (current_learner_number <= 0)
                return;
            const QString key = admission_key(current_learner_number);
            if (!index.contains(key))
                index.insert(key, static_cast<std::int16_t>(n));
        },
        position_record_readable, &repeated_learner_numbers());
}

void pig_record_for(double learner_number, bool read)
{
    auto& file = keys::PIG;
    // An index of another grade's file would have this learner appended to the wrong file.
    if (grade_position_index().built_for_another(grade_year_path))
        load_pig_index();
    open_data_file_in(QStringLiteral("PIG"), grade_year_path);
    // The record is read in any case: read to be checked as the learner's.
    static_cast<void>(read);
    const auto make = [&] {
        file.record = zeroed_record<grade_position_record>();
        file.record.PG_T_NR = static_cast<float>(learner_number);
    };
    if (find_or_add_learner_record(file, grade_position_index(), learner_number, load_pig_index,
                                   position_record_readable, false, make) > 0)
        return;
    make();
    file.current_record = 0;
    if (!adds_missing_record(file))
        return;
    find_or_add_learner_record(file, grade_position_index(), learner_number, load_pig_index,
                               position_record_readable, true, make);
}

void load_subject_change_index()
{
    auto& file = keys::PPLVAKVERANDER;
    subject_change_index().clear();
    subject_change_index().built_for = grade_year_path;
    open_data_file_in(QStringLiteral("PPLVAKVERANDER"), grade_year_path);
    index_first_records(
        file, subject_change_index(), [](const subject_change_record& r) { return r.VV_T_NR; }, false);
}

bool subject_change_record_for(double learner_number)
{
    auto& file = keys::PPLVAKVERANDER;
    if (subject_change_index().built_for_another(grade_year_path))
        load_subject_change_index();
    const auto found = subject_change_index().constFind(admission_key(learner_number));
    if (found == subject_change_index().cend())
        return false;
    // The index outlives a close of every file (the academic list closes them as it unloads).
    open_data_file_in(QStringLiteral("PPLVAKVERANDER"), grade_year_path);
    return file.read(*found);
}

} // namespace tavro
