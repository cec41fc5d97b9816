#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "v_p_dta_random.txt" (key "V_P") in a grade and year folder: one guardian teacher's post a
// record; the code "vvv" marks a deleted entry.
struct guardian_post_record {
    fixed_text<3> post_code;
    std::array<char, 8> not_read;
    fixed_text<30> name;
};

#pragma pack(pop)

static_assert(sizeof(guardian_post_record) == 41);
static_assert(offsetof(guardian_post_record, not_read) == 3);
static_assert(offsetof(guardian_post_record, name) == 11);

} // namespace tavro
