#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "pi4_su_random.txt" (key "PI4SU") in a grade and year folder: the tasks of one subject as
// merged from its skill file, tasks 1 to 10 and cycles 1 to 5.
struct task_import_record {
    fixed_text<5> subject_code; // upper case
    std::array<fixed_text<50>, 11> task_name_1;
    std::array<fixed_text<50>, 11> task_name_2;
    // task_cycle_flags[cycle][task], -1: the task counts in that cycle.
    std::array<packed_array<std::int16_t, 11>, 6> task_cycle_flags;
};

#pragma pack(pop)

static_assert(sizeof(task_import_record) == 1237);
static_assert(offsetof(task_import_record, task_name_1) == 5);
static_assert(offsetof(task_import_record, task_name_2) == 555);
static_assert(offsetof(task_import_record, task_cycle_flags) == 1105);

} // namespace tavro
