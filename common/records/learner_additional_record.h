#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// One record a learner in Ppl_add_random.txt of a grade and year folder (key "PPLADD"). The
// learner's record is the first with the admission number; 0 marks a free record.
struct learner_additional_record {
    float admission_number;
    std::int32_t extra_value_1;
    fixed_text<20> lsn_text; // shown for learners whose PX_LSN flag is set
    fixed_text<45> extra_text_1;
    fixed_text<50> extra_text_2;
    std::int32_t extra_value_2;
    fixed_text<3> grade;
    fixed_text<4> year;
    std::int16_t extra_number_1;
    fixed_text<20> extra_text_3;
    std::int16_t allowance_flag; // non-zero: the learner receives an allowance
    std::int16_t extra_number_2;
    std::int16_t extra_number_3;
    packed_array<std::int16_t, 5> extra_numbers;
    fixed_text<1> extra_text_4;
    std::int16_t extra_number_4;
    fixed_text<3> extra_text_5;
};

#pragma pack(pop)

static_assert(sizeof(learner_additional_record) == 178);
static_assert(offsetof(learner_additional_record, admission_number) == 0);
static_assert(offsetof(learner_additional_record, extra_value_1) == 4);
static_assert(offsetof(learner_additional_record, lsn_text) == 8);
static_assert(offsetof(learner_additional_record, extra_text_1) == 28);
static_assert(offsetof(learner_additional_record, extra_text_2) == 73);
static_assert(offsetof(learner_additional_record, extra_value_2) == 123);
static_assert(offsetof(learner_additional_record, grade) == 127);
static_assert(offsetof(learner_additional_record, year) == 130);
static_assert(offsetof(learner_additional_record, extra_number_1) == 134);
static_assert(offsetof(learner_additional_record, extra_text_3) == 136);
static_assert(offsetof(learner_additional_record, allowance_flag) == 156);
static_assert(offsetof(learner_additional_record, extra_number_2) == 158);
static_assert(offsetof(learner_additional_record, extra_number_3) == 160);
static_assert(offsetof(learner_additional_record, extra_numbers) == 162);
static_assert(offsetof(learner_additional_record, extra_text_4) == 172);
static_assert(offsetof(learner_additional_record, extra_number_4) == 173);
static_assert(offsetof(learner_additional_record, extra_text_5) == 175);

// A cleared record, as a new one starts: numbers 0, texts blank.
inline learner_additional_record blank_learner_additional_record()
{
    using r = learner_additional_record;
    auto record = zeroed_record<r>();
    blank_members(record, &r::lsn_text, &r::extra_text_1, &r::extra_text_2, &r::grade, &r::year,
                  &r::extra_text_3, &r::extra_text_4, &r::extra_text_5);
    return record;
}

} // namespace tavro
