// The month grid of the staff attendance register: fill, save, marks and the crosshair.
#include "ruvavo/attendance/sk417_prg.h"

#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/staff/staff_globals.h"

#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace tavro {

namespace {

// The colours are also state: crosshair reads them back through has_colour to decide which cells
// it may paint or clear, so two of them must not become equal.
constexpr unsigned int closed_day_colour = 0xC0C0FF;
constexpr unsigned int activated_colour = 0x7FFFC0;
constexpr unsigned int trail_colour = 0x80FFFF;
constexpr unsigned int cleared_colour = 0xFFFFFF;
// Columns 0 to 2 hold the row number, post number and name; the days follow, and a last hidden
// column holds the surname. Day d stands in column d + 2.
constexpr int first_day_column = 3;
// Row 0 shows the day numbers and row 1 the weekday letters.
constexpr int first_staff_row = 2;

// Gives the cell's item, making an empty one where the grid has none, so callers need no null
// check. The grid owns the new item.
QTableWidgetItem* item_at(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

QString reason_of(const QTableWidgetItem* item)
{
    return item ? item->data(sk417_prg::reason_role).toString() : QString();
}

// Numbers as numbers, before any text.
bool sorts_before(const QString& a, const QString& b)
{
    // A text that reads as a number is compared as one, so post "9" comes before "10", where plain
    // text order would put "10" first.
    return compare_values(value(a).number() ? value(*value(a).number()) : value(a),
                          value(b).number() ? value(*value(b).number()) : value(b)) < 0;
}

// The cells from the top staff row down to the given cell and from the first day across to it, as
// row and column pairs. Points carry the column in x and the row in y: QPoint(5, 4) gives rows 2
// to 4 of column 5 and columns 3 to 5 of row 4, five cells, as the set keeps the shared corner
// once. The unset point (-1, -1) gives none.
std::set<std::pair<int, int>> trail_of(QPoint cell)
{
    std::set<std::pair<int, int>> cells;
    if (cell.x() < first_day_column || cell.y() < first_staff_row)
        return cells;
    for (int r = first_staff_row; r <= cell.y(); ++r)
        cells.insert({r, cell.x()});
    for (int c = first_day_column; c <= cell.x(); ++c)
        cells.insert({cell.y(), c});
    return cells;
}

} // namespace

// True for staff rows and the days of the chosen month. In a 30-day month that is columns 3 to 32;
// column 33, the surname, is left out.
bool sk417_prg::is_day_cell(int row, int column) const
{
    return row >= first_staff_row && row < afw_grid->rowCount() && column >= first_day_column &&
           column < first_day_column + m_span.days;
}

// A day is closed when the month calendar has a note for it or its weekday is no school day.
// load_staff_month_calendar supplies the notes and fill_staff_attendance_grid the weekdays, so
// both must have run for the month.
bool sk417_prg::is_closed_day(int column) const
{
    const int day = column - first_day_column + 1;
    // Guards the two arrays, which are indexed by day number; a column outside the days counts as
    // closed.
    if (day < 1 || day > 31)
        return true;
    return !m_day_notes[static_cast<std::size_t>(day)].isEmpty() ||
           !m_school_days[static_cast<std::size_t>(day)];
}

void sk417_prg::set_cell_colour(int row, int column, unsigned int bgr)
{
    item_at(afw_grid, row, column)->setBackground(bgr_colour(bgr));
}

bool sk417_prg::has_colour(int row, int column, unsigned int bgr) const
{
    const QTableWidgetItem* item = afw_grid->item(row, column);
    // A cell without a brush still reports a colour, black, so the brush style is tested before
    // the colour.
    return item && item->background().style() != Qt::NoBrush && item->background().color() == bgr_colour(bgr);
}

// Rebuilds the grid for m_month from the staff and absence files; m_month and m_span must be set
// first by take_chosen_month. The calendar is loaded before the shading, which needs its notes,
// and the marks go in after the sort, looked up by the post number each row then holds. With no
// staff records it returns and leaves the grid as it was.
void sk417_prg::fill_staff_attendance_grid()
{
    load_staff_month_calendar(m_month);
    open_staff_files(QStringLiteral("PRSALG"), staff_data_path);
    open_staff_files(QStringLiteral("PRSAFW"), staff_data_path);
    auto& general = keys::PRSALG;
    if (general.record_count == 0)
        return;

    // Painting stays off through the rebuild; there is no return between here and the line that
    // turns it on again.
    afw_grid->setUpdatesEnabled(false);
    afw_grid->clear();
    // Three columns before the days and the surname after them: a 31-day month has 35 columns, the
    // last being 34.
    const int columns = m_span.days + 4;
    const int last_column = columns - 1;
    afw_grid->setRowCount(2);
    afw_grid->setColumnCount(columns);
    // The old cells are gone, so neither the trail nor the reason list may refer to them any
    // longer.
    m_pointer_cell = QPoint(-1, -1);
    m_last_cell = QPoint(-1, -1);

    staff_absence_index index;
    // Built once and used twice: by ensure_staff_absence_record for each row, and further down to
    // find the record the marks come from.
    index.build();
    // A record of bytes no program writes gets no row and no absence record of its own.
    std::vector<int> unreadable;
    general.recount();
    for (int n = 1; n <= general.record_count; ++n) {
        if (!general.read(n))
            break;
        if (reads_as_garbage(general.record)) {
            unreadable.push_back(n);
            continue;
        }
        const staff_general_record& g = general.record;
        const QString code = g.post_number.get().trimmed();
        // A row needs an empty status mark, a post number, and a post of the kind, educator or
        // not, that the register is set to show.
        if (!g.status_mark.get().trimmed().isEmpty() || code.isEmpty() ||
            is_educator_post(g) != register_shows_educators)
            continue;
        const int row = afw_grid->rowCount();
        afw_grid->insertRow(row);
        const QString surname = g.surname.get().trimmed();
        item_at(afw_grid, row, 1)->setText(code);
        item_at(afw_grid, row, 2)
            ->setText(g.title.get().trimmed() + u' ' +
                      names_with_initials(value(g.first_names.get().trimmed()), 0) + u' ' + surname);
        item_at(afw_grid, row, last_column)->setText(surname);
        ensure_staff_absence_record(code, index);
    }

    // Set along with the sort, because grid_sort_Click picks the next order from this field.
    m_sort_column = 1;
    sort_rows(1);

    item_at(afw_grid, 0, 1)->setText(in_language(QStringLiteral("POS"), QStringLiteral("PST")));
    item_at(afw_grid, 0, 2)
        ->setText(in_language(QStringLiteral("PERSONEELLID"), QStringLiteral("STAFF MEMBER")));
    const QDate first(working_year_number(), m_month, 1);
    for (int d = 1; d <= m_span.days; ++d) {
        const int column = first_day_column + d - 1;
        QTableWidgetItem* heading = item_at(afw_grid, 0, column);
        heading->setText(pad_left(value(QString::number(d)), 2));
        heading->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int weekday = first.addDays(d - 1).dayOfWeek() % 7 + 1;
        const QString letter = weekday_name(weekday, false).left(1);
        item_at(afw_grid, 1, column)->setText(letter);
        // Saturday and Sunday are the days beginning with S in English, as Saterdag and Sondag are
        // in Afrikaans, so one letter test finds the weekend in both languages.
        m_school_days[static_cast<std::size_t>(d)] = letter != u"S";
    }
    // Days past the month's end are reset, so that no weekend flag of a longer month stays behind.
    for (int d = m_span.days + 1; d <= 31; ++d)
        m_school_days[static_cast<std::size_t>(d)] = true;

    for (int row = first_staff_row; row < afw_grid->rowCount(); ++row) {
        for (int d = 1; d <= m_span.days; ++d) {
            const int column = first_day_column + d - 1;
            QTableWidgetItem* cell = item_at(afw_grid, row, column);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (is_closed_day(column))
                cell->setBackground(bgr_colour(closed_day_colour));
        }
    }

    // Shaded days show what the record holds, so a save writes it back unchanged.
    for (int row = first_staff_row; row < afw_grid->rowCount(); ++row) {
        const QString code = afw_grid->item(row, 1)->text().trimmed();
        const int n = index.find(code);
        // A member without a readable absence record keeps a row of empty day cells that carry no
        // shown_role.
        if (n == 0 || !keys::PRSAFW.read(n))
            continue;
        for (int d = 1; d <= m_span.days; ++d) {
            // m_span.first is where the month's first day stands in the record; were it 32, day 3
            // would be read from position 34.
            const staff_day_cell day = read_staff_day(keys::PRSAFW.record, m_span.first + d - 1);
            QTableWidgetItem* cell = item_at(afw_grid, row, first_day_column + d - 1);
            cell->setText(day.text);
            cell->setData(reason_role, day.reason);
            // What was shown stays with the cell itself, so it moves along in a sort and
            // save_staff_attendance_grid can compare against it.
            cell->setData(shown_role, QStringList{day.text, day.reason});
        }
    }

    afw_grid->setColumnWidth(0, twips_to_pixels_x(this, 400));
    afw_grid->setColumnWidth(1, twips_to_pixels_x(this, 500));
    afw_grid->setColumnWidth(2, twips_to_pixels_x(this, 2500));
    for (int c = first_day_column; c < last_column; ++c)
        afw_grid->setColumnWidth(c, twips_to_pixels_x(this, 330));
    // The surname is kept only as a key for sorting; the name column already shows it.
    afw_grid->setColumnHidden(last_column, true);
    set_row_indexes();

    if (afw_grid->rowCount() > first_staff_row) {
        int column = first_day_column;
        // Puts the cursor past a weekend at the month's start: if the 1st is a Saturday, columns 3
        // and 4 are closed and it lands on column 5, the 3rd. It moves two days at most, so a
        // third closed day is not passed over.
        if (is_closed_day(column)) {
            ++column;
            if (is_closed_day(column))
                ++column;
        }
        afw_grid->setCurrentCell(first_staff_row, column);
    }
    for (int row = 0; row < afw_grid->rowCount(); ++row)
        for (int c = 0; c < columns; ++c)
            if (row < first_staff_row || c < first_day_column)
                set_cell_colour(row, c, closed_day_colour);
    afw_grid->setUpdatesEnabled(true);
    // Told after painting is on again, so the finished grid stands behind any message.
    m_unreadable.say(unreadable);
}

// The number shown is the grid row itself, so the first staff row reads 2.
void sk417_prg::set_row_indexes()
{
    for (int row = 1; row < afw_grid->rowCount(); ++row)
        item_at(afw_grid, row, 0)->setText(QString::number(row));
}

// Sorts the staff rows by the text in one column and leaves the two heading rows in place.
void sk417_prg::sort_rows(int column)
{
    const int columns = afw_grid->columnCount();
    std::vector<std::vector<QTableWidgetItem*>> rows;
    for (int row = first_staff_row; row < afw_grid->rowCount(); ++row) {
        std::vector<QTableWidgetItem*> items;
        for (int c = 0; c < columns; ++c)
            items.push_back(afw_grid->takeItem(row, c));
        rows.push_back(std::move(items));
    }
    const auto key = [column](const std::vector<QTableWidgetItem*>& items) {
        const QTableWidgetItem* item = items[static_cast<std::size_t>(column)];
        return item ? item->text() : QString();
    };
    // The stable sort keeps rows with equal keys in their former order: going from post number to
    // surname, members who share a surname stay in post order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto& a, const auto& b) { return sorts_before(key(a), key(b)); });
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columns; ++c)
            afw_grid->setItem(first_staff_row + static_cast<int>(i), c, rows[i][static_cast<std::size_t>(c)]);
    // The numbers in column 0 moved with their rows and must be written again.
    set_row_indexes();
}

