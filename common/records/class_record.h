#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "kls_dta_random.txt" (key "KLS") in a grade and year folder: one record a class. Only the
// code and the description are read here; the rest is carried as it stands.
struct class_record {
    fixed_text<5> class_code;
    std::array<char, 8> numbers;
    fixed_text<30> description;
    fixed_text<3> code_3;
    std::array<fixed_text<1>, 3> letters;
};

#pragma pack(pop)

static_assert(sizeof(class_record) == 49);
static_assert(offsetof(class_record, numbers) == 5);
static_assert(offsetof(class_record, description) == 13);
static_assert(offsetof(class_record, code_3) == 43);
static_assert(offsetof(class_record, letters) == 46);

} // namespace tavro
