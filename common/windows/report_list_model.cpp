/*
 * Holds the rows of a list as plain values and answers a QTreeView's questions about them by role.
 * The view's model is made on first use and found again by its type; setting columns empties the
 * rows, so columns come before rows. Sorting reorders the stored rows themselves, so a row number
 * means a different item afterwards, while persistent indexes are carried along to the new places.
 * Column widths are laid out from twips, then adjusted so that headings fit.
 */
#include "common/windows/report_list_model.h"

#include "common/services/language.h"
#include "common/windows/form_helpers.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace tavro {

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// Bit 0 is the first column: a mask of 5 marks columns 0 and 2. Columns from 32 on have no bit,
// and the range is tested first because a shift that wide is undefined.
bool bit(std::uint32_t mask, int column)
{
    return column < 32 && (mask >> column) & 1u;
}

} // namespace

report_list_model::report_list_model(QObject* parent) : QAbstractTableModel(parent)
{
}

void report_list_model::set_columns(const QList<list_column>& columns)
{
    beginResetModel();
    m_columns = columns;
    // The old rows' cells were laid out for the old columns.
    m_rows.clear();
    endResetModel();
}

void report_list_model::set_rows(std::vector<list_row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void report_list_model::set_check_boxes(bool on)
{
    beginResetModel();
    m_check_boxes = on;
    endResetModel();
}

QString report_list_model::text(int r, int column) const
{
    // A column past the row's cells gives an empty text, but the row number is not checked and
    // must be in range.
    return row(r).cells.value(column);
}

int report_list_model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int report_list_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant report_list_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const list_row& r = row(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return r.cells.value(c);
    case Qt::ForegroundRole:
        // Red wins where a cell has both bits, though the font role still makes it bold.
        if (bit(r.red_cells, c))
            return QBrush(red);
        if (bit(r.bold_blue_cells, c))
            return QBrush(blue);
        return {};
    case Qt::FontRole:
        if (bit(r.bold_blue_cells, c)) {
            QFont bold(QStringLiteral("Arial"), 9);
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (c < m_columns.size() && m_columns[c].right_aligned)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::CheckStateRole:
        if (m_check_boxes && c == 0)
            return r.check;
        return {};
    default:
        return {};
    }
}

bool report_list_model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the tick of the first column can be edited, and only while check boxes are on; every
    // other change is refused.
    if (!index.isValid() || role != Qt::CheckStateRole || !m_check_boxes || index.column() != 0)
        return false;
    m_rows[static_cast<std::size_t>(index.row())].check = static_cast<Qt::CheckState>(value.toInt());
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags report_list_model::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_check_boxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant report_list_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].heading;
    if (role == Qt::TextAlignmentRole && m_columns[section].right_aligned)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void report_list_model::sort(int column, Qt::SortOrder order)
{
    // Kept for last_order, so a caller can learn which way the rows now run.
    m_order = order;
    // Views save their persistent indexes on this signal, so it has to come before any row moves.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> moved(m_rows.size());
    std::iota(moved.begin(), moved.end(), 0);
    // Each row's text compared where it lies, not copied for every comparison.
    std::vector<QStringView> keys(m_rows.size());
    // The keys point into the rows' own strings, so the sort must finish before the rows are
    // moved. A row without the column keeps an empty key and comes first in ascending order; with
    // column -1 all keys are empty and the order stays.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const QStringList& cells = m_rows[r].cells;
        if (column >= 0 && column < cells.size())
            keys[r] = cells[column];
    }
    // Row numbers are sorted, not rows. Texts compare by character code, so "10" comes before "9".
    // Descending tests for greater instead of reversing the result, so equal rows keep their
    // earlier order both ways.
    std::stable_sort(moved.begin(), moved.end(), [&keys, order](int a, int b) {
        const int cmp = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    std::vector<list_row> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of moved. With the texts b, c, a, moved becomes 2, 0, 1 (old row by new place)
    // and new_row_of becomes 1, 2, 0 (new place by old row).
    std::vector<int> new_row_of(m_rows.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(moved[i])]));
        new_row_of[static_cast<std::size_t>(moved[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Selection and current entry rest on persistent indexes; giving each its item's new row keeps
    // them on the same item.
    for (const QModelIndex& i : before)
        after.append(index(new_row_of[static_cast<std::size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

report_list_model* report_list_of(QTreeView* view)
{
    // A model of this type means the view is already set up, so later calls change none of its
    // settings. The view is the new model's parent and deletes it.
    if (auto* model = qobject_cast<report_list_model*>(view->model()))
        return model;
    auto* model = new report_list_model(view);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setFont(QFont(QStringLiteral("Arial"), 9));
    view->header()->setSortIndicatorShown(true);
    return model;
}

void set_list_columns(QTreeView* view, const QList<list_column>& columns)
{
    // The header has no sections to measure or resize until the model has its columns.
    report_list_of(view)->set_columns(columns);
    QHeaderView* header = view->header();
    std::vector<int> widths;
    int widest = 0;
    int gained = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const int laid_out = twips_to_pixels_x(view, columns[i].width);
        widths.push_back(width_keeping_heading(header, i, laid_out));
        // Adds up the pixels the headings needed beyond the laid-out widths. Columns of 50 and 200
        // whose first heading needs 70 gain 20, so the second shrinks to 180 and the total stays
        // 250. Of equally wide columns the first gives way, and never below its own size hint, so
        // the total can still grow. With no columns nothing is gained and no width is touched.
        gained += widths.back() - laid_out;
        if (columns[i].width > columns[widest].width)
            widest = i;
    }
    // What the headings gained comes off the widest column, so a list that fitted its view still does.
    if (gained > 0)
        widths[widest] = std::max(widths[widest] - gained, header->sectionSizeHint(widest));
    for (int i = 0; i < columns.size(); ++i)
        header->resizeSection(i, widths[i]);
}

void set_list_columns(QTreeView* view, std::span<const bilingual_column> columns)
{
    QList<list_column> headings;
    // The language is settled here and only the chosen text is stored, so after a change of
    // language the columns must be set again.
    for (const bilingual_column& c : columns)
        headings.append({in_language(QString::fromUtf8(c.afrikaans), QString::fromUtf8(c.english)), c.width,
                         c.right_aligned});
    set_list_columns(view, headings);
}

} // namespace tavro
