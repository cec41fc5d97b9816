#include "tests/sweep/press_walk.h"

#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "platform/program_runner.h"
#include "tests/support/test_support.h"
#include "tests/support/window_system.h"
#include "tests/sweep/window_sweep.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavro::test {

namespace {

// The clock's labels change by themselves.
bool changes_by_itself(const QWidget* w)
{
    const QString name = w->objectName();
    return name == u"ops_tyd" || name == u"ops_datum" || name == u"Timer1";
}

// A control's name in its window: its array's name and index, else its object name, else its
// class and place among its parent's children.
QString name_in_window(const QWidget* control)
{
    const int index = array_element_index(control);
    if (index >= 0)
        return control_name(control) + QStringLiteral("(%1)").arg(index);
    if (!control->objectName().isEmpty())
        return control->objectName();
    const QWidget* parent = control->parentWidget();
    const int place = parent ? int(parent->children().indexOf(const_cast<QWidget*>(control))) : 0;
    return QString::fromLatin1(control->metaObject()->className()) +
           QStringLiteral("#%1 in %2").arg(place).arg(parent ? name_in_window(parent) : QString());
}

bool in_a_view(const QWidget* control)
{
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// A box the user types into: its keys are its text (a box with a press road takes the road's).
bool typed_into(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return !box->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QComboBox*>(control);
}

// A control the walk presses: every stop of Tab but a box typed into (a button, a label that
// works as one, a list or grid, a box shown only), and every control with a press road.
bool pressed_by_the_walk(const QWidget* control)
{
    if (control->focusPolicy() == Qt::NoFocus)
        return false;
    // A list's headings that act on a click are pressed as the list's other controls are not.
    if (has_press_road(control))
        return true;
    if (in_a_view(control))
        return false;
    if (const auto* label = qobject_cast<const click_label*>(control))
        return !label->passed_over_by_tab();
    return !typed_into(control);
}

// The keys that press it, tried in turn: its road's, else Space (a list or grid Enter too).
QList<int> keys_of(const QWidget* control)
{
    if (const int road = press_road_key(control); road != 0)
        return {road};
    if (qobject_cast<const QAbstractItemView*>(control))
        return {Qt::Key_Space, Qt::Key_Return};
    return {Qt::Key_Space};
}

// What the user sees of the window: each control that shows with its place, its state and what
// it holds; the entries of its lists and grids, not which one is current.
QStringList state_of(QWidget& window)
{
    QStringList parts{window.windowTitle()};
    QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible() || changes_by_itself(w) || (w->isWindow() && w != &window))
            continue;
        QString part = name_in_window(w) + u'|' + QString::number(w->isEnabled()) + u'|' +
                       QStringLiteral("%1,%2,%3,%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        if (const auto* label = qobject_cast<const QLabel*>(w))
            part += u'|' + label->text() + u'|' + QString::number(label->pixmap().cacheKey());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            part += u'|' + button->text() + u'|' + QString::number(button->isChecked());
        else if (const auto* box = qobject_cast<const QLineEdit*>(w))
            part += u'|' + box->text();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            part += u'|' + plain->toPlainText();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(w))
            part += u'|' + rich->toPlainText();
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
                 view && !qobject_cast<const QHeaderView*>(w) && view->model()) {
            const QAbstractItemModel* model = view->model();
            part += QStringLiteral("|%1x%2").arg(model->rowCount()).arg(model->columnCount());
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    // A cell's colour is what some acts change (a day marked in a register).
                    const QModelIndex i = model->index(r, c);
                    part += u'|' + i.data().toString() + i.data(Qt::CheckStateRole).toString() +
                            i.data(Qt::BackgroundRole).value<QBrush>().color().name();
                }
            }
        }
        parts << part;
    }
    return parts;
}

// The windows that show: top-level windows and those of the frame's work area.
QList<QPointer<QWidget>> shown_windows_now()
{
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible() && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) &&
            !(w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup))
            shown << w;
    }
    return shown;
}

