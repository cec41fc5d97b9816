#include "ruvavo/shell/idle_lock_screen.h"

#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/opened_through.h"
#include "platform/display_windows.h"
#include "ruvavo/shell/password_file.h"
#include "ruvavo/shell/shell_helpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace tavro {

namespace {

// The colour of the frame's empty work area.
const QColor backdrop(0, 128, 128);

void paint_backdrop_of(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, backdrop);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool is_modal(const QWidget* window)
{
    return window->windowModality() != Qt::NonModal;
}

// Menus and lists that drop down close when they lose the mouse; a tooltip goes by itself.
bool is_passing(const QWidget* window)
{
    return window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip;
}

// What a user does to a window: none of it may reach one behind the lock.
bool is_input(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// One of the program's windows, by its native id; no native window is made to find out.
bool is_program_window(quintptr id)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [id](const QWidget* w) {
        return w->testAttribute(Qt::WA_WState_Created) && w->internalWinId() == id;
    });
}

// Ended as its own cancel ends it: a modal dialog's caller takes it for Cancel.
void cancel(QWidget* widget)
{
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
    else
        widget->close();
}

// A user reaching for a window: the lock answers by coming to the front.
bool is_reach(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
           type == QEvent::MouseButtonDblClick || type == QEvent::Wheel || type == QEvent::WindowActivate;
}

} // namespace

idle_lock_screen::idle_lock_screen(QWidget* frame)
    : QWidget(frame, Qt::Window | Qt::FramelessWindowHint), m_frame(frame)
{
    setObjectName(QStringLiteral("idle_lock_screen"));
    setWindowTitle(frame->windowTitle());
    setWindowModality(Qt::ApplicationModal);
    paint_backdrop_of(this);

    make_password_panel(this).hand_to(*this);
    ww_teks->setText(in_language(QStringLiteral("WAGWOORD"), QStringLiteral("PASSWORD")));

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ww_raam);
    row->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();

    connect(ww_ok, &QPushButton::clicked, this, &idle_lock_screen::ww_ok_Click);
    connect(ww_data, &QLineEdit::returnPressed, this, &idle_lock_screen::ww_ok_Click);
}

idle_lock_screen* idle_lock_screen::lock(QWidget* frame)
{
    auto* screen = new idle_lock_screen(frame);
    screen->m_active_window = QApplication::activeWindow();
    screen->m_focus = QApplication::focusWidget();
    if (auto* area = frame->findChild<QMdiArea*>()) {
        screen->m_active_sub = area->activeSubWindow();
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
            if (!sub->isVisible())
                continue;
            sub->hide();
            screen->m_hidden.emplace_back(sub);
        }
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == screen || !window->isVisible())
            continue;
        if (!window->isMinimized() && !is_passing(window))
            screen->m_unminimised.emplace_back(window);
        if (window != frame)
            screen->take_away(window);
    }
    // A password changed at another workstation holds from this lock on.
    load_password_file();
    screen->put_in_front();
    // A window that shows while the program is locked is taken away as well.
    qApp->installEventFilter(screen);
    return screen;
}

void idle_lock_screen::take_away(QWidget* window)
{
    if (is_passing(window)) {
        window->hide();
        return;
    }
    if (!is_modal(window)) {
        window->hide();
        m_hidden.emplace_back(window);
        // One that its own code ends meanwhile stays ended.
        if (auto* dialog = qobject_cast<QDialog*>(window))
            connect(dialog, &QDialog::finished, this, [this, dialog] { std::erase(m_hidden, dialog); });
        return;
    }
    auto* cover = new QWidget(window);
    cover->setObjectName(QStringLiteral("idle_lock_cover"));
    paint_backdrop_of(cover);
    cover->setGeometry(window->rect());
    cover->show();
    cover->raise();
    m_covered.push_back({window, cover, window->windowTitle()});
    // The caption may name a learner.
    window->setWindowTitle(m_frame->windowTitle());
}

