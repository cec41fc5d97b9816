#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "prm_rem_random.txt" (key "PRMREM") in a grade and year folder: one record per row of the
// older table; only its converter writes it and nothing reads it. The reserved members hold
// 0 and blanks in every record.
struct report_comment_record {
    float RC_T_NR;
    std::array<char, 120> reserved_numbers;
    std::array<fixed_text<10>, 15> reserved_texts_1;
    std::array<fixed_text<30>, 15> reserved_texts_2;
    std::array<fixed_text<5>, 15> reserved_texts_3;
    std::array<fixed_text<5>, 15> reserved_texts_4;
    packed_array<std::int16_t, 15> RC_COM1; // comment codes per mark slot; entry 0 holds 0
    packed_array<std::int16_t, 15> RC_COM2;
};

#pragma pack(pop)

static_assert(sizeof(report_comment_record) == 934);
static_assert(offsetof(report_comment_record, reserved_numbers) == 4);
static_assert(offsetof(report_comment_record, reserved_texts_1) == 124);
static_assert(offsetof(report_comment_record, reserved_texts_2) == 274);
static_assert(offsetof(report_comment_record, reserved_texts_3) == 724);
static_assert(offsetof(report_comment_record, reserved_texts_4) == 799);
static_assert(offsetof(report_comment_record, RC_COM1) == 874);
static_assert(offsetof(report_comment_record, RC_COM2) == 904);

} // namespace tavro