// Switches between post number and surname. In a 31-day month the sort column goes from 1 to 34
// and back.
void sk417_prg::grid_sort_Click()
{
    // Before its first fill the grid has no surname column to sort on.
    if (afw_grid->columnCount() < 4)
        return;
    m_sort_column = m_sort_column == 1 ? afw_grid->columnCount() - 1 : 1;
    afw_grid->setUpdatesEnabled(false);
    sort_rows(m_sort_column);
    afw_grid->setUpdatesEnabled(true);
}

// Writes the changed days of each staff row to that member's absence record. Rows are matched to
// records by post number, so the order on screen does not matter.
void sk417_prg::save_staff_attendance_grid()
{
    if (m_month == 0)
        return;
    progress_start(afw_grid->rowCount());
    open_staff_files(QStringLiteral("PRSAFW"), staff_data_path);
    // The month of every member, and the records of removed members freed before it, are one
    // change: a failure part-way leaves the file as it was, not some members saved.
    stored_change month(QStringLiteral("BYWONING KON NIE GESTOOR WORD NIE."),
                        QStringLiteral("ATTENDANCE COULD NOT BE SAVED."));
    free_marked_staff_absence_records();
    // Built after the marked records are freed, so that it describes the file as it then stands.
    staff_absence_index index;
    index.build();
    auto& file = keys::PRSAFW;
    for (int row = 1; row < afw_grid->rowCount(); ++row) {
        progress_step();
        const QTableWidgetItem* code_item = afw_grid->item(row, 1);
        const QString code = row < first_staff_row || !code_item ? QString() : code_item->text().trimmed();
        // Only the days the user changed: a day another workstation marked meanwhile keeps its
        // mark, and a member whose days all stand as shown is not written.
        const auto store_changed_days = [&](bool store) {
            bool changed = false;
            for (int d = 1; d <= m_span.days; ++d) {
                const QTableWidgetItem* cell = afw_grid->item(row, first_day_column + d - 1);
                const QString text = cell ? cell->text() : QString();
                // clear_cell empties the text but leaves the old reason in the cell; a day without
                // a mark therefore counts as having none.
                const QString reason = text.trimmed().isEmpty() ? QString() : reason_of(cell);
                const QStringList shown = cell ? cell->data(shown_role).toStringList() : QStringList();
                // A day is unchanged when text and reason both match, or when it is blank now and
                // was blank before. Shown as "a*" with reason 3 and now holding reason 5, it is
                // stored. A cell without a shown state counts as changed.
                if (shown.size() == 2 && shown[0] == text && (text.trimmed().isEmpty() || shown[1] == reason))
                    continue;
                if (store)
                    store_staff_day(file.record, m_span.first + d - 1, text, reason);
                changed = true;
            }
            return changed;
        };
        if (code.isEmpty() || !store_changed_days(false))
            continue;
        // Into the record as it is under its lock, while it still holds the member's code: a
        // record another workstation has since given to someone else takes none of the days.
        const auto owned = [&code](std::span<const char> record) {
            return record_from_bytes<staff_absence_record>(QByteArrayView(record.data(), qsizetype(record.size())))
                       .staff_code.get()
                       .trimmed() == code;
        };
        // Starts as not_owner so the loop runs at least once. Each further try rebuilds the index,
        // since the member's record may by then have another number.
        owned_change stored = owned_change::not_owner;
        for (int tries = 0; tries < owner_finds && stored == owned_change::not_owner; ++tries) {
            if (tries > 0)
                index.build();
            const int n = index.find(code);
            // No record has this code: the member is passed over and the save goes on with the
            // next row.
            if (n == 0)
                break;
            stored = change_owned_record(file, n, owned, [&](std::span<char>) { store_changed_days(true); }, false);
        }
        // One failure ends the whole loop, as the rows are saved together or not at all.
        if (stored == owned_change::failed)
            break;
    }
    progress_finish();
    month.finish();
}

