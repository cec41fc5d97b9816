#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "vak_dta_random.txt" (key "VAKDTA") in a grade and year folder: the subjects of one learner
// in three blocks, academic (A, entries 1 to 20), combining (S, 1 to 20) and non-academic
// (N, 1 to 10). Entry 0 is not used; an entry is filled when its code, trimmed, is not empty.
struct subject_allocation_record {
    float VD_T_NR;
    std::array<fixed_text<5>, 21> VD_A_VAK;
    std::array<fixed_text<3>, 21> VD_A_POS;
    std::array<fixed_text<3>, 21> VD_A_KMB;
    std::array<fixed_text<5>, 21> VD_S_VAK;
    std::array<fixed_text<3>, 21> VD_S_POS;
    std::array<fixed_text<5>, 21> VD_S_SMT; // the result subject the S subject counts into
    std::array<fixed_text<3>, 21> VD_S_KMB;
    std::array<fixed_text<5>, 11> VD_N_VAK;
    std::array<fixed_text<3>, 11> VD_N_POS;
    std::array<fixed_text<3>, 11> VD_N_KMB;
};

#pragma pack(pop)

static_assert(sizeof(subject_allocation_record) == 692);
static_assert(offsetof(subject_allocation_record, VD_A_VAK) == 4);
static_assert(offsetof(subject_allocation_record, VD_A_POS) == 109);
static_assert(offsetof(subject_allocation_record, VD_A_KMB) == 172);
static_assert(offsetof(subject_allocation_record, VD_S_VAK) == 235);
static_assert(offsetof(subject_allocation_record, VD_S_POS) == 340);
static_assert(offsetof(subject_allocation_record, VD_S_SMT) == 403);
static_assert(offsetof(subject_allocation_record, VD_S_KMB) == 508);
static_assert(offsetof(subject_allocation_record, VD_N_VAK) == 571);
static_assert(offsetof(subject_allocation_record, VD_N_POS) == 626);
static_assert(offsetof(subject_allocation_record, VD_N_KMB) == 659);

// A learner's new record, as the files start one: learner number 0, every entry of every
// block blank, entry 0 included.
inline subject_allocation_record blank_subject_allocation_record()
{
    auto r = zeroed_record<subject_allocation_record>();
    blank_members(r, &subject_allocation_record::VD_A_VAK, &subject_allocation_record::VD_A_POS,
                  &subject_allocation_record::VD_A_KMB, &subject_allocation_record::VD_S_VAK,
                  &subject_allocation_record::VD_S_POS, &subject_allocation_record::VD_S_SMT,
                  &subject_allocation_record::VD_S_KMB, &subject_allocation_record::VD_N_VAK,
                  &subject_allocation_record::VD_N_POS, &subject_allocation_record::VD_N_KMB);
    return r;
}

} // namespace tavro
