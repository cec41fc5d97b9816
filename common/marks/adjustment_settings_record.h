#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Record 1 of "PI1SMA_random.txt" (key "PI1SMA") in a grade and year folder. Nothing in this
// suite writes it.
struct adjustment_settings_record {
    packed_array<std::int16_t, 8> adjustment_applies; // per promotion slot 0 to 7, -1 true
    std::array<char, 32> not_read;
};

#pragma pack(pop)

static_assert(sizeof(adjustment_settings_record) == 48);
static_assert(offsetof(adjustment_settings_record, not_read) == 16);

} // namespace tavro
