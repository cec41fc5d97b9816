#pragma once

#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Record 1 of "prm_prom_random.txt" (key "PRMPROM") in the general folder: five switches of
// the promotion rules, -1 true.
struct promotion_settings_record {
    std::int16_t promotion_option_1;
    std::int16_t promotion_option_2;
    std::int16_t promotion_option_3;
    std::int16_t promotion_option_4;
    std::int16_t promotion_option_5;
};

#pragma pack(pop)

static_assert(sizeof(promotion_settings_record) == 10);
static_assert(offsetof(promotion_settings_record, promotion_option_2) == 2);
static_assert(offsetof(promotion_settings_record, promotion_option_3) == 4);
static_assert(offsetof(promotion_settings_record, promotion_option_4) == 6);
static_assert(offsetof(promotion_settings_record, promotion_option_5) == 8);

inline constexpr promotion_settings_record default_promotion_settings{-1, -1, -1, 0, -1};

} // namespace tavro
