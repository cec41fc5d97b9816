#include "tests/sweep/window_geometry.h"

#include "common/services/field_helpers.h"
#include "common/windows/form_helpers.h"
#include "common/windows/view_rows.h"
#include "tests/sweep/drawn_text.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

namespace tavro::test {

namespace {

// Qt keeps these protected; a pointer to the member taken in a derived class reaches them.
struct push_button_access : QPushButton {
    static void init(const QPushButton* b, QStyleOptionButton* o) { (b->*(&push_button_access::initStyleOption))(o); }
};
struct check_box_access : QCheckBox {
    static void init(const QCheckBox* b, QStyleOptionButton* o) { (b->*(&check_box_access::initStyleOption))(o); }
};
struct radio_button_access : QRadioButton {
    static void init(const QRadioButton* b, QStyleOptionButton* o)
    {
        (b->*(&radio_button_access::initStyleOption))(o);
    }
};
struct combo_box_access : QComboBox {
    static void init(const QComboBox* b, QStyleOptionComboBox* o) { (b->*(&combo_box_access::initStyleOption))(o); }
};
struct group_box_access : QGroupBox {
    static void init(const QGroupBox* b, QStyleOptionGroupBox* o) { (b->*(&group_box_access::initStyleOption))(o); }
};
struct line_edit_access : QLineEdit {
    static void init(const QLineEdit* b, QStyleOptionFrame* o) { (b->*(&line_edit_access::initStyleOption))(o); }
};
struct header_access : QHeaderView {
    static QSize needed(const QHeaderView* h, int section)
    {
        return (h->*(&header_access::sectionSizeFromContents))(section);
    }
};
struct tab_bar_access : QTabBar {
    static QSize needed(const QTabBar* t, int index) { return (t->*(&tab_bar_access::tabSizeHint))(index); }
};

// The text as drawn: a field never written holds NUL characters, which draw nothing.
QString drawn(QString text)
{
    return text.remove(QChar(0));
}

// What the text needs at the font, lines and mnemonics as drawn.
QSize text_size(const QFontMetrics& metrics, const QString& text)
{
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextShowMnemonic, text).size();
}

QString shown(const QString& text)
{
    QString one_line = text.simplified();
    if (one_line.size() > 40)
        one_line = one_line.left(37) + QStringLiteral("...");
    return u'"' + one_line + u'"';
}

QString size_text(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Parents whose children Qt places itself: their overlaps and edges are Qt's business.
bool places_own_children(const QWidget* parent)
{
    return qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QComboBox*>(parent) ||
           qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QCalendarWidget*>(parent) ||
           qobject_cast<const QTabBar*>(parent) || qobject_cast<const QTabWidget*>(parent) ||
           qobject_cast<const QMdiArea*>(parent) || qobject_cast<const QMdiSubWindow*>(parent) ||
           qobject_cast<const QLineEdit*>(parent) || qobject_cast<const QAbstractButton*>(parent) ||
           qobject_cast<const QDialogButtonBox*>(parent) || parent->objectName().startsWith(QLatin1String("qt_"));
}

// A panel or picture that other controls are laid on.
bool backdrop(const QWidget* w)
{
    const QMetaObject* meta = w->metaObject();
    if (meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
        meta == &QGroupBox::staticMetaObject)
        return true;
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && label->text().isEmpty();
}

// A list dropped down from a box of the window, as a drop-down's list drops: under the box, over
// it or above it, its left on the box's left or its right on the box's right.
bool dropped_from_box(const QWidget* list, const QWidget* window)
{
    if (!qobject_cast<const QListView*>(list))
        return false;
    const QRect at(list->mapTo(window, QPoint(0, 0)), list->size());
    for (const QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || box->parentWidget() == list)
            continue;
        const QRect b(box->mapTo(window, QPoint(0, 0)), box->size());
        const bool aligned = std::abs(at.left() - b.left()) <= 4 || std::abs(at.right() - b.right()) <= 4;
        const bool attached = std::abs(at.top() - b.bottom() - 1) <= 4 || std::abs(at.top() - b.top()) <= 4 ||
                              std::abs(at.bottom() + 1 - b.top()) <= 4;
        if (aligned && attached)
            return true;
    }
    return false;
}

// A panel of controls shown over a list or grid while it is needed, as a page lies on another.
bool panel_over_list(const QWidget* upper, const QWidget* lower)
{
    const QMetaObject* meta = upper->metaObject();
    const bool panel = meta == &QFrame::staticMetaObject || meta == &QWidget::staticMetaObject ||
                       meta == &QGroupBox::staticMetaObject;
    return panel && !upper->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty() &&
           qobject_cast<const QAbstractItemView*>(lower);
}

// Whether a shown control inside the panel lies in the part of it that is covered (in the
// panel's parent's coordinates).
bool shows_controls_in(const QWidget* panel, const QRect& covered)
{
    for (const QObject* child : panel->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w && !w->isWindow() && w->isVisible() && w->geometry().translated(panel->pos()).intersects(covered))
            return true;
    }
    return false;
}