// Acts on the current cell, which crosshair has to set first when the mouse is used. An empty open
// day becomes "a"; a day with a mark keeps it, and its reason is shown in the reason list.
void sk417_prg::cell_activation()
{
    const int row = afw_grid->currentRow();
    const int column = afw_grid->currentColumn();
    if (!is_day_cell(row, column))
        return;
    // Remembered even for a closed day, as kode_lys_DblClick puts its reason on this cell.
    m_last_cell = QPoint(column, row);
    if (is_closed_day(column))
        return;
    QTableWidgetItem* cell = item_at(afw_grid, row, column);
    cell->setBackground(bgr_colour(activated_colour));
    // Form_Load sets the flag, so the first open day activated in a window is coloured but gets no
    // mark.
    if (m_one_shot) {
        m_one_shot = false;
    } else if (cell->text().trimmed().isEmpty()) {
        cell->setText(QStringLiteral("a"));
        // Removes a reason that clear_cell may have left, which the new mark would otherwise take
        // over.
        cell->setData(reason_role, QString());
    }
    const QString reason = reason_of(cell);
    if (cell->text().mid(1, 1) == u"*" && !reason.trimmed().isEmpty()) {
        // Reasons are numbered from 1 and list rows from 0: reason "3" selects row 2. A number
        // beyond the list selects nothing.
        const int k = truncate_to<int>(leading_number(reason.trimmed()));
        if (k >= 1 && k <= kode_lys->count()) {
            kode_lys->setCurrentRow(k - 1);
            kode_lys->scrollToItem(kode_lys->item(k - 1), QAbstractItemView::PositionAtTop);
        }
    }
    afw_grid->setFocus();
}

