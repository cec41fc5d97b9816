#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QTimer;

namespace tavro {

class idle_lock_screen;
class sk9_mnu;

// TAVRO-RUVAVO's frame window: the MDI frame of the splash, the main menu and the browsers,
// the progress bar of long steps, and the idle watch that locks the program when nobody has
// moved the mouse, pressed a mouse button or a key for idle_timeout_seconds. The lock hides
// the windows until a password of the program is typed and then gives back, as they were, the
// windows that password may see; it stores nothing.
class startup : public QMainWindow {
    Q_OBJECT
public:
    explicit startup(QWidget* parent = nullptr);
    ~startup() override;

    // The frame of the run; nullptr before it is made and after it is gone.
    static startup* instance();
    // The frame's caption, also the title the program is known by among the running ones.
    static QString frame_caption();

    // The load: program-wide values, the screen's size, the splash and its checks.
    void Form_Load();

    // Hosts a child window in the MDI area, at its own size, with the sub-window's flags.
    QMdiSubWindow* add_child(QWidget* child, Qt::WindowFlags flags);
    // A window of fixed size in the frame's MDI area; without a frame it stands alone and is
    // deleted when it closes.
    static void host_fixed_window(QWidget* window, Qt::WindowFlags flags);
    // Loads the main menu afresh, locked; from then on the idle lock is armed.
    sk9_mnu* show_main_menu();

    void tmrCheckMouse_Timer();
    // The idle lock is on: the windows are hidden behind the password.
    bool is_locked() const;
    // The lock's screen while the lock is on, else null.
    idle_lock_screen* lock_screen() const;

    QMdiArea* mdi_area = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* tmrCheckMouse = nullptr;

    // The mouse pointer's screen position; tests move a pointer of their own.
    std::function<QPoint()> cursor_position;

protected:
    // A key or mouse button pressed in any window or dialog of the program is activity.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void idle_lock();

    // cursor_watch
    bool m_cursor_seen = false;
    QPoint m_cursor;
    // The lock waits until the splash has handed over to the main menu.
    bool m_lock_armed = false;
    // The time-out ran out; the lock comes at the first tick outside a long step.
    bool m_lock_due = false;
    QPointer<idle_lock_screen> m_lock_screen;
};

} // namespace tavro
