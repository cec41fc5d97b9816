// The mouse on the marks sheet's grids: the promotion row's override list and its reset, the
// combined grid of a result subject, a subject's marks record, and the cycle gearbox.

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_search.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_reasons.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "ruvavo/marks_sheet/cycle_gearbox.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>

namespace tavro {

namespace {

// A cell without an item, or outside the grid such as row -1 when nothing is current, reads as
// empty text.
QString cell_text(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Ties the presses on the grids and on the override list to their handlers. The marks cells hand
// over the column alone, since the handlers read the row from the current cell. The right press
// hands over its height instead, because there the row must be worked out from the pointer.
void sk127_prg_punte::connect_grid_clicks()
{
    set_back_colour(pbt_lys, bgr_colour(verdict_back_colour));
    pbt_lys->setAutoFillBackground(true);
    // Enter and the typed keys open a marks cell for typing: the cell's other acts are on F4.
    act_on_entry(
        vak_pnt_grid, [this](const QModelIndex& cell) { vak_pnt_grid_DblClick(cell.column()); },
        entry_press::double_click, entry_keys::f4_only);
    act_on_entry(
        vak_prs_grid, [this](const QModelIndex& cell) { vak_prs_grid_Click(cell.column()); },
        entry_press::click, entry_keys::f4_only);
    // An entry press stands for the left button here, as the handler turns the right one away.
    act_on_entry(smt_pnt_grid,
                 [this](const QModelIndex& cell) { smt_pnt_grid_MouseDown(Qt::LeftButton, cell.column()); });
    act_on_entry(
        pbt_lys, [this](const QModelIndex&) { pbt_lys_DblClick(); }, entry_press::double_click);
    // The right button acts before the grid moves its current cell.
    act_on_right_press_at(vak_pnt_grid,
                          [this](const QPoint& at) { vak_pnt_grid_MouseDown(Qt::RightButton, at.y()); });
}

// Receives the keys of the widgets that connect_mark_entry installs it on. Returning true swallows
// a key: punt_raam's keys are all consumed, while the grids keep those that grid_KeyPress
// declines, such as the arrows and F4.
bool sk127_prg_punte::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == punt_raam)
            return punt_raam_KeyPress(key);
        if (watched == vak_pnt_grid || watched == vak_prs_grid)
            return grid_KeyPress(static_cast<QTableWidget*>(watched), key);
    }
    return QDialog::eventFilter(watched, event);
}

// The row is known by its label in column 2. "PROMOSIE" and "PROMOTION" share the first four
// letters, so one test serves both languages, and a new label must keep them. Row 0 is the heading
// and -1 means no current cell.
bool sk127_prg_punte::in_promotion_row(const QTableWidget* grid, int row) const
{
    return row > 0 && cell_text(grid, row, 2).startsWith(QStringLiteral("PROM"));
}

// The list is filled anew at each opening, in the interface language of that moment.
// pbt_lys_DblClick gets the code back out of the entry's text through override_code_of, so the
// text built here must stay readable to that function.
void sk127_prg_punte::fill_override_list()
{
    pbt_lys->clear();
    for (const auto& [key, message] : promotion_messages.items)
        pbt_lys->addItem(override_list_entry(message, ui_language_afrikaans));
    pbt_lys->show();
    pbt_lys->raise();
}

// The subject's marks record, appended when the learner has none; rows without a code (the
// computed rows) have no subject and get none.
void sk127_prg_punte::prepare_marks_record(const QString& code)
{
    if (code.isEmpty())
        return;
    const QString key = marks_key_of(current_learner_number, code);
    // The list pairs each key with its record number, so a subject met before is read directly by
    // number.
    auto& list = m_grids.ppl_vak_pnt_lys;
    const auto known = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == key; });
    if (known != list.end()) {
        keys::PNTDTA.read(known->second);
        return;
    }
    // The record number is taken straight after the call, while the file still stands on that
    // record. If the call fails, nothing is remembered and the next press tries again.
    if (mark_record_for(key, true))
        list.push_back({key, keys::PNTDTA.current_record});
}

