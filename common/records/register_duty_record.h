#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "sbp_random.txt" (key "SBP") in the staff folder: the register teacher of a grade and class
// for a week, and which school days of it are done.
struct register_duty_record {
    fixed_text<3> SP_GRAAD;
    fixed_text<3> SP_KLAS;
    fixed_text<30> SP_ONNIE;
    float SP_WEEK;
    packed_array<std::int16_t, 6> ST_GEDOEN; // days 1 to 5, -1 done; entry 0 not used
};

#pragma pack(pop)

static_assert(sizeof(register_duty_record) == 52);
static_assert(offsetof(register_duty_record, SP_KLAS) == 3);
static_assert(offsetof(register_duty_record, SP_ONNIE) == 6);
static_assert(offsetof(register_duty_record, SP_WEEK) == 36);
static_assert(offsetof(register_duty_record, ST_GEDOEN) == 40);

} // namespace tavro