class fault_list {
public:
    explicit fault_list(const QWidget& window) : m_window(window) {}

    void add(const QWidget* w, const QString& fault) { m_faults << name_of(w) + QStringLiteral(": ") + fault; }
    QStringList faults() const { return m_faults; }
    // Whether a fault of the control's was found already.
    bool has(const QWidget* w) const
    {
        const QString name = name_of(w) + QStringLiteral(": ");
        return std::any_of(m_faults.begin(), m_faults.end(),
                           [&name](const QString& f) { return f.startsWith(name); });
    }

    QString name_of(const QWidget* w) const
    {
        QStringList names;
        for (const QWidget* p = w; p && p != &m_window; p = p->parentWidget()) {
            if (p->objectName().startsWith(QLatin1String("qt_")))
                continue;
            names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                    : p->objectName());
            if (!p->objectName().isEmpty() && names.size() >= 2)
                break;
        }
        return names.isEmpty() ? QStringLiteral("(window)") : names.join(u'/');
    }

private:
    const QWidget& m_window;
    QStringList m_faults;
};

void check_room(fault_list& faults, const QWidget* w, const QString& text, const QSize& needed, const QSize& room)
{
    if (needed.width() > room.width())
        faults.add(w, shown(text) + QStringLiteral(" needs %1 px wide, has %2").arg(needed.width()).arg(room.width()));
    else if (needed.height() > room.height() && room.height() > 0)
        faults.add(w, shown(text) + QStringLiteral(" needs %1 px high, has %2").arg(needed.height()).arg(room.height()));
}

void check_label(fault_list& faults, const QLabel* label)
{
    if (label->text().isEmpty())
        return;
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (label->minimumSizeHint().width() > label->width())
            faults.add(label, shown(label->text()) + QStringLiteral(" has a word wider than its %1 px")
                                                         .arg(label->width()));
        else if (needed > label->height())
            faults.add(label, shown(label->text()) + QStringLiteral(" wraps to %1 px high, has %2")
                                                         .arg(needed)
                                                         .arg(label->height()));
        return;
    }
    check_room(faults, label, label->text(), label->sizeHint(), label->size());
}

void check_button_text(fault_list& faults, const QAbstractButton* button, const QStyleOptionButton& option,
                       QStyle::SubElement contents)
{
    if (button->text().isEmpty())
        return;
    // The style draws the text centred in its contents, and lets it reach over the padding
    // above and below.
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize needed = text_size(button->fontMetrics(), button->text());
    if (!button->icon().isNull())
        needed.rwidth() += button->iconSize().width() + 4;
    check_room(faults, button, button->text(), needed, QSize(room.width(), button->height()));
}

// The button's picture in a mode, on the button's face.
QImage picture_on_face(const QAbstractButton* button, QIcon::Mode mode, QRgb colour)
{
    QImage face(button->iconSize(), QImage::Format_ARGB32);
    face.fill(colour);
    QPainter painter(&face);
    painter.drawPixmap(0, 0, button->icon().pixmap(button->iconSize(), mode));
    return face;
}

