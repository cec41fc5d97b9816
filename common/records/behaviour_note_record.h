#pragma once

#include "platform/record_layout.h"

#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "hw2_random.txt" (key "HW2") in a grade and year folder: one record per note. The older
// "gedrag2_random.txt" has the same layout. Dates of 0 mean no date.
struct behaviour_note_record {
    float HD_T_NR;
    double HD_B_DATUM;
    double HD_E_DATUM;
    fixed_text<1> HD_W_D_S;
    double HD_F_DATUM;
    fixed_text<100> HD_MEMO;
};

#pragma pack(pop)

static_assert(sizeof(behaviour_note_record) == 129);
static_assert(offsetof(behaviour_note_record, HD_B_DATUM) == 4);
static_assert(offsetof(behaviour_note_record, HD_E_DATUM) == 12);
static_assert(offsetof(behaviour_note_record, HD_W_D_S) == 20);
static_assert(offsetof(behaviour_note_record, HD_F_DATUM) == 21);
static_assert(offsetof(behaviour_note_record, HD_MEMO) == 29);

} // namespace tavro
