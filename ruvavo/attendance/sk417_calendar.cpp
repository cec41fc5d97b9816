// The month calendar panel and the year-end reset of the staff attendance register.
#include "ruvavo/attendance/sk417_prg.h"

#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/view_rows.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/value.h"
#include "ruvavo/shell/sk0_calendar.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace tavro {

// Runs for both the calendar panel and fill_staff_attendance_grid, so the notes that close days in
// the grid come from the same read as the panel. When the read yields no calendar, a fresh one for
// the month takes its place, and after an unreadable file the user sees the message first.
void sk417_prg::load_staff_month_calendar(int month)
{
    const int year = working_year_number();
    const month_calendar_read found = read_month_calendar(program_folder, month, year, ui_language_afrikaans);
    if (found.unreadable)
        message_box(in_language(QStringLiteral("MAANDKALENDER KAN NIE GELEES WORD NIE: "),
                                QStringLiteral("MONTH CALENDAR CANNOT BE READ: ")) +
                        found.path,
                    dialog_buttons::ok, dialog_icon::critical);
    m_calendar = found.calendar ? *found.calendar : month_calendar::fresh(month, year);
    // This second copy stays as loaded while mk_opsies_Click edits m_calendar; mk_save_Click
    // compares the cells with it to find what the user changed.
    m_shown_calendar = m_calendar;
    m_noted_cells.fill(false);

    maand_kalender->clear();
    for (int r = 0; r < month_calendar::size; ++r)
        for (int c = 0; c < month_calendar::size; ++c)
            maand_kalender->setItem(r, c, new QTableWidgetItem(m_calendar.cell(r, c)));

    // Emptied first because a shorter month fills fewer entries: after a 31-day month, day 31
    // would otherwise keep its old note in a 30-day one. The index is the day number itself.
    m_day_notes.fill(QString());
    const QDate first(year, month, 1);
    // Qt counts Monday as 1 to Sunday as 7; this turns it into Sunday 1 to Saturday 7. Sunday
    // gives 7 % 7 + 1 = 1 and Monday 1 % 7 + 1 = 2.
    const int first_weekday = first.dayOfWeek() % 7 + 1;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const month_calendar::place at = month_calendar::day_place(d, first_weekday);
        m_day_notes[static_cast<std::size_t>(d)] =
            month_calendar::note_of(m_calendar.cell(at.row, at.column));
    }
}

// Sizes the table to its rows and columns, then sets the buttons and the frame round it. The
// column widths must already be set, since they are summed here.
void sk417_prg::fit_month_calendar()
{
    const int row_height = maand_kalender->fontMetrics().height() + 6;
    // The minimum goes down first, as a header does not take a section size below its minimum.
    maand_kalender->verticalHeader()->setMinimumSectionSize(row_height);
    maand_kalender->verticalHeader()->setDefaultSectionSize(row_height);
    for (int r = 0; r < month_calendar::size; ++r)
        maand_kalender->setRowHeight(r, row_height);
    const int frame = 2 * maand_kalender->frameWidth();
    int width = frame;
    for (int c = 0; c < month_calendar::size; ++c)
        width += maand_kalender->columnWidth(c);
    // With both scroll bars off, a table smaller than its contents would have days out of reach,
    // so the size below counts each row, each column and the frame on both sides.
    maand_kalender->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    maand_kalender->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    maand_kalender->resize(width, month_calendar::size * row_height + frame);
    const int gap = twips_to_pixels_y(this, 120);
    // QRect::bottom() and right() give the last pixel inside the rectangle, hence the + 1 before
    // the gap.
    const int buttons_top = maand_kalender->geometry().bottom() + 1 + gap;
    mk_save->move(maand_kalender->geometry().right() + 1 - mk_save->width(), buttons_top);
    mk_undo->move(mk_save->x() - gap - mk_undo->width(), buttons_top);
    // The frame may grow wider than laid out but does not shrink in width; its height follows the
    // buttons.
    maand_kalender_raam->resize(std::max(maand_kalender_raam->width(), maand_kalender->geometry().right() + 1 + gap),
                                mk_save->geometry().bottom() + 1 + gap);
}

void sk417_prg::open_calendar_panel()
{
    show_panel_in_front(maand_kalender_raam);
    show_staff_month_calendar();
}

// Takes the month picked in maand_lys, so without a pick the table stays as it was. The month must
// be taken before the load, and the columns widened before fit_month_calendar adds them up.
void sk417_prg::show_staff_month_calendar()
{
    if (!take_chosen_month())
        return;
    afw_grid->hide();
    load_staff_month_calendar(m_month);
    // A day keeps its notes on its line: "30(H)" and any day noted later.
    const QFontMetrics metrics = maand_kalender->fontMetrics();
    // The starting width leaves room for a day with one note even in a month without notes. Row 0
    // holds the headings and is not measured.
    int widest = metrics.horizontalAdvance(QStringLiteral("30(W)"));
    for (int r = 1; r < month_calendar::size; ++r)
        for (int c = 0; c < month_calendar::size; ++c)
            widest = std::max(widest, metrics.horizontalAdvance(m_calendar.cell(r, c)));
    for (int c = 0; c < month_calendar::size; ++c)
        maand_kalender->setColumnWidth(c, std::max(twips_to_pixels_x(this, 600), widest + 10));
    fit_month_calendar();
    maand_kalender->show();
    maand_kalender->raise();
    for (int c = 0; c < month_calendar::size; ++c) {
        QTableWidgetItem* heading = maand_kalender->item(0, c);
        heading->setForeground(bgr_colour(0x0000FF));
        heading->setBackground(Qt::white);
    }
    // Row 0 is the heading row, so the cursor starts on the first row of days.
    maand_kalender->setCurrentCell(1, 1);
    maand_kalender->setFocus();
}