// The controls Tab stops at, in order, from the one that has the keys round to it again.
QList<QWidget*> tab_stops(QWidget& window)
{
    QList<QWidget*> stops;
    QWidget* start = QApplication::focusWidget();
    if (!start || !window.isAncestorOf(start)) {
        QTest::keyClick(start && start->window() == window.window() ? start : &window, Qt::Key_Tab);
        start = QApplication::focusWidget();
    }
    if (!start || !window.isAncestorOf(start))
        return stops;
    QWidget* at = start;
    for (int presses = 0; presses < 300; ++presses) {
        stops << at;
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next || next == start || stops.contains(next))
            break;
        at = next;
    }
    return stops;
}

bool bring_keys_to(QWidget& window, QWidget* control)
{
    for (int presses = 0; presses < 300 && QApplication::focusWidget() != control; ++presses) {
        QWidget* at = QApplication::focusWidget();
        if (!at || !window.isAncestorOf(at))
            return false;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == control;
}

// Where a user clicks the control: a list's or grid's current entry (twice, where a double
// click opens no cell for typing, whose keys are Qt's own), else its middle.
void click_on(QWidget* control)
{
    // Headings: the first one shown, where their keys start.
    if (auto* headings = qobject_cast<QHeaderView*>(control)) {
        for (int visual = 0; visual < headings->count(); ++visual) {
            const int section = headings->logicalIndex(visual);
            if (headings->isSectionHidden(section) || headings->sectionSize(section) == 0)
                continue;
            const int middle = headings->sectionViewportPosition(section) + headings->sectionSize(section) / 2;
            QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                              headings->orientation() == Qt::Horizontal ? QPoint(middle, headings->height() / 2)
                                                                        : QPoint(headings->width() / 2, middle));
            return;
        }
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        const QRect entry = view->visualRect(view->currentIndex());
        if (entry.isValid()) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
            if (!(view->editTriggers() & QAbstractItemView::DoubleClicked))
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, entry.center());
            return;
        }
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// What a press left: the messages asked, the windows shown meanwhile and what shows of the
// window now.
struct press_trace {
    int messages = 0;
    int windows_shown = 0;
    QStringList state;
};

// What a click did, for the fault's text: a message, a window, or the first control it changed.
QString what_changed(const press_trace& before, const press_trace& after)
{
    if (after.messages != before.messages)
        return QStringLiteral("a message");
    if (after.windows_shown != before.windows_shown)
        return QStringLiteral("a window");
    for (const QString& part : after.state)
        if (!before.state.contains(part)) {
            // The first difference, with a little of what stands around it.
            const QString was = before.state.value(after.state.indexOf(part));
            int at = 0;
            while (at < part.size() && at < was.size() && part[at] == was[at])
                ++at;
            return part.section(u'|', 0, 0) +
                   QStringLiteral(" changed at \"%1\" (was \"%2\")")
                       .arg(part.mid(std::max(0, at - 20), 60), was.mid(std::max(0, at - 20), 60));
        }
    for (const QString& part : before.state)
        if (!after.state.contains(part))
            return part.section(u'|', 0, 0) + QStringLiteral(" went");
    return QString();
}

class window_counter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) && w->windowType() != Qt::ToolTip &&
                w->windowType() != Qt::Popup)
                ++shown;
        }
        return false;
    }
};

} // namespace

press_walk::press_walk(window_sweep& sweep, QString window_name)
    : m_sweep(sweep), m_window_name(std::move(window_name))
{
}

QStringList press_walk::walk(const window_road& road)
{
    for (int openings = 0; !m_done && openings < 80; ++openings) {
        bool shown = false;
        road([&](QWidget& window) {
            shown = true;
            press_all(window);
        });
        if (!shown) {
            m_faults << QStringLiteral("the window did not open");
            break;
        }
    }
    QStringList faults;
    for (const QString& fault : m_faults)
        faults << m_window_name + QStringLiteral(": ") + fault;
    return faults;
}