void idle_lock_screen::put_in_front()
{
    // Shown last, the screen is the modal window that takes the keys, over any modal dialog.
    m_showing = true;
    m_shown_at.start();
    hide();
    cover_frame();
    show();
    take_keys();
}

void idle_lock_screen::take_keys()
{
    raise();
    activateWindow();
    ww_data->setFocus(Qt::OtherFocusReason);
    // The toolkit's request carries the time of the program's last event, which the display
    // refuses when another client has moved the focus since.
    const quintptr id = internalWinId();
    if (window_state_on_display(id) != display_window_state::viewable)
        return;
    if (keyboard_focus_on_display() != id) {
        give_keyboard_focus_on_display(id);
        return;
    }
    // The display gives the screen the keys and the toolkit's window system layer knows it, but
    // the widgets missed the word (a focus handed on while the window manager moved windows): no
    // word comes again for a focus that does not change.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this) {
        make_active_window(this);
        ww_data->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        renew_keyboard_focus_on_display(id);
    }
}

bool idle_lock_screen::is_own_window(quintptr id) const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this, id](const QWidget* w) {
        return (w == this || isAncestorOf(w)) && w->testAttribute(Qt::WA_WState_Created) &&
               w->internalWinId() == id;
    });
}

bool idle_lock_screen::keys_are_elsewhere()
{
    if (const std::optional<quintptr> focus = keyboard_focus_on_display()) {
        // The display gives the screen the keys, and the toolkit must know it too, or what is
        // typed reaches no box.
        if (is_own_window(*focus)) {
            const QWidget* active = QApplication::activeWindow();
            return !active || !is_own(const_cast<QWidget*>(active));
        }
        return *focus == 0 || is_program_window(*focus);
    }
    // The toolkit's view: only while the program is the active one, and not while a popup of the
    // screen's own box holds the keys.
    const QWidget* active = QApplication::activeWindow();
    return QGuiApplication::applicationState() == Qt::ApplicationActive && active &&
           !is_own(const_cast<QWidget*>(active));
}

void idle_lock_screen::renew_window()
{
    // The display has no window left to show or unmap: a new one takes its place. The toolkit's
    // window stays, with its modality, and so the screen stays the modal window that has the keys.
    if (QWindow* window = windowHandle())
        window->destroy();
    m_ticks_out_of_sight = m_ticks_without_keys = 0;
    put_in_front();
}

bool idle_lock_screen::is_own(QObject* object) const
{
    for (; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget == this || isAncestorOf(widget);
        if (auto* window = qobject_cast<QWindow*>(object)) {
            // The native window of a top-level: of the screen itself or of a popup of its box.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == window)
                    return top == this || isAncestorOf(top);
            return false;
        }
    }
    return false;
}

bool idle_lock_screen::swallow_foreign_input(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool activated = type == QEvent::WindowActivate && watched->isWidgetType();
    if (m_unlocked || !(is_input(type) || activated) || is_own(watched))
        return false;
    if (is_reach(type))
        recall();
    if (activated)
        return false;
    // Taken as overridden, no shortcut of the window behind fires either.
    event->accept();
    return true;
}

QRect idle_lock_screen::cover_area() const
{
    const QRect frame = m_frame->geometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = m_frame->screen();
    if (!screen)
        return frame;
    const QRect on_screen = frame & screen->geometry();
    const QSize panel = ww_raam->size();
    if (on_screen.width() < panel.width() || on_screen.height() < panel.height())
        return screen->geometry();
    return on_screen;
}

void idle_lock_screen::cover_frame()
{
    // A fixed size: the window manager offers no resize.
    const QRect area = cover_area();
    setFixedSize(area.size());
    setGeometry(area);
}

void idle_lock_screen::recall(bool show_anew)
{
    m_show_anew_queued = m_show_anew_queued || show_anew;
    if (m_recall_queued)
        return;
    m_recall_queued = true;
    QTimer::singleShot(0, this, [this] {
        m_recall_queued = false;
        const bool anew = std::exchange(m_show_anew_queued, false);
        if (m_unlocked)
            return;
        if (!isVisible() || isMinimized()) {
            keep_in_front();
            return;
        }
        if (anew) {
            put_in_front();
            return;
        }
        take_keys();
    });
}

