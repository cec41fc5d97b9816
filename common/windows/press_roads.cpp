/*
 * Makes controls, list entries and column headings act on the mouse and on keys alike. The act_on
 * functions attach an event filter object, owned by the control as its QObject child, and then
 * call mark, which records the road in dynamic properties and lets Tab reach the control. A
 * press_road serves a whole control, an entry_road the entries of an item view and a heading_road
 * the sections of a header. Keys a road acts on are consumed and others pass on, so two roads on
 * one control can divide the keys between them.
 */
#include "common/windows/press_roads.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace tavro {

namespace {

constexpr const char* road_property = "tavro_press_road";
constexpr const char* key_property = "tavro_press_key";
// Set on a view by act_on_entry and read by each entry_road at the key press, so it does not
// matter which of a view's roads was made first.
constexpr const char* double_click_property = "tavro_entry_double_click";

// The allowed modifiers are required, not merely tolerated: with Alt given, Alt+Down passes, while
// Down alone and Ctrl+Alt+Down fail. The keypad flag is ignored, so keypad keys count like the
// others.
bool plain(const QKeyEvent* key, Qt::KeyboardModifiers allowed = Qt::NoModifier)
{
    return (key->modifiers() & ~(Qt::KeypadModifier | allowed)) == Qt::NoModifier &&
           (key->modifiers() & allowed) == allowed;
}

// Shift held with Enter is still Enter.
bool is_enter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}

bool presses(press_keys keys, const QKeyEvent* key)
{
    const bool enter_or_space = is_enter(key) || (key->key() == Qt::Key_Space && plain(key));
    const bool drops = key->key() == Qt::Key_F4 && plain(key);
    const bool alt_down = key->key() == Qt::Key_Down && plain(key, Qt::AltModifier);
    switch (keys) {
    case press_keys::enter_space:
        return enter_or_space;
    case press_keys::drop_down:
        // Plain Down opens a box that only drops down; in a typed box it is left to the control,
        // as are Enter and Space, which belong to the typing.
        return enter_or_space || drops || alt_down || (key->key() == Qt::Key_Down && plain(key));
    case press_keys::typed_box:
        return drops || alt_down;
    }
    return false;
}

bool opens_context_menu(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Menu && plain(key)) ||
           (key->key() == Qt::Key_F10 && plain(key, Qt::ShiftModifier));
}

int first_key(press_keys keys)
{
    return keys == press_keys::typed_box ? Qt::Key_F4 : Qt::Key_Space;
}

// The first road's key stays: a control given a press road and then a right press road keeps Space
// or F4 as its recorded key, not Menu. Tab focus is added to the policy already there, because the
// keys reach the filter only when the control can hold the focus.
void mark(QWidget* control, int key)
{
    control->setProperty(road_property, true);
    if (!control->property(key_property).isValid())
        control->setProperty(key_property, key);
    if (!(control->focusPolicy() & Qt::TabFocus))
        control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() | Qt::TabFocus));
}

// Adapts an action that has no use for the place, so that press_road needs to store only one kind
// of function.
std::function<void(const QPoint&)> anywhere(std::function<void()> action)
{
    return [action = std::move(action)](const QPoint&) { action(); };
}

enum class road_kind { press, double_click, right_press };

// Runs one action for one kind of press on a control and for the keys that stand in for it. A
// control that answers both a press and a right press has two of these, each passing on what is
// not its own.
class press_road : public QObject {
public:
    press_road(QWidget* control, std::function<void(const QPoint&)> action, road_kind kind, press_keys keys,
               bool any_button)
        : QObject(control), m_control(control), m_action(std::move(action)), m_kind(kind), m_keys(keys),
          m_any_button(any_button)
    {
        control->installEventFilter(this);
        // A list takes its mouse presses on its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees input before the widget can refuse it, so a disabled control has to be
        // turned away here.
        if (!m_control->isEnabled())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (m_kind == road_kind::right_press ? !opens_context_menu(key) : !presses(m_keys, key))
                return false;
            // A held key presses once.
            if (!key->isAutoRepeat())
                m_action(keys_place());
            // A repeat is consumed as well, though it does not act; otherwise a held key would
            // reach the control's own handling.
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse_place(watched, mouse);
            if (m_kind == road_kind::right_press) {
                if (mouse->button() != Qt::RightButton)
                    return false;
                m_action(at);
                return true;
            }
            // The second press of a double click arrives as MouseButtonDblClick, so a press road
            // acts once for the pair.
            if (m_kind != road_kind::press || !(mouse->button() == Qt::LeftButton || m_any_button))
                return false;
            m_action(at);
            // A box that is typed into still places its cursor.
            return m_keys != press_keys::typed_box;
        }
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_kind != road_kind::double_click || mouse->button() != Qt::LeftButton)
                return false;
            m_action(mouse_place(watched, mouse));
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            show_focus(event->type() == QEvent::FocusIn);
            return false;
        case QEvent::ContextMenu:
            if (m_kind != road_kind::right_press)
                return false;
            // The mouse's right button has acted on its press already.
            if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse)
                m_action(keys_place());
            event->accept();
            // Consuming the event, also after a mouse press that has already acted, keeps the
            // control's own context menu from opening on top of the action.
            return true;
        default:
            return false;
        }
    }

