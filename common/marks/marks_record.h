#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "pnt_dta_random.txt" (key "PNTDTA") in a grade and year folder: one record per learner and
// subject. Slot 0 is not used; slots 1 to cycle_count are the cycles, the tests follow.
struct marks_record {
    float PD_T_NR;
    fixed_text<5> PD_VAK_NR;
    std::array<fixed_text<5>, 21> PD_PNT; // the mark as typed or computed; "*****": no mark
    std::array<fixed_text<3>, 21> PD_P_S; // achievement level
    // PD_FE[slot][k]: "F/E" value k (1 to 4) of the slot; k = 0 is not used.
    std::array<std::array<fixed_text<3>, 5>, 21> PD_FE;
};

#pragma pack(pop)

static_assert(sizeof(marks_record) == 492);
static_assert(offsetof(marks_record, PD_VAK_NR) == 4);
static_assert(offsetof(marks_record, PD_PNT) == 9);
static_assert(offsetof(marks_record, PD_P_S) == 114);
static_assert(offsetof(marks_record, PD_FE) == 177);

} // namespace tavro
