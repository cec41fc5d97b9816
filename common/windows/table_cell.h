#pragma once

#include <QTableWidget>

namespace tavro {

// The grid's item at the cell; an empty one is put there first when the cell has none.
inline QTableWidgetItem* table_cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace tavro
