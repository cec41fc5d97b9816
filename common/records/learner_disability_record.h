#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "Ppl_gbrk_random.txt" (key "GBRK") in a grade and year folder: one record per row of the
// older table. Only its converter writes it and nothing reads it. Entries 1 to 20 are used.
struct learner_disability_record {
    float PG_T_NR;
    std::array<fixed_text<1>, 21> PG_P_S; // a mark per entry
    packed_array<double, 21> PG_DTE;      // a date per entry, 0 for none
};

#pragma pack(pop)

static_assert(sizeof(learner_disability_record) == 193);
static_assert(offsetof(learner_disability_record, PG_P_S) == 4);
static_assert(offsetof(learner_disability_record, PG_DTE) == 25);

} // namespace tavro
