#include "common/windows/keyboard_focus.h"

#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "common/windows/whole_capitals_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace tavro {

namespace {

// The mark of the focused button: a dark frame with a light one inside it, so that it shows on
// light buttons, dark backdrops and the gradients of the large buttons alike. It shows from the
// moment the button has the focus, not only after a first Tab.
class focus_mark_style : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect && qobject_cast<const QPushButton*>(widget)) {
            draw_mark(painter, inside_edge(widget));
            return;
        }
        if (element == PE_FrameFocusRect &&
            (qobject_cast<const QToolButton*>(widget) || qobject_cast<const click_label*>(widget))) {
            draw_mark(painter, option->rect);
            return;
        }
        // A check box's or option button's frame hugs its text: one dark line around it.
        if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton*>(widget)) {
            painter->save();
            painter->setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The desktop's style marks a focused text box by a faint tint of its frame, which the
        // programs' coloured boxes do not show: an empty one showed its focus by its caret alone.
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus))
            draw_frame_mark(painter, option->rect);
    }

    // The desktop's style marks a focused push button only faintly, and only after a Tab. A list
    // or grid it marks by its current row alone: without one, or with its selection shown
    // alike with the focus and without it, Tab would stop there unseen. Its frame shows the mark.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus) && widget)
            draw_mark(painter, inside_edge(widget));
        if (element == CE_ShapedFrame && (option->state & State_HasFocus) &&
            qobject_cast<const QAbstractItemView*>(widget))
            draw_frame_mark(painter, option->rect);
    }

private:
    // Just inside a push button's own edge, clear of a caption that fills the button.
    static QRect inside_edge(const QWidget* button) { return button->rect().adjusted(2, 2, -2, -2); }

    // A dark line on the frame itself: the view's rows cover what lies inside it.
    static void draw_frame_mark(QPainter* painter, const QRect& rect)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(0, 0, 0), 1));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    static void draw_mark(QPainter* painter, const QRect& rect)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        const QRect outer = rect.adjusted(0, 0, -1, -1);
        painter->setPen(QPen(QColor(0, 0, 0), 1));
        painter->drawRect(outer);
        painter->drawRect(outer.adjusted(1, 1, -1, -1));
        painter->setPen(QPen(QColor(255, 255, 255), 1));
        painter->drawRect(outer.adjusted(2, 2, -2, -2));
        painter->restore();
    }
};

// Qt presses a dialog's default and auto-default push buttons on Enter itself.
bool qt_presses_on_enter(const QAbstractButton* button)
{
    const auto* push = qobject_cast<const QPushButton*>(button);
    return push && (push->isDefault() || push->autoDefault());
}

class keyboard_focus : public QObject {
public:
    using QObject::QObject;

