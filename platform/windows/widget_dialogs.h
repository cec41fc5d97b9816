#pragma once

#include "platform/dialogs.h"

#include <functional>

namespace tavro {

// The real dialogs of the programs. Their buttons speak the program's language: `afrikaans`
// tells, at each dialog, whether it is Afrikaans (none: English).
class widget_dialogs : public dialog_backend {
public:
    explicit widget_dialogs(std::function<bool()> afrikaans = {});
    dialog_reply show(const dialog_request& given) override;
    void beep() override;

private:
    std::function<bool()> m_afrikaans;
};

// Installs one widget_dialogs backend for the life of the program.
void install_widget_dialogs(std::function<bool()> afrikaans = {});

} // namespace tavro