bool press_walk::press_all(QWidget& window_shown)
{
    const QPointer<QWidget> window(&window_shown);
    // The windows and questions a press shows are answered with Esc, the window walked aside.
    const bool answering = m_sweep.answers_others();
    m_sweep.set_answer_others(true);
    window_counter counter;
    qApp->installEventFilter(&counter);
    const auto done = qScopeGuard([&] {
        qApp->removeEventFilter(&counter);
        m_sweep.set_answer_others(answering);
    });
    const auto alive = [&] { return window && window->isVisible(); };
    // The windows a press opens are closed again; the window walked takes the keys back.
    const auto take_back_keys = [&](const QList<QPointer<QWidget>>& before) {
        for (const QPointer<QWidget>& w : shown_windows_now()) {
            if (w && !before.contains(w) && w != window->window() && !w->isAncestorOf(window) &&
                !QApplication::activeModalWidget())
                w->close();
        }
        QApplication::processEvents();
        if (alive() && QApplication::activeWindow() != window->window()) {
            window->window()->activateWindow();
            wait_until_active(window->window());
        }
    };
    const auto trace = [&] {
        return press_trace{int(dialogs().calls().size()), counter.shown, state_of(*window)};
    };
    if (!wait_until_active(window->window())) {
        m_faults << QStringLiteral("the window never took the keys");
        m_done = true;
        return false;
    }
    while (alive()) {
        QWidget* next = nullptr;
        for (QWidget* stop : tab_stops(*window)) {
            if (pressed_by_the_walk(stop) && !m_pressed.contains(name_in_window(stop)) &&
                !m_left.contains(name_in_window(stop))) {
                next = stop;
                break;
            }
        }
        if (!next) {
            m_done = true;
            return true;
        }
        const QString name = name_in_window(next);
        m_pressed.insert(name);
        if (!bring_keys_to(*window, next)) {
            m_faults << name + QStringLiteral(": Tab lost it on the way back");
            continue;
        }
        // A list or grid acts on its current entry.
        if (auto* view = qobject_cast<QAbstractItemView*>(next);
            view && view->model() && !view->currentIndex().isValid() && view->model()->rowCount() > 0)
            view->setCurrentIndex(view->model()->index(0, 0));
        const QPointer<QWidget> control(next);
        const QList<QPointer<QWidget>> windows_before = shown_windows_now();
        const QList<int> keys = keys_of(next);
        bool acted = false;
        for (const int key : keys) {
            if (!control || !control->isVisible() || QApplication::focusWidget() != control)
                break;
            const press_trace before = trace();
            try {
                QTest::keyClick(control, Qt::Key(key));
            } catch (const program_ended&) {
                // The press ended the program: it acted, and the road starts it again.
                return false;
            }
            QTest::qWait(20);
            if (!alive())
                return false;
            const press_trace after_key = trace();
            take_back_keys(windows_before);
            acted = after_key.messages != before.messages ||
                    after_key.windows_shown != before.windows_shown || after_key.state != before.state;
            if (acted)
                break;
        }
        if (acted || !control || !control->isVisible())
            continue;
        const int key = keys.front();
        // The keys did nothing: a click of the mouse shows whether the control acts at all.
        const press_trace before_click = trace();
        bool ended = false;
        try {
            click_on(control);
        } catch (const program_ended&) {
            ended = true;
        }
        QTest::qWait(20);
        const bool closed = ended || !alive();
        bool clicked_acts = closed;
        QString what = QStringLiteral("the window closed");
        if (!closed) {
            const press_trace after_click = trace();
            clicked_acts = after_click.messages != before_click.messages ||
                           after_click.windows_shown != before_click.windows_shown ||
                           after_click.state != before_click.state;
            what = what_changed(before_click, after_click);
        }
        if (clicked_acts)
            m_faults << name + QStringLiteral(": a click acts (%1), %2 does nothing")
                                   .arg(what, QKeySequence(key).toString());
        if (closed)
            return false;
        take_back_keys(windows_before);
    }
    return false;
}

} // namespace tavro::test
