/*
 * Holds the flag in_language reads at each call; it starts as English.
 */
#include "common/services/language.h"

#include "common/services/program_values.h"

namespace tavro {

bool ui_language_afrikaans = false;
TAVRO_PROGRAM_VALUES(ui_language_afrikaans);

} // namespace tavro
