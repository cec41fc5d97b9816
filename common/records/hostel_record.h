#pragma once

#include "platform/record_layout.h"

#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "k_h_dta_random.txt" (key "KHDTA") in a grade and year folder: one record per learner.
struct hostel_record {
    float KH_T_NR;
    fixed_text<8> KH_KOSHUIS;
    fixed_text<5> KH_KAMER;
    fixed_text<5> KH_WASGOED;
    fixed_text<100> KH_MEMO;
};

#pragma pack(pop)

static_assert(sizeof(hostel_record) == 122);
static_assert(offsetof(hostel_record, KH_KOSHUIS) == 4);
static_assert(offsetof(hostel_record, KH_KAMER) == 12);
static_assert(offsetof(hostel_record, KH_WASGOED) == 17);
static_assert(offsetof(hostel_record, KH_MEMO) == 22);

} // namespace tavro
