/*
 * Stores the general details of a staff member and, when the post number changed, offers to carry
 * the new number through the learner records of the year's grades. A save runs from checks that
 * store nothing, through a merge with the records now on file, to writing the general and
 * additional records as one change; missing appointment dates and the post-number question follow.
 * The replacement is a change of its own, so a No or a failure there leaves the saved details in
 * place. Its helpers find their folder through the shared grade_year_path, which must be set
 * before they are called.
 */
#include "ruvavo/staff/save_staff_general_details.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/unread_tables.h"
#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/window_grade.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_general_values.h"
#include "ruvavo/staff/staff_globals.h"

#include <algorithm>

namespace tavro {

namespace {

bool refuse(const QString& afrikaans, const QString& english)
{
    message_box(in_language(afrikaans, english), dialog_buttons::ok, dialog_icon::critical);
    return false;
}

// Puts the given copy into the key's shared buffer and writes it at the given number. key and
// file_name must both belong to file: one opens it, the other appears in the report. A number
// below 1 is reported without a write.
template <typename File>
bool write_member_record(File& file, const char* key, const char* file_name, int number, const auto& record)
{
    if (!file.is_open())
        open_staff_files(QLatin1String(key));
    file.record = record;
    if (number < 1 || !file.write(number)) {
        report_staff_file_not_written(QLatin1String(file_name));
        return false;
    }
    return true;
}

// One date is enough: they count as missing only while both are zero_date. A class name beginning
// with ADM needs neither.
bool appointment_dates_missing(const staff_general_values& values, const opened_staff_records& member)
{
    return !values.class_name.startsWith(u"ADM") && member.general.school_appointment_date == zero_date &&
           member.general.department_appointment_date == zero_date;
}

// No is the default and changes no learner record. The closing message appears only after
// change_post_number has returned true.
void offer_post_number_change(const QString& previous, const QString& new_post)
{
    const QString question =
        in_language(
            QStringLiteral("MOET ALLE LEERDERREKORDS \r\n\r\n(ALGEMEEN, KLASSE, VAKKE, GEDRAG, VOOGPOSTE)"
                           "\r\n\r\nAANGEPAS WORD OM POSNOMMER %1 MET %2 TE VERVANG?"),
            QStringLiteral(
                "MUST ALL LEARNER RECORDS \r\n\r\n(GENERAL, CLASSES, SUBJECTS, BEHAVIOUR, GUARDIANS)"
                "\r\n\r\n BE ADJUSTED TO REPLACE POST NUMBER %1 WITH %2?"))
            .arg(previous, new_post);
    if (message_box(question, dialog_buttons::yes_no, dialog_icon::exclamation, dialog_answer::no) !=
        dialog_answer::yes)
        return;
    if (!change_post_number(previous, new_post))
        return;
    message_box(
        in_language(QStringLiteral("ALLE LEERDERREKORDS IS AANGEPAS EN POSNOMMER %1 IS MET %2 VERVANG!"),
                    QStringLiteral("ALL LEARNER RECORDS WERE CHANGED AND POST NUMBER %1 REPLACED WITH %2!"))
            .arg(previous, new_post),
        dialog_buttons::ok, dialog_icon::information);
}

QString post_of(QStringView field)
{
    return trim_blanks(field);
}

// The member's records as the files hold them now, with the dates that the window's pages
// changed in its copy: what the user left keeps what another workstation stored meanwhile.
// False, after a message, when a record no longer holds the member opened.
bool take_stored_records(opened_staff_records& member, const opened_staff_records& opened)
{
    // The records are matched by the post number the member had at opening, not by the one now
    // typed in the window.
    const QString post = post_of(opened.general.post_number.get());
    const auto stored = [&](auto& file, const char* key, const char* file_name, int number,
                            const auto& post_of_record) {
        if (!file.is_open())
            open_staff_files(QLatin1String(key));
        if (number >= 1 && file.is_open() && file.read(number) &&
            post_of(post_of_record(file.record)) == post)
            return true;
        message_box(
            in_language(
                QStringLiteral("POSNOMMER %1 STAAN NIE MEER OP SY PLEK IN %2 NIE - NIKS IS GESTOOR NIE!"),
                QStringLiteral("POST NUMBER %1 IS NO LONGER IN ITS PLACE IN %2 - NOTHING WAS STORED!"))
                .arg(post, QLatin1String(file_name)),
            dialog_buttons::ok, dialog_icon::critical);
        return false;
    };
    // Both files are checked before member is touched, so a false return leaves the caller's copy
    // as it was. The reads leave the records in the shared buffers, from which they are copied
    // below.
    if (!stored(keys::PRSALG, "PRSALG", "prs_alg_random.txt", member.general_number,
                [](const staff_general_record& r) { return r.post_number.get(); }) ||
        !stored(keys::PRSADD, "PRSADD", "prs_add_random.txt", member.additional_number,
                [](const staff_additional_record& r) { return r.staff_code.get(); }))
        return false;
    staff_general_record general = keys::PRSALG.record;
    // A date that differs from the opened one was set in this window and wins; an unchanged one
    // takes what the file now holds. If only the school date was set here, a department date
    // stored meanwhile by another workstation survives.
    if (member.general.department_appointment_date != opened.general.department_appointment_date)
        general.department_appointment_date = member.general.department_appointment_date;
    if (member.general.school_appointment_date != opened.general.school_appointment_date)
        general.school_appointment_date = member.general.school_appointment_date;
    member.general = general;
    member.additional = keys::PRSADD.record;
    return true;
}

} // namespace

bool save_staff_general_details(const staff_general_values& values, opened_staff_records& member,
                                const staff_save_context& context)
{
    const QString new_post = trim_blanks(values.post_number);
    if (new_post.isEmpty())
        return refuse(QStringLiteral("POSNOMMER MOET INGEVOER WORD ... VERSOEK GEWEIER!"),
                      QStringLiteral("POST NUMBER MUST BE ENTERED ... REQUEST DENIED!"));
    const bool on_file = std::any_of(context.prs_lys.begin(), context.prs_lys.end(),
                                     [&](const QString& entry) { return trim_blanks(entry) == new_post; });
    // A listed number is refused only for a new record, since an existing member may be listed
    // under this very number.
    if (on_file && new_record_flag)
        return refuse(QStringLiteral("POSNOMMER %1 REEDS OP LêER ... VERSOEK GEWEIER!").arg(new_post),
                      QStringLiteral("POST NUMBER %1 ALREADY EXIST ... REQUEST DENIED!").arg(new_post));
    // In this mode the post number is still checked, but nothing is stored and the caller gets
    // true as after a finished save.
    if (ruvavo_mode_flag)
        return true;

    // A text that is no date would otherwise be stored as some other day.
    const birth_date_reading birth = read_birth_date_box(values.birth_date, values.id_number);
    if (!birth.valid)
        return refuse(QStringLiteral("GEBOORTEDATUM VERKEERD!"), QStringLiteral("DATE OF BIRTH INCORRECT!"));

    // Must come before store_general_values: it replaces both records in member and would wipe out
    // the window's values if it ran later. It is passed over unless both the opened values and the
    // opened member are given.
    if (context.opened_values && context.opened_member &&
        !take_stored_records(member, *context.opened_member))
        return false;
    store_general_values(values, birth.days, member, context.opened_values);
    // The general and the additional record are one change.
    stored_change change(QStringLiteral("DIE BESONDERHEDE VAN DIE PERSONEELLID IS NIE GESTOOR NIE."),
                         QStringLiteral("THE STAFF MEMBER'S DETAILS WERE NOT SAVED."));
    if (!write_member_record(keys::PRSALG, "PRSALG", "prs_alg_random.txt", member.general_number,
                             member.general) ||
        !write_member_record(keys::PRSADD, "PRSADD", "prs_add_random.txt", member.additional_number,
                             member.additional))
        change.cancel();
    if (!change.finish())
        return false;

    // Asked once an OK: the page may set the dates; when it does not, the window stays open.
    if (appointment_dates_missing(values, member)) {
        message_box(in_language(QStringLiteral("AANSTELLINGSDATUMS onvolledig. Korrigeer asb..."),
                                QStringLiteral("APPOINTMENT DATES incomplete. Please correct...")),
                    dialog_buttons::ok, dialog_icon::information);
        // The page works on member itself, so the same copy is tested again afterwards. Without a
        // page the dates stay missing and the save returns false, although the details above are
        // already stored.
        if (context.appointments_page)
            context.appointments_page(member);
        if (appointment_dates_missing(values, member))
            return false;
        // Both dates lie in the general record, so it alone is written again.
        if (!write_member_record(keys::PRSALG, "PRSALG", "prs_alg_random.txt", member.general_number,
                                 member.general))
            return false;
    }

    const QString previous = trim_blanks(context.previous_post_number);
    // An empty previous number, or one equal to the new after trimming, asks nothing. The outcome
    // of the replacement does not alter the result, as the member's own details are already
    // stored.
    if (!previous.isEmpty() && previous != new_post)
        offer_post_number_change(previous, new_post);
    return true;
}

bool change_post_number(const QString& old_post, const QString& new_post)
{
    // Every grade's records change together: a post number half replaced would split a
    // teacher's learners between two numbers.
    stored_change change(QStringLiteral("POSNOMMER %1 IS NIE MET %2 VERVANG NIE.").arg(old_post, new_post),
                         QStringLiteral("POST NUMBER %1 WAS NOT REPLACED WITH %2.").arg(old_post, new_post));
    const keep_grade walk_over_grades;
    data_control ppl_tmp(QStringLiteral("ppl_tmp"));
    const QStringList& grades = public_arrays.valid_grades;
    // Entry 0 of valid_grades is not used, hence the size minus 1: a list of 13 entries allows
    // positions 1 to 12 at most. An empty list gives -1 and the loop makes no turn.
    const int count = std::min(static_cast<int>(grade_count), static_cast<int>(grades.size()) - 1);
    unread_tables unread;
    for (int i = 1; i <= count && !unread.closed_out(); ++i) {
        QString grade = grades[i];
        grade.remove(u' ');
        // The folder is "L", the grade without blanks and the last two characters of the working
        // year: grade "8" in "2031" ends in \L831. The helpers read this global, so it is set
        // before they run.
        grade_year_path = admin_data_path + QStringLiteral("\\L") + grade + working_year.right(2);
        replace_post_in_table(ppl_tmp, QStringLiteral("ppl_cmp"), QStringLiteral("pd_v_pos"), old_post,
                              new_post);
        replace_post_in_table(ppl_tmp, QStringLiteral("kls_dta"), QStringLiteral("kd_pos_nr"), old_post,
                              new_post);
        // Kept in a variable so that the HW file is gone through even when the allocations were
        // not whole; as the first half of the condition below, a failure would skip the second
        // call.
        const bool allocations_whole = replace_post_in_grade_file(QStringLiteral("vakdta"), old_post, new_post);
        if (!replace_post_in_grade_file(QStringLiteral("HW"), old_post, new_post) || !allocations_whole) {
            // A grade without a folder this year has nothing to change.
            if (folder_exists(grade_year_path))
                unread.add(grade);
        }
        replace_post_in_table(ppl_tmp, QStringLiteral("v_p_dta"), QStringLiteral("vd_pos"), old_post,
                              new_post);
    }
    ppl_tmp.close_database();
    // A grade refused with the in-use message keeps the old number: so do all the others.
    if (unread.closed_out())
        change.cancel();
    // So they do when a grade's files could not be read whole, which is named.
    if (!unread.whole() && !unread.closed_out()) {
        change.cancel();
        message_box(change.not_made_text() + QStringLiteral("\r\n\r\n") + unread.note(), dialog_buttons::ok,
                    dialog_icon::exclamation);
    }
    return change.finish();
}

void replace_post_in_table(data_control& ppl_tmp, const QString& table, const QString& field,
                           const QString& old_post, const QString& new_post)
{
    // One control serves three tables a grade, so the table before is closed first.
    ppl_tmp.close_database();
    if (!open_table_on_data_control(grade_year_path, ppl_tmp, true, table) || !ppl_tmp.has_database())
        return;
    dbase_table& rows = ppl_tmp.recordset();
    if (rows.eof())
        return;
    const QString old_trimmed = post_of(old_post);
    progress_scope progress(std::max(rows.record_count(), 1));
    try {
        for (rows.move_first(); !rows.eof(); rows.move_next()) {
            progress_step();
            // Both sides are trimmed, so "A12 " matches "A12". The new number is written here as
            // passed in, while the grade files take its first three characters.
            if (post_of(field_text(rows.field(field))) == old_trimmed)
                set_table_field(ppl_tmp, field, value(new_post));
        }
    } catch (const dbase_error&) {
        // A table without the field, or one that fails part-way, is passed over.
    }
}

bool replace_post_in_grade_file(const QString& kind, const QString& old_post, const QString& new_post)
{
    const bool allocations = kind == u"vakdta";
    // Opening, counting and reading go through the common base; the post fields are reached
    // further down through the typed keys. Any kind other than vakdta means H_W.
    random_file& file = allocations ? static_cast<random_file&>(keys::VAKDTA) : keys::H_W;
    open_data_files(allocations ? QStringLiteral("VAKDTA") : QStringLiteral("H_W"), grade_year_path);
    // False also when the grade has no such file; the caller then looks whether the folder exists
    // before it counts the grade as unread.
    if (!file.is_open())
        return false;
    const QString old_trimmed = post_of(old_post);
    // The grade files hold three characters; other programs read them so.
    const QString new_trimmed = post_of(new_post).left(3);
    // A record that cannot be read may hold the old number: the grade is then not whole. A part
    // record at the end is no record to any reader, and holds no number anyone reads.
    bool whole = true;
    file.recount();
    // An empty file still gives the progress a total of 1, though the loop makes no turn.
    progress_scope progress(std::max<int>(file.record_count, 1));
    for (int n = 1; n <= file.record_count; ++n) {
        progress_step();
        // One unread record already settles the result, so the walk stops. It is a break and not a
        // return because the file must still be closed below.
        if (!file.read(n)) {
            whole = false;
            break;
        }
        // Only the post numbers, into the record as it is under its lock: another workstation
        // may be storing the learner's subjects or behaviour meanwhile.
        if (allocations) {
            auto& allocation = keys::VAKDTA;
            // Whether the record names the old post; with `set`, names the new one instead.
            auto replace = [&](auto& posts, int last, bool set) {
                bool found = false;
                for (int e = 1; e <= last; ++e) {
                    if (post_of(posts[e].get()) != old_trimmed)
                        continue;
                    found = true;
                    if (set)
                        posts[e].set(new_trimmed);
                }
                return found;
            };
            // One function serves as test and as change, so both cover the same 50 entries (20, 20
            // and 10, counted from 1). The first two results are kept in a and s because ||
            // between the calls would stop at the first hit and leave the old number in the other
            // arrays.
            const auto names_old = [&](bool set) {
                auto& r = allocation.record;
                const bool a = replace(r.VD_A_POS, 20, set);
                const bool s = replace(r.VD_S_POS, 20, set);
                return replace(r.VD_N_POS, 10, set) || a || s;
            };
            // This first test spares records without the old number the change under lock. The
            // same test is handed on because the record may have changed since it was read. Both
            // callbacks pass over the bytes they are given and use allocation.record.
            if (names_old(false))
                change_owned_record(
                    allocation, n, [&](std::span<const char>) { return names_old(false); },
                    [&](std::span<char>) { names_old(true); }, false);
        } else {
            auto& behaviour = keys::H_W;
            const auto names_old = [&](std::span<const char>) {
                return post_of(behaviour.record.hd_pos_nr.get()) == old_trimmed;
            };
            // The empty span is enough, as names_old looks at the shared buffer just read and not
            // at its argument.
            if (names_old({}))
                change_owned_record(behaviour, n, names_old,
                                    [&](std::span<char>) { behaviour.record.hd_pos_nr.set(new_trimmed); }, false);
        }
    }
    // Reached after an early break too; the next grade opens the same key on another folder.
    close_data_file(file.file_number);
    return whole;
}

} // namespace tavro
