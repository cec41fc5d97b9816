#pragma once

#include <optional>

namespace tavro::setup {

// The data-path lock "networklock.txt" in the local settings folder: one bare value, a number
// (-1 locked, 0 unlocked, written "-1 " and " 0 ") or the word True or False. A missing file,
// an empty value or one that is neither counts as unlocked.

// Flips the stored value and gives whether it now means locked; nothing when the file could
// not be written (reported).
std::optional<bool> toggle_path_lock();

} // namespace tavro::setup
