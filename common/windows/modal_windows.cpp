#include "common/windows/modal_windows.h"

#include "common/windows/form_helpers.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tavro {

namespace {

bool can_own(const QWidget* owner, const QWidget* modal)
{
    if (!owner || owner == modal || !owner->isVisible() || !owner->windowHandle())
        return false;
    const Qt::WindowType type = owner->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    // An owner standing over the modal window itself would make a ring.
    for (const QWindow* w = owner->windowHandle(); w; w = w->transientParent())
        if (w == modal->windowHandle())
            return false;
    return true;
}

// The window the modal window comes in front of: the modal window before it, else the window the
// user last worked in that still shows, else the active window, else the program's first window
// that shows. A modal window shown as another closes comes before the window manager gives the one
// under it back its activation: the active window may then still be none, or the frame behind a
// report form, which a window manager would raise with the modal window over the form.
QWidget* owner_of(const QWidget* modal)
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), opened_over(modal), QApplication::activeWindow()})
        if (candidate && can_own(candidate->window(), modal))
            return candidate->window();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (can_own(top, modal) && !top->isModal())
            return top;
    return nullptr;
}

class modal_owner : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped, while its owner can still be named.
        if (event->type() == QEvent::Show)
            name_owner(qobject_cast<QWidget*>(watched));
        return false;
    }

private:
    static void name_owner(QWidget* window)
    {
        if (!window || !window->isWindow() || !window->isModal())
            return;
        QWindow* handle = window->windowHandle();
        if (!handle)
            return;
        // Without a window manager a window keeps its place in the display's stack when it is
        // shown again: an options window loaded once would show behind a form made since.
        handle->raise();
        // Qt names the owner of a window made with a parent. One made without is named afresh at
        // each showing: a window loaded once and shown again keeps the owner of its last showing.
        if (window->parentWidget())
            return;
        if (QWidget* owner = owner_of(window))
            handle->setTransientParent(owner->windowHandle());
    }
};

} // namespace

void install_modal_windows()
{
    qApp->installEventFilter(new modal_owner(qApp));
}

} // namespace tavro
