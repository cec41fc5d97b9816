#include "ruvavo/shell/startup.h"

#include "common/services/admin_menu.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/progress.h"
#include "common/windows/form_helpers.h"
#include "common/windows/program_frame.h"
#include "common/windows/progress_bar.h"
#include "common/windows/window_look.h"
#include "platform/suite_path.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/sk12_mnu.h"
#include "ruvavo/shell/sk9_mnu.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>

namespace tavro {

namespace {

startup* running_frame = nullptr;

constexpr int idle_watch_ms = 100;

} // namespace

startup::startup(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("startup"));
    running_frame = this;
    set_admin_menu_hider(&sk12_mnu::hide_form);
    setWindowTitle(frame_caption());
    use_program_icon(this, ruvavo_icon());

    const frame_area area = make_frame_area(this);
    mdi_area = area.mdi_area;
    ProgressBar1 = area.ProgressBar1;

    cursor_position = [] { return QCursor::pos(); };
    tmrCheckMouse = new QTimer(this);
    tmrCheckMouse->setObjectName(QStringLiteral("tmrCheckMouse"));
    tmrCheckMouse->setInterval(idle_watch_ms);
    connect(tmrCheckMouse, &QTimer::timeout, this, &startup::tmrCheckMouse_Timer);
    tmrCheckMouse->start();
    // Typing is use: a secretary typing into any window without touching the mouse must not
    // be locked out and lose what she typed.
    QCoreApplication::instance()->installEventFilter(this);
}

startup::~startup()
{
    set_progress_bar(nullptr);
    if (running_frame == this)
        running_frame = nullptr;
}

bool startup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key that a shortcut takes never arrives as a key press
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        reset_idle_clock();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

startup* startup::instance()
{
    return running_frame;
}

QString startup::frame_caption()
{
    return QStringLiteral("TAVRO-RUVAVO  -  KORVANDIS  -  SCHOOL ADMINISTRATION SOLUTIONS");
}

void startup::Form_Load()
{
    // The start is the program's first step: each folder of the data root found once.
    const disk_step step;
    idle_timeout_seconds = 300;
    reset_idle_clock();
    list_back_colour = 0xFFFFFF;
    fill_screen(this);
    disable_close_button(this);
    windows_name = fix_number_separators();

    auto* splash = new ruvavo_splash;
    add_child(splash, Qt::FramelessWindowHint);
    splash->Form_Load();
}

QMdiSubWindow* startup::add_child(QWidget* child, Qt::WindowFlags flags)
{
    QMdiSubWindow* sub = add_mdi_child(mdi_area, child, flags);
    sub->setWindowIcon(ruvavo_icon());
    return sub;
}

void startup::host_fixed_window(QWidget* window, Qt::WindowFlags flags)
{
    if (startup* frame = instance()) {
        QMdiSubWindow* sub = frame->add_child(window, flags);
        sub->setFixedSize(sub->size());
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
}

sk9_mnu* startup::show_main_menu()
{
    auto* menu = new sk9_mnu;
    QMdiSubWindow* sub = add_child(menu, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setFixedSize(sub->size());
    menu->Form_Load();
    sub->show();
    menu->ww_raam->setVisible(true);
    m_lock_armed = true;
    return menu;
}

void startup::tmrCheckMouse_Timer()
{
    const QPoint position = cursor_position();
    if (!m_cursor_seen) {
        m_cursor_seen = true;
    } else if (position != m_cursor) {
        reset_idle_clock();
    }
    m_cursor = position;

    // Locked, the program waits for the password, however long; a screen that something took
    // from sight comes back.
    if (m_lock_screen) {
        m_lock_screen->keep_in_front();
        return;
    }
    if (m_lock_armed && idle_clock_seconds() > last_activity_time + idle_timeout_seconds)
        m_lock_due = true;
    if (m_lock_due)
        idle_lock();
}

bool startup::is_locked() const
{
    return !m_lock_screen.isNull();
}

idle_lock_screen* startup::lock_screen() const
{
    return m_lock_screen;
}

void startup::idle_lock()
{
    // A long step that lets this tick run from inside its handler ends first: the messages it
    // shows as it ends would come up over the lock.
    if (inside_long_step())
        return;
    m_lock_due = false;
    // Nothing but the locked menu is on screen: it is its own lock.
    const auto shows_only_locked_menu = [this] {
        for (QMdiSubWindow* sub : mdi_area->subWindowList())
            if (sub->isVisible() &&
                !(qobject_cast<sk9_mnu*>(sub->widget()) && static_cast<sk9_mnu*>(sub->widget())->is_locked()))
                return false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible())
                return false;
        return true;
    };
    if (!shows_only_locked_menu()) {
        m_lock_screen = idle_lock_screen::lock(this);
        connect(m_lock_screen, &idle_lock_screen::unlocked, this, [this] { m_lock_screen.clear(); });
    }
    reset_idle_clock();
}

} // namespace tavro
