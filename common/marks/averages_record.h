#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "gem_dta_random.txt" (key "GEMDTA") in a grade and year folder: the averages of one subject
// for the whole grade or one group, per mark slot (slot 0 not used).
struct averages_record {
    fixed_text<5> GD_VAK_NR;
    fixed_text<1> GD_TIPE; // "T" the whole grade, other letters groups of learners
    std::int16_t GD_P_K_NR;
    fixed_text<3> GD_KMB_NR;
    packed_array<float, 21> GD_PPL; // learner count
    packed_array<float, 21> GD_PNT; // mark sum
};

#pragma pack(pop)

static_assert(sizeof(averages_record) == 179);
static_assert(offsetof(averages_record, GD_TIPE) == 5);
static_assert(offsetof(averages_record, GD_P_K_NR) == 6);
static_assert(offsetof(averages_record, GD_KMB_NR) == 8);
static_assert(offsetof(averages_record, GD_PPL) == 11);
static_assert(offsetof(averages_record, GD_PNT) == 95);

} // namespace tavro