bool idle_lock_screen::eventFilter(QObject* watched, QEvent* event)
{
    if (swallow_foreign_input(watched, event))
        return true;
    // A click on the screen asks for the keys, wherever the display has them now.
    if (!m_unlocked &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        is_own(watched))
        recall();
    // The frame moved or resized by a hand: the screen follows at once.
    if (!m_unlocked && watched == m_frame &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        QTimer::singleShot(0, this, [this] {
            if (!m_unlocked && isVisible() && geometry() != cover_area())
                cover_frame();
        });
    // Another window of the program raised over the screen (a task bar raises without a click in
    // the program) shows itself: the screen goes back over it. Only while the program is the
    // active one, so that the screen never climbs over another program's window.
    // The display's word that a window shows (more of) itself comes as an expose, or, for a window
    // already exposed, as a paint event of its native window.
    if ((event->type() == QEvent::Expose || event->type() == QEvent::Paint) && !m_unlocked &&
        watched->isWindowType()) {
        const bool exposed = static_cast<QWindow*>(watched)->isExposed();
        constexpr int showing_ms = 2000;
        if (watched == windowHandle()) {
            // Mapped at last: the display takes a focus request for it now.
            if (exposed && std::exchange(m_showing, false))
                take_keys();
        } else if (exposed && !is_own(watched) && isVisible() &&
                   !(m_showing && !m_shown_at.hasExpired(showing_ms)) &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive) {
            recall(true);
        }
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || widget == this || isAncestorOf(widget))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Resize) {
        for (const covered_window& c : m_covered)
            if (c.window == widget && c.cover)
                c.cover->setGeometry(widget->rect());
    } else if (event->type() == QEvent::Show && widget != m_frame) {
        // A step that ends while the program is locked may show its message: it waits behind
        // the lock like the rest.
        QPointer<QWidget> shown = widget;
        QTimer::singleShot(0, this, [this, shown] {
            if (!shown || !shown->isVisible())
                return;
            for (const covered_window& c : m_covered)
                if (c.window == shown)
                    return;
            const bool modal = is_modal(shown);
            take_away(shown);
            if (modal)
                put_in_front();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void idle_lock_screen::closeEvent(QCloseEvent* event)
{
    // Alt+F4, the window manager's close box or its close message: only the password ends it.
    if (m_unlocked) {
        event->accept();
        return;
    }
    event->ignore();
    QTimer::singleShot(0, this, &idle_lock_screen::keep_in_front);
}

void idle_lock_screen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_unlocked)
        QTimer::singleShot(0, this, &idle_lock_screen::keep_in_front);
}

bool idle_lock_screen::seen_in_front()
{
    const QRect wanted = cover_area();
    bool shown = isVisible() && !isMinimized();
    const quintptr id = internalWinId();
    const display_window_state state = window_state_on_display(id);
    if (state == display_window_state::unknown) {
        // What the toolkit believes can lag behind or miss what the window manager did (a
        // minimise that crossed our own restore): the window's exposure is what the display
        // reports.
        shown = shown && windowHandle() && windowHandle()->isExposed() && geometry() == wanted;
    } else {
        const std::optional<QRect> at = window_rect_on_display(id);
        shown = shown && state == display_window_state::viewable && (!at || *at == wanted) &&
                !(QGuiApplication::applicationState() == Qt::ApplicationActive && covered_by_program_window());
    }
    m_ticks_out_of_sight = shown ? 0 : m_ticks_out_of_sight + 1;
    m_ticks_without_keys = keys_are_elsewhere() ? m_ticks_without_keys + 1 : 0;
    // The display's own word needs no patience but while the window manager maps the screen.
    constexpr int showing_ms = 2000;
    const bool settling = m_showing && !m_shown_at.hasExpired(showing_ms);
    const int lapse_ticks = state == display_window_state::unknown || settling ? 3 : 1;
    return m_ticks_out_of_sight < lapse_ticks && m_ticks_without_keys < lapse_ticks;
}

bool idle_lock_screen::covered_by_program_window() const
{
    const std::vector<quintptr> order = stacking_on_display();
    const auto own = std::find(order.begin(), order.end(), internalWinId());
    if (own == order.end())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Tool windows a window manager may keep over their owner's group; passing ones go by themselves.
    return std::any_of(std::next(own), order.end(), [&](quintptr id) {
        return std::any_of(windows.begin(), windows.end(), [&](QWidget* w) {
            return w != this && !isAncestorOf(w) && w->isVisible() && !is_passing(w) &&
                   w->windowType() != Qt::Tool && w->testAttribute(Qt::WA_WState_Created) &&
                   w->internalWinId() == id;
        });
    });
}

void idle_lock_screen::keep_in_front()
{
    if (m_unlocked)
        return;
    if (window_state_on_display(internalWinId()) == display_window_state::gone) {
        renew_window();
        return;
    }
    if (!isVisible() || isMinimized()) {
        m_ticks_out_of_sight = m_ticks_without_keys = 0;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        put_in_front();
        return;
    }
    if (seen_in_front())
        return;
    if (m_ticks_out_of_sight > 0) {
        // Shown anew, the window manager maps it again whatever it thought of it.
        m_ticks_out_of_sight = m_ticks_without_keys = 0;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        put_in_front();
        return;
    }
    m_ticks_without_keys = 0;
    take_keys();
}

void idle_lock_screen::ww_ok_Click()
{
    if (m_checking || m_unlocked)
        return;
    const QString typed = trim_blanks(ww_data->text());
    ww_data->clear();
    m_checking = true;
    const password_match match = password_opens_lock(typed);
    m_checking = false;
    if (!match.any()) {
        ww_data->setFocus();
        return;
    }
    m_unlocked = true;
    qApp->removeEventFilter(this);
    give_back(match);
    Q_EMIT unlocked();
    deleteLater();
}

std::vector<QPointer<QWidget>> idle_lock_screen::withheld_from(const password_match& typed) const
{
    std::vector<QPointer<QWidget>> withheld;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || isAncestorOf(window))
            continue;
        if (!typed.gives_back(opened_through(window))) {
            withheld.emplace_back(window);
            continue;
        }
        for (QWidget* part : window->findChildren<QWidget*>())
            if (!typed.gives_back(opened_through(part)))
                withheld.emplace_back(part);
    }
    return withheld;
}

