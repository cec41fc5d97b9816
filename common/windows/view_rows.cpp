/*
 * Works out the height a view needs for a number of rows, and can fix the view to it.
 * height_for_rows adds up the heading, frame, rows and possible scroll bar, asking tables, trees
 * and lists through their own Qt calls. The result holds for the view's present width, columns and
 * font, so it must be worked out again when these change.
 */
#include "common/windows/view_rows.h"

#include <QHeaderView>
#include <QListView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace tavro {

namespace {

const QHeaderView* column_heading(const QAbstractItemView* view)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    return nullptr;
}

// The heading's height as the view reserves it above its rows.
int heading_height(const QAbstractItemView* view)
{
    const QHeaderView* heading = column_heading(view);
    return heading && !heading->isHidden() ? std::max(heading->minimumHeight(), heading->sizeHint().height())
                                           : 0;
}

// A hidden row of a table or list still counts as one of the rows asked for, but adds no height.
int row_height(const QAbstractItemView* view, int row)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->isRowHidden(row) ? 0 : table->rowHeight(row);
    // The spacing lies on both sides of a row: a 20-pixel row with spacing 3 takes 26.
    if (const auto* list = qobject_cast<const QListView*>(view))
        return list->isRowHidden(row) ? 0 : view->sizeHintForRow(row) + 2 * list->spacing();
    return view->sizeHintForRow(row);
}

// The height of a row that the model does not hold yet.
int empty_row_height(const QAbstractItemView* view)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->verticalHeader()->defaultSectionSize();
    return view->fontMetrics().height() + 4;
}

// The columns' width past the room the view gives them.
bool columns_overflow(const QAbstractItemView* view)
{
    const QHeaderView* heading = column_heading(view);
    if (!heading || view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return false;
    // The frame and a visible column of row headings take their width from the columns.
    int room = view->width() - 2 * view->frameWidth();
    if (const auto* table = qobject_cast<const QTableView*>(view);
        table && !table->verticalHeader()->isHidden())
        room -= table->verticalHeader()->sizeHint().width();
    return heading->length() > room;
}

} // namespace

int height_for_rows(const QAbstractItemView* view, int rows)
{
    const int present = view->model() ? view->model()->rowCount() : 0;
    int height = heading_height(view) + 2 * view->frameWidth();
    // Rows past the model's end repeat the height of the last one measured, or this one when the
    // model is empty. Two rows of 20 and 30 with four asked for give 20 + 30 + 30 + 30 = 110.
    int last = empty_row_height(view);
    for (int r = 0; r < rows; ++r) {
        if (r < present)
            last = row_height(view, r);
        height += last;
    }
    if (columns_overflow(view))
        height += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return height;
}

void fit_height_to_rows(QAbstractItemView* view, int rows, int most)
{
    const int needed = height_for_rows(view, rows);
    view->setFixedHeight(std::min(needed, most));
    // Judged by the height needed, not the one given: 300 needed with at most 250 marks the view
    // false.
    view->setProperty(rows_fitted_property(), needed <= most);
}

const char* rows_fitted_property()
{
    return "tavro_rows_fitted";
}

} // namespace tavro
