#include "common/windows/loaded_windows.h"

#include "common/datafiles/open_table.h"
#include "platform/program_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstring>
#include <vector>

namespace tavro {

namespace {

bool is_program_class(const QObject* object)
{
    return std::strncmp(object->metaObject()->className(), "tavro::", 7) == 0;
}

bool is_window(const QWidget* widget)
{
    return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget->parentWidget());
}

// What shows the window: the sub-window that hosts it in a frame, or the window itself.
QWidget* shown_part(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

// A window that showed and was hidden again has been unloaded (or is kept out of sight); one
// that never showed is still loading.
bool is_loaded(QWidget* window)
{
    if (!is_window(window))
        return false;
    const QWidget* shown = shown_part(window);
    return shown->isVisible() || !shown->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// A window makes its controls in its constructor: the first child it gets shows that it has
// been made, in the order of making, with its own class known by then.
class window_list : public QObject {
public:
    using QObject::QObject;

    std::vector<QWidget*> loaded()
    {
        std::vector<QWidget*> windows;
        for (const QPointer<QWidget>& w : m_windows)
            if (w && is_loaded(w))
                windows.push_back(w);
        return windows;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && watched->isWidgetType() && !m_known.contains(watched) &&
            is_program_class(watched) && is_window(static_cast<QWidget*>(watched)))
            note(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void note(QWidget* window)
    {
        m_known.insert(window);
        std::erase_if(m_windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
        m_windows.emplace_back(window);
        connect(window, &QObject::destroyed, this, [this, window] { m_known.remove(window); });
    }

    std::vector<QPointer<QWidget>> m_windows;
    QSet<const QObject*> m_known;
};

window_list* running_list = nullptr;

} // namespace

void install_window_list()
{
    if (!running_list) {
        running_list = new window_list(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(running_list);
    }
    set_table_close_out(&unload_last_loaded_window);
}

QWidget* last_loaded_window()
{
    if (!running_list)
        return nullptr;
    const std::vector<QWidget*> windows = running_list->loaded();
    return windows.empty() ? nullptr : windows.back();
}

void unload_last_loaded_window()
{
    const std::size_t count = running_list ? running_list->loaded().size() : 0;
    QWidget* last = last_loaded_window();
    if (!last || count <= 1)
        end_program(0);
    const QPointer<QWidget> shown = shown_part(last);
    // Closed as its close box closes it; one still loading is hidden as well, so that it no
    // longer counts when its loader goes on.
    shown->close();
    if (shown)
        shown->hide();
}

} // namespace tavro
