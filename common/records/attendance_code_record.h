#pragma once

#include "platform/record_layout.h"

#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "sbi_random.txt" (key "SBI") in a general year folder and "sbi_kde_random.txt" (key
// "PRSSBI") in the staff folder. Record n is attendance code n: a digit n in a day's reason
// mark names it.
struct attendance_code_record {
    fixed_text<25> SBI_TIPE; // the reason as lists show it
    fixed_text<25> SBI_BESK;
};

#pragma pack(pop)

static_assert(sizeof(attendance_code_record) == 50);
static_assert(offsetof(attendance_code_record, SBI_BESK) == 25);

} // namespace tavro
