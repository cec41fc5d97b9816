/*
 * Builds the controls that forms share and gives them their names, fonts, colours and places:
 * labels, date panels, print headings, buttons and drop-down lists. Each maker hands its new
 * control to a Qt parent, which owns it, so callers keep plain pointers and delete nothing.
 * Positions are given in twips and converted by twips_rect. Control arrays are imitated with two
 * dynamic properties, written by set_array_element and read by control_name and
 * array_element_index.
 */
#include "common/windows/controls.h"

#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"

#include <QFont>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyleOption>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace tavro {

namespace {

// The writer and the readers of these properties must use the same keys, hence one constant for
// each.
constexpr const char* array_name_property = "tavro_array_name";
constexpr const char* array_index_property = "tavro_array_index";

} // namespace

QFont point_font(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void set_text_colour(QWidget* widget, const QColor& colour)
{
    // Changes one role in a copy of the palette, so the widget's other colours stay as they are.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void set_back_colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget does not fill its background and the colour would not show.
    widget->setAutoFillBackground(true);
}

namespace {

// One body for both kinds of label, so they cannot drift apart. Label needs a constructor that
// takes the parent.
template <typename Label>
Label* made_label(QWidget* parent, const QString& name, const QFont& font, const QColor& colour,
                  Qt::Alignment alignment)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setFont(font);
    set_text_colour(label, colour);
    label->setAlignment(alignment);
    return label;
}

} // namespace

QLabel* make_label(QWidget* parent, const QString& name, const QFont& font, const QColor& colour,
                   Qt::Alignment alignment)
{
    return made_label<QLabel>(parent, name, font, colour, alignment);
}

click_label* make_click_label(QWidget* parent, const QString& name, const QFont& font, const QColor& colour,
                              Qt::Alignment alignment)
{
    return made_label<click_label>(parent, name, font, colour, alignment);
}

date_panel make_date_panel(QWidget* band, const QString& name, double left)
{
    auto* frame = new QFrame(band);
    frame->setObjectName(name);
    frame->setGeometry(twips_rect(band, left, 0, 2055, 1095));
    date_panel panel;
    int top = 60;
    // Each pair joins a field of the panel with its object name, so the loop fills the result
    // directly. The tops are 60, 360 and 660; the last label ends at 900, inside the frame's 1095.
    for (auto [label, label_name] : {std::pair{&panel.ops_datum, "ops_datum"}, std::pair{&panel.ops_tyd, "ops_tyd"},
                                     std::pair{&panel.prg_version, "prg_version"}}) {
        *label = make_label(frame, QLatin1String(label_name), point_font(QStringLiteral("Arial"), 8.25), Qt::white);
        (*label)->setGeometry(twips_rect(band, 120, top, 1815, 240));
        top += 300;
    }
    return panel;
}

// The timer ticks once a second but is returned stopped and unconnected: the caller connects and
// starts it.
QTimer* make_clock_timer(QWidget* window)
{
    auto* timer = new QTimer(window);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(1000);
    return timer;
}

QFrame* make_print_heading(QWidget* form, const print_heading_members& members, const QString& title_name,
                           const QString& info_name)
{
    const auto rect = [form](double left, double top, double w, double h) {
        return twips_rect(form, left, top, w, h);
    };
    auto* band = new QFrame(form);
    band->setObjectName(QStringLiteral("kop_raam"));
    band->setGeometry(rect(0, 0, 9855, 1095));
    // The members refer to the form's own pointers, so assigning through the const record sets the
    // form's fields.
    members.ops_ops1 = make_label(band, QStringLiteral("ops_ops1"),
                                  point_font(QStringLiteral("MS Sans Serif"), 9.75, true), Qt::black);
    members.ops_ops1->setGeometry(rect(120, 60, 6000, 300));
    members.title =
        make_label(band, title_name, point_font(QStringLiteral("MS Sans Serif"), 12, true), Qt::blue);
    members.title->setGeometry(rect(120, 360, 6000, 360));
    members.info = make_label(band, info_name, point_font(QStringLiteral("Arial"), 8.25), Qt::red);
    members.info->setGeometry(rect(120, 780, 7315, 250));
    mark_form_caption(members.title);
    mark_form_caption(members.info);
    const date_panel dates = make_date_panel(band, QStringLiteral("datum_kop"));
    members.ops_datum = dates.ops_datum;
    members.ops_tyd = dates.ops_tyd;
    members.prg_version = dates.prg_version;
    return band;
}

QPushButton* make_picture_button(QWidget* parent, const QString& name, QStyle::StandardPixmap picture)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // The icon comes from the parent's style, so the parent may not be null.
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    // In a dialog a push button is auto-default otherwise, and Enter could press it unasked.
    button->setAutoDefault(false);
    return button;
}

