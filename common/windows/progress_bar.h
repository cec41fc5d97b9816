#pragma once

#include <cstdint>

class QProgressBar;

namespace tavro {

// The frame window registers its progress bar here; progress_start, progress_step and
// progress_finish (common/services/progress.h) then drive it. Null unregisters it.
void set_progress_bar(QProgressBar* bar);
QProgressBar* registered_progress_bar();

// Colour values hold red in the low byte and blue in the high byte (0x00BBGGRR).
void set_progress_bar_colour(QProgressBar* bar, std::int32_t colour);
void set_progress_back_colour(QProgressBar* bar, std::int32_t colour);

inline constexpr std::int32_t progress_bar_colour = 0xC0FFC0;  // light green
inline constexpr std::int32_t progress_back_colour = 0xC0C0FF; // light pink

} // namespace tavro
