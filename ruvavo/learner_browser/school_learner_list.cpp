/*
 * Reads the learners of all grades into one list, keeps the admission counter ahead of the numbers
 * in use, and blanks records chosen from that list. `read_school_list` notes each row's position
 * in its grade's table, its admission number and whether an earlier row had that number.
 * `duplicate_pairs` proposes which rows of equal number to tick. `blank_learner_records` goes back
 * by grade and position, so it checks the number again before it writes. The folders depend on the
 * globals `admin_data_path` and `working_year`, which must not change between reading and
 * blanking.
 */
#include "ruvavo/learner_browser/school_learner_list.h"

#include "common/datafiles/open_table.h"
#include "common/datafiles/write_failures.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_lock.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/record_locks.h"
#include "common/services/window_grade.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

QString grade_folder(const QString& grade)
{
    // Grade 10 in 2024 gives `\L1024` under the admin folder.
    return admin_data_path + QStringLiteral("\\L") + grade + working_year.right(2);
}

bool has_learner_table(const QString& folder)
{
    return file_exists(folder + QStringLiteral("\\ppl_cmp.dbf")) ||
           file_exists(folder + QStringLiteral("\\ppl_dta.dbf"));
}

QString text_of(const dbase_table& row, const char* field)
{
    return field_text(row.field(QLatin1String(field)));
}

school_list_row row_of(const data_control& ppl_dta, int position, double admission)
{
    const dbase_table& t = ppl_dta.recordset();
    school_list_row r;
    r.position = position;
    r.names = trim_blanks(text_of(t, "pd_van")) + QStringLiteral(", ") + trim_blanks(text_of(t, "pd_name"));
    r.admission = admission;
    r.admission_text = pad_left(value(text_of(t, "pd_t_nr")), 8);
    // Taken from the global, so the caller must have set `working_grade` to the grade whose table
    // is open.
    r.grade = working_grade;
    r.class_code = text_of(t, "pd_klas");
    r.active_marker = text_of(t, "pd_aktief");
    r.reference = trim_blanks(text_of(t, "pd_s_nr"));
    r.lurits = lurits_id_of(learner_id_number(ppl_dta)).text_or_empty();
    return r;
}

// False when the grade's table did not open.
bool read_grade(data_control& ppl_dta, school_list& list, QSet<QString>& seen)
{
    if (!open_table_on_data_control(grade_year_path, ppl_dta, false))
        return false;
    dbase_table& t = ppl_dta.recordset();
    const progress_scope progress(t.record_count());
    int position = 0;
    for (t.move_first(); !t.eof(); t.move_next()) {
        // Counted before any row is skipped: the position must match the row's place in the table,
        // because `blank_one` moves to it by count.
        ++position;
        progress_step();
        if (!check_learner_row(ppl_dta, false))
            continue;
        const double number = std::round(to_number(value(text_of(t, "pd_t_nr"))));
        current_learner_number = static_cast<float>(number);
        // Rows without an admission number are not listed, which also keeps out those that
        // `blank_one` has blanked.
        if (number == 0)
            continue;
        list.largest_admission = std::max(list.largest_admission, number);
        school_list_row row = row_of(ppl_dta, position, number);
        const QString key = double_text(number);
        // `seen` is shared by all grades, so a number repeated in another grade counts too. Only
        // later holders are marked: with 41 in grade 8 and again in grade 9, just the grade 9 row
        // is a duplicate.
        row.duplicate = seen.contains(key);
        if (row.duplicate)
            ++list.duplicates;
        else
            seen.insert(key);
        ++(row.inactive() ? list.inactive : list.active);
        list.rows.push_back(std::move(row));
    }
    return true;
}

} // namespace

// Walks the grades in the order of `valid_grades`, starting at index 1, and passes over those
// without a learner table. One grade's failure does not end the walk: it is noted in `unread`, and
// rows read before a database error stay in the list.
school_list read_school_list(data_control& ppl_dta)
{
    // The walk passes every grade and learner: the user's grade and learner stay as they were.
    const keep_values keep(current_learner_number);
    const keep_grade walk_over_grades;
    school_list list;
    QSet<QString> seen;
    const int count = static_cast<int>(grade_count);
    for (int i = 1; i <= count; ++i) {
        working_grade = public_arrays.valid_grades.value(i).trimmed();
        grade_year_path = grade_folder(working_grade);
        if (!has_learner_table(grade_year_path))
            continue;
        try {
            if (!read_grade(ppl_dta, list, seen))
                list.unread.add(working_grade);
        } catch (const dbase_error& e) {
            list.unread.add(working_grade);
            message_box(grade_year_path + QStringLiteral("\r\n") + e.description(), dialog_buttons::ok,
                        dialog_icon::critical);
        }
        ppl_dta.close_database();
        // The refusal has unloaded the list's window: no further grade is asked for.
        if (list.unread.closed_out())
            break;
    }
    return list;
}