// Empties the mark in the grid only; the file changes at the next save, which also drops the
// reason left here.
void sk417_prg::clear_cell()
{
    const int row = afw_grid->currentRow();
    const int column = afw_grid->currentColumn();
    if (!is_day_cell(row, column))
        return;
    QTableWidgetItem* cell = item_at(afw_grid, row, column);
    cell->setText(QString());
    cell->setBackground(bgr_colour(cleared_colour));
}

// Left of the days it offers to erase the member's whole month; on a day it opens the list of
// marks and reasons beside the pointer.
void sk417_prg::right_press(const QPoint& at)
{
    const int row = afw_grid->rowAt(at.y());
    const int column = afw_grid->columnAt(at.x());
    // The heading rows take no marks and no erase.
    if (row < first_staff_row || column < 0)
        return;
    // crosshair ignores presses left of the days, so the row is made current here; the column
    // stays where it was.
    afw_grid->setCurrentCell(row, afw_grid->currentColumn() < 0 ? column : afw_grid->currentColumn());
    if (column < first_day_column) {
        const QString name = afw_grid->item(row, 2) ? afw_grid->item(row, 2)->text() : QString();
        const QString month = mnd_ops->text();
        const QString question =
            in_language(QStringLiteral("WIL U ALLE BYWONING VIR ") + name + QStringLiteral(" VIR ") + month +
                            QStringLiteral(" VERWYDER ?"),
                        QStringLiteral("DO YOU WISH TO ERASE ALL ENTRIES FOR ") + name +
                            QStringLiteral(" FOR ") + month + QStringLiteral(" ?"));
        if (message_box(question, dialog_buttons::yes_no, dialog_icon::critical, dialog_answer::no) ==
            dialog_answer::yes) {
            // Only the cells are emptied. Their shown state stays, which is how the save
            // recognises the days as changed.
            for (int d = 1; d <= m_span.days; ++d) {
                QTableWidgetItem* cell = item_at(afw_grid, row, first_day_column + d - 1);
                cell->setText(QString());
                cell->setData(reason_role, QString());
            }
        }
        return;
    }
    if (!is_day_cell(row, column))
        return;
    // ag_opsies_Click marks this cell, whatever cell is current by then.
    m_popup_cell = QPoint(column, row);
    afw_grid->setEnabled(false);
    // At most five entries high, 5 * 225 = 1125 twips; a longer list scrolls.
    const int height = twips_to_pixels_y(this, std::min(ag_opsies->count(), 5) * 225);
    const int width = std::max(ag_opsies->width(), list_width_for_items(ag_opsies, height));
    const QPoint grid_at = afw_grid->viewport()->mapTo(this, at);
    QPoint place = grid_at;
    // In the right half of the grid the list opens to the left of the pointer, to stay within the
    // window: with 35 columns, from column 17 on.
    if (column >= afw_grid->columnCount() / 2)
        place.setX(grid_at.x() - width);
    ag_opsies->setGeometry(place.x(), place.y(), width, std::max(height, 1));
    ag_opsies->show();
    ag_opsies->raise();
    ag_opsies->setFocus();
}

