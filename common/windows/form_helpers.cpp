#include "common/windows/form_helpers.h"

#include "common/services/window_helpers.h"
#include "common/windows/keyboard_focus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QRect>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavro {

namespace {

// Ignores the close requests that come from the window system. Its own meta-object is what
// lets findChild tell it from the window's other children.
class close_blocker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Moves a dialog that Qt placed, rather than the program, clear of the frame's captions.
class dialog_placement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The window system's frame round a window as the display last told it. (A widget's own
// frame geometry may keep what it was told before the window manager framed the window.)
QMargins frame_margins(const QWidget* window)
{
    return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

// The height of the window system's frame above a window: its own when it has been shown, else
// that of another window shown with a frame (none where no window manager draws frames). A
// window without a frame (a progress window, a drop-down list) tells nothing of it.
int frame_top_height(const QWidget* window)
{
    if (const int own = frame_margins(window).top(); own > 0)
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const QMargins frame = frame_margins(other);
        // A maximised window lacks the border that a dialog's frame has.
        if (other != window && other->isVisible() && frame.top() > 0)
            return frame.top() + std::max(frame.left(), 1);
    }
    return 0;
}

// The height that the window system's frame adds to a window: its own when it has been shown,
// else that of another window shown with a frame (its border below taken as wide as its sides,
// which a maximised window lacks), else none.
int frame_height_to_come(const QWidget* window)
{
    if (const QMargins own = frame_margins(window); own.top() > 0)
        return own.top() + own.bottom();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const QMargins frame = frame_margins(other);
        if (other != window && other->isVisible() && frame.top() > 0)
            return frame.top() + std::max({frame.bottom(), frame.left(), 1});
    }
    return 0;
}

// The windows of their own as they were activated, the latest last. A window shown as another
// closes comes before the window manager gives the one under it back its activation, so the
// active window does not always say what the user works in.
std::vector<QPointer<QWidget>>& activations()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void note_activation(QWidget* window)
{
    std::vector<QPointer<QWidget>>& windows = activations();
    std::erase_if(windows, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    windows.emplace_back(window);
    if (windows.size() > 32)
        windows.erase(windows.begin());
}

QMdiSubWindow* mdi_sub_window(QWidget* window)
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

const char* const form_caption_property = "tavro_form_caption";

// The captions inside a frame's window (marked by mark_form_caption) that show, in screen
// coordinates. `seen` is what shows of the window.
void add_form_captions(std::vector<QRect>& captions, const QMdiSubWindow* sub, const QRegion& seen)
{
    for (const QWidget* label : sub->widget()->findChildren<QWidget*>()) {
        // A window of its own that the form owns is no part of it.
        if (!is_form_caption(label) || label->window() != sub->window() || !label->isVisibleTo(sub))
            continue;
        const QRect at(label->mapTo(sub, QPoint(0, 0)) + sub->pos(), label->size());
        if (!(seen & at).isEmpty())
            captions.push_back(at);
    }
}

// The title bars of the frame's windows that show (not wholly under a later window of the
// frame), in screen coordinates; the window itself left out. With `in_forms`, also the captions
// that the windows show inside (their titles and grade-years).
std::vector<QRect> frame_captions(const QWidget* except, bool in_forms)
{
    std::vector<QRect> captions;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QMdiArea*> areas = top->findChildren<QMdiArea*>();
        if (auto* area = qobject_cast<QMdiArea*>(top))
            areas.append(area);
        for (QMdiArea* area : areas) {
            if (!area->isVisible())
                continue;
            const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
            for (qsizetype i = 0; i < stack.size(); ++i) {
                const QMdiSubWindow* sub = stack[i];
                if (sub == except || !sub->isVisible() || sub->isMinimized() || !sub->widget())
                    continue;
                const QPoint viewport = area->viewport()->mapToGlobal(QPoint(0, 0));
                const QRect band(sub->pos(), QSize(sub->width(), sub->widget()->y()));
                QRegion seen(sub->geometry());
                for (qsizetype above = i + 1; above < stack.size(); ++above)
                    if (stack[above] != except && stack[above]->isVisible())
                        seen -= stack[above]->geometry();
                if (!(seen & band).isEmpty())
                    captions.push_back(band.translated(viewport));
                if (in_forms) {
                    std::vector<QRect> inside;
                    add_form_captions(inside, sub, seen);
                    for (const QRect& caption : inside)
                        captions.push_back(caption.translated(viewport));
                }
            }
        }
    }
    return captions;
}

// The headings of the window of its own that a window is opened over, in screen coordinates: a
// report form stands over the frame, and the options it opens over itself leave its title and
// grade-year seen as they do those of the frame's windows.
void add_opener_headings(std::vector<QRect>& captions, const QWidget* opener)
{
    // The frame's own windows are counted with the frame, by its stack.
    if (!opener || !opener->isVisible() || opener->findChild<QMdiArea*>())
        return;
    for (const QWidget* label : opener->findChildren<QWidget*>())
        if (is_form_caption(label) && label->window() == opener && label->isVisible())
            captions.emplace_back(label->mapToGlobal(QPoint(0, 0)), label->size());
}

