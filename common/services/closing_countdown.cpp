/*
 * Lowers a shared millisecond count per tick and returns the remainder in seconds.
 */
#include "common/services/closing_countdown.h"

#include "common/services/program_values.h"
#include "platform/value.h"

namespace tavro {

std::int16_t closing_countdown_ms = 0;
TAVRO_PROGRAM_VALUES(closing_countdown_ms);

QString closing_countdown_tick(int interval_ms)
{
    // At 1000 a 100 ms tick still counts, leaving 900; the next returns empty text.
    if (closing_countdown_ms < 1000)
        return QString();
    closing_countdown_ms = static_cast<std::int16_t>(closing_countdown_ms - interval_ms);
    return double_text(closing_countdown_ms / 1000.0);
}

} // namespace tavro