// Takes one of three roads by the current row: the promotion row opens the override list and
// explains the verdict, a result subject shows its combined grid, and another subject gets its
// marks record made ready. The column passed in matters to subject rows; the promotion row uses
// the current column.
void sk127_prg_punte::vak_pnt_grid_DblClick(int column)
{
    QTableWidget* grid = vak_pnt_grid;
    const int row = grid->currentRow();
    const int current = grid->currentColumn();
    if (in_promotion_row(grid, row)) {
        promotion_record_for(current_learner_number);
        // Kept in the member because the choice comes later: pbt_lys_DblClick finds the entry to
        // change by this heading.
        override_slot_heading = cell_text(grid, 0, current).trimmed();
        const QString verdict = cell_text(grid, row, current).trimmed();
        fill_override_list();
        const auto found =
            std::find_if(sve_druip_rede.begin(), sve_druip_rede.end(), [&](const decided_position& d) {
                return d.heading.trimmed() == override_slot_heading;
            });
        // The list is already open and stays so; without a decided position for this heading there
        // is no reason to tell.
        if (found == sve_druip_rede.end())
            return;
        const QStringList& reasons = drp_redes();
        // Reasons count from 1 and the list from 0, so number 3 shows reasons[2]. A number of 0 or
        // past the end shows no message.
        if (found->reason_number >= 1 && found->reason_number <= reasons.size())
            message_box(override_slot_heading + QStringLiteral(" == ") + reasons[found->reason_number - 1],
                        dialog_buttons::ok, dialog_icon::information);
        const QString upper = to_upper_text(verdict);
        if (upper.startsWith(QStringLiteral("?V?")) || upper.startsWith(QStringLiteral("?S?")))
            message_box(
                in_language(QStringLiteral("VAKKE BLYK DEURMEKAAR TE WEES ...\nMAAK EERS VAKVOLGORDE REG "
                                           "BY NUTSPROGRAMME!"),
                            QStringLiteral("SUBJECTS SEQUENCE APPEAR TO BE INCORRECT ...\nFIRST CORRECT "
                                           "SUBJECT SEQUENCE IN THE UTILITY PROGRAMS!")),
                dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    if (row <= 0)
        return;
    // A press on columns 0 to 5, left of the marks, just refreshes the sheet.
    if (column >= 0 && column <= 5) {
        refresh();
        return;
    }
    const QTableWidgetItem* code_cell = grid->item(row, 0);
    // The bold font of the code cell is the mark of a result subject, not mere decoration:
    // changing how codes are styled changes which road is taken here.
    if (code_cell && code_cell->font().bold()) {
        // A result subject: its marks are the combined subjects' sum.
        grid->setCurrentCell(row, 0);
        // The first press shows the combined grid; a further one, with that grid still open,
        // explains where the changes must be made.
        if (smt_pnt_grid->isVisible()) {
            message_box(
                in_language(QStringLiteral("VAK BESTAAN UIT SAAMTELLENDE VAKKE\nVERANDERINGS MOET DUS AAN "
                                           "SAAMTELLENDE PUNTE GEDOEN WORD ..."),
                            QStringLiteral("SUBJECT CONSISTS OF COMBINED SUBJECTS\nCHANGES MUST THEREFORE "
                                           "BE PERFORMED ON COMBINED MARKS ...")),
                dialog_buttons::ok, dialog_icon::information);
            return;
        }
        smt_pnt_grid->move(smt_pnt_grid->x(), grid->y() + grid->height() + twips_to_pixels_y(this, 120));
        smt_pnt_grid->show();
        smt_pnt_grid->raise();
        // Row 0 is the heading, so more than one row means there is a subject to stand on. Column
        // 6 is the first one past the columns that merely refresh.
        if (smt_pnt_grid->rowCount() > 1)
            smt_pnt_grid->setCurrentCell(1, 6);
        return;
    }
    // The mark input this leads to belongs to another product of the suite.
    prepare_marks_record(trim_blanks(cell_text(grid, row, 0)));
}

void sk127_prg_punte::vak_pnt_grid_MouseDown(Qt::MouseButtons buttons, int y)
{
    if (buttons != Qt::RightButton)
        return;
    QTableWidget* grid = vak_pnt_grid;
    // The current cell decides, not the one under the pointer: while it stands in the promotion
    // row, a right press anywhere on the grid asks about resetting that column's promotion.
    if (in_promotion_row(grid, grid->currentRow())) {
        reset_promotion_override();
        return;
    }
    // The subject rows only: below row 20 the last subject row counts.
    int row = 0;
    // Row positions are relative to the visible area, so a scrolled grid needs no correction. With
    // rows 20 pixels high and the heading at 0, a press at 65 falls between 60 and 80, which is
    // row 3.
    for (int r = 1; r <= 20 && r < grid->rowCount(); ++r) {
        row = r;
        const int top = grid->rowViewportPosition(r);
        if (y > top && y < top + grid->rowHeight(r))
            break;
    }
    show_cycle_gearbox(trim_blanks(cell_text(grid, row, 0)));
}

void sk127_prg_punte::show_cycle_gearbox(const QString& code)
{
    auto& weights = keys::PI5;
    open_data_files(QStringLiteral("PI5"), grade_year_path);
    // The test reads the file's record buffer, and the weights below are copied from that same
    // buffer, so no other read of PI5 may come between.
    if (find_first(weights, [&](int) { return trim_blanks(weights.record.subject_code.get()) == code; }) > 0) {
        // slot_weights has 21 entries with cycle k at index k, hence the stop at 20 whatever
        // cycle_count says.
        for (int k = 1; k <= cycle_count && k <= 20; ++k)
            slot_weights[static_cast<std::size_t>(k)] = weights.record.values[static_cast<std::size_t>(k)];
    }
    // Filled first: the cells take the room their shares need, and the frame with them.
    siklus_ratkas->fill(code, slot_weights);
    siklus_ratkas->show();
    siklus_ratkas->move((width() - siklus_ratkas->width()) / 2, (height() - siklus_ratkas->height()) / 2);
    siklus_ratkas->raise();
}

// Brings vak_pnt_grid to the front in place of the percentages and carries on as a double click
// there. Just the column is handed on: the row is the one current in vak_pnt_grid.
void sk127_prg_punte::vak_prs_grid_Click(int column)
{
    vak_prs_grid->hide();
    vak_pnt_grid->show();
    vak_pnt_grid->raise();
    marks_view_mode = QStringLiteral("R");
    vak_pnt_grid_DblClick(column);
}

void sk127_prg_punte::smt_pnt_grid_MouseDown(Qt::MouseButtons buttons, int column)
{
    if (buttons == Qt::RightButton)
        return;
    if (column >= 0 && column <= 5) {
        refresh();
        return;
    }
    // The current row tells which combined subject is meant; the heading row and an empty
    // selection do nothing. Otherwise the marks record is made ready before the refresh.
    const int row = smt_pnt_grid->currentRow();
    if (row <= 0)
        return;
    // The sub-marks window of other products would show here.
    prepare_marks_record(trim_blanks(cell_text(smt_pnt_grid, row, 0)));
    refresh();
}

void sk127_prg_punte::pbt_lys_DblClick()
{
    const QListWidgetItem* chosen = pbt_lys->currentItem();
    // 0 covers both a list without a chosen line and a heading that has no override entry; the
    // list then closes without a question.
    const int entry = chosen ? override_entry_for(override_slot_heading) : 0;
    if (entry > 0) {
        const QString item = chosen->text();
        // No is the preset answer, so a hasty Enter leaves the promotion as it was.
        const auto answer = message_box(
            in_language(QStringLiteral("WIL U DEFNITIEF DIE LEERDER SE PROMOSIE VIR REEKS ") +
                            override_slot_heading + QStringLiteral(" VERANDER NA '") + item +
                            QStringLiteral("'?"),
                        QStringLiteral("DO YOU REALLY WISH TO CHANGE THE LEARNERS' PROMOTION FOR ") +
                            override_slot_heading + QStringLiteral(" TO '") + item + QStringLiteral("'?")),
            dialog_buttons::yes_no, dialog_icon::critical, dialog_answer::no);
        if (answer == dialog_answer::yes) {
            store_promotion_override(current_learner_number, entry, override_code_of(item));
            refresh();
        }
    }
    pbt_lys->hide();
}

// Undoes an override for the heading of the current column, after asking. The learner's promotion
// record is fetched first, and a heading without an entry ends the method before the question.
void sk127_prg_punte::reset_promotion_override()
{
    promotion_record_for(current_learner_number);
    override_slot_heading = cell_text(vak_pnt_grid, 0, vak_pnt_grid->currentColumn()).trimmed();
    const int entry = override_entry_for(override_slot_heading);
    if (entry == 0)
        return;
    const auto answer = message_box(
        in_language(QStringLiteral("WIL U DEFNITIEF DIE LEERDER SE PROMOSIE VIR REEKS ") +
                        override_slot_heading + QStringLiteral(" TERUG VERANDER NA DIE STELSEL UITSLAG?"),
                    QStringLiteral("DO YOU REALLY WISH TO RESET THE LEARNERS' PROMOTION FOR ") +
                        override_slot_heading + QStringLiteral(" BACK TO THE SYSTEM VERDICT?")),
        dialog_buttons::yes_no, dialog_icon::critical, dialog_answer::no);
    if (answer != dialog_answer::yes)
        return;
    // An empty code in place of a message's code stands for no override; the refresh then rebuilds
    // the sheet from the changed record.
    store_promotion_override(current_learner_number, entry, QString());
    refresh();
}

} // namespace tavro
