/*
 * Carries out bulk work on the learner table: activating, marking and removing learners, and
 * finding and printing duplicates. Lists hold a row's position and admission number, and
 * reach_shown_learner compares both with the table before a row is touched. Changes run through
 * under_learner_lock on the current row. Removal from the grid takes two passes,
 * apply_learner_marks to write "P" and then store_learners_marked_for_deletion to store those
 * rows, while delete_shown_learners stores its learners directly. A learner that cannot be locked
 * or stored is passed over and the run goes on.
 */
#include "ruvavo/learner_admin/learner_upkeep.h"

#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/records/learner_lock.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/records/store_learner_record.h"
#include "common/services/program_values.h"
#include "common/services/audit_trail.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/record_locks.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QSet>

#include <algorithm>

namespace tavro {

namespace {

// An error while reading the field is not caught here and goes up to the caller.
QString text_of(const dbase_table& row, const char* field)
{
    return trim_blanks(field_text(row.field(QLatin1String(field))));
}

double admission_of(const dbase_table& row)
{
    return to_number(value(field_text(row.field(QStringLiteral("PD_T_NR")))));
}

// Admission numbers are single-precision numbers wherever they are compared.
bool same_admission(double a, double b)
{
    // Above 16777216 neighbouring whole numbers can fall together: 16777217 compares equal to
    // 16777216.
    return static_cast<float>(a) == static_cast<float>(b);
}

bool status_is(const dbase_table& row, const char* status)
{
    return text_of(row, "PD_AKTIEF") == QLatin1String(status);
}

// The generic grid sort: two numbers by value, anything else by text.
int compare_cells(const QString& a, const QString& b)
{
    // Both cells must read as numbers to be compared by value: "9" then comes before "10", where a
    // text comparison would put "10" first. Text comparison heeds letter case, so "Z" comes before
    // "a".
    bool a_number = false;
    bool b_number = false;
    const double x = a.toDouble(&a_number);
    const double y = b.toDouble(&b_number);
    if (a_number && b_number)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(a, b);
}

// A failed refresh is shown but not passed on; the callers then test the table themselves and go
// on with what it holds.
void refresh_table(data_control& ppl_dta)
{
    try {
        ppl_dta.refresh();
    } catch (const dbase_error& e) {
        message_box(QString::number(e.number()) + QStringLiteral("\r\n") + e.description());
    }
}

} // namespace

bool table_writes_idle()
{
    return running_program_name() == u"TAVRO-RUVAVO";
}

bool reach_shown_learner(data_control& ppl_dta, const shown_learner& learner)
{
    if (!ppl_dta.has_database() || learner.position < 1)
        return false;
    dbase_table& table = ppl_dta.recordset();
    if (learner.position > table.record_count())
        return false;
    // Positions count from 1 while the move is relative to the first row, so position 1 moves by 0
    // and position 5 by 4.
    table.move_first();
    table.move(learner.position - 1);
    // When another learner stands there the result is false, but the table has already moved to
    // that row; a caller that needs its former place must keep it itself.
    return !table.eof() && same_admission(admission_of(table), learner.admission);
}

bool under_learner_lock(data_control& ppl_dta, const std::function<void()>& change)
{
    // The lock names the learner through the current learner; a range walk leaves it as it was.
    const keep_values keep(current_learner_number);
    current_learner_number = static_cast<float>(admission_of(ppl_dta.recordset()));
    // Type and identification are taken once, before the change. The change may empty the row, and
    // unlocking with values worked out afterwards could then miss the lock that was set.
    const QString type = learner_lock_type();
    const QString identification = learner_lock_identification();
    if (!lock_record(type, identification))
        return false;
    try {
        // The lock is released on an error too, and the error goes on to the caller.
        change();
    } catch (...) {
        unlock_record(type, identification);
        throw;
    }
    unlock_record(type, identification);
    // True says that the change ran under the lock, not that it succeeded; store_removed_learner's
    // own result is not passed on by its callers here.
    return true;
}

bool store_removed_learner(data_control& ppl_dta)
{
    const dbase_table& row = ppl_dta.recordset();
    // Put together before the store, because a successful store empties the row that these texts
    // come from.
    const QString learner = double_text(admission_of(row)) + u' ' + text_of(row, "PD_VAN") +
                            QStringLiteral(", ") + text_of(row, "PD_NAME");
    QString reason;
    {
        // The copy in the removed-learner file and the emptied row are one change.
        stored_change change;
        // Either kind of error cancels the change as a whole, so that a copy is not kept without
        // the emptied row, nor the reverse.
        try {
            store_learner_record(ppl_dta);
        } catch (const learner_file_error& e) {
            reason = QString::fromStdString(e.what());
            change.cancel();
        } catch (const dbase_error& e) {
            reason = QString::number(e.number()) + u' ' + e.description();
            change.cancel();
        }
        if (change.finish_quietly())
            return true;
        // Without a caught error the change itself tells why it was not made. Otherwise the caught
        // error leads, with the write failure added, and a further note follows when the earlier
        // state could not be put back completely.
        reason =
            reason.isEmpty()
                ? change.not_made_text()
                : with_write_failure_reason(reason, change.error()) +
                      (change.put_back_whole() ? QString() : QStringLiteral("\r\n") + change.put_back_note());
    }
    // Shown after the block has ended, so the change is no longer open while the message waits for
    // an answer.
    message_box(in_language(QStringLiteral("LEERDER ") + learner +
                                QStringLiteral(" KON NIE NA DIE VERWYDERDE LEERDERS GEKOPIEER WORD NIE; "
                                               "DIE REKORD IS NIE VERANDER NIE."),
                            QStringLiteral("LEARNER ") + learner +
                                QStringLiteral(" COULD NOT BE COPIED TO THE REMOVED LEARNERS; "
                                               "THE RECORD WAS NOT CHANGED.")) +
                    QStringLiteral("\r\n") + reason,
                dialog_buttons::ok, dialog_icon::critical);
    return false;
}

std::vector<del_grid_row> inactive_learner_rows(data_control& ppl_dta)
{
    std::vector<del_grid_row> rows;
    dbase_table& table = ppl_dta.recordset();
    // An empty table returns at once, before any move to a first row.
    if (table.record_count() == 0)
        return rows;
    const progress_scope bar(std::max(table.record_count(), 1));
    int position = 0;
    for (table.move_first(); !table.eof(); table.move_next()) {
        // Counted before the row is checked, so skipped rows count too. If only rows 1 and 3 are
        // listed, their positions are 1 and 3, which is what reach_shown_learner needs to find
        // them again.
        ++position;
        progress_step();
        if (!check_learner_row(ppl_dta, false) || text_of(table, "PD_AKTIEF").isEmpty())
            continue;
        del_grid_row r;
        r.position = position;
        r.admission = double_text(admission_of(table));
        r.names = text_of(table, "PD_VAN") + QStringLiteral(", ") + to_proper_text(text_of(table, "PD_NAME"));
        r.class_code = text_of(table, "PD_KLAS");
        r.date = show_date(table.field(QStringLiteral("PD_DATUM")));
        rows.push_back(r);
    }
    return rows;
}

// Rows equal in name and class keep their table order. Each row carries its own position, so
// sorting does not break the link to the table.
void sort_del_grid_rows(std::vector<del_grid_row>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const del_grid_row& a, const del_grid_row& b) {
        const int by_name = compare_cells(a.names, b.names);
        return by_name != 0 ? by_name < 0 : compare_cells(a.class_code, b.class_code) < 0;
    });
}

