#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "pi4_vh_random.txt" (key "PI4VH") in a grade and year folder: the tasks of one subject.
// Tasks 1 to 50 and cycles 1 to 5 are used; a task whose two names are blank is no task.
struct task_marks_record {
    fixed_text<5> subject_code;
    std::array<fixed_text<50>, 51> task_name_1;
    std::array<fixed_text<50>, 51> task_name_2;
    // task_cycle_flags[cycle][task], -1: the task counts in that cycle.
    std::array<packed_array<std::int16_t, 51>, 6> task_cycle_flags;
};

#pragma pack(pop)

static_assert(sizeof(task_marks_record) == 5717);
static_assert(offsetof(task_marks_record, task_name_1) == 5);
static_assert(offsetof(task_marks_record, task_name_2) == 2555);
static_assert(offsetof(task_marks_record, task_cycle_flags) == 5105);

} // namespace tavro