void sk417_prg::maand_kalender_DblClick()
{
    const int row = maand_kalender->currentRow();
    const int column = maand_kalender->currentColumn();
    if (row < 0 || column < 0)
        return;
    const QRect cell = maand_kalender->visualRect(maand_kalender->model()->index(row, column));
    // mk_opsies is a child of the window and not of the calendar frame, so the cell's corner is
    // mapped to window coordinates.
    const QPoint at = maand_kalender->viewport()->mapTo(this, cell.topLeft());
    const int rows = mk_opsies->count();
    mk_opsies->setGeometry(
        at.x(), at.y(),
        std::max(mk_opsies->width(), list_width_for_items(mk_opsies, height_for_rows(mk_opsies, rows))),
        mk_opsies->height());
    // The room passed is what lies between the cell and the window's foot.
    fit_height_to_rows(mk_opsies, rows, height() - at.y());
    mk_opsies->show();
    mk_opsies->raise();
}

// Adds the first letter of the picked entry to the day: "30" with HOLIDAY becomes "30(H)", and a
// further pick of PUBLIC HOLIDAY makes it "30(H)(P)". The change stays in the table and m_calendar
// until mk_save_Click writes it.
void sk417_prg::mk_opsies_Click(int index)
{
    const int row = maand_kalender->currentRow();
    const int column = maand_kalender->currentColumn();
    mk_opsies->hide();
    if (row < 0 || column < 0 || index < 0)
        return;
    QTableWidgetItem* cell = maand_kalender->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        maand_kalender->setItem(row, column, cell);
    }
    cell->setText(cell->text().trimmed() + u'(' + mk_opsies->item(index)->text().left(1) + u')');
    cell->setForeground(bgr_colour(0xFF0000));
    m_calendar.cell(row, column) = cell->text();
}

void sk417_prg::mk_save_Click()
{
    maand_kalender_raam->hide();
    mk_opsies->hide();
    if (m_month == 0)
        return;
    // Only the cells the user changed, into the calendar as the file holds it now: a day another
    // workstation noted meanwhile keeps its note, and a save without a change writes nothing (not
    // even the calendar a month without a file shows).
    const int year = working_year_number();
    const month_calendar_read found = read_month_calendar(program_folder, m_month, year, ui_language_afrikaans);
    month_calendar stored = found.calendar ? *found.calendar : month_calendar::fresh(m_month, year);
    bool changed = false;
    for (int r = 0; r < month_calendar::size; ++r)
        for (int c = 0; c < month_calendar::size; ++c) {
            const QTableWidgetItem* cell = maand_kalender->item(r, c);
            const QString text = cell ? cell->text() : QString();
            // Compared with what was shown, not with the file. If the user turned "12" into
            // "12(H)" while the file gained a note on day 14, only the cell of day 12 is carried
            // over.
            if (text == m_shown_calendar.cell(r, c))
                continue;
            stored.cell(r, c) = text;
            changed = true;
        }
    if (!changed)
        return;
    // The register goes by the calendar the file holds.
    QString failure;
    if (write_month_calendar(program_folder, m_month, year, ui_language_afrikaans, stored, &failure)) {
        // Both copies move on only after the write has succeeded; after a failure m_shown_calendar
        // still describes what was loaded.
        m_calendar = stored;
        m_shown_calendar = stored;
    } else {
        message_box(failure, dialog_buttons::ok, dialog_icon::critical);
    }
}

// Deletes the month's stored calendar and shows the panel again; the load then finds no calendar
// and puts up a fresh one, so notes saved earlier go as well as unsaved ones.
void sk417_prg::mk_undo_Click()
{
    if (m_month != 0)
        delete_month_calendar(program_folder, m_month, working_year_number());
    open_calendar_panel();
}

void sk417_prg::year_end_reset()
{
    // Without a pick in this showing of the calendar nothing is asked and nothing changes.
    const std::optional<QString> picked = sk0_calendar::pick_date(this, today());
    if (!picked)
        return;
    const QString date = show_date(value(*picked));
    const QString question =
        in_language(QStringLiteral("Wil u defnitief ALLE bywoning vanaf ") + date +
                        QStringLiteral(" tot einde Desember ") + working_year + QStringLiteral(" uitvee?"),
                    QStringLiteral("Do you really wish to erase ALL attendance from ") + date +
                        QStringLiteral(" to end December ") + working_year + QStringLiteral("?"));
    // No is the preset answer, and anything but a yes leaves the attendance untouched.
    if (message_box(question, dialog_buttons::yes_no, dialog_icon::critical, dialog_answer::no) != dialog_answer::yes)
        return;
    QString failure;
    const QDate from = date_of_serial(text_to_date(value(*picked)).days);
    // A reset that fails without giving a text ends without a message.
    if (!reset_staff_absences_to_year_end(from, &failure) && !failure.isEmpty())
        message_box(failure, dialog_buttons::ok, dialog_icon::critical);
    // A shown grid would otherwise save the old marks back at exit.
    if (afw_grid->isVisible() && m_month != 0)
        fill_staff_attendance_grid();
}

} // namespace tavro