// Takes the marks by value because it sorts them; the caller's order is untouched. A learner no
// longer at the position shown, or whose lock is refused, keeps the status it had.
void apply_learner_marks(data_control& ppl_dta, std::vector<learner_mark> marks)
{
    std::stable_sort(marks.begin(), marks.end(), [](const learner_mark& a, const learner_mark& b) {
        return a.learner.position < b.learner.position;
    });
    const progress_scope bar(std::max<int>(int(marks.size()), 1));
    for (auto m = marks.rbegin(); m != marks.rend(); ++m) {
        progress_step();
        if (!reach_shown_learner(ppl_dta, m->learner))
            continue;
        under_learner_lock(ppl_dta, [&] {
            // With neither flag set the row stays as it is, though it is still locked and
            // unlocked.
            if (m->activate)
                set_table_field(ppl_dta, QStringLiteral("PD_AKTIEF"), value(QString()));
            else if (m->remove)
                set_table_field(ppl_dta, QStringLiteral("PD_AKTIEF"), value(QStringLiteral("P")));
        });
    }
}

void store_learners_marked_for_deletion(data_control& ppl_dta)
{
    // Refreshed first, so that the walk sees the statuses as they are stored now, including a "P"
    // from the first pass.
    refresh_table(ppl_dta);
    if (!ppl_dta.has_database())
        return;
    dbase_table& table = ppl_dta.recordset();
    const progress_scope bar(std::max(table.record_count(), 1));
    // One walk: set_table_field leaves the stored row current, so the walk goes on from it.
    for (table.move_first(); !table.eof(); table.move_next()) {
        progress_step();
        // A row whose copy failed keeps its "P", so a later run tries it again.
        if (!check_learner_row(ppl_dta, false) || !status_is(table, "P"))
            continue;
        under_learner_lock(ppl_dta, [&] { store_removed_learner(ppl_dta); });
    }
}