    QWidget* in_front(const QWidget* except) const
    {
        for (auto w = m_opened.rbegin(); w != m_opened.rend(); ++w)
            if (*w && *w != except && (*w)->isVisible())
                return *w;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            leave_on_tab(watched);
            return false;
        case QEvent::Show:
            take_focus(watched);
            return false;
        case QEvent::FocusIn:
            select_proposed_text(watched, static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::WindowActivate:
            if (QWidget* window = focus_window(watched)) {
                if (!window->isVisible())
                    take_back_late_activation(window);
                else if (!stale_activation(window))
                    put_on_top(window);
            }
            return false;
        case QEvent::Hide:
            give_focus_back(watched);
            return false;
        case QEvent::WindowStateChange:
            keep_chosen_focus(watched, static_cast<QWindowStateChangeEvent*>(event));
            return false;
        case QEvent::KeyPress:
            return press_on_enter(watched, static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    // The open windows in the order they took the focus, the latest last: where the focus goes
    // back to when the window that has it closes.
    std::vector<QPointer<QWidget>> m_opened;

    // The sub-window coming to the front, and the widget its window gave the focus to while it
    // stood behind.
    QPointer<QMdiSubWindow> m_activating;
    QPointer<QWidget> m_chosen;

    // Windows shown whose first control has not taken the focus yet.
    std::vector<QPointer<QWidget>> m_fresh;

    // Windows shown whose activation has not come yet, with the time each was shown.
    struct awaited_activation {
        QPointer<QWidget> window;
        qint64 shown;
    };
    std::vector<awaited_activation> m_awaited;
    QElapsedTimer m_clock;

    void put_on_top(QWidget* window)
    {
        std::erase_if(m_opened, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
        m_opened.emplace_back(window);
    }

    // A grid would otherwise walk its cells on Tab and keep the keys for ever: the arrow keys
    // move inside it, as in every list.
    static void leave_on_tab(QObject* watched)
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(watched))
            rich->setTabChangesFocus(true);
        else if (auto* view = qobject_cast<QAbstractItemView*>(watched))
            view->setTabKeyNavigation(false);
    }

    // A modal window stands in front of the window, which cannot take the keys.
    static bool blocked_by_modal(const QWidget* window)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != window && !modal->isAncestorOf(window);
    }

    // A window manager may answer the activation of a window shown earlier after a window shown
    // since has asked for its own, and then drop the later request when a dialog shows over it: counted,
    // the earlier window would take the focus back when that dialog closes, and the window
    // that opened it would never have the keys. Such an answer is left, and the window waiting
    // asks again. A window that has waited a while has been refused: the user's own choices
    // count again.
    bool stale_activation(QWidget* window)
    {
        constexpr qint64 waited_too_long = 1500;
        const qint64 now = m_clock.isValid() ? m_clock.elapsed() : 0;
        std::erase_if(m_awaited, [now](const awaited_activation& a) {
            return a.window.isNull() || !a.window->isVisible() || now - a.shown > waited_too_long;
        });
        // The answer to the window's own request.
        const auto own = std::find_if(m_awaited.begin(), m_awaited.end(),
                                      [window](const awaited_activation& a) { return a.window == window; });
        if (own != m_awaited.end()) {
            m_awaited.erase(own);
            return false;
        }
        for (auto waiting = m_awaited.rbegin(); waiting != m_awaited.rend(); ++waiting) {
            if (!blocked_by_modal(waiting->window)) {
                waiting->window->activateWindow();
                return true;
            }
        }
        return false;
    }

    // A program window, frame or dialog; not a drop-down list, tooltip or progress window.
    static QWidget* focus_window(QObject* watched)
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || window->testAttribute(Qt::WA_ShowWithoutActivating))
            return nullptr;
        return qobject_cast<QDialog*>(window) || window->windowType() == Qt::Window ? window : nullptr;
    }

    // Without a window manager that activates new windows, a dialog would open behind the
    // focus and its keys would reach the window under it, and no window of the program would
    // show its focus at all.
    void take_focus(QObject* watched)
    {
        QWidget* window = focus_window(watched);
        if (!window)
            return;
        if (!m_clock.isValid())
            m_clock.start();
        m_awaited.push_back({window, m_clock.elapsed()});
        put_on_top(window);
        std::erase_if(m_fresh, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
        m_fresh.emplace_back(window);
        window->activateWindow();
    }

    // A text box that takes the focus as its window opens shows the value it proposes
    // selected, so that typing replaces it: the grade box offering "12" must not become
    // "1212" when the user types 12. A click into the box places the cursor instead.
    void select_proposed_text(QObject* watched, const QFocusEvent* event)
    {
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || m_fresh.empty())
            return;
        // A dialog's own focus as it shows is no control's.
        QWidget* window = control->window();
        if (window == control)
            return;
        const auto fresh = std::find(m_fresh.begin(), m_fresh.end(), window);
        if (fresh == m_fresh.end())
            return;
        m_fresh.erase(fresh);
        auto* box = qobject_cast<QLineEdit*>(control);
        if (box && !box->isReadOnly() && event->reason() != Qt::MouseFocusReason)
            box->selectAll();
    }

    // Nor does anything hand the focus on when the window that has it closes: it goes back to
    // the window that opened it, or else to the one that had it before, so that the keys keep
    // working without a click. A window that closes before its own activation has come through
    // had the focus too: that activation would leave no window active.
    void give_focus_back(QObject* watched)
    {
        QWidget* closing = focus_window(watched);
        if (!closing)
            return;
        const bool had_focus = QApplication::activeWindow() == closing || QApplication::activeWindow() == nullptr ||
                               (!m_opened.empty() && m_opened.back() == closing);
        std::erase_if(m_opened, [closing](const QPointer<QWidget>& w) { return w.isNull() || w == closing; });
        if (had_focus)
            hand_on_from(closing);
    }

    // The window that takes the focus over from one that has gone: the one that opened it, or
    // else the one that had the focus before.
    void hand_on_from(QWidget* gone)
    {
        if (QWidget* next = next_window(gone))
            next->activateWindow();
    }

    QWidget* next_window(QWidget* gone) const
    {
        QWidget* next = gone->parentWidget() ? gone->parentWidget()->window() : nullptr;
        for (auto w = m_opened.rbegin(); (!next || !next->isVisible()) && w != m_opened.rend(); ++w)
            next = *w;
        return next && next->isVisible() ? next : nullptr;
    }

    // The window manager may answer the showing of a window that was closed at once (by the
    // idle lock, or a question answered before it was drawn) after the closing: the program
    // then counts the closed window as the active one while the display has put the keys on
    // the window under it, which no request changes, and no key reaches a window. The window
    // under it is made the active one.
    void take_back_late_activation(QWidget* gone)
    {
        QTimer::singleShot(0, this, [this, gone = QPointer<QWidget>(gone)] {
            if (!gone || gone->isVisible() || QApplication::activeWindow() != gone)
                return;
            if (QWidget* next = next_window(gone)) {
                make_active_window(next);
            }
        });
    }

    // A sub-window of the work area that comes to the front gives the focus back to the widget
    // that had it when the sub-window was left, even when its window has since chosen another
    // (the list, once the marks sheet it opened has closed): the keys would work the button
    // that opened the sheet. Leaving clears the window's focus, so a focus widget found as it
    // comes back is a choice made since; it holds over the one given back. The sub-window
    // states its activation before it gives the focus back, and again after.
    void keep_chosen_focus(QObject* watched, const QWindowStateChangeEvent* event)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (!sub)
            return;
        const bool was_active = event->oldState() & Qt::WindowActive;
        const bool active = sub->windowState() & Qt::WindowActive;
        if (!was_active && active) {
            m_activating = sub;
            m_chosen = sub->widget() ? sub->widget()->focusWidget() : nullptr;
            take_frame_focus(sub, m_chosen);
            return;
        }
        if (sub != m_activating)
            return;
        QPointer<QWidget> chosen = m_chosen;
        m_activating = nullptr;
        m_chosen = nullptr;
        if (was_active && active && usable(chosen) && sub->focusWidget() != chosen)
            chosen->setFocus(Qt::OtherFocusReason);
    }

    // A sub-window that comes to the front while the frame is not active (a dialog stands in
    // front of it) leaves the frame's focus in the window it comes in front of; the frame,
    // activated again, would give that window the focus and with it the front.
    static void take_frame_focus(QMdiSubWindow* sub, QWidget* chosen)
    {
        QWidget* frame = sub->window();
        QWidget* frame_focus = frame->focusWidget();
        if (frame->isActiveWindow() || (frame_focus && (frame_focus == sub || sub->isAncestorOf(frame_focus))))
            return;
        if (!usable(chosen))
            chosen = first_control(sub->widget());
        if (chosen)
            chosen->setFocus(Qt::OtherFocusReason);
    }

    static bool usable(const QWidget* control)
    {
        return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
    }

    // The first control that Tab reaches in a window, or the window itself.
    static QWidget* first_control(QWidget* window)
    {
        if (!window)
            return nullptr;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (window->isAncestorOf(w) && usable(w) && (w->focusPolicy() & Qt::TabFocus))
                return w;
        }
        return window;
    }

    static bool press_on_enter(QObject* watched, QKeyEvent* key)
    {
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // A button that acts on its press has the key from its own road.
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            qt_presses_on_enter(button) || !button->isEnabled() || has_press_road(button))
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

QPointer<keyboard_focus>& installed_focus()
{
    static QPointer<keyboard_focus> focus;
    return focus;
}

} // namespace

void show_panel_in_front(QWidget* panel)
{
    panel->show();
    panel->raise();
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            // As in a window that opens: what is typed replaces the value the box offers.
            if (auto* box = qobject_cast<QLineEdit*>(w); box && !box->isReadOnly())
                box->selectAll();
            return;
        }
    }
}

QWidget* window_in_front(const QWidget* except)
{
    return installed_focus() ? installed_focus()->in_front(except) : nullptr;
}

QStyle* make_program_style()
{
    return new focus_mark_style(make_whole_capitals_style());
}

void make_active_window(QWidget* window)
{
    window->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Before 6.5 the request leaves the widgets' record of the active window as it was when the
    // display's focus is already the window's; from 6.5 the request sets it itself.
    QApplication::setActiveWindow(window);
#endif
}

void install_keyboard_focus()
{
    QApplication::setStyle(make_program_style());
    installed_focus() = new keyboard_focus(qApp);
    qApp->installEventFilter(installed_focus());
}

} // namespace tavro
