#include "common/windows/keyboard_focus.h"

#include "common/windows/controls.h"
#include "common/windows/whole_capitals_style.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>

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
    }

    // The desktop's style marks a focused push button only faintly, and only after a Tab.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus) && widget)
            draw_mark(painter, inside_edge(widget));
    }

private:
    // Just inside a push button's own edge, clear of a caption that fills the button.
    static QRect inside_edge(const QWidget* button) { return button->rect().adjusted(2, 2, -2, -2); }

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
        case QEvent::WindowActivate:
            if (QWidget* window = focus_window(watched))
                put_on_top(window);
            return false;
        case QEvent::Hide:
            give_focus_back(watched);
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

    void put_on_top(QWidget* window)
    {
        std::erase_if(m_opened, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
        m_opened.emplace_back(window);
    }

    static void leave_on_tab(QObject* watched)
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(watched))
            rich->setTabChangesFocus(true);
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
        put_on_top(window);
        window->activateWindow();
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
        if (!had_focus)
            return;
        QWidget* next = closing->parentWidget() ? closing->parentWidget()->window() : nullptr;
        for (auto w = m_opened.rbegin(); (!next || !next->isVisible()) && w != m_opened.rend(); ++w)
            next = *w;
        if (next && next->isVisible())
            next->activateWindow();
    }

    static bool press_on_enter(QObject* watched, QKeyEvent* key)
    {
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            qt_presses_on_enter(button) || !button->isEnabled())
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void install_keyboard_focus()
{
    QApplication::setStyle(new focus_mark_style(make_whole_capitals_style()));
    qApp->installEventFilter(new keyboard_focus(qApp));
}

} // namespace tavro
