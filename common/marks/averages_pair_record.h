#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "gem_p_k_random.txt" (key "GEMPK") in a grade and year folder: for one subject, the post
// number and class of each numbered group 1 to 20 (element 0 not used).
struct averages_pair_record {
    fixed_text<5> GPK_VAK_NR;
    std::array<fixed_text<3>, 21> GPK_POS;
    std::array<fixed_text<3>, 21> GPK_KLS;
};

#pragma pack(pop)

static_assert(sizeof(averages_pair_record) == 131);
static_assert(offsetof(averages_pair_record, GPK_POS) == 5);
static_assert(offsetof(averages_pair_record, GPK_KLS) == 68);

} // namespace tavro
