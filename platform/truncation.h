#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace tavro {

// The whole part of x, as a plain cast takes it, saturating at T's limits; NaN gives 0, as a
// text with no number does. A number read from a stored text or record field may be anything
// ("1E20"), and a plain cast of one beyond T's range is undefined. (to_int32 and to_int16 in
// value.h round, and saturate the same way.)
template <std::integral T>
T truncate_to(double x)
{
    if (std::isnan(x))
        return 0;
    // T's limits as doubles are exact or one past (2^63, 2^64), so what lies between converts.
    if (x <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (x >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

} // namespace tavro
