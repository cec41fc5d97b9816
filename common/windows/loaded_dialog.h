#pragma once

#include <QPointer>

#include <utility>
#include <vector>

namespace tavro {

template <typename Dialog> void unload_options();

// The unloads of the options dialogs loaded so far, one for each kind.
inline std::vector<void (*)()>& loaded_options_unloads()
{
    static std::vector<void (*)()> unloads;
    return unloads;
}

// Unloads every options dialog, so that each loads afresh (in the language then chosen).
inline void unload_all_options()
{
    for (void (*unload)() : loaded_options_unloads())
        unload();
}

// The one loaded copy of an options dialog: created and loaded at the first use, kept hidden
// with its values between uses until unloaded. The slot only watches the dialog, so nothing
// is destroyed at the program's end, when the application has gone.
template <typename Dialog> QPointer<Dialog>& loaded_options_slot()
{
    static QPointer<Dialog> dialog;
    static const bool listed = (loaded_options_unloads().push_back(&unload_options<Dialog>), true);
    (void)listed;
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
