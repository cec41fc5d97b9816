#include "ruvavo/marks_sheet/promotion_verdicts.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/decision_frame.h"
#include "common/marks/promotion_decision.h"
#include "common/marks/promotion_decision_pre_2014.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/school_phases.h"
#include "common/records/learner_index.h"
#include "common/records/learner_record_lookup.h"
#include "common/services/audit_trail.h"
#include "platform/dialog_placement.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/records/learner_state.h"
#include "platform/printer/print_font.h"
#include "ruvavo/marks_sheet/marks_grids.h"

namespace tavro {

namespace {

bool from_2014()
{
    return leading_number(working_year) >= 2014;
}

// The grid row of the learner's first mathematics subject, 0 when none.
int mathematics_row(const marks_sheet_grids& sheet)
{
    for (int j = 1; j <= sheet.ppl_a_vakke.size() && j <= 20; ++j)
        if (mathematics_subject_code(sheet.ppl_a_vakke[j - 1]))
            return j;
    return 0;
}

// The marks of one position for the rules, item j for the subject of row j; empty when no
// subject has a mark there.
QStringList position_mark_list(const marks_sheet_grids& sheet, int p)
{
    QStringList marks;
    bool any = false;
    const auto& at_p = sheet.position_marks[static_cast<std::size_t>(p)];
    for (int j = 1; j <= sheet.ppl_a_vakke.size() && j <= 20; ++j) {
        const double mark = at_p[static_cast<std::size_t>(j)];
        marks << QString::number(mark, 'g', 15);
        any = any || mark >= 0;
    }
    return any ? marks : QStringList();
}

void write_verdict(marks_sheet_grids& sheet, int c, const QString& verdict, bool overridden)
{
    for (report_grid* grid : {&sheet.vak_pnt_grid, &sheet.vak_prs_grid}) {
        const int r = sheet.promotion_row;
        grid->set_text(r, c, verdict);
        grid_cell& cell = grid->cell(r, c);
        cell.back_colour = verdict_back_colour;
        if (overridden) {
            cell.fore_colour = overridden_verdict_colour;
            print_font f = grid->cell_font(r, c);
            f.bold = true;
            cell.font = f;
        }
    }
}

// The verdict of every position with marks, written into the learner's promotion record.
decided_positions decide_positions(marks_sheet_grids& sheet, const decision_learner_row& row)
{
    decided_positions decided;
    if (sheet.promotion_row == 0)
        sheet.promotion_row = sheet.vak_pnt_grid.rows() - 1;
    // Without a marks file the positions hold nothing the fill put there.
    if (keys::PNTDTA.record_count == 0 || sheet.promotion_row <= 0)
        return decided;
    const int n = cycle_count;
    const int maths = mathematics_row(sheet);
    const int last = std::min(cycle_count + test_count + 2, 22);
    for (int p = 1; p <= last; ++p) {
        const int c = mark_column(p);
        if (c >= sheet.vak_pnt_grid.cols())
            break;
        const QStringList marks = position_mark_list(sheet, p);
        if (marks.isEmpty())
            continue;
        promotion_slot = static_cast<std::int16_t>(p == n ? n + 1 : (p == n + 1 ? n : p));
        const int entry = from_2014() ? p : promotion_slot;
        QString language;
        const promotion_result result = from_2014()
                                            ? promotion_decision(value(entry), marks, language, row)
                                            : promotion_decision_pre_2014(value(entry), marks, language, row);
        if (is_senior_phase() && adjustment_used[static_cast<std::size_t>(promotion_slot)] && maths > 0) {
            for (report_grid* grid : {&sheet.vak_pnt_grid, &sheet.vak_prs_grid})
                grid->set_text(maths, c, grid->text(maths, c).trimmed() + u'C');
        }
        write_verdict(sheet, c, result[2], override_flags[static_cast<std::size_t>(entry)]);
        decided.push_back({sheet.vak_pnt_grid.text(0, c),
                           result[3].trimmed() == u"P7" ? static_cast<int>(reason_digit) : -1});
    }
    return decided;
}

} // namespace

namespace {

// Marks read from a damaged file (named as it was read) may be another learner's or none, and
// the record found in a damaged promotion file may be another's: the sheet shows what they give,
// and stores nothing of it in this run. The subjects and cycles the positions are built from
// count the same way.
bool verdicts_may_be_stored_this_run()
{
    const auto& file = keys::PPLPROM;
    return !(file.is_open() && found_damaged(open_file_path(file.file_number))) && !verdict_sources_damaged();
}

// The damage was told as it was read, in words about the file; the sheet then shows verdicts
// that look stored. Said once a run, naming the files found damaged: those the verdicts are
// worked out from, or the promotion file they are stored in.
void tell_verdicts_not_stored_once()
{
    const auto& file = keys::PPLPROM;
    const QString path = file.is_open() ? open_file_path(file.file_number)
                                        : join_suite_path(grade_year_path, QStringLiteral("Ppl_prom_random.txt"));
    if (!first_report_of(path, "verdicts not stored"))
        return;
    const QStringList sources = damaged_verdict_sources();
    const bool stored_in_damaged = file.is_open() && found_damaged(path);
    QString what;
    if (sources.size() + (stored_in_damaged ? 1 : 0) > 1) {
        QStringList all = sources;
        if (stored_in_damaged)
            all.append(path);
        what = in_language(QStringLiteral("HIERDIE LÊERS IS BESKADIG GEVIND: %1."),
                           QStringLiteral("THESE FILES WERE FOUND DAMAGED: %1."))
                   .arg(all.join(QStringLiteral(", ")));
    } else if (sources.size() == 1) {
        what = in_language(QStringLiteral("DIE LÊER %1, WAARUIT HULLE UITGEWERK WORD, IS BESKADIG GEVIND."),
                           QStringLiteral("THE FILE %1, WHICH THEY ARE WORKED OUT FROM, WAS FOUND DAMAGED."))
                   .arg(sources.front());
    } else {
        what = in_language(QStringLiteral("DIE LÊER %1, WAARIN HULLE GESTOOR WORD, IS BESKADIG GEVIND."),
                           QStringLiteral("THE FILE %1, WHERE THEY ARE STORED, WAS FOUND DAMAGED."))
                   .arg(path);
    }
    message_box(in_language(QStringLiteral("DIE BEVORDERINGSBESLUITE IS NIE GESTOOR NIE: "),
                            QStringLiteral("THE PROMOTION VERDICTS WERE NOT STORED: ")) +
                    what +
                    in_language(QStringLiteral(" DIE PUNTEBLAD WYS WAT UITGEWERK IS; GEEN BESLUIT WORD IN HIERDIE "
                                               "LOOP GESTOOR NIE."),
                                QStringLiteral(" THE MARKS SHEET SHOWS WHAT WAS WORKED OUT; NO VERDICT IS STORED IN "
                                               "THIS RUN.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

decided_positions compute_promotion_verdict(marks_sheet_grids& sheet, const decision_learner_row& row)
{
    // The learner's new promotion record and the verdicts of every position are one change: a
    // failure part-way leaves the file as it was, not a record with half of them new. The
    // sheet shows the verdicts it worked out; the next fill writes them again.
    stored_change verdicts(QStringLiteral("DIE BEVORDERINGSBESLUITE IS NIE GESTOOR NIE."),
                           QStringLiteral("THE PROMOTION VERDICTS WERE NOT STORED."));
    // Cancelled before the first write, the change writes nothing at all, so there is nothing
    // to put back (and no part record to keep aside).
    const auto stores = [] { return verdicts_may_be_stored_this_run(); };
    // Marks a repair took stay unknown after the run that made it, until the user confirms them
    // with the sheet on screen (confirm_repaired_marks).
    const bool marks_known = stores() && !marks_lost_to_repair(grade_year_path, current_learner_number);
    if (!marks_known)
        verdicts.cancel();
    promotion_record_for(current_learner_number);
    decided_positions decided = decide_positions(sheet, row);
    // Damage first found on the way is put back.
    if (!marks_known || !stores()) {
        verdicts.cancel();
        // The damage was told as it was read; what the put-back could not restore was not.
        if (!verdicts.finish_quietly() && !verdicts.put_back_whole())
            message_box(verdicts.not_made_text(), dialog_buttons::ok, dialog_icon::critical);
        if (!stores())
            tell_verdicts_not_stored_once();
        return decided;
    }
    verdicts.finish();
    return decided;
}

namespace {

// The copy's folder and name, as short as the audit line needs them.
QString copy_name_for_audit(const QString& copy)
{
    return suite_file_name(parent_suite_folder(copy)) + u'\\' + suite_file_name(copy);
}

} // namespace

bool store_verdicts_of_confirmed_marks(double learner, const std::function<void()>& store)
{
    if (!marks_lost_to_repair(grade_year_path, learner))
        return false;
    // Stored nothing in this run (the repair's own among them), the learner stays listed for
    // the next: leaving the list now would let that run store over the verdicts with no copy.
    if (!verdicts_may_be_stored_this_run())
        return false;
    const QString number = admission_key(learner);
    // The verdicts stored before the repair rest on the marks it took: the confirmed ones replace
    // them only with the file as it was kept aside, as a repair keeps it.
    const QString path = keys::PPLPROM.is_open() ? open_file_path(keys::PPLPROM.file_number)
                                                 : join_suite_path(grade_year_path,
                                                                   QStringLiteral("Ppl_prom_random.txt"));
    const QByteArray before = read_file(path).value_or(QByteArray());
    repair_on_reading keep(path);
    keep.before_store(QStringLiteral("DIE BEVORDERINGSBESLUITE VAN LEERDER %1 IS NIE GESTOOR NIE").arg(number),
                      QStringLiteral("THE PROMOTION VERDICTS OF LEARNER %1 ARE NOT STORED").arg(number));
    if (!keep.copy_aside() || !marks_confirmed(grade_year_path, learner)) {
        keep.finish(QString(), QString());
        return false;
    }
    store();
    if (read_file(path).value_or(QByteArray()) == before) {
        // Nothing changed: the copy goes again.
        keep.finish(QString(), QString());
        return true;
    }
    // Two lines: the trail's text field holds 50 characters.
    const QString copy = copy_name_for_audit(keep.copy_path());
    keep.written(true, QStringLiteral("BEVORDERINGSBESLUITE VAN LEERDER %1 GESTOOR").arg(number),
                 QStringLiteral("PROMOTION VERDICTS OF LEARNER %1 STORED").arg(number));
    keep.written(true, QStringLiteral("OU BESLUITE BEWAAR: ") + copy, QStringLiteral("OLD VERDICTS KEPT: ") + copy);
    const int audit_error = keep.audit_line_error_to_tell();
    const QString closing =
        audit_error < 0
            ? in_language(QStringLiteral("; DIE OUDITSPOOR NOEM DIE VERANDERING."),
                          QStringLiteral("; THE AUDIT TRAIL NAMES THE CHANGE."))
            : QStringLiteral(".\r\n\r\n") + audit_not_written_text(QStringLiteral("DIE VERANDERING STAAN"),
                                                                   QStringLiteral("THE CHANGE STANDS"),
                                                                   audit_error);
    message_box(in_language(QStringLiteral("DIE BEVORDERINGSBESLUITE VAN LEERDER %1 IS GESTOOR.\r\n\r\nDIE LÊER "
                                           "'%2' SOOS DIT VOORHEEN WAS, MET DIE BESLUITE WAT VOOR DIE HERSTEL "
                                           "GESTOOR IS, IS BEWAAR AS '%3'")
                                .arg(number, path, keep.copy_path()),
                            QStringLiteral("THE PROMOTION VERDICTS OF LEARNER %1 ARE STORED.\r\n\r\nTHE FILE '%2' "
                                           "AS IT WAS, WITH THE VERDICTS STORED BEFORE THE REPAIR, IS KEPT AS "
                                           "'%3'")
                                .arg(number, path, keep.copy_path())) +
                    closing,
                dialog_buttons::ok, dialog_icon::information);
    return true;
}

void confirm_repaired_marks(double learner, const QStringList& unmarked_subjects,
                            const std::function<void()>& store, const QRect& marks_on_screen)
{
    // Asked only where a Yes can store: not in the run that found the files damaged.
    if (!marks_lost_to_repair(grade_year_path, learner) || !verdicts_may_be_stored_this_run())
        return;
    const QString side_record = repaired_marks_path(grade_year_path);
    const QString number = admission_key(learner);
    if (!first_report_of(side_record + u'|' + number, "marks asked"))
        return;
    const QString subjects = unmarked_subjects.join(QStringLiteral(", "));
    const QString unmarked =
        unmarked_subjects.isEmpty()
            ? in_language(QStringLiteral("ELKE VAK OP DIE PUNTEBLAD HET PUNTE."),
                          QStringLiteral("EVERY SUBJECT ON THE MARKS SHEET HAS MARKS."))
            : in_language(QStringLiteral("VAKKE SONDER ENIGE PUNT OP DIE PUNTEBLAD: ") + subjects + u'.',
                          QStringLiteral("SUBJECTS WITHOUT ANY MARK ON THE MARKS SHEET: ") + subjects + u'.');
    const QString question =
        in_language(QStringLiteral("'N HERSTEL VAN DIE PUNTELÊER HET PUNTE VAN LEERDER %1 WEGGENEEM (%2). DIE "
                                   "BEVORDERINGSBESLUITE WORD GEWYS, NIE GESTOOR NIE, TOTDAT DIE PUNTE INGEVOER "
                                   "OF BEVESTIG IS.\r\n\r\n%3\r\n\r\nIS DIE PUNTE OP DIE PUNTEBLAD DIE LEERDER "
                                   "SE PUNTE?")
                        .arg(number, side_record, unmarked),
                    QStringLiteral("A REPAIR OF THE MARK FILE TOOK MARKS OF LEARNER %1 (%2). THE PROMOTION "
                                   "VERDICTS ARE SHOWN, NOT STORED, UNTIL THE MARKS ARE ENTERED OR CONFIRMED."
                                   "\r\n\r\n%3\r\n\r\nARE THE MARKS ON THE MARKS SHEET THE LEARNER'S MARKS?")
                        .arg(number, side_record, unmarked));
    // The user judges the marks he sees: the box leaves them in sight.
    if (message_box_clear_of(marks_on_screen, question, dialog_buttons::yes_no, dialog_icon::question,
                             dialog_answer::no) != dialog_answer::yes)
        return;
    store_verdicts_of_confirmed_marks(learner, store);
}

int override_entry_for(const QString& heading)
{
    const int n = cycle_count;
    // The rules before 2014 keep the year mark after the last cycle.
    const int year_mark = from_2014() ? n : n + 1;
    const int last_cycle = from_2014() ? n + 1 : n;
    if (heading == u"YM" || heading == u"JP")
        return year_mark;
    if (heading == u"PM" || heading == u"PP")
        return n + 2;
    int cycle = 0;
    for (int k = 1; k <= n && k < static_cast<int>(cycle_names.size()); ++k)
        if (cycle_names[static_cast<std::size_t>(k)].trimmed() == heading)
            cycle = k;
    if (cycle == 0)
        return 0;
    return cycle == n ? last_cycle : cycle;
}

bool store_promotion_override(double learner_number, int entry, const QString& code)
{
    if (entry < 1 || entry > 22)
        return false;
    const unsigned said = write_failures_said();
    // No reason left over from an earlier write: a failure that gives none is said without one.
    set_last_write_error(0);
    auto& file = keys::PPLPROM;
    const auto owned = [learner_number](std::span<const char> record) {
        return is_learner_record_of(record, learner_number);
    };
    owned_change change = owned_change::failed;
    // The index's record number is checked under the record's lock; a record no longer the
    // learner's takes nothing, and the index is built again for the learner's own.
    for (int tries = 0; tries < owner_finds; ++tries) {
        promotion_record_for(learner_number);
        if (file.current_record < 1)
            break;
        change = change_owned_record(file, file.current_record, owned, [&](std::span<char>) {
            file.record.override_verdict[static_cast<std::size_t>(entry)].set(code.left(5));
        });
        if (change != owned_change::not_owner)
            break;
        load_promotion_index();
    }
    const bool stored = change == owned_change::changed;
    // The user chose it: whatever kept the learner's record from being found, added or written
    // (the file left as it is, found damaged), it is said every time.
    if (!stored && write_failures_said() == said)
        report_failed_store(file.is_open() ? open_file_path(file.file_number)
                                           : join_suite_path(grade_year_path, QStringLiteral("Ppl_prom_random.txt")));
    return stored;
}

QString override_list_entry(const promotion_message& message, bool afrikaans)
{
    const bool english = !afrikaans && !message.texts[3].trimmed().isEmpty();
    const QString& code = message.texts[english ? 3 : 1];
    const QString& text = message.texts[english ? 2 : 0];
    return code + QStringLiteral(" : ") + text.trimmed();
}

QString override_code_of(const QString& item)
{
    return item.section(u':', 0, 0).trimmed();
}

} // namespace tavro
