#pragma once

#include "platform/record_layout.h"

#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "hw_random.txt" (key "H_W") in a grade and year folder: one record per merit or demerit
// entry, several per learner. The three codes are record numbers of the behaviour code file.
struct behaviour_record {
    float hd_t_nr;
    double hd_datum;
    fixed_text<3> hd_pos_nr; // post number of the staff member concerned
    float hd_rede;
    float hd_uitslag;
    float hd_opmerk;
    std::int16_t hd_voltooi; // -1 completed
};

#pragma pack(pop)

static_assert(sizeof(behaviour_record) == 29);
static_assert(offsetof(behaviour_record, hd_datum) == 4);
static_assert(offsetof(behaviour_record, hd_pos_nr) == 12);
static_assert(offsetof(behaviour_record, hd_rede) == 15);
static_assert(offsetof(behaviour_record, hd_uitslag) == 19);
static_assert(offsetof(behaviour_record, hd_opmerk) == 23);
static_assert(offsetof(behaviour_record, hd_voltooi) == 27);

} // namespace tavro
