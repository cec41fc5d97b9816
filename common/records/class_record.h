#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "kls_dta_random.txt" (key "KLS") in a grade and year folder: one record a class. A blank
// code marks a record no longer in use; "vvv", "?" and "???" are no classes either. The
// suite's other products write the fields this system does not read; they are carried as
// they stand.
struct class_record {
    fixed_text<5> class_code;
    float learner_count;
    std::array<char, 4> second_number;
    fixed_text<30> description;
    fixed_text<3> post_code;
    std::array<fixed_text<1>, 3> flags;
};

#pragma pack(pop)

static_assert(sizeof(class_record) == 49);
static_assert(offsetof(class_record, learner_count) == 5);
static_assert(offsetof(class_record, second_number) == 9);
static_assert(offsetof(class_record, description) == 13);
static_assert(offsetof(class_record, post_code) == 43);
static_assert(offsetof(class_record, flags) == 46);

} // namespace tavro
