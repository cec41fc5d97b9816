#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// One record a learner in Ppl_hst_random.txt of a grade and year folder (key "PPLHST"): the
// grades the learner was in. Entry i is PH_STD[i] with PH_JAAR[i]; a blank grade or year 0 is
// no entry.
struct learner_history_record {
    float PH_T_NR;
    std::array<fixed_text<3>, 6> PH_STD;
    packed_array<std::int16_t, 6> PH_JAAR;
    std::array<fixed_text<2>, 6> history_extra_1;
    std::array<fixed_text<5>, 6> history_extra_2;
    std::array<fixed_text<2>, 6> history_extra_3;
};

#pragma pack(pop)

static_assert(sizeof(learner_history_record) == 88);
static_assert(offsetof(learner_history_record, PH_T_NR) == 0);
static_assert(offsetof(learner_history_record, PH_STD) == 4);
static_assert(offsetof(learner_history_record, PH_JAAR) == 22);
static_assert(offsetof(learner_history_record, history_extra_1) == 34);
static_assert(offsetof(learner_history_record, history_extra_2) == 46);
static_assert(offsetof(learner_history_record, history_extra_3) == 76);

// A cleared record, as a new one starts: numbers 0, texts blank.
inline learner_history_record blank_learner_history_record()
{
    using r = learner_history_record;
    auto record = zeroed_record<r>();
    blank_members(record, &r::PH_STD, &r::history_extra_1, &r::history_extra_2, &r::history_extra_3);
    return record;
}

} // namespace tavro
