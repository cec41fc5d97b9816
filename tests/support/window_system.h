#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWidget>

namespace tavro::test {

// Delivers a close as the title bar's close box and Alt+F4 do: a spontaneous close event to the
// widget. Gives whether the widget accepted it.
inline bool close_from_window_system(QWidget* widget)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(widget, &close);
    return close.isAccepted();
}

// Waits until the window is the active one. QTest::qWaitForWindowActive counts a window with
// an owner as active while its owner is, before its own activation has come.
inline bool wait_until_active(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

} // namespace tavro::test
