#include "common/windows/keyboard_focus.h"

#include "common/windows/controls.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>

namespace tavro {

namespace {

// The mark of the focused button: a dark frame with a light one inside it, so that it shows on
// light buttons, dark backdrops and the gradients of the large buttons alike. It shows from the
// moment the button has the focus, not only after a first Tab.
class focus_mark_style : public QProxyStyle {
public:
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
    static void leave_on_tab(QObject* watched)
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(watched))
            rich->setTabChangesFocus(true);
    }

    // Without a window manager that activates new windows, a dialog would open behind the
    // focus and its keys would reach the window under it, and no window of the program would
    // show its focus at all.
    static void take_focus(QObject* watched)
    {
        if (!qobject_cast<QDialog*>(watched) && !qobject_cast<QMainWindow*>(watched))
            return;
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && !window->testAttribute(Qt::WA_ShowWithoutActivating))
            window->activateWindow();
    }

    // A dialog that closes hands the focus back to the window it was opened from, where no
    // window manager does.
    static void give_focus_back(QObject* watched)
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget() || QApplication::activeWindow() != dialog)
            return;
        QWidget* owner = dialog->parentWidget()->window();
        if (owner->isVisible())
            owner->activateWindow();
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
    QApplication::setStyle(new focus_mark_style);
    qApp->installEventFilter(new keyboard_focus(qApp));
}

} // namespace tavro
