#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "obe_dta_random.txt" (key "OBEDTA") in a grade and year folder: one record per learner and
// subject. Entry i is the triple OD_S_U[i], OD_SMB[i], OD_ASS[i]; entries 1 to 30 are used.
struct outcomes_record {
    float OD_T_NR;
    fixed_text<5> OD_VAK_NR;
    fixed_text<50> OD_PRG_ORG; // the group the mark lists select records by
    std::array<fixed_text<50>, 31> OD_S_U;
    std::array<fixed_text<5>, 31> OD_SMB;
    packed_array<float, 31> OD_ASS;
};

#pragma pack(pop)

static_assert(sizeof(outcomes_record) == 1888);
static_assert(offsetof(outcomes_record, OD_VAK_NR) == 4);
static_assert(offsetof(outcomes_record, OD_PRG_ORG) == 9);
static_assert(offsetof(outcomes_record, OD_S_U) == 59);
static_assert(offsetof(outcomes_record, OD_SMB) == 1609);
static_assert(offsetof(outcomes_record, OD_ASS) == 1764);

} // namespace tavro
