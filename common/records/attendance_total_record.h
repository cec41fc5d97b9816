#pragma once

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "sbt_random.txt" (key "SBT") in a grade and year folder: one record per learner, numbers
// only.
struct attendance_total_record {
    float ST_T_NR;
    packed_array<float, 13> ST_MAAND; // entry m is month m (1 January); entry 0 holds 0
    float ST_TOTAAL;
};

#pragma pack(pop)

static_assert(sizeof(attendance_total_record) == 60);
static_assert(offsetof(attendance_total_record, ST_MAAND) == 4);
static_assert(offsetof(attendance_total_record, ST_TOTAAL) == 56);

} // namespace tavro
