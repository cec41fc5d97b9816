#pragma once

#include <QPointer>

#include <utility>

namespace tavro {

// The one loaded copy of an options dialog: created and loaded at the first use, kept hidden
// with its values between uses until unloaded. The slot only watches the dialog, so nothing
// is destroyed at the program's end, when the application has gone.
template <typename Dialog> QPointer<Dialog>& loaded_options_slot()
{
    static QPointer<Dialog> dialog;
    return dialog;
}

template <typename Dialog, typename... Args> Dialog& loaded_options(Args&&... args)
{
    QPointer<Dialog>& slot = loaded_options_slot<Dialog>();
    if (!slot) {
        slot = new Dialog(std::forward<Args>(args)...);
        slot->Form_Load();
    }
    return *slot;
}

template <typename Dialog> void unload_options()
{
    delete loaded_options_slot<Dialog>().data();
}

} // namespace tavro
