#pragma once

#include <QString>

#include <cstdint>

namespace tavro {

// Milliseconds left before the system closes down, counted by the closing-down message.
extern std::int16_t closing_countdown_ms;

// One tick of the countdown: below one second left it gives empty text and changes nothing;
// otherwise it lowers the countdown by the interval and gives the seconds left ("4.9", "3").
QString closing_countdown_tick(int interval_ms);

} // namespace tavro
