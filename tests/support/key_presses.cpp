/*
 * Presses controls as a user would. press_by clicks at once, or lets tab_to bring the focus to the
 * control and then sends the key. tab_to activates the control's window first, then follows the
 * focus from widget to widget until it meets the control, returns to its start or stands still.
 */
#include "tests/support/key_presses.h"

#include "tests/support/window_system.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tavro::test {

bool tab_to(QWidget* control)
{
    QWidget* window = control->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!wait_until_active(window))
            return false;
    }
    QWidget* start = QApplication::focusWidget();
    // With no focus in this window, the first Tab goes to the window itself.
    if (!start || start->window() != window)
        start = window;
    QWidget* at = start;
    // The limit ends a walk that circles among widgets without passing its start again.
    for (int presses = 0; presses < 200 && at != control; ++presses) {
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next || next == start || next == at)
            return next == control;
        at = next;
    }
    return at == control;
}

const char* way_name(press_way way)
{
    switch (way) {
    case press_way::click:
        return "a click";
    case press_way::space:
        return "Space";
    case press_way::enter:
        return "Enter";
    }
    return "";
}

void press_by(QWidget* control, press_way way)
{
    if (way == press_way::click) {
        QTest::mouseClick(control, Qt::LeftButton);
        return;
    }
    // A failed assertion leaves only this function, without pressing the key; the calling test
    // runs on.
    ASSERT_TRUE(tab_to(control)) << "Tab does not reach " << control->objectName().toStdString()
                                 << "; the keys are with "
                                 << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->objectName().toStdString()
                                         : std::string("nothing"))
                                 << " in "
                                 << (QApplication::activeWindow()
                                         ? QApplication::activeWindow()->objectName().toStdString()
                                         : std::string("no window"));
    QTest::keyClick(control, way == press_way::space ? Qt::Key_Space : Qt::Key_Return);
}

} // namespace tavro::test
