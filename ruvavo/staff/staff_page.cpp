/*
 * Everything here is what the staff pages build on: a dialog base with its own key handling, free
 * functions that lay out and fill grids, and an editor for one grid row at a time. Keys reach the
 * dialog through an event filter, so a control follows the key rule only once it is registered.
 * The grid functions lean on the header items: formatting stores each column's alignment there,
 * and cells created later copy it. Cell texts must be in place before formatting, since column
 * widths are measured from them. The row editor moves texts from grid to boxes and back,
 * remembering the row in between.
 */
#include "ruvavo/staff/staff_page.h"

#include "common/services/date_text.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "common/windows/press_roads.h"
#include "platform/clock.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "ruvavo/staff/staff_page_texts.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavro {

staff_page::staff_page(const QString& name, const staff_general_record& general, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    // Qt::CustomizeWindowHint drops the default title-bar buttons, so the bar carries the title
    // alone.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(staff_page_caption(general));
}

void staff_page::follow_key_rule(QWidget* control, bool capitals)
{
    control->installEventFilter(this);
    m_keyed.insert(control);
    if (!capitals)
        m_lower_case.insert(control);
}

// Returning true ends the key press here; everything passed to QDialog goes on to the control
// unchanged.
bool staff_page::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_keyed.contains(watched))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Swallowing Enter also keeps it from reaching the dialog, where it would press the default
    // button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    const QString text = key->text();
    // The size test comes first because keys such as the arrows have no text, and text[0] may not
    // be read then. Digits, capitals and accented letters fall outside a to z and pass through.
    if (m_lower_case.contains(watched) || text.size() != 1 || text[0] < u'a' || text[0] > u'z')
        return QDialog::eventFilter(watched, event);
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        // insert replaces a selection as typing would, but it also works on a read-only box, hence
        // the test. The key is swallowed either way.
        if (!box->isReadOnly())
            box->insert(text.toUpper());
        return true;
    }
    // Another control gets the capital as its own key press.
    QKeyEvent capital(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ShiftModifier, text.toUpper());
    // The sent event runs through this same filter again. Its text is now a capital, outside a to
    // z, so it passes on to the control and the filter does not loop.
    QCoreApplication::sendEvent(watched, &capital);
    return true;
}

void staff_page::set_backdrop(QWidget* shadow, QWidget* behind)
{
    m_shadow = shadow;
    m_behind = behind;
}

// The backdrop is painted at each show, and only if set_backdrop was called before with both
// widgets.
void staff_page::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shadow && m_behind)
        paint_backdrop(m_shadow, m_behind);
}

// The buttons come back through ok and exit without any action connected; that is left to the
// caller.
QHBoxLayout* staff_page::add_ok_exit_row(QVBoxLayout* outer, const QString& ok_name, QPushButton*& ok,
                                         QPushButton*& exit)
{
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    ok = make_picture_button(this, ok_name, QStyle::SP_DialogOkButton);
    exit = make_picture_button(this, QStringLiteral("staff_exit"), QStyle::SP_DialogCloseButton);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(exit);
    return row;
}

QLabel* make_row_caption(QWidget* parent, const QString& array, int index)
{
    QLabel* label = make_label(parent, QString(), point_font(QStringLiteral("Arial"), 9), QColor(0, 0, 192));
    set_array_element(label, array, index);
    return label;
}

void set_grid_format(QTableWidget* grid, const QString& heading, const std::vector<int>& widths_twips)
{
    const QStringList columns = heading.split(u'|');
    grid->setColumnCount(static_cast<int>(columns.size()));
    // The rows are as high as their text needs, so the rows the page shows fit its room.
    const int row_height = grid->fontMetrics().height() + 6;
    // The minimum is set along with the default, as the style's own minimum could be higher than
    // row_height.
    grid->verticalHeader()->setMinimumSectionSize(row_height);
    grid->verticalHeader()->setDefaultSectionSize(row_height);
    for (int c = 0; c < columns.size(); ++c) {
        QString text = columns[c];
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (text.startsWith(u'>'))
            alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (text.startsWith(u'<') || text.startsWith(u'>') || text.startsWith(u'^'))
            text.remove(0, 1);
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(alignment);
        grid->setHorizontalHeaderItem(c, item);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem* cell = grid->item(r, c))
                cell->setTextAlignment(alignment);
        // Columns beyond the given widths keep the width they have.
        if (c >= static_cast<int>(widths_twips.size()))
            continue;
        // The laid-out width, or the heading's or the longest value's where they need more.
        const int laid_out = twips_to_pixels_x(grid, widths_twips[static_cast<std::size_t>(c)]);
        // QTableView makes sizeHintForColumn protected; the base class has it public, hence the
        // cast.
        const int longest = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c);
        // A width of 0 stays 0 whatever the cells hold. Otherwise the largest wins: 40 laid out,
        // 55 for the heading and 70 for the longest value give 70.
        grid->setColumnWidth(c, laid_out == 0 ? 0
                                              : std::max({laid_out, grid->horizontalHeader()->sectionSizeHint(c),
                                                          longest}));
    }
    fit_grid_to_columns(grid);
}

