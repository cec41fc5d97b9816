#pragma once

#include "platform/dialogs.h"

namespace tavro {

// The real dialogs of the programs.
class widget_dialogs : public dialog_backend {
public:
    dialog_reply show(const dialog_request& request) override;
    void beep() override;
};

// Installs one widget_dialogs backend for the life of the program.
void install_widget_dialogs();

} // namespace tavro