// How far a colour stands from another: the largest difference of its red, green and blue.
int colour_step(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A disabled button shows that it is: its picture's lines change colour by a clear step from the
// live picture's, or stand out from the button's face less than half as much (a pale picture
// fades little), dark lines as well as light ones.
void check_disabled_picture(fault_list& faults, QAbstractButton* button)
{
    if (button->isEnabled() || button->icon().isNull() || button->iconSize().isEmpty())
        return;
    // The face as drawn, beside the picture within the frame.
    const QRgb face = button->grab().toImage().pixel(4, button->height() / 2);
    const QImage lines =
        button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage live = picture_on_face(button, QIcon::Normal, face);
    const QImage disabled = picture_on_face(button, QIcon::Disabled, face);
    qint64 live_contrast = 0;
    qint64 disabled_contrast = 0;
    qint64 change = 0;
    qint64 counted = 0;
    for (int y = 0; y < std::min(lines.height(), live.height()); ++y) {
        for (int x = 0; x < std::min(lines.width(), live.width()); ++x) {
            if (qAlpha(lines.pixel(x, y)) < 128)
                continue;
            live_contrast += colour_step(live.pixel(x, y), face);
            disabled_contrast += colour_step(disabled.pixel(x, y), face);
            change += colour_step(live.pixel(x, y), disabled.pixel(x, y));
            ++counted;
        }
    }
    constexpr int clear_change = 30;
    if (counted > 0 && change / counted < clear_change && 2 * disabled_contrast > live_contrast)
        faults.add(button,
                   QStringLiteral("looks the same disabled as enabled (its picture changes by %1 of 255)")
                       .arg(change / counted));
}

void check_button(fault_list& faults, const QAbstractButton* button)
{
    check_disabled_picture(faults, const_cast<QAbstractButton*>(button));
    QStyleOptionButton option;
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        push_button_access::init(push, &option);
        check_button_text(faults, button, option, QStyle::SE_PushButtonContents);
    } else if (const auto* check = qobject_cast<const QCheckBox*>(button)) {
        check_box_access::init(check, &option);
        check_button_text(faults, button, option, QStyle::SE_CheckBoxContents);
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(button)) {
        radio_button_access::init(radio, &option);
        check_button_text(faults, button, option, QStyle::SE_RadioButtonContents);
    } else if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (!tool->text().isEmpty() && tool->toolButtonStyle() != Qt::ToolButtonIconOnly &&
            !(tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            check_room(faults, tool, tool->text(), tool->sizeHint(), tool->size());
    }
}

void check_group_box(fault_list& faults, const QGroupBox* box)
{
    if (box->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    group_box_access::init(box, &option);
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (!box->rect().contains(label))
        faults.add(box, shown(box->title()) + QStringLiteral(" needs %1 px, the box is %2 wide")
                                                 .arg(label.right() + 1)
                                                 .arg(box->width()));
}

void check_tabs(fault_list& faults, const QTabBar* bar)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect tab = bar->tabRect(i);
        const QSize needed = tab_bar_access::needed(bar, i);
        if (tab.width() < needed.width() || tab.height() < needed.height())
            faults.add(bar, QStringLiteral("tab ") + shown(bar->tabText(i)) +
                                QStringLiteral(" needs %1, has %2").arg(size_text(needed), size_text(tab.size())));
        else if (!bar->rect().contains(tab))
            faults.add(bar, QStringLiteral("tab ") + shown(bar->tabText(i)) + QStringLiteral(" lies past the tab bar"));
    }
}

void check_headings(fault_list& faults, const QHeaderView* header)
{
    const QAbstractItemModel* model = header->model();
    if (!model || header->isHidden())
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString text = model->headerData(section, header->orientation()).toString();
        if (text.isEmpty())
            continue;
        const QSize needed = header_access::needed(header, section);
        const QSize room = header->orientation() == Qt::Horizontal
                               ? QSize(header->sectionSize(section), header->height())
                               : QSize(header->width(), header->sectionSize(section));
        if (needed.width() > room.width() || needed.height() > room.height())
            faults.add(header, QStringLiteral("heading ") + shown(text) +
                                   QStringLiteral(" needs %1, has %2").arg(size_text(needed), size_text(room)));
    }
}

// The width a cell has: its span's in a table, less the indentation in a tree, the view's in a list.
int cell_width(const QAbstractItemView* view, const QModelIndex& index)
{
    if (qobject_cast<const QListView*>(view))
        return view->viewport()->width() - 2 * static_cast<const QListView*>(view)->spacing();
    return view->visualRect(index).width();
}

bool column_shown(const QAbstractItemView* view, int column)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return !table->isColumnHidden(column) && table->columnWidth(column) > 0;
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return !tree->isColumnHidden(column) && tree->columnWidth(column) > 0;
    return column == 0;
}

bool row_shown(const QAbstractItemView* view, int row)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return !table->isRowHidden(row) && table->rowHeight(row) > 0;
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return !tree->isRowHidden(row, QModelIndex());
    if (const auto* list = qobject_cast<const QListView*>(view))
        return !list->isRowHidden(row);
    return true;
}

