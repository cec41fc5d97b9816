#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tavro::test {

class window_sweep;

// Opens a window as a user does, runs the steps on it while it shows and leaves it closed (a
// modal window through in_modal, where the steps run inside its wait).
using window_road = std::function<void(const std::function<void(QWidget&)>& steps)>;

// The keys that press each control: every control that Tab reaches but a box typed into (a
// button, a label that works as one, a list or grid, a box that only shows, and a box with a press
// road) is pressed with its key (its road's key; else Space, and Enter too for a list or grid),
// one at a time, in the order of Tab. What it did is read off the window (what
// shows, the texts, the lists' entries), the windows and the messages it showed; a control whose
// key did nothing is clicked with the mouse, and where the click acts, the control is a fault: it
// acts on a press of the mouse alone. A press that closes the window opens it again by its road,
// and the walk goes on with the next control. The windows and questions a press shows are answered
// by the sweep (Esc) or closed.
class press_walk {
public:
    press_walk(window_sweep& sweep, QString window_name);

    // Walks the window by its road until every control was pressed (or the road stops opening
    // it); the faults, one a control: "<window>: <control>: <fault>".
    QStringList walk(const window_road& road);

    // The controls pressed, by name.
    const QSet<QString>& pressed() const { return m_pressed; }
    // A control the walk leaves unpressed (its name in the window).
    void leave(const QString& control) { m_left.insert(control); }

private:
    // Presses the window's controls not yet pressed; false once a press closed the window.
    bool press_all(QWidget& window);

    window_sweep& m_sweep;
    QString m_window_name;
    QSet<QString> m_pressed;
    QSet<QString> m_left;
    QStringList m_faults;
    bool m_done = false;
};

} // namespace tavro::test