QPushButton* make_picture_button(QWidget* parent, const QString& name, QStyle::StandardPixmap picture,
                                 const QRect& at, int icon_size)
{
    QPushButton* button = make_picture_button(parent, name, picture);
    button->setGeometry(at);
    button->setIconSize(QSize(icon_size, icon_size));
    return button;
}

void set_array_element(QWidget* control, const QString& name, int index)
{
    // For name "x" and index 3 the object is called "x_3", while control_name gives "x" and
    // array_element_index gives 3. Elements thus have distinct object names and still share one
    // array name.
    control->setObjectName(name + u'_' + QString::number(index));
    control->setProperty(array_name_property, name);
    control->setProperty(array_index_property, index);
}

QString control_name(const QObject* control)
{
    const QVariant name = control->property(array_name_property);
    return name.isValid() ? name.toString() : control->objectName();
}

int array_element_index(const QObject* control)
{
    const QVariant index = control->property(array_index_property);
    // -1 marks a control that is no array element, because 0 can be a real index.
    return index.isValid() ? index.toInt() : -1;
}

void unload_self(QWidget* window)
{
    if (!window)
        return;
    QWidget* target = window;
    // Inside an MDI area the subwindow must go as well, or its empty frame would stay; the window
    // is its child and is deleted with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        target = sub;
    target->hide();
    // Deleted later, from the event loop, so a window may call this from one of its own slots.
    // Hiding makes it vanish at once.
    target->deleteLater();
}

QPushButton* make_candy_button(QWidget* parent, const QString& name, bool checkable)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    // The order of the rules counts: where several of equal weight match, the last one wins, so a
    // disabled button looks disabled even when checked.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #202020; font: bold 10pt 'DejaVu Sans'; border: 1px solid #606060;"
        " border-radius: 8px; padding: 4px 10px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.5 #dfe8ef,"
        " stop:1 #b8c8d8); }"
        "QPushButton:hover { border-color: #0060c0; }"
        "QPushButton:pressed, QPushButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffe0b0, stop:1 #ffb060); }"
        "QPushButton:disabled { color: #909090; background: #d8d8d8; border-color: #a0a0a0; }"));
    return button;
}

click_label::click_label(QWidget* parent) : QLabel(parent)
{
    // Tab reaches the label, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    act_on_press(this, [this] { Q_EMIT clicked(); });
}

void click_label::pass_over_by_tab()
{
    m_passed_over = true;
    setFocusPolicy(Qt::NoFocus);
}

void click_label::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    // initFrom sets the rectangle to the whole widget, so the narrower one must be set after it.
    option.initFrom(this);
    option.rect = contentsRect(); // inside the label's own frame
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

int list_width_for_items(const QListWidget* list, int height)
{
    const int frame = 2 * list->frameWidth();
    // The first row's height stands for all rows. Ten rows of 18 with a frame of 1 on each side
    // need 182, so at a height of 150 the scroll bar's width is added.
    const int rows_height = list->count() > 0 ? list->count() * list->sizeHintForRow(0) : 0;
    const bool scrolls = rows_height + frame > height;
    return static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(0) + frame +
           (scrolls ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) : 0);
}

void drop_list_from(QListWidget* list, const QWidget* box, int max_height)
{
    QWidget* window = list->parentWidget();
    // The box must lie somewhere inside the list's parent, since mapTo needs an ancestor and the
    // list is placed in that parent's coordinates.
    const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
    const int frame = 2 * list->frameWidth();
    // An empty list still drops one row high, measured by its font.
    const int rows = std::max(list->count(), 1);
    const int row_height = list->count() > 0 ? std::max(1, list->sizeHintForRow(0)) : list->fontMetrics().height();
    // Below the box, or above it where there is more room; a list the room cannot hold scrolls.
    const int below = window->height() - at.bottom() - 1;
    const int above = at.top();
    // The limit is never less than one row and its frame, however small max_height is.
    const int wanted = std::min(std::max(max_height, row_height + frame), rows * row_height + frame);
    // In a window 400 high with a box from 300 to 319, 80 remain below and 300 above. A list
    // wanting 182 does not fit below, so it goes above, with its top at 118.
    const bool drops = wanted <= below || below >= above;
    const int height = std::min(wanted, drops ? below : above);
    const int width = std::min(std::max(at.width(), list_width_for_items(list, height)), window->width());
    int left = at.left();
    if (left + width > window->width())
        left = std::max(0, at.right() + 1 - width);
    list->setGeometry(left, drops ? at.bottom() + 1 : at.top() - height, width, height);
    // A horizontal bar would take height that was reckoned for the rows.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->show();
    // Brought above its sibling controls, which could otherwise cover it.
    list->raise();
}

} // namespace tavro
