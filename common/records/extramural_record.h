#pragma once

#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// "bm_random.txt" (key "B_M") in a grade and year folder: one record an extramural entry of a
// learner. Code n is entry n - 1 of the extramural code lists; 0 is none.
struct extramural_record {
    float learner_number;
    double date; // day count; 0 is no date
    float activity_code;
    float level_code; // level or team
};

#pragma pack(pop)

static_assert(sizeof(extramural_record) == 20);
static_assert(offsetof(extramural_record, date) == 4);
static_assert(offsetof(extramural_record, activity_code) == 12);
static_assert(offsetof(extramural_record, level_code) == 16);

} // namespace tavro