bool delete_shown_learners(data_control& ppl_dta, const std::vector<shown_learner>& ticked)
{
    refresh_table(ppl_dta);
    if (!ppl_dta.has_database() || ppl_dta.recordset().record_count() == 0)
        return false;
    // Written once before the first learner, and also when no ticked learner can be reached
    // afterwards.
    write_audit_entry(
        in_language(QStringLiteral("VERWYDER REEKS LEERDERS"), QStringLiteral("DELETE RANGE LEARNERS")));
    for (const shown_learner& learner : ticked) {
        if (!reach_shown_learner(ppl_dta, learner))
            continue;
        under_learner_lock(ppl_dta, [&] { store_removed_learner(ppl_dta); });
    }
    // True means the run took place; single learners may still have been skipped or not stored.
    return true;
}

QStringList find_duplicate_learners(data_control& ppl_dta)
{
    QStringList lines;
    dbase_table& table = ppl_dta.recordset();
    QSet<QString> numbers_seen;
    const progress_scope bar(std::max(table.record_count(), 1));
    for (table.move_first(); !table.eof(); table.move_next()) {
        progress_step();
        // A rejected row is skipped before its number is noted, so it cannot turn a later valid
        // row into a duplicate.
        if (!check_learner_row(ppl_dta, false))
            continue;
        const QString number = double_text(admission_of(table));
        // The first valid row with a number is kept and every later one is listed: three rows with
        // 12 give two lines, for the second and third.
        if (!numbers_seen.contains(number)) {
            numbers_seen.insert(number);
            continue;
        }
        // Where the setter is idle a lock would guard no change; it would only fill the trail.
        if (!table_writes_idle())
            under_learner_lock(ppl_dta, [&] {
                set_table_field(ppl_dta, QStringLiteral("PD_AKTIEF"), value(QStringLiteral("*")));
            });
        // Read after the status change, which works because set_table_field leaves the same row
        // current.
        lines << field_text(table.field(QStringLiteral("PD_T_NR"))) + u' ' +
                     field_text(table.field(QStringLiteral("PD_VAN"))) + QStringLiteral(", ") +
                     field_text(table.field(QStringLiteral("PD_NAME")));
    }
    return lines;
}

QString duplicate_list_title()
{
    if (table_writes_idle())
        return in_language(QStringLiteral("DUPLIKATE GEVIND"), QStringLiteral("DUPLICATES FOUND"));
    return in_language(QStringLiteral("DUPLIKATE VERWYDER"), QStringLiteral("DUPLICATES REMOVED"));
}

// Builds on the list title, so message and printout use the same words: 3 gives "3 DUPLICATES
// FOUND ..." where the table is not written.
QString duplicate_count_text(int count)
{
    return QString::number(count) + u' ' + duplicate_list_title() + QStringLiteral(" ...");
}

void print_duplicate_list(const QStringList& lines)
{
    printer& p = current_printer();
    const QString heading = duplicate_list_title();
    print_job_state[0] = -1;
    // The heading stays apart and is copied into title before each header call, so every page
    // starts from the same text.
    QString title = heading;
    if (const std::optional<double> line = print_page_header(title))
        p.set_current_y(*line);
    // The leading apostrophe makes the spreadsheet take the cell as text. Lines go into column 1
    // from the current export_row on, which moves down with each; without a sheet no lines are
    // written.
    if (export_to_excel) {
        if (export_sheet)
            for (const QString& text : lines)
                set_export_cell(*export_sheet, export_row++, 1, u'\'' + text);
    } else {
        for (const QString& text : lines) {
            // A full page ends here and the next starts under its own header.
            title = heading;
            // Asked before each line is printed. A result means that a header was set, and
            // printing goes on from the place it gives; otherwise the line follows the one before.
            if (const std::optional<double> line = print_page_header(title))
                p.set_current_y(*line);
            p.tab(2);
            p.print(text);
        }
    }
    // Called for print and export alike, and for an empty list too, so that the report is always
    // closed.
    end_report();
}

} // namespace tavro