// Entries 0 to 3 are marks, stored as their first letter in lower case, so LATE gives "l". Entry 4
// is the separator and changes nothing. From 5 on come the reasons, stored as "a*" with their
// number: entry 5 is reason 1.
void sk417_prg::ag_opsies_Click(int index)
{
    // right_press disabled the grid; it is enabled ahead of the early return, which would
    // otherwise leave it dead.
    afw_grid->setEnabled(true);
    ag_opsies->hide();
    if (m_popup_cell.x() < 0 || index < 0)
        return;
    afw_grid->setCurrentCell(m_popup_cell.y(), m_popup_cell.x());
    QTableWidgetItem* cell = item_at(afw_grid, m_popup_cell.y(), m_popup_cell.x());
    constexpr int mark_count = 4;
    if (index < mark_count) {
        cell->setText(ag_opsies->item(index)->text().left(1).toLower());
    } else if (index > mark_count) {
        cell->setText(QStringLiteral("a*"));
        cell->setData(reason_role, QString::number(index - mark_count));
    }
    afw_grid->setFocus();
}

// Gives the last activated cell the chosen reason: "l" becomes "l*" and row 2 is kept as reason 3.
// A cell that already has its star only changes reason, and an empty one takes none.
void sk417_prg::kode_lys_DblClick()
{
    if (m_last_cell.x() < 0 || kode_lys->currentRow() < 0)
        return;
    QTableWidgetItem* cell = afw_grid->item(m_last_cell.y(), m_last_cell.x());
    if (!cell || cell->text().trimmed().isEmpty())
        return;
    if (!cell->text().endsWith(u'*'))
        cell->setText(cell->text() + u'*');
    cell->setData(reason_role, QString::number(kode_lys->currentRow() + 1));
    afw_grid->setFocus();
}

