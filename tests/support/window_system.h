#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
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

} // namespace tavro::test
