#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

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

// A dialog that several forms share is filled for the form that opens it: one left loaded by
// another form (or by a form since closed) is loaded afresh, so the opener never sees, stores or
// prints what another form chose in it. A copy no form has opened yet is kept.
inline constexpr char options_filled_for[] = "tavro_filled_for";

// Unloads the loaded copy when another form filled it.
template <typename Dialog> void unload_options_of_another(const QObject& opener)
{
    if (QPointer<Dialog>& slot = loaded_options_slot<Dialog>(); slot) {
        const QVariant filler = slot->property(options_filled_for);
        if (filler.isValid() && filler.template value<QObject*>() != &opener)
            unload_options<Dialog>();
    }
}

// Notes that the loaded copy is filled for the opener, until the opener goes.
inline void note_options_filled_for(QObject& dialog, QObject& opener)
{
    if (dialog.property(options_filled_for).value<QObject*>() == &opener)
        return;
    dialog.setProperty(options_filled_for, QVariant::fromValue(&opener));
    QObject::connect(&opener, &QObject::destroyed, &dialog, [d = &dialog] {
        d->setProperty(options_filled_for, QVariant::fromValue<QObject*>(nullptr));
    });
}

template <typename Dialog, typename... Args> Dialog& loaded_options_for(QObject& opener, Args&&... args)
{
    unload_options_of_another<Dialog>(opener);
    Dialog& dialog = loaded_options<Dialog>(std::forward<Args>(args)...);
    note_options_filled_for(dialog, opener);
    return dialog;
}

} // namespace tavro
