#include "common/services/language.h"

namespace tavro {

bool ui_language_afrikaans = false;

} // namespace tavro
