#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "pi3_random.txt" (key "PI3") in a grade and year folder: one record per subject.
struct subject_record {
    fixed_text<5> pi3_v_ref;   // subject code; blank: a record readers skip
    fixed_text<25> pi3_v_naam; // Afrikaans name
    fixed_text<25> pi3_s_name; // English name
    fixed_text<2> pi3_v_vlak;
    std::int16_t PI3_V_TOT; // the subject's maximum mark
    fixed_text<2> PI3_V_GRP;
    float PI3_V_OD;
    packed_array<std::int16_t, 10> PI3_V_TAB;
    std::array<fixed_text<15>, 10> PI3_V_OPS;
    fixed_text<10> PI3_V_SSIN;
    fixed_text<5> PI3_V_RES; // the subject this one counts into; blank for most
};

#pragma pack(pop)

static_assert(sizeof(subject_record) == 250);
static_assert(offsetof(subject_record, pi3_v_naam) == 5);
static_assert(offsetof(subject_record, pi3_s_name) == 30);
static_assert(offsetof(subject_record, pi3_v_vlak) == 55);
static_assert(offsetof(subject_record, PI3_V_TOT) == 57);
static_assert(offsetof(subject_record, PI3_V_GRP) == 59);
static_assert(offsetof(subject_record, PI3_V_OD) == 61);
static_assert(offsetof(subject_record, PI3_V_TAB) == 65);
static_assert(offsetof(subject_record, PI3_V_OPS) == 85);
static_assert(offsetof(subject_record, PI3_V_SSIN) == 235);
static_assert(offsetof(subject_record, PI3_V_RES) == 245);

} // namespace tavro