// With 12 rows of 20 pixels the height takes 8 of them, 160, and the width gains a scroll bar;
// with 5 rows it takes 100 and no bar. Column widths must be final before this is called.
void fit_grid_to_columns(QTableWidget* grid)
{
    const int frame = 2 * grid->frameWidth();
    const int rows = std::min(grid->rowCount(), rows_shown);
    const bool scrolls = grid->rowCount() > rows_shown;
    int width = frame + (scrolls ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) : 0);
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    int height = frame + (grid->horizontalHeader()->isHidden() ? 0 : grid->horizontalHeader()->sizeHint().height());
    for (int r = 0; r < rows; ++r)
        height += grid->rowHeight(r);
    grid->setMinimumSize(width, height);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void set_grid_cell(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* cell = grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        // Without Qt::ItemIsEditable the new cell cannot be typed into; a cell that already exists
        // keeps its flags.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (QTableWidgetItem* head = grid->horizontalHeaderItem(column))
            cell->setTextAlignment(Qt::Alignment(head->textAlignment()));
        grid->setItem(row, column, cell);
    }
    cell->setText(text);
}

QString grid_cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* cell = grid->item(row, column);
    // A cell that was never filled has no item and reads as an empty text.
    return cell ? cell->text() : QString();
}

void pick_date_into(QLineEdit* box, bool today_when_empty)
{
    // Kept before today may be filled in, so that closing the calendar empties the box again.
    const QString before = box->text();
    if (today_when_empty && before.trimmed().isEmpty())
        box->setText(show_date(value(date_value{serial_of_date(today())})));
    const date_value shown = text_to_date(value(box->text()));
    const auto picked = sk0_calendar::pick_date(box->window(), date_of_serial(shown.days));
    box->setText(picked ? *picked : before);
}

// The grid is the parent, so the editor is deleted with it; the frame, boxes and button are only
// pointed to and must live as long.
grid_row_editor::grid_row_editor(QTableWidget* grid, QFrame* frame, std::vector<QLineEdit*> boxes,
                                 QPushButton* ok, std::vector<QWidget*> hidden_while_editing)
    : QObject(grid), m_grid(grid), m_frame(frame), m_boxes(std::move(boxes)), m_ok(ok),
      m_hidden(std::move(hidden_while_editing))
{
    m_frame->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    act_on_entry(m_grid, [this](const QModelIndex& cell) { open_row(cell.row()); });
    connect(m_ok, &QPushButton::clicked, this, &grid_row_editor::put_back);
}

void grid_row_editor::open_row(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_row = row;
    for (QWidget* w : m_hidden)
        w->hide();
    m_grid->hide();
    // Box i belongs to column i, so the order of the boxes must follow the columns, here and in
    // put_back.
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(to_upper_text(grid_cell(m_grid, row, static_cast<int>(i))));
    m_frame->show();
    m_frame->raise();
    m_ok->show();
    if (!m_boxes.empty())
        m_boxes.front()->setFocus(Qt::OtherFocusReason);
}

void grid_row_editor::put_back()
{
    // m_row is -1 until a row is first opened, and then nothing is written. It is not reset
    // afterwards, so row() still names the last row edited.
    if (m_row >= 0)
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            set_grid_cell(m_grid, m_row, static_cast<int>(i), m_boxes[i]->text());
    m_frame->hide();
    m_grid->show();
    for (QWidget* w : m_hidden)
        w->show();
}

} // namespace tavro
