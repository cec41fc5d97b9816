#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavro {

// The shape of the school's time-table, set by whichever staff time-table window loaded last
// and read by the prints.
extern int periods_per_day;
extern int days_per_cycle;
extern int first_break_after;
extern int second_break_after;
// The post record shown (0 while none is).
extern int post_time_table_record_number;

struct extraordinary_period {
    int day = 0;
    int period = 0;
    QString description; // the 20 characters as stored
};

// Record 1 of the time-table school file, as the time-table windows read it.
struct time_table_school {
    int days = 0;    // at most 10: a post record holds no more
    int periods = 0; // at most 12
    int first_break = 0;
    int second_break = 0;
    // Slots 1 to periods + 2: the periods and the two breaks in the order of the day.
    std::array<QString, 46> slot_times;
    // Entries 1 to 6 of the school record whose period is above 0.
    std::vector<extraordinary_period> extraordinary;
};

// Reads record 1 of the open "RSTR_SKL" file; nothing when the file holds no record.
std::optional<time_table_school> read_time_table_school();
// Sets periods_per_day, days_per_cycle and the break positions.
void set_time_table_shape(const time_table_school& school);

// The time text of period k: the k-th slot that is neither break (the first break is slot
// first_break + 1, the second slot second_break + 2).
QString period_time(const time_table_school& school, int period);

} // namespace tavro