private:
    // Where the act takes place: for a list or grid in its viewport's coordinates, else in the
    // control's.
    QWidget* place_owner() const
    {
        auto* area = qobject_cast<QAbstractScrollArea*>(m_control);
        return area ? area->viewport() : m_control;
    }
    // A press can arrive on the control's frame as well as on its viewport, so the point is
    // carried over through the window both share. With the viewport 2 right of and 22 below the
    // list's corner, a press at (10, 30) on the list becomes (8, 8).
    QPoint mouse_place(QObject* watched, const QMouseEvent* mouse) const
    {
        const QPoint at = mouse->position().toPoint();
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget != place_owner() ? widget->mapTo(m_control->window(), at) -
                                                       place_owner()->mapTo(m_control->window(), QPoint())
                                                 : at;
    }
    // The keys act where the user's place is: the current entry of a list or grid, else the
    // control's middle.
    QPoint keys_place() const
    {
        if (auto* view = qobject_cast<QAbstractItemView*>(m_control)) {
            const QRect entry = view->visualRect(view->currentIndex());
            // With no current entry, or one scrolled out of view, the place falls back to the
            // middle of the visible area.
            if (entry.isValid() && view->viewport()->rect().intersects(entry))
                return entry.center();
        }
        return place_owner()->rect().center();
    }

    // A panel that acts draws no focus of its own: a dark border shows it has the keys.
    void show_focus(bool focused)
    {
        // Scroll areas and labels are QFrames too, but are left out: only a plain panel gets the
        // border.
        auto* panel = qobject_cast<QFrame*>(m_control);
        if (!panel || qobject_cast<QAbstractScrollArea*>(panel) || qobject_cast<QLabel*>(panel))
            return;
        if (focused) {
            m_frame_style = panel->frameStyle();
            m_line_width = panel->lineWidth();
            panel->setFrameStyle(QFrame::Box | QFrame::Plain);
            panel->setLineWidth(2);
        } else if (m_frame_style >= 0) {
            panel->setFrameStyle(m_frame_style);
            panel->setLineWidth(m_line_width);
        }
    }

    QWidget* m_control;
    std::function<void(const QPoint&)> m_action;
    // Minus one means that no style has been saved yet, so a focus loss without an earlier focus
    // gain leaves the frame as it is.
    int m_frame_style = -1;
    int m_line_width = 0;
    road_kind m_kind;
    press_keys m_keys;
    bool m_any_button;
};

// Runs an action for an entry of a view: the mouse comes through the view's own signals, which
// supply the index, and the keys through the filter, which takes the current entry. The signals do
// not tell the button, so the filter notes it at each press on the viewport before the signal
// follows.
class entry_road : public QObject {
public:
    entry_road(QAbstractItemView* view, std::function<void(const QModelIndex&)> action, entry_press press,
               entry_keys keys)
        : QObject(view), m_view(view), m_viewport(view->viewport()), m_action(std::move(action)), m_press(press),
          m_keys(keys)
    {
        view->installEventFilter(this);
        m_viewport->installEventFilter(this);
        // The view reports clicks of every button: only the left one's act.
        connect(view,
                press == entry_press::double_click ? &QAbstractItemView::doubleClicked
                                                   : &QAbstractItemView::clicked,
                this, [this](const QModelIndex& index) {
                    if (m_left_button)
                        m_action(index);
                });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The view's own calls are not made here: the viewport's events come on while the view is
        // being destroyed.
        if (watched == m_viewport) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                m_left_button = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            return false;
        }
        // The key that is sent again below passes through this same filter; m_moving lets it go on
        // to the view instead of starting another round.
        if (event->type() != QEvent::KeyPress || m_moving)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_press == entry_press::click_and_moves && moves(key)) {
            // The list moves first; a move that reached another entry is a choice of it.
            const QPersistentModelIndex before = m_view->currentIndex();
            m_moving = true;
            QCoreApplication::sendEvent(m_view, key);
            m_moving = false;
            const QModelIndex now = m_view->currentIndex();
            if (now.isValid() && now != before)
                m_action(now);
            // The view has had the key already; passing it on would move the list twice. Repeats
            // are not held back here, so a held arrow acts on each entry it reaches.
            return true;
        }
        // Enter is the double click's where the view has both.
        const bool enter = is_enter(key) && (m_press == entry_press::double_click ||
                                             !m_view->property(double_click_property).toBool());
        // On a view with a click road and a usual double click road, Enter runs the double click's
        // action and Space the click's: each road declines the other's key, and the filter of the
        // other then sees it.
        const bool space = m_press != entry_press::double_click && key->key() == Qt::Key_Space && plain(key);
        const bool acts = m_keys == entry_keys::f4_only      ? key->key() == Qt::Key_F4 && plain(key)
                          : m_keys == entry_keys::space_only ? key->key() == Qt::Key_Space && plain(key)
                                                             : enter || space;
        const QModelIndex current = m_view->currentIndex();
        // Without a current entry there is nothing to act on, and the key is left to the view.
        if (!acts || !current.isValid())
            return false;
        if (!key->isAutoRepeat())
            m_action(current);
        return true;
    }