// Raises the next admission number above the largest one in use and never lowers it. With 120
// stored and 134 the largest, it becomes 135; with 200 stored it stays 200. Does nothing beyond
// loading the counter when automatic numbering is off.
void settle_admission_counter(double largest_admission)
{
    load_admission_counter();
    if (!auto_admission_numbers)
        return;
    // Decided again on the counter as it is under its lock: another workstation may have given
    // numbers since the load.
    const bool written = change_admission_counter([&](std::optional<double> stored) -> std::optional<double> {
        // Without a stored value the loaded number is the base, and the result is written even if
        // it is the same. An empty return means there is nothing to write, as for -1.
        const double now = stored.value_or(next_admission_number);
        if (now == -1)
            return std::nullopt;
        const double wanted = std::max(now, largest_admission + 1);
        next_admission_number = wanted;
        if (stored && wanted == now)
            return std::nullopt;
        return wanted;
    });
    if (!written)
        message_box(with_write_failure_reason(
                        in_language(QStringLiteral("KON NIE SKRYF NIE: "), QStringLiteral("COULD NOT WRITE: ")) +
                        admission_counter_file()),
                    dialog_buttons::ok, dialog_icon::critical);
}

// Expects equal numbers next to each other, since each is compared only with the one before. The
// numbers 3, 5, 5, 5, 8 give the rows 1, 2, 2, 3: a number held three times lists its middle row
// twice.
std::vector<duplicate_entry> duplicate_pairs(const std::vector<double>& numbers)
{
    std::vector<duplicate_entry> entries;
    if (numbers.empty())
        return entries;
    double previous = numbers[0];
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] == previous) {
            entries.push_back({static_cast<int>(i) - 1, false});
            entries.push_back({static_cast<int>(i), false});
        } else {
            previous = numbers[i];
        }
    }
    if (entries.empty())
        return entries;
    // Ticks all entries of a number except its first, so one holder of each number stays unticked.
    // For 5, 5, 7, 7 rows 1 and 3 are ticked.
    previous = numbers[static_cast<std::size_t>(entries[0].row)];
    for (std::size_t j = 1; j < entries.size(); ++j) {
        const double n = numbers[static_cast<std::size_t>(entries[j].row)];
        if (n == previous)
            entries[j].ticked = true;
        else
            previous = n;
    }
    return entries;
}

namespace {

// Why a target was left alone; empty text when it was blanked.
QString blank_one(data_control& ppl_dta, const blank_target& target)
{
    const QString folder = grade_folder(target.grade);
    if (!open_table_on_data_control(folder, ppl_dta, true))
        return in_language(QStringLiteral("tabel nie oopgemaak nie"), QStringLiteral("table not opened"));
    dbase_table& t = ppl_dta.recordset();
    // Positions count from 1, so position 3 is two moves past the first row.
    t.move_first();
    t.move(target.position - 1);
    // The table may have changed since the list was read. The number is rounded as in
    // `read_grade`, so the exact comparison holds for an unchanged row.
    if (t.eof() || std::round(to_number(value(text_of(t, "pd_t_nr")))) != target.admission)
        return in_language(QStringLiteral("rekord het intussen verander"),
                           QStringLiteral("record changed since it was listed"));

    // The lock's type and identification are asked for without arguments, so the grade and learner
    // are set first.
    working_grade = target.grade;
    current_learner_number = static_cast<float>(target.admission);
    const QString type = learner_lock_type();
    const QString identification = learner_lock_identification();
    if (!lock_record(type, identification))
        return in_language(QStringLiteral("deur 'n ander gebruiker gesluit"),
                           QStringLiteral("locked by another user"));
    // An error is kept here instead of returned at once, so that the lock is released on both
    // outcomes.
    QString failure;
    try {
        t.edit();
        // The row is emptied, not deleted, so the positions of the other targets in this table
        // still hold.
        t.set_field(u"PD_VAN", value(QString()));
        t.set_field(u"PD_NAME", value(QString()));
        t.set_field(u"PD_T_NR", value(0));
        t.update();
    } catch (const dbase_error& e) {
        t.cancel_update();
        failure = e.description();
    }
    unlock_record(type, identification);
    return failure;
}

} // namespace

blanking_result blank_learner_records(data_control& ppl_dta, const std::vector<blank_target>& targets)
{
    blanking_result result;
    const progress_scope progress(static_cast<int>(targets.size()));
    std::vector<blank_target> done;
    for (const blank_target& target : targets) {
        progress_step();
        // A target may come twice, as the middle row of three equal numbers does in
        // `duplicate_pairs`. A second try would find the number already 0 and report a blanked
        // record as skipped.
        if (std::find(done.begin(), done.end(), target) != done.end())
            continue;
        done.push_back(target);
        QString why;
        // An error in opening or moving counts against this target only; the remaining ones are
        // still tried.
        try {
            why = blank_one(ppl_dta, target);
        } catch (const dbase_error& e) {
            why = e.description();
        }
        ppl_dta.close_database();
        if (why.isEmpty())
            ++result.blanked;
        else
            result.skipped.append(QStringLiteral("%1 %2 (%3): %4")
                                      .arg(target.grade)
                                      .arg(target.position)
                                      .arg(double_text(target.admission), why));
    }
    return result;
}

} // namespace tavro