// The frame moved down below each caption it covers (with `whole_too`, also one it covers whole).
QRect below_captions(QRect frame, const std::vector<QRect>& captions, bool whole_too)
{
    // Below one caption the window may come onto another.
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (const QRect& caption : captions) {
            if (frame.intersects(caption) && (whole_too || !frame.contains(caption))) {
                frame.moveTop(caption.bottom() + 1);
                lowered = true;
            }
        }
    }
    return frame;
}

// Where the window's top goes so that it covers no caption of the frame's windows in part, and a
// window of its own (a dialog) none whole either, as the user reads from them what it stands
// over: it lies below every such caption, when the screen has room for it there; else it stays.
// A window of the frame lies in the frame's stack, where the front one may hide another whole.
// `opener` is the window of its own that it opens over, if any.
int top_keeping_captions_seen(const QWidget* moved, QPoint at, const QRect& screen, const QWidget* opener)
{
    // The frame that the window system will add to a window not yet shown: as high as the others'
    // (none without a window manager, where a title bar's worth would leave no room below).
    int frame_height = moved->frameGeometry().height();
    if (moved->isWindow() && frame_height == moved->height())
        frame_height += frame_height_to_come(moved);
    const QPoint origin = moved->isWindow() ? QPoint(0, 0) : moved->parentWidget()->mapToGlobal(QPoint(0, 0));
    const QRect frame(at + origin, QSize(moved->frameGeometry().width(), frame_height));
    const bool whole_too = moved->isWindow();
    // Below the headings of the window it opens over and inside the frame's windows too where the
    // screen has room, else below the frame's alone, else below their title bars alone; a window
    // of the frame may stand over another's inside, as the frame's stack allows.
    struct pass {
        bool in_forms;
        bool opener;
    };
    for (const pass p : {pass{true, true}, pass{true, false}, pass{false, false}}) {
        if (p.in_forms && !whole_too)
            continue;
        std::vector<QRect> captions = frame_captions(moved, p.in_forms);
        if (p.opener)
            add_opener_headings(captions, opener);
        const QRect lowered = below_captions(frame, captions, whole_too);
        if (lowered.bottom() <= screen.bottom())
            return lowered.top() - origin.y();
    }
    return at.y();
}

double dpi_x(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpi_y(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int width_keeping_heading(const QHeaderView* header, int column, int pixels)
{
    const QAbstractItemModel* model = header->model();
    const bool headed = model && !model->headerData(column, header->orientation()).toString().isEmpty();
    // A width of 0 hides the column on purpose.
    return headed && pixels > 0 ? std::max(pixels, header->sectionSizeHint(column)) : pixels;
}

void set_column_width_keeping_heading(QHeaderView* header, int column, int pixels)
{
    header->resizeSection(column, width_keeping_heading(header, column, pixels));
}

void set_column_width_keeping_contents(QTreeView* view, int column, int pixels)
{
    if (pixels == 0)
        return;
    QHeaderView* header = view->header();
    // The tree keeps its override protected; the view's own is the public way to it.
    const int longest = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
    header->resizeSection(column, std::max({pixels, header->sectionSizeHint(column), longest}));
}

void fit_columns_into_view(QTableView* view)
{
    const QHeaderView* header = view->horizontalHeader();
    const QSize most = view->maximumViewportSize();
    const int rows_room = most.height() - (header->isHidden() ? 0 : header->sizeHint().height());
    const bool scrolls = view->verticalHeader()->length() > rows_room;
    const int room = most.width() - (scrolls ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0);
    int widest = -1;
    for (int c = 0; c < header->count(); ++c)
        if (!view->isColumnHidden(c) && (widest < 0 || view->columnWidth(c) > view->columnWidth(widest)))
            widest = c;
    const int excess = header->length() - room;
    if (widest < 0 || excess <= 0)
        return;
    const int keeps = std::max(header->isHidden() ? 0 : header->sectionSizeHint(widest),
                               static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(widest));
    view->setColumnWidth(widest, std::max(view->columnWidth(widest) - excess, keeps));
}

int twips_to_pixels_x(const QWidget* widget, double twips)
{
    return static_cast<int>(std::lround(twips * dpi_x(widget) / 1440.0));
}

int twips_to_pixels_y(const QWidget* widget, double twips)
{
    return static_cast<int>(std::lround(twips * dpi_y(widget) / 1440.0));
}

QSize twips_to_size(const QWidget* widget, double width, double height)
{
    return QSize(twips_to_pixels_x(widget, width), twips_to_pixels_y(widget, height));
}

QRect twips_rect(const QWidget* widget, double left, double top, double width, double height)
{
    return QRect(twips_to_pixels_x(widget, left), twips_to_pixels_y(widget, top), twips_to_pixels_x(widget, width),
                 twips_to_pixels_y(widget, height));
}

void centre_form(QWidget* window)
{
    if (!window)
        return;
    window->setUpdatesEnabled(true);
    QWidget* moved = window;
    if (QMdiSubWindow* sub = mdi_sub_window(window))
        moved = sub;
    const QScreen* screen = moved->screen() ? moved->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = moved->frameGeometry().size();
    int left = (area.width() - size.width()) / 2;
    int top = (area.height() - size.height()) / 2 - twips_to_pixels_y(moved, 480);
    if (moved->isWindow()) {
        left += area.left();
        // A window taller than the screen keeps its title bar, and so its move handle, on it.
        top = std::max(top + area.top(), screen->availableGeometry().top());
    } else {
        top = std::max(top, 0);
    }
    moved->move(left, top_keeping_captions_seen(moved, QPoint(left, top), screen->availableGeometry(),
                                                opened_over(moved)));
}

void centre_over(QWidget* window, const QWidget* opener)
{
    if (!window || !opener)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QPoint at = opener->window()->geometry().center() - window->rect().center();
    if (!screen) {
        window->move(at);
        return;
    }
    window->move(at.x(),
                 top_keeping_captions_seen(window, at, screen->availableGeometry(), opener->window()));
}

bool dialog_placement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        note_activation(static_cast<QWidget*>(watched));
        return false;
    }
    // Qt centres a dialog in its show event; this comes after it.
    if (event->type() != QEvent::ShowToParent)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // A dialog the program placed itself keeps its place.
    if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Moved))
        return false;
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // Window managers differ on whether a window's place names its frame's corner or its own:
    // the frame is taken to stand above the place by its height, and the place asked for is
    // below the caption by that height.
    const int frame_top = frame_top_height(dialog);
    const QPoint frame_at = dialog->pos() - QPoint(0, frame_top);
    const int top =
        top_keeping_captions_seen(dialog, frame_at, screen->availableGeometry(), opened_over(dialog));
    if (top != frame_at.y()) {
        dialog->move(frame_at.x(), top + frame_top);
        // Still Qt's place: the next showing centres it afresh.
        dialog->setAttribute(Qt::WA_Moved, false);
    }
    return false;
}