private:
    static bool moves(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // With Shift or Ctrl held the key is not taken as a choice: the view handles it in its
            // usual way and no action runs.
            return plain(key);
        default:
            return false;
        }
    }

    QAbstractItemView* m_view;
    QWidget* m_viewport;
    std::function<void(const QModelIndex&)> m_action;
    entry_press m_press;
    entry_keys m_keys;
    bool m_moving = false;
    bool m_left_button = true;
};

// Gives a header's sections a keyboard: Left, Right, Home and End choose a heading, Enter and
// Space press it, and a frame is painted round the chosen one while the header has the focus. The
// choice is held as a logical section, the number the action receives, while the arrows step
// through visual places.
class heading_road : public QObject {
public:
    heading_road(QHeaderView* header, std::function<void(int)> action)
        : QObject(header), m_header(header), m_viewport(header->viewport()), m_action(std::move(action))
    {
        header->setSectionsClickable(true);
        header->installEventFilter(this);
        m_viewport->installEventFilter(this);
        connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
            // A mouse click moves the choice too, so the arrows go on from the heading last
            // clicked.
            m_current = section;
            if (m_action)
                m_action(section);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Neither the viewport's events nor the header's focus events call the header: they come on
        // while it is being destroyed.
        if (watched == m_viewport) {
            // The header draws no focus of its own: the chosen heading is framed over its drawing.
            if (event->type() != QEvent::Paint || m_painting || !m_header->hasFocus())
                return false;
            // The paint event is sent again so that the header draws first and the frame lands on
            // top; m_painting keeps the repeated event from being caught here once more. The frame
            // is painted before the handler returns, while the viewport is still in its paint
            // event.
            m_painting = true;
            QCoreApplication::sendEvent(watched, event);
            m_painting = false;
            frame_current();
            return true;
        }
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!m_header->isEnabled())
                return false;
            if (presses(press_keys::enter_space, key)) {
                const int section = current();
                if (section >= 0 && !key->isAutoRepeat())
                    press(section);
                m_header->viewport()->update();
                return true;
            }
            // Columns may have been dragged, so the step is taken in screen order. With logical
            // sections 2, 0, 1 shown in that order and 2 chosen, Right looks from visual place 1
            // and chooses section 0.
            const int visual = m_header->visualIndex(current());
            // Minus two stands for a key that moves nothing and is passed on. Minus one, from
            // visible_from, is a moving key with no heading left that way, such as Left on the
            // first: it is consumed and the choice stays.
            int to = -2;
            if (plain(key)) {
                switch (key->key()) {
                case Qt::Key_Left: to = visible_from(visual - 1, -1); break;
                case Qt::Key_Right: to = visible_from(visual + 1, 1); break;
                case Qt::Key_Home: to = visible_from(0, 1); break;
                case Qt::Key_End: to = visible_from(m_header->count() - 1, -1); break;
                default: break;
                }
            }
            if (to == -2)
                return false;
            if (to >= 0)
                choose(m_header->logicalIndex(to));
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (m_viewport)
                m_viewport->update();
            return false;
        default:
            return false;
        }
    }