// Each shown item's text against its cell, for the first rows of the view.
void check_items(fault_list& faults, const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const int rows = std::min(model->rowCount(), 400);
    const bool wraps = (qobject_cast<const QTableView*>(view) && static_cast<const QTableView*>(view)->wordWrap()) ||
                       (qobject_cast<const QTreeView*>(view) && static_cast<const QTreeView*>(view)->wordWrap()) ||
                       (qobject_cast<const QListView*>(view) && static_cast<const QListView*>(view)->wordWrap());
    int reported = 0;
    for (int row = 0; row < rows && reported < 5; ++row) {
        if (!row_shown(view, row))
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!column_shown(view, column))
                continue;
            const QModelIndex index = model->index(row, column);
            const QString text = drawn(index.data(Qt::DisplayRole).toString());
            if (text.trimmed().isEmpty())
                continue;
            const int width = cell_width(view, index);
            // The style keeps this margin between the text and either side of its cell.
            int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            if (!index.data(Qt::DecorationRole).isNull())
                margins += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
            if (!index.data(Qt::CheckStateRole).isNull())
                margins += view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 4;
            const QFont font = index.data(Qt::FontRole).canConvert<QFont>()
                                   ? index.data(Qt::FontRole).value<QFont>()
                                   : view->font();
            const QFontMetrics metrics(font);
            if (wraps) {
                const QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(1, width - margins), 100000),
                                                           Qt::TextWordWrap, text);
                const int room = view->visualRect(index).height();
                if (wrapped.width() > width - margins || wrapped.height() > room) {
                    faults.add(view, QStringLiteral("item ") + shown(text) +
                                         QStringLiteral(" wraps to %1, its cell is %2")
                                             .arg(size_text(wrapped.size() + QSize(margins, 0)),
                                                  size_text(QSize(width, room))));
                    ++reported;
                }
                continue;
            }
            // A view that elides does so once the advance passes its margins; one that cuts the
            // text at the cell's edge loses only ink that lies past the edge, the text starting
            // a margin in.
            const int needed = view->textElideMode() == Qt::ElideNone
                                   ? metrics.tightBoundingRect(text).right() + 1 + std::max(0, margins) / 2
                                   : metrics.horizontalAdvance(text) + std::max(0, margins);
            if (needed > width) {
                faults.add(view, QStringLiteral("item ") + shown(text) +
                                     QStringLiteral(" needs %1 px, its column has %2").arg(needed).arg(width));
                ++reported;
            }
        }
    }
}

// A grid of a few rows (a month, a week of periods) is read whole, not scrolled.
constexpr int rows_read_whole = 7;

// A list or grid that the window sized to hold its rows shows them all, with no scroll bar.
void check_rows_fitted(fault_list& faults, const QAbstractItemView* view)
{
    if (!view->property(rows_fitted_property()).toBool())
        return;
    const int rows = view->model() ? view->model()->rowCount() : 0;
    if (const int past = view->verticalScrollBar()->maximum(); past > 0)
        faults.add(view,
                   QStringLiteral("sized for its %1 rows, they run %2 past its view").arg(rows).arg(past));
    else if (view->verticalScrollBar()->isVisible() || view->horizontalScrollBar()->isVisible())
        faults.add(view, QStringLiteral("sized for its %1 rows, it shows a scroll bar").arg(rows));
}

// Rows or columns past the view that no scroll bar reaches, a grid's columns past its view, and
// the rows of a small grid past its view.
void check_reach(fault_list& faults, const QAbstractScrollArea* area)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(area))
        check_rows_fitted(faults, view);
    if (const auto* table = qobject_cast<const QTableView*>(area);
        table && table->model() && table->model()->rowCount() <= rows_read_whole) {
        const int rows = table->verticalHeader()->length();
        const int room = table->viewport()->height();
        if (rows > room)
            faults.add(area, QStringLiteral("its %1 rows run %2 px past the view")
                                 .arg(table->model()->rowCount())
                                 .arg(rows - room));
    }
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(area))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(area))
        header = tree->header();
    if (header && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        header->length() > area->viewport()->width()) {
        faults.add(area, QStringLiteral("its columns run %1 px past the view")
                             .arg(header->length() - area->viewport()->width()));
        return;
    }
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && area->verticalScrollBar()->maximum() > 0)
        faults.add(area, QStringLiteral("its content runs %1 past the view's foot with no scroll bar")
                             .arg(area->verticalScrollBar()->maximum()));
    if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && area->horizontalScrollBar()->maximum() > 0)
        faults.add(area, QStringLiteral("its content runs %1 past the view's right edge with no scroll bar")
                             .arg(area->horizontalScrollBar()->maximum()));
}

