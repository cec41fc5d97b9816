#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// The settings files of a grade and year folder by which marks are recorded and shown.

// "pi11_random.txt" (key "PI11"): the assessment cycles and tests of the year, record 1.
struct cycle_definition_record {
    float pi1_OUD_B;                     // carried over, not interpreted
    float pi1_OUD_O;                     // carried over, not interpreted
    std::int16_t pi1_SIKL;               // number of cycles
    std::array<fixed_text<5>, 6> PI1_SN; // cycle codes, entries 1 to 5
    packed_array<float, 6> PI1_SF;       // cycle factors
    // Test codes, entries 1 to test_count. A code that is blank or starts with a blank or a
    // NUL is a free slot; "ADJ" and "CE" are reserved codes.
    std::array<fixed_text<5>, 16> PI1_TN;
    packed_array<float, 16> pi1_tf; // test factors
    packed_array<float, 16> PI1_TR; // the cycle each test counts towards
};

// "pi1_random.txt" (key "PI1"): the layout of the years before 2014, four cycles, eight tests.
struct cycle_definition_record_pi1 {
    float pi1_OUD_B;
    float pi1_OUD_O;
    std::int16_t pi1_SIKL;
    std::array<fixed_text<5>, 5> PI1_SN;
    packed_array<float, 5> PI1_SF;
    std::array<fixed_text<5>, 9> PI1_TN;
    packed_array<float, 9> pi1_tf;
    packed_array<float, 9> PI1_TR;
};

// The 2014 layout, kept as "pi14_random.txt" by the upgrade: five cycles, seven tests.
struct cycle_definition_record_2014 {
    float pi1_OUD_B;
    float pi1_OUD_O;
    std::int16_t pi1_SIKL;
    std::array<fixed_text<5>, 6> PI1_SN;
    packed_array<float, 6> PI1_SF;
    std::array<fixed_text<5>, 8> PI1_TN;
    packed_array<float, 8> pi1_tf;
    packed_array<float, 8> PI1_TR;
};

// "pi5_random.txt" (key "PI5"): one record per subject. Values 1 to cycle_count belong to the
// cycles; the tests follow them.
struct subject_slot_values_record {
    fixed_text<5> subject_code;
    packed_array<float, 21> values;
};

// The 2014 layout, kept as "pi54_random.txt" by the upgrade.
struct subject_slot_values_record_2014 {
    fixed_text<5> subject_code;
    packed_array<float, 13> values;
};

// "pi2_random.txt" (key "PI2"): one record per symbol band, the upper bound first.
struct rating_scale_record {
    fixed_text<2> PI2_SIMBL;
    float PI2_GRNS_B; // upper bound in percent
    float PI2_GRNS_O; // lower bound in percent
};

// "psmb_random.txt" (key "PSMB"): one record per achievement level, the lower bound first.
struct level_table_record {
    fixed_text<5> level_code;
    fixed_text<5> second_code;
    float lower_bound;
    float upper_bound;
    fixed_text<100> description;       // in the language of the user interface when it was filled
    fixed_text<100> other_description; // the same in the other language
};

#pragma pack(pop)

static_assert(sizeof(cycle_definition_record) == 272);
static_assert(offsetof(cycle_definition_record, pi1_OUD_O) == 4);
static_assert(offsetof(cycle_definition_record, pi1_SIKL) == 8);
static_assert(offsetof(cycle_definition_record, PI1_SN) == 10);
static_assert(offsetof(cycle_definition_record, PI1_SF) == 40);
static_assert(offsetof(cycle_definition_record, PI1_TN) == 64);
static_assert(offsetof(cycle_definition_record, pi1_tf) == 144);
static_assert(offsetof(cycle_definition_record, PI1_TR) == 208);

static_assert(sizeof(cycle_definition_record_pi1) == 172);
static_assert(offsetof(cycle_definition_record_pi1, pi1_SIKL) == 8);
static_assert(offsetof(cycle_definition_record_pi1, PI1_SN) == 10);
static_assert(offsetof(cycle_definition_record_pi1, PI1_SF) == 35);
static_assert(offsetof(cycle_definition_record_pi1, PI1_TN) == 55);
static_assert(offsetof(cycle_definition_record_pi1, pi1_tf) == 100);
static_assert(offsetof(cycle_definition_record_pi1, PI1_TR) == 136);

static_assert(sizeof(cycle_definition_record_2014) == 168);
static_assert(offsetof(cycle_definition_record_2014, PI1_SN) == 10);
static_assert(offsetof(cycle_definition_record_2014, PI1_SF) == 40);
static_assert(offsetof(cycle_definition_record_2014, PI1_TN) == 64);
static_assert(offsetof(cycle_definition_record_2014, pi1_tf) == 104);
static_assert(offsetof(cycle_definition_record_2014, PI1_TR) == 136);

static_assert(sizeof(subject_slot_values_record) == 89);
static_assert(offsetof(subject_slot_values_record, values) == 5);
static_assert(sizeof(subject_slot_values_record_2014) == 57);
static_assert(offsetof(subject_slot_values_record_2014, values) == 5);

static_assert(sizeof(rating_scale_record) == 10);
static_assert(offsetof(rating_scale_record, PI2_GRNS_B) == 2);
static_assert(offsetof(rating_scale_record, PI2_GRNS_O) == 6);

static_assert(sizeof(level_table_record) == 218);
static_assert(offsetof(level_table_record, second_code) == 5);
static_assert(offsetof(level_table_record, lower_bound) == 10);
static_assert(offsetof(level_table_record, upper_bound) == 14);
static_assert(offsetof(level_table_record, description) == 18);
static_assert(offsetof(level_table_record, other_description) == 118);

} // namespace tavro
