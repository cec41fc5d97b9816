#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "sb_random.txt" (key "S_B") in a grade and year folder: one record per learner. Entry d of
// each array is day d of the calendar year (1 is 1 January); entry 0 is not used.
struct learner_attendance_record {
    float SD_T_NR;
    std::array<fixed_text<1>, 441> SD_JAAR; // day marks; blank: nothing recorded
    std::array<fixed_text<1>, 441> SD_TIPE; // reason marks: a digit n names attendance code n
    std::array<fixed_text<1>, 441> SD_BESK; // note marks
};

#pragma pack(pop)

static_assert(sizeof(learner_attendance_record) == 1327);
static_assert(offsetof(learner_attendance_record, SD_JAAR) == 4);
static_assert(offsetof(learner_attendance_record, SD_TIPE) == 445);
static_assert(offsetof(learner_attendance_record, SD_BESK) == 886);

} // namespace tavro
