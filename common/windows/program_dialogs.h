#pragma once

#include "platform/windows/widget_dialogs.h"

namespace tavro {

// The real dialogs as the programs show them: their buttons in the interface's language, and
// their texts under the whole-capitals rule the programs' style draws by, which does not reach
// the texts a message box lays out itself.
widget_dialogs program_dialogs();
// Installs one program_dialogs backend for the life of the program.
void install_program_dialogs();

} // namespace tavro
