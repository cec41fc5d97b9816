#pragma once

#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "rt_random.txt" (key "RT") in a grade and year folder: field positions of a printed layout,
// one record per row of the older table. Nothing in this suite reads it.
struct report_template_record {
    float RT_TAB_NR;
    float RT_VELD_NR;
    float RT_LENGTE;
    float RT_LYN_1;
    float RT_KOLOM_1;
    float RT_LYN_2;
    float RT_KOLOM_2;
};

#pragma pack(pop)

static_assert(sizeof(report_template_record) == 28);
static_assert(offsetof(report_template_record, RT_VELD_NR) == 4);
static_assert(offsetof(report_template_record, RT_LENGTE) == 8);
static_assert(offsetof(report_template_record, RT_LYN_1) == 12);
static_assert(offsetof(report_template_record, RT_KOLOM_1) == 16);
static_assert(offsetof(report_template_record, RT_LYN_2) == 20);
static_assert(offsetof(report_template_record, RT_KOLOM_2) == 24);

} // namespace tavro
