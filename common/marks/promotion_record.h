#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "Ppl_prom_random.txt" (key "PPLPROM") in a grade and year folder: one record per learner,
// one entry per promotion slot (0 not used; from 2015 slots 1 to 22 hold verdicts).
struct promotion_record {
    float PP_T_NR;
    std::array<fixed_text<5>, 23> system_verdict; // the decision's short outcome text
    std::array<fixed_text<5>, 23> override_verdict; // the user's choice; blank: none
    packed_array<double, 23> verdict_date;          // only ever cleared (day 0) here
};

#pragma pack(pop)

static_assert(sizeof(promotion_record) == 418);
static_assert(offsetof(promotion_record, system_verdict) == 4);
static_assert(offsetof(promotion_record, override_verdict) == 119);
static_assert(offsetof(promotion_record, verdict_date) == 234);

} // namespace tavro
