#include "common/windows/program_application.h"

#include "platform/suite_path.h"

#include <QAbstractEventDispatcher>
#include <QEvent>

namespace tavro {

namespace {

// What the user does: each is a step of its own, also one a test sends inside another event.
bool user_action(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

program_application::program_application(int& argc, char** argv) : QApplication(argc, argv)
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] { disk_names_changed(); });
}

bool program_application::notify(QObject* receiver, QEvent* event)
{
    if (user_action(event))
        disk_names_changed();
    const disk_step step;
    return QApplication::notify(receiver, event);
}

} // namespace tavro