void check_combo(fault_list& faults, const QComboBox* combo)
{
    QStyleOptionComboBox option;
    combo_box_access::init(combo, &option);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int needed = combo->fontMetrics().horizontalAdvance(text) + 2;
        if (!combo->itemIcon(i).isNull())
            needed += combo->iconSize().width() + 4;
        if (needed > field.width()) {
            faults.add(combo, QStringLiteral("item ") + shown(text) +
                                  QStringLiteral(" needs %1 px, the drop-down shows %2").arg(needed).arg(field.width()));
        }
    }
}

// The value a box shows, which a user reads whole unless the box is typed into.
void check_box(fault_list& faults, const QLineEdit* box)
{
    const QString text = drawn(box->text());
    if (text.isEmpty() || box->echoMode() != QLineEdit::Normal ||
        qobject_cast<const QAbstractSpinBox*>(box->parentWidget()) || qobject_cast<const QComboBox*>(box->parentWidget()))
        return;
    QStyleOptionFrame option;
    line_edit_access::init(box, &option);
    const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box)
                           .marginsRemoved(box->textMargins());
    // The box keeps two pixels between its text and its frame.
    const int needed = box->fontMetrics().horizontalAdvance(text) + 4;
    if (needed > room.width())
        faults.add(box, QStringLiteral("value ") + shown(text) +
                            QStringLiteral(" needs %1 px, the box shows %2").arg(needed).arg(room.width()));
    // A record's blanks after a value put what is typed out of sight, or past the box's limit.
    const qsizetype blanks = text.size() - trim_trailing_blanks(text).size();
    if (blanks > 0 && !box->isReadOnly() && box->isEnabled())
        faults.add(box, QStringLiteral("padded with %1 blanks to type after: ").arg(blanks) + shown(text));
}

void check_text(fault_list& faults, const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        check_label(faults, label);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        check_button(faults, button);
    else if (const auto* box = qobject_cast<const QGroupBox*>(w))
        check_group_box(faults, box);
    else if (const auto* bar = qobject_cast<const QTabBar*>(w))
        check_tabs(faults, bar);
    else if (const auto* header = qobject_cast<const QHeaderView*>(w))
        check_headings(faults, header);
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        check_combo(faults, combo);
    else if (const auto* box = qobject_cast<const QLineEdit*>(w))
        check_box(faults, box);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
        view && !qobject_cast<const QHeaderView*>(w) && !qobject_cast<const QComboBox*>(view->parentWidget()) &&
        !w->objectName().startsWith(QLatin1String("qt_")))
        check_items(faults, view);
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
        area && !w->objectName().startsWith(QLatin1String("qt_")))
        check_reach(faults, area);
}

void check_layout_room(fault_list& faults, const QWidget* w)
{
    const QLayout* layout = w->layout();
    if (!layout || !layout->isEnabled())
        return;
    const QSize needed = layout->totalMinimumSize();
    if (w->width() < needed.width() || w->height() < needed.height())
        faults.add(w, QStringLiteral("is %1, its layout needs %2").arg(size_text(w->size()), size_text(needed)));
}

void check_children(fault_list& faults, const QWidget* parent, const QWidget* window)
{
    if (places_own_children(parent))
        return;
    std::vector<const QWidget*> shown_children;
    for (const QObject* child : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || w->isWindow() || !w->isVisible() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        shown_children.push_back(w);
    }
    const QRect inside = parent->rect();
    for (const QWidget* w : shown_children) {
        if (!inside.contains(w->geometry()) && !w->geometry().isEmpty()) {
            const QRect g = w->geometry();
            QStringList edges;
            if (g.left() < inside.left())
                edges << QStringLiteral("%1 px past the left").arg(inside.left() - g.left());
            if (g.top() < inside.top())
                edges << QStringLiteral("%1 px past the top").arg(inside.top() - g.top());
            if (g.right() > inside.right())
                edges << QStringLiteral("%1 px past the right").arg(g.right() - inside.right());
            if (g.bottom() > inside.bottom())
                edges << QStringLiteral("%1 px past the foot").arg(g.bottom() - inside.bottom());
            faults.add(w, QStringLiteral("reaches ") + edges.join(QStringLiteral(", ")) +
                              QStringLiteral(" of ") + faults.name_of(parent));
        }
    }
    // Later children lie on earlier ones.
    for (std::size_t upper = 0; upper < shown_children.size(); ++upper) {
        for (std::size_t lower = 0; lower < upper; ++lower) {
            const QWidget* a = shown_children[lower];
            const QWidget* b = shown_children[upper];
            // Neighbours placed edge to edge in twips may share the pixel row between them.
            const QRect common = a->geometry() & b->geometry();
            if (common.width() <= 1 || common.height() <= 1)
                continue;
            // A bare panel underneath (a shadow, a band) may be covered; one on top may only
            // frame what it holds whole.
            if ((backdrop(a) && !shows_controls_in(a, common)) ||
                (backdrop(b) && b->geometry().contains(a->geometry())) || dropped_from_box(b, window) ||
                panel_over_list(b, a))
                continue;
            faults.add(b, QStringLiteral("covers %1 by %2").arg(faults.name_of(a), size_text(common.size())));
        }
    }
}