void mark_form_caption(QWidget* label)
{
    if (label)
        label->setProperty(form_caption_property, true);
}

bool is_form_caption(const QWidget* label)
{
    return label && label->property(form_caption_property).toBool();
}

QWidget* opened_over(const QWidget* window)
{
    if (!window || !window->isWindow())
        return nullptr;
    if (window->parentWidget())
        return window->parentWidget()->window();
    // Made without a parent, it opens over the window the user last worked in. A window shown
    // counts from its showing, before its activation comes, and an older window's late
    // activation does not put that one back in front.
    if (QWidget* front = window_in_front(window))
        return front;
    const std::vector<QPointer<QWidget>>& windows = activations();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it && *it != window && (*it)->isVisible())
            return *it;
    return nullptr;
}

QWidget* program_frame_window()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    return nullptr;
}

void install_dialog_placement() { qApp->installEventFilter(new dialog_placement(qApp)); }

void disable_close_button(QWidget* window)
{
    if (!window)
        return;
    QWidget* target = window;
    if (QMdiSubWindow* sub = mdi_sub_window(window)) {
        target = sub;
        if (QMenu* menu = sub->systemMenu()) {
            QList<QAction*> actions = menu->actions();
            if (!actions.isEmpty()) {
                // The sub-window carries the close entry too, for its Ctrl+F4 shortcut.
                QAction* close = actions.takeLast();
                menu->removeAction(close);
                sub->removeAction(close);
                if (!actions.isEmpty() && actions.last()->isSeparator())
                    menu->removeAction(actions.last());
            }
        }
    }

    Qt::WindowFlags flags = target->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint)) {
        // Customising drops the implied hints; keep those the window had apart from Close.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if ((flags & Qt::WindowType_Mask) != Qt::Dialog)
            flags |= Qt::WindowMinMaxButtonsHint;
    }
    flags &= ~Qt::WindowCloseButtonHint;
    if (QWindow* handle = target->isWindow() ? target->windowHandle() : nullptr) {
        // A window already on the display is told in place: through the widget it would be
        // hidden and shown anew, which a window manager can miss, leaving the frame unshown.
        target->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        const bool shown = target->isVisible();
        target->setWindowFlags(flags);
        if (shown)
            target->show();
    }
    if (!target->findChild<close_blocker*>(QString(), Qt::FindDirectChildrenOnly))
        target->installEventFilter(new close_blocker(target));
}

void round_window_corners(QWidget* window, int corner_size)
{
    if (!window)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, window->width(), window->height()), corner_size / 2.0,
                        corner_size / 2.0);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void fill_list_wrapped(QString& text, int width, QListWidget* list_box)
{
    if (!list_box)
        return;
    list_box->clear();
    list_box->addItems(wrapped_list_items(text, width));
}

void bring_to_front(QWidget* window)
{
    if (!window)
        return;
    if (QMdiSubWindow* sub = mdi_sub_window(window); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        sub->window()->activateWindow();
        return;
    }
    window->raise();
    window->activateWindow();
}

void unload_form(QWidget* window)
{
    if (!window || !QApplication::allWidgets().contains(window))
        return;
    QMdiSubWindow* sub = mdi_sub_window(window);
    if (!window->close())
        return; // the window refused
    if (sub)
        delete sub;
    else
        delete window;
}

} // namespace tavro

#include "form_helpers.moc"
