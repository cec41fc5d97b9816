#include "common/windows/modal_windows.h"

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

// The window the modal window comes in front of: the modal window before it, else the active
// window, else the program's first window that shows.
QWidget* owner_of(const QWidget* modal)
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()})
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
        // Qt names the owner of a window made with a parent; one made without gets none.
        if (const QWindow* owner = handle->transientParent(); owner && owner->isVisible())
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