// Whether the widget shows as part of the window, not of a window of its own inside it.
bool part_of(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p == window)
            return true;
        if (p->isWindow())
            return false;
    }
    return false;
}

// A word of capitals that holds a small accented letter ("VERMOë"), as it would be drawn.
QString small_letter_among_capitals(const QString& text)
{
    static const QRegularExpression words(QStringLiteral("\\p{L}+"));
    for (auto it = words.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        bool capital = false;
        bool small_accented = false;
        bool small_plain = false;
        for (const QChar c : word) {
            capital = capital || c.isUpper();
            small_accented = small_accented || (c.isLower() && c.unicode() >= 0xC0);
            small_plain = small_plain || (c.isLower() && c.unicode() < 0x80);
        }
        if (capital && small_accented && !small_plain)
            return word;
    }
    return QString();
}

// Where the ink of a drawn text reaches past what shows of it: past the painter's clip (a
// cell's, a caption's) or the widget's edge. The edge of a list's view cuts the cells of a row or
// column it shows in part while it scrolls: that is no cut text. A capital's side may reach a
// pixel past its place unseen; half a pixel lost above cuts an accent to a bar.
QString clipped_side(const drawn_text& d, const QRectF& widget, bool scrolls)
{
    if (d.ink.isEmpty())
        return QString();
    const QRectF room = (d.clip.isNull() ? widget : d.clip & widget).adjusted(-1, -0.5, 1, 0.5);
    const QRectF edge = widget.adjusted(1, 0.5, -1, -0.5);
    QStringList sides;
    if (d.ink.top() < room.top() && !(scrolls && room.top() <= edge.top()))
        sides << QStringLiteral("at the top by %1 px").arg(qCeil(room.top() - d.ink.top()));
    if (d.ink.bottom() > room.bottom() && !(scrolls && room.bottom() >= edge.bottom()))
        sides << QStringLiteral("at the foot by %1 px").arg(qCeil(d.ink.bottom() - room.bottom()));
    if (d.ink.left() < room.left() && !(scrolls && room.left() <= edge.left()))
        sides << QStringLiteral("at the left by %1 px").arg(qCeil(room.left() - d.ink.left()));
    if (d.ink.right() > room.right() && !(scrolls && room.right() >= edge.right()))
        sides << QStringLiteral("at the right by %1 px").arg(qCeil(d.ink.right() - room.right()));
    return sides.join(QStringLiteral(", "));
}

// A box that is typed in shows the text as typed.
bool typed_in(const QWidget* w)
{
    const QWidget* box = w->objectName() == u"qt_scrollarea_viewport" ? w->parentWidget() : w;
    return qobject_cast<const QLineEdit*>(box) || qobject_cast<const QTextEdit*>(box) ||
           qobject_cast<const QPlainTextEdit*>(box);
}

// What the widget's painting draws: words of capitals with a small letter among them, and texts
// the widget cut short to fit (a list's or grid's cells are measured against their columns).
void check_drawn_texts(fault_list& faults, QWidget* w)
{
    if (typed_in(w))
        return;
    const QWidget* named = w->objectName() == u"qt_scrollarea_viewport" ? w->parentWidget() : w;
    const bool cells = qobject_cast<const QAbstractItemView*>(named) != nullptr;
    for (const drawn_text& d : texts_drawn_by(*w)) {
        if (const QString word = small_letter_among_capitals(d.text); !word.isEmpty())
            faults.add(named, QStringLiteral("draws \"%1\" with a small letter among capitals").arg(word));
        if (!cells && d.text.contains(QChar(0x2026)))
            faults.add(named, QStringLiteral("draws ") + shown(d.text) + QStringLiteral(" cut short"));
        // A text measured too large for its control is cut there: once said is enough.
        if (const QString cut = clipped_side(d, QRectF(w->rect()), cells);
            !cut.isEmpty() && !faults.has(named))
            faults.add(named, QStringLiteral("draws ") + shown(d.text) + QStringLiteral(" clipped ") + cut);
    }
}

