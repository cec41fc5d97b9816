/*
 * Builds dialogs that ask for the interface language anew at each call, and hands out the address
 * of one static copy.
 */
#include "common/windows/program_dialogs.h"

#include "common/services/language.h"
#include "common/services/text_helpers.h"

namespace tavro {

widget_dialogs program_dialogs()
{
    return widget_dialogs([] { return ui_language_afrikaans; }, whole_capitals);
}

void install_program_dialogs()
{
    static widget_dialogs backend = program_dialogs();
    set_dialog_backend(&backend);
}

} // namespace tavro
