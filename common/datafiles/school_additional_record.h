#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Record 1 of "skl_add_random.txt" (key "SKLADD") in a general year folder. The 192-byte
// layout of earlier years is the same record without its last three integers.
struct school_additional_record {
    fixed_text<30> SD_CLUSTER;
    fixed_text<30> SD_TIPE_SKOOL;
    fixed_text<20> SD_KWINTIEL_NOMMER;
    std::int16_t SD_SEKSIE21_SKOOL;
    packed_array<std::int16_t, 7> SD_SEKSIE21_INFO; // entries 1 to 6
    double SD_GPS_LATITUDE;
    double SD_GPS_LONGITUDE;
    packed_array<double, 5> SD_TERMYN_BGN;    // dates, terms 1 to 4
    packed_array<double, 5> SD_TERMYN_END;    // dates, terms 1 to 4
    packed_array<std::int16_t, 3> added_2016; // added by the 198-byte layout; written as 0
};

#pragma pack(pop)

inline constexpr int school_additional_record_length_2015 = 192;

static_assert(sizeof(school_additional_record) == 198);
static_assert(offsetof(school_additional_record, SD_CLUSTER) == 0);
static_assert(offsetof(school_additional_record, SD_TIPE_SKOOL) == 30);
static_assert(offsetof(school_additional_record, SD_KWINTIEL_NOMMER) == 60);
static_assert(offsetof(school_additional_record, SD_SEKSIE21_SKOOL) == 80);
static_assert(offsetof(school_additional_record, SD_SEKSIE21_INFO) == 82);
static_assert(offsetof(school_additional_record, SD_GPS_LATITUDE) == 96);
static_assert(offsetof(school_additional_record, SD_GPS_LONGITUDE) == 104);
static_assert(offsetof(school_additional_record, SD_TERMYN_BGN) == 112);
static_assert(offsetof(school_additional_record, SD_TERMYN_END) == 152);
static_assert(offsetof(school_additional_record, added_2016) == 192);

} // namespace tavro
