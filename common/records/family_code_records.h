#pragma once

#include "platform/record_layout.h"

#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "Brp_Dta_random.txt" (key "BRP") in the family folder: the occupations that the parents'
// occupation codes name.
struct occupation_record {
    fixed_text<5> occupation_code;
    fixed_text<25> occupation_name;
};

// "Gsn_kde_random.txt" (key "GKDE") in the family folder: the codes of the family record's
// church, home language, country, residential area and bus route members.
struct general_code_record {
    fixed_text<1> code_type; // "K", "T", "L", "W" or "B"; any other type is ignored
    fixed_text<5> code;
    fixed_text<50> description;
};

#pragma pack(pop)

static_assert(sizeof(occupation_record) == 30);
static_assert(offsetof(occupation_record, occupation_code) == 0);
static_assert(offsetof(occupation_record, occupation_name) == 5);

static_assert(sizeof(general_code_record) == 56);
static_assert(offsetof(general_code_record, code_type) == 0);
static_assert(offsetof(general_code_record, code) == 1);
static_assert(offsetof(general_code_record, description) == 6);

} // namespace tavro
