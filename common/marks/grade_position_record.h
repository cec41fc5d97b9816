#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "Ppl_pig_random.txt" (key "PIG") in a grade and year folder: one record per learner,
// numbers only, one entry per mark slot (0 to 22).
struct grade_position_record {
    float PG_T_NR;
    packed_array<float, 23> PG_GEM; // averages
    packed_array<float, 23> PG_PIG; // positions in the grade
    packed_array<float, 23> PG_B6G;
    packed_array<float, 23> PG_B6P;
};

#pragma pack(pop)

static_assert(sizeof(grade_position_record) == 372);
static_assert(offsetof(grade_position_record, PG_GEM) == 4);
static_assert(offsetof(grade_position_record, PG_PIG) == 96);
static_assert(offsetof(grade_position_record, PG_B6G) == 188);
static_assert(offsetof(grade_position_record, PG_B6P) == 280);

} // namespace tavro
