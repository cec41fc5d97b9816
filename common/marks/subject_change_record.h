#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "Ppl_vakverander_random.txt" (key "PPLVAKVERANDER") in a grade and year folder: the subject
// changes of one learner, entries 1 to 5. Another program writes it; this suite only reads it.
struct subject_change_record {
    float VV_T_NR;
    std::array<char, 48> not_read;
    std::array<fixed_text<50>, 6> change_text; // not read
    std::array<fixed_text<5>, 6> first_subject;
    std::array<fixed_text<5>, 6> second_subject;
    // "VAK GESTOP" or "SUBJECT STOPPED" for a stopped subject.
    std::array<fixed_text<100>, 6> description;
};

#pragma pack(pop)

static_assert(sizeof(subject_change_record) == 1012);
static_assert(offsetof(subject_change_record, not_read) == 4);
static_assert(offsetof(subject_change_record, change_text) == 52);
static_assert(offsetof(subject_change_record, first_subject) == 352);
static_assert(offsetof(subject_change_record, second_subject) == 382);
static_assert(offsetof(subject_change_record, description) == 412);

} // namespace tavro