private:
    // The chosen heading, else the first one shown.
    int current() const
    {
        // The choice may have been hidden or removed since it was made, so it is checked at each
        // use.
        if (m_current >= 0 && m_current < m_header->count() && !m_header->isSectionHidden(m_current))
            return m_current;
        const int first = visible_from(0, 1);
        return first >= 0 ? m_header->logicalIndex(first) : -1;
    }
    // The first visual place from `visual` on in direction `step` whose heading shows.
    int visible_from(int visual, int step) const
    {
        for (; visual >= 0 && visual < m_header->count(); visual += step)
            if (!m_header->isSectionHidden(m_header->logicalIndex(visual)) &&
                m_header->sectionSize(m_header->logicalIndex(visual)) > 0)
                return visual;
        return -1;
    }
    void choose(int section)
    {
        m_current = section;
        // A heading out of sight is scrolled into it, as the list's own columns are.
        if (auto* view = qobject_cast<QAbstractItemView*>(m_header->parentWidget());
            view && view->model() && view->model()->rowCount() > 0 && m_header->orientation() == Qt::Horizontal) {
            // The view can scroll only to an entry, so the current row, or the first one when none
            // is current, lends its entry in that column. With no rows the scrolling is left out.
            const QModelIndex row = view->currentIndex().isValid() ? view->currentIndex() : view->model()->index(0, 0);
            view->scrollTo(row.siblingAtColumn(section));
        }
        m_header->viewport()->update();
    }
    // A view that sorts itself takes the heading's click as its own.
    void press(int section)
    {
        if (m_action) {
            m_action(section);
            return;
        }
        // Without an action a left click is imitated, press before release, so that the header
        // reports it and the view sorts. It aims at the middle, away from the edges where a drag
        // would resize: a section at 120 that is 80 wide is clicked at 160.
        const int middle = m_header->sectionViewportPosition(section) + m_header->sectionSize(section) / 2;
        const QPointF at = m_header->orientation() == Qt::Horizontal ? QPointF(middle, m_header->height() / 2.0)
                                                                     : QPointF(m_header->width() / 2.0, middle);
        QWidget* viewport = m_header->viewport();
        const QPointF global = viewport->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &click);
        }
    }
    void frame_current()
    {
        const int section = current();
        if (section < 0)
            return;
        const int at = m_header->sectionViewportPosition(section);
        const int size = m_header->sectionSize(section);
        const QRect place = m_header->orientation() == Qt::Horizontal
                                ? QRect(at, 0, size, m_header->viewport()->height())
                                : QRect(0, at, m_header->viewport()->width(), size);
        QPainter painter(m_header->viewport());
        painter.setPen(QPen(m_header->palette().color(QPalette::WindowText), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the line, so drawing 1 inside the section keeps the
        // whole frame within it. A heading at 120, 80 wide, gets a rectangle from 121 that is 78
        // wide.
        painter.drawRect(place.adjusted(1, 1, -1, -1));
    }

    QHeaderView* m_header;
    // Becomes null when the viewport goes, which the focus events test before asking for a
    // repaint.
    QPointer<QWidget> m_viewport;
    std::function<void(int)> m_action;
    int m_current = -1;
    bool m_painting = false;
};

} // namespace

// Each call adds a road and does not replace an earlier one, so calling twice for the same press
// attaches two filters.
void act_on_press(QWidget* control, std::function<void()> action, press_keys keys, bool any_button)
{
    new press_road(control, anywhere(std::move(action)), road_kind::press, keys, any_button);
    mark(control, first_key(keys));
}

void act_on_double_click(QWidget* control, std::function<void()> action, press_keys keys)
{
    new press_road(control, anywhere(std::move(action)), road_kind::double_click, keys, false);
    mark(control, first_key(keys));
}

void act_on_right_press(QWidget* control, std::function<void()> action)
{
    act_on_right_press_at(control, anywhere(std::move(action)));
}

void act_on_right_press_at(QWidget* control, std::function<void(const QPoint& at)> action)
{
    // The press_keys value is only a filler: a right press road tests its keys with
    // opens_context_menu.
    new press_road(control, std::move(action), road_kind::right_press, press_keys::enter_space, false);
    mark(control, Qt::Key_Menu);
}

void act_on_entry(QAbstractItemView* view, std::function<void(const QModelIndex&)> action, entry_press press,
                  entry_keys keys)
{
    new entry_road(view, std::move(action), press, keys);
    // A double click road limited to F4 or Space does not claim Enter, so a click road on the same
    // view keeps it.
    if (press == entry_press::double_click && keys == entry_keys::usual)
        view->setProperty(double_click_property, true);
    mark(view, keys == entry_keys::f4_only          ? Qt::Key_F4
               : press == entry_press::double_click ? Qt::Key_Return
                                                    : Qt::Key_Space);
}

// The first road on a header stays: a later call is ignored, even one that brings an action where
// the first had none. Two roads would each handle the same arrow keys and frame their own choice.
void act_on_heading(QHeaderView* header, std::function<void(int section)> action)
{
    if (has_press_road(header))
        return;
    new heading_road(header, std::move(action));
    mark(header, Qt::Key_Space);
}

void act_on_heading(QHeaderView* header)
{
    // The empty action makes heading_road press a heading by an imitated click, leaving the
    // sorting to the view.
    act_on_heading(header, nullptr);
}

bool has_press_road(const QObject* control)
{
    return control && control->property(road_property).toBool();
}

// Gives 0 for a null control or one that no road has marked.
int press_road_key(const QObject* control)
{
    return control ? control->property(key_property).toInt() : 0;
}

} // namespace tavro
