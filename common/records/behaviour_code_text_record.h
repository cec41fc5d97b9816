#pragma once

#include "platform/record_layout.h"

#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "hw_kodes_random.txt" (key "HWK") in a general year folder: record n holds reason code n,
// result code n and remark code n side by side. Records of numbers that no code names hold
// zero bytes throughout. The first text of a set is the Afrikaans one, the second the English one.
struct behaviour_code_text_record {
    std::int16_t code_number; // the record number once an entry has filled the record
    fixed_text<255> reason_text_1;
    fixed_text<255> reason_text_2;
    std::int16_t reason_value;
    fixed_text<5> reason_short_code;
    fixed_text<255> result_text_1;
    fixed_text<255> result_text_2;
    std::int16_t result_value;
    fixed_text<255> remark_text_1;
    fixed_text<255> remark_text_2;
    std::int16_t remark_value;
    std::int16_t flag_1; // -1 true; carried for the behaviour product
    std::int16_t flag_2;
};

#pragma pack(pop)

static_assert(sizeof(behaviour_code_text_record) == 1547);
static_assert(offsetof(behaviour_code_text_record, reason_text_1) == 2);
static_assert(offsetof(behaviour_code_text_record, reason_text_2) == 257);
static_assert(offsetof(behaviour_code_text_record, reason_value) == 512);
static_assert(offsetof(behaviour_code_text_record, reason_short_code) == 514);
static_assert(offsetof(behaviour_code_text_record, result_text_1) == 519);
static_assert(offsetof(behaviour_code_text_record, result_text_2) == 774);
static_assert(offsetof(behaviour_code_text_record, result_value) == 1029);
static_assert(offsetof(behaviour_code_text_record, remark_text_1) == 1031);
static_assert(offsetof(behaviour_code_text_record, remark_text_2) == 1286);
static_assert(offsetof(behaviour_code_text_record, remark_value) == 1541);
static_assert(offsetof(behaviour_code_text_record, flag_1) == 1543);
static_assert(offsetof(behaviour_code_text_record, flag_2) == 1545);

} // namespace tavro