// The caption of a window in the frame: its title bar, above the window it holds.
QRect caption_band(const QMdiSubWindow* sub)
{
    const int height = sub->widget() ? sub->widget()->geometry().top()
                                     : sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    return QRect(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), height));
}

// Whether any of the window's caption shows from under the frame's later windows.
bool caption_seen(const QMdiSubWindow* sub)
{
    const QMdiArea* area = sub->mdiArea();
    if (!area)
        return true;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    QRegion seen(QRect(sub->pos(), QSize(sub->width(), sub->widget() ? sub->widget()->y() : 0)));
    for (qsizetype i = stack.indexOf(const_cast<QMdiSubWindow*>(sub)) + 1; i > 0 && i < stack.size(); ++i)
        if (stack[i]->isVisible())
            seen -= stack[i]->geometry();
    return !seen.isEmpty();
}

// A title bar that the window system draws: its icon and three buttons take about a title's
// height each.
void check_title(fault_list& faults, const QWidget& window)
{
    if (!window.isWindow())
        return;
    // A window without a title of its own shows the program's name.
    const QString title =
        window.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : window.windowTitle();
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    int width = window.width();
    // A window manager's bar: as wide as its frame, its buttons as high as the frame's top.
    if (const QWindow* handle = window.windowHandle(); handle && handle->frameMargins().top() > 0) {
        bar = std::max(bar, handle->frameMargins().top());
        width = handle->frameGeometry().width();
    }
    const int needed = QFontMetrics(font).horizontalAdvance(title) + 4 * bar;
    if (needed > width)
        faults.add(&window,
                   QStringLiteral("title ") + shown(title) +
                       QStringLiteral(" needs %1 px, the title bar is %2 wide").arg(needed).arg(width));
    if (const QString word = small_letter_among_capitals(title); !word.isEmpty())
        faults.add(&window, QStringLiteral("title has \"%1\" with a small letter among capitals").arg(word));
}

// The headings inside the frame's windows (their titles, their grade-years) that show, as the
// placement of a window of its own sees them, each with its text and window.
struct form_heading {
    QRect at;
    QString text;
};

std::vector<form_heading> form_headings_seen(const QMdiSubWindow* sub)
{
    const QMdiArea* area = sub->mdiArea();
    QRegion seen(QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()));
    const QList<QMdiSubWindow*> stack =
        area ? area->subWindowList(QMdiArea::StackingOrder) : QList<QMdiSubWindow*>();
    for (qsizetype i = stack.indexOf(const_cast<QMdiSubWindow*>(sub)) + 1; i > 0 && i < stack.size(); ++i)
        if (stack[i]->isVisible())
            seen -= QRect(stack[i]->mapToGlobal(QPoint(0, 0)), stack[i]->size());
    std::vector<form_heading> headings;
    for (const QWidget* heading : sub->findChildren<QWidget*>()) {
        if (!is_form_caption(heading) || heading->window() != sub->window() || !heading->isVisible())
            continue;
        const QRect at(heading->mapToGlobal(QPoint(0, 0)), heading->size());
        const auto* label = qobject_cast<const QLabel*>(heading);
        const QString name = sub->widget() ? sub->widget()->objectName() : sub->objectName();
        if (!(seen & at).isEmpty())
            headings.push_back(
                {at, shown(label ? label->text() : heading->objectName()) + QStringLiteral(" of ") + name});
    }
    return headings;
}

// The headings of the window of its own that the window was opened over (a report form under its
// options); the frame's windows are counted with the frame.
std::vector<form_heading> opener_headings(const QWidget& window)
{
    std::vector<form_heading> headings;
    const QWidget* opener = opened_over(&window);
    if (!opener || !opener->isVisible() || opener->findChild<QMdiArea*>())
        return headings;
    for (const QWidget* heading : opener->findChildren<QWidget*>()) {
        if (!is_form_caption(heading) || heading->window() != opener || !heading->isVisible())
            continue;
        const auto* label = qobject_cast<const QLabel*>(heading);
        headings.push_back({QRect(heading->mapToGlobal(QPoint(0, 0)), heading->size()),
                            shown(label ? label->text() : heading->objectName()) + QStringLiteral(" of ") +
                                opener->objectName()});
    }
    return headings;
}

