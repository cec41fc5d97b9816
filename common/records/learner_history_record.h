#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "Ppl_hst_random.txt" (key "PPLHST") in a grade and year folder: one record per learner.
// Entry i is the pair PH_STD[i], PH_JAAR[i]; entries 1 to 5 are used.
struct learner_history_record {
    float PH_T_NR;
    std::array<fixed_text<3>, 6> PH_STD; // blank: no entry
    std::array<std::int16_t, 6> PH_JAAR; // four-digit year, 0: no entry
    std::array<fixed_text<2>, 6> history_extra_1;
    std::array<fixed_text<5>, 6> history_extra_2; // blanked when a record is made
    std::array<fixed_text<2>, 6> history_extra_3; // blanked when a record is made
};

#pragma pack(pop)

static_assert(sizeof(learner_history_record) == 88);
static_assert(offsetof(learner_history_record, PH_STD) == 4);
static_assert(offsetof(learner_history_record, PH_JAAR) == 22);
static_assert(offsetof(learner_history_record, history_extra_1) == 34);
static_assert(offsetof(learner_history_record, history_extra_2) == 46);
static_assert(offsetof(learner_history_record, history_extra_3) == 76);

} // namespace tavro
