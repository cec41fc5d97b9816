// Typing a mark straight onto the academic grids: the overlay punt_raam over the cell, its
// entry buffer, and the store with the sheet's rebuild.

#include "common/records/learner_state.h"
#include "common/windows/controls.h"
#include "common/windows/window_look.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/marks_sheet/typed_marks.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace tavro {

namespace {

QString cell_text(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

bool is_enter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Text keys only: navigation and function keys leave the grid to itself.
bool is_text_key(const QKeyEvent* key)
{
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

void sk127_prg_punte::connect_mark_entry()
{
    set_back_colour(punt_raam, bgr_colour(0xC0FFFF));
    punt_raam->setAutoFillBackground(true);
    for (QWidget* watched : {static_cast<QWidget*>(vak_pnt_grid), static_cast<QWidget*>(vak_prs_grid),
                             static_cast<QWidget*>(punt_raam)})
        watched->installEventFilter(this);
}

marks_grid_kind sk127_prg_punte::kind_of(const QTableWidget* grid) const
{
    return grid == vak_prs_grid ? marks_grid_kind::percentage : marks_grid_kind::raw;
}

bool sk127_prg_punte::takes_entry(const QTableWidget* grid, int row, int column) const
{
    return row >= 1 && row <= m_grids.ppl_a_vakke.size() && slot_of_column(kind_of(grid), column) > 0;
}

bool sk127_prg_punte::grid_KeyPress(QTableWidget* grid, QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        pnt_ok_Click();
        return true;
    }
    const bool enter = is_enter(key);
    if (!enter && key->key() != Qt::Key_Backspace && !is_text_key(key))
        return false;
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (!takes_entry(grid, row, column))
        return true;
    // Enter opens the cell's own text; Backspace opens an empty entry.
    QString start;
    if (enter)
        start = cell_text(grid, row, column);
    else if (key->key() != Qt::Key_Backspace)
        start = key->text();
    open_entry(grid, row, column, start);
    entry_opened_text = enter ? start : QString();
    return true;
}

// An entry still open on another cell is dropped.
void sk127_prg_punte::open_entry(QTableWidget* grid, int row, int column, const QString& start)
{
    entry_grid = grid;
    entry_row = row;
    entry_column = column;
    entry_buffer = start;
    QTableWidgetItem* item = grid->item(row, column);
    if (item)
        grid->scrollToItem(item);
    const QRect cell = item ? grid->visualItemRect(item) : QRect();
    punt_raam->setGeometry(QRect(grid->viewport()->mapTo(this, cell.topLeft()), cell.size()));
    punt_raam->setText(entry_buffer);
    punt_raam->show();
    punt_raam->raise();
    punt_raam->setFocus();
}

// The sheet, not the text box, keeps the characters: they always go to the end.
bool sk127_prg_punte::punt_raam_KeyPress(QKeyEvent* key)
{
    if (is_enter(key)) {
        store_entry();
    } else if (key->key() == Qt::Key_Escape) {
        pnt_ok_Click();
    } else if (key->key() == Qt::Key_Backspace) {
        entry_buffer.chop(1);
    } else if (key->key() == Qt::Key_Delete) {
        entry_buffer.remove(0, 1);
    } else if (is_text_key(key)) {
        entry_buffer += key->text();
    }
    if (punt_raam->isVisible())
        punt_raam->setText(entry_buffer);
    return true;
}

void sk127_prg_punte::store_entry()
{
    QTableWidget* grid = entry_grid;
    if (!grid)
        return;
    const marks_grid_kind kind = kind_of(grid);
    // The cell's text confirmed as Enter opened it is no mark typed: a percentage shown rounded
    // would otherwise come back as another raw mark.
    typed_mark_result result;
    if (!entry_opened_text.isNull() && entry_buffer == entry_opened_text)
        result.status = typed_mark_status::unchanged;
    else
        result =
            store_typed_mark(kind, cell_text(grid, entry_row, 3), slot_of_column(kind, entry_column),
                             entry_buffer, current_learner_number, cell_text(grid, entry_row, 0).trimmed());
    // A refused text leaves the entry open to be mended.
    if (result.status == typed_mark_status::refused)
        return;
    // An unwritten mark was said: the entry closes on the cell, which shows what the file holds
    // (another program may have replaced it), not a mark that was never stored.
    if (result.status == typed_mark_status::not_stored) {
        refresh();
        grid->setCurrentCell(entry_row, entry_column);
        grid->setFocus();
        punt_raam->hide();
        entry_grid = nullptr;
        return;
    }
    // A mark the slot already held changes nothing the grids show: no rebuild, whose verdicts
    // the promotion record would take.
    if (result.status == typed_mark_status::stored)
        refresh();
    grid->setCurrentCell(std::min(entry_row + 1, grid->rowCount() - 1), entry_column);
    grid->setFocus();
    punt_raam->hide();
    entry_grid = nullptr;
    if (result.status == typed_mark_status::stored)
        store_when_marks_entered();
}

} // namespace tavro