// A window of its own covers none of those headings where the screen had room for it below them
// all and the frame's captions: one may lead onto the next. False when it had no room there.
bool check_form_headings(fault_list& faults, const QWidget& window, const QRect& outline,
                         std::vector<QRect> captions, const std::vector<form_heading>& headings)
{
    QStringList covered;
    for (const form_heading& heading : headings) {
        captions.push_back(heading.at);
        if (outline.intersects(heading.at))
            covered << heading.text;
    }
    if (covered.isEmpty())
        return true;
    // The window as the display frames it (without a window manager, not at all) is what must fit.
    QRect below = outline;
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (const QRect& caption : captions)
            if (below.intersects(caption)) {
                below.moveTop(caption.bottom() + 1);
                lowered = true;
            }
    }
    const QRect screen = window.screen() ? window.screen()->availableGeometry()
                                         : QGuiApplication::primaryScreen()->availableGeometry();
    if (below.bottom() > screen.bottom())
        return false;
    for (const QString& heading : covered)
        faults.add(&window, QStringLiteral("covers the heading %1, with room below it").arg(heading));
    return true;
}

// The captions of the frame's windows behind the window: each is seen whole, or covered whole by
// a window of the frame, and none names a grade-year without its grade.
void check_frame_captions(fault_list& faults, QWidget& window)
{
    auto* own = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    // The display's own account of the frame: a widget may keep one from before it was framed.
    const QRect outline = own                     ? QRect(own->mapToGlobal(QPoint(0, 0)), own->size())
                          : window.windowHandle() ? window.windowHandle()->frameGeometry()
                                                  : window.frameGeometry();
    std::vector<QRect> captions;
    std::vector<form_heading> headings;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        if (!sub || sub == own || !sub->isVisible() || sub->isMinimized() || sub->isAncestorOf(&window))
            continue;
        if (!own) {
            const std::vector<form_heading> inside = form_headings_seen(sub);
            headings.insert(headings.end(), inside.begin(), inside.end());
        }
        if (!caption_seen(sub))
            continue;
        const QString name = sub->widget() ? sub->widget()->objectName() : sub->objectName();
        if (sub->windowTitle().contains(QStringLiteral("GR. /")))
            faults.add(&window, QStringLiteral("the caption of %1 names no grade: ").arg(name) +
                                    shown(sub->windowTitle()));
        const QRect band = caption_band(sub);
        if (outline.intersects(band) && !outline.contains(band))
            faults.add(&window, QStringLiteral("covers part of the caption of %1 by %2")
                                    .arg(name, size_text((outline & band).size())));
        // A window of its own hides what it stands over; a window of the frame lies in its stack.
        else if (!own && outline.contains(band))
            faults.add(&window, QStringLiteral("covers the caption of %1 whole").arg(name));
        captions.push_back(band);
    }
    if (!own) {
        // Where there is no room below the opener's headings as well, the frame's alone count.
        std::vector<form_heading> all = opener_headings(window);
        all.insert(all.end(), headings.begin(), headings.end());
        if (!check_form_headings(faults, window, outline, captions, all))
            check_form_headings(faults, window, outline, captions, headings);
    }
    if (own) {
        for (const drawn_text& d : texts_drawn_by(*own)) {
            if (d.text.contains(QChar(0x2026)))
                faults.add(&window, QStringLiteral("caption drawn cut short: ") + shown(d.text));
            if (const QString word = small_letter_among_capitals(d.text); !word.isEmpty())
                faults.add(
                    &window,
                    QStringLiteral("caption draws \"%1\" with a small letter among capitals").arg(word));
        }
    }
}

} // namespace

QStringList geometry_faults(QWidget& window)
{
    fault_list faults(window);
    check_layout_room(faults, &window);
    check_children(faults, &window, &window);
    check_title(faults, window);
    check_frame_captions(faults, window);
    check_drawn_texts(faults, &window);
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !part_of(w, &window))
            continue;
        check_text(faults, w);
        check_children(faults, w, &window);
        check_drawn_texts(faults, w);
    }
    return faults.faults();
}

} // namespace tavro::test
