/*
 * Reads the school's time-table settings from record 1 and shares its shape with the prints
 * through globals. read_time_table_school only returns a struct; the globals stay as they were, 0
 * at the start, until set_time_table_shape is called with it. period_time works from the struct
 * alone, so its breaks agree with the globals only when both come from the same school.
 */
#include "ruvavo/timetables/time_table_school.h"

#include "common/datafiles/timetable_files.h"
#include "common/services/program_values.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/timetables/post_time_table.h"

#include <algorithm>
#include <cmath>

namespace tavro {

int periods_per_day = 0;
int days_per_cycle = 0;
int first_break_after = 0;
int second_break_after = 0;
int post_time_table_record_number = 0;
TAVRO_PROGRAM_VALUES(periods_per_day, days_per_cycle, first_break_after, second_break_after,
                     post_time_table_record_number);

namespace {

int number_of(QStringView text)
{
    return truncate_to<int>(leading_number(text.trimmed()));
}

} // namespace

std::optional<time_table_school> read_time_table_school()
{
    auto& file = keys::RSTR_SKL;
    // The count is tested first, so an empty file is not read at all; a failed read also gives
    // nothing.
    if (file.record_count < 1 || !file.read(1))
        return std::nullopt;
    const timetable_school_record& r = file.record;
    time_table_school school;
    // Day 11 would address the cells of the next period, period 13 lies past the record.
    school.days = std::clamp(number_of(r.cycle_days.get()), 0, max_time_table_days);
    school.periods = std::clamp(number_of(r.periods_per_day.get()), 0, max_time_table_periods);
    school.first_break = number_of(r.numbers_11[1].get());
    school.second_break = number_of(r.numbers_11[2].get());
    for (std::size_t s = 0; s < school.slot_times.size(); ++s)
        school.slot_times[s] = r.column_texts[s].get();
    for (std::size_t i = 1; i <= 6; ++i) {
        const int period = number_of(r.numbers_23[i].get());
        // Unused entries are dropped, so a position in the list need not match the entry's number
        // in the record.
        if (period > 0)
            school.extraordinary.push_back({number_of(r.numbers_37[i].get()), period, r.grid_texts[i].get()});
    }
    return school;
}

void set_time_table_shape(const time_table_school& school)
{
    periods_per_day = school.periods;
    days_per_cycle = school.days;
    first_break_after = school.first_break;
    second_break_after = school.second_break;
}

QString period_time(const time_table_school& school, int period)
{
    // Walks the slots and counts those that are not breaks. With breaks after periods 3 and 6,
    // slots 4 and 8 are passed over, so period 4 is slot 5 and period 7 is slot 9. The second
    // break needs + 2 because the first one has already taken a slot.
    int seen = 0;
    for (int slot = 1; slot < static_cast<int>(school.slot_times.size()); ++slot) {
        if (slot == school.first_break + 1 || slot == school.second_break + 2)
            continue;
        if (++seen == period)
            return school.slot_times[static_cast<std::size_t>(slot)];
    }
    // Reached for a period below 1 or past the last slot.
    return QString();
}

} // namespace tavro