void idle_lock_screen::give_back(const password_match& typed)
{
    hide();
    const std::vector<QPointer<QWidget>> withheld = withheld_from(typed);
    const auto is_withheld = [&withheld](const QWidget* widget) {
        return std::any_of(withheld.begin(), withheld.end(), [widget](const QPointer<QWidget>& w) {
            return w && (w == widget || w->isAncestorOf(widget));
        });
    };
    // What the password may not see ends unseen, the latest window first: a frame closes before
    // its window shows again, and a modal window's caller goes on, as after Cancel, once the
    // lock is gone.
    for (auto it = withheld.rbegin(); it != withheld.rend(); ++it)
        if (*it)
            cancel(*it);
    for (const covered_window& c : m_covered) {
        delete c.cover.data();
        if (c.window)
            c.window->setWindowTitle(c.caption);
    }
    for (const QPointer<QWidget>& window : m_hidden)
        if (window && !is_withheld(window))
            window->show();
    for (const QPointer<QWidget>& window : m_unminimised)
        if (window && !is_withheld(window) && window->isVisible() && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (m_active_sub && !is_withheld(m_active_sub))
        if (auto* area = m_active_sub->mdiArea())
            area->setActiveSubWindow(m_active_sub);
    if (m_active_window && !is_withheld(m_active_window)) {
        m_active_window->raise();
        m_active_window->activateWindow();
    }
    if (m_focus && !is_withheld(m_focus))
        m_focus->setFocus(Qt::OtherFocusReason);
}

} // namespace tavro