// Moves the trail and the current cell to the cell under the pointer. Outside the staff rows and
// days, both stay where they were.
void sk417_prg::crosshair(const QPoint& at)
{
    const int row = afw_grid->rowAt(at.y());
    const int column = afw_grid->columnAt(at.x());
    if (row < first_staff_row || column < first_day_column || column >= afw_grid->columnCount() - 1)
        return;
    const QPoint cell(column, row);
    // The pointer sends many moves within one cell; the trail is repainted only when the cell
    // changes.
    if (cell != m_pointer_cell) {
        afw_grid->setUpdatesEnabled(false);
        const auto old_trail = trail_of(m_pointer_cell);
        const auto new_trail = trail_of(cell);
        // Cells in both trails are left alone. One that has lost the trail colour meanwhile, as
        // when cell_activation coloured it, keeps what it has.
        for (const auto& [r, c] : old_trail)
            if (!new_trail.count({r, c}) && has_colour(r, c, trail_colour))
                item_at(afw_grid, r, c)->setBackground(QBrush());
        // Closed days keep their shading under the trail, so they can still be told apart.
        for (const auto& [r, c] : new_trail)
            if (!has_colour(r, c, closed_day_colour) && !has_colour(r, c, trail_colour))
                set_cell_colour(r, c, trail_colour);
        afw_grid->setUpdatesEnabled(true);
        m_pointer_cell = cell;
    }
    // This is why a click or the Delete key acts on the cell under the pointer.
    afw_grid->setCurrentCell(row, column);
}

} // namespace tavro
