/*
 * Both entry points leave at once in TAVRO-RUVAVO, note the post number in a shared global and
 * choose their question from the status in the caller's copy, not from a fresh read. A yes hands
 * the new mark to write_status, which saves the general record and reports a failed write itself.
 */
#include "ruvavo/staff/delete_or_inactivate_staff.h"

#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_globals.h"

namespace tavro {

namespace {

// A removal or inactivation takes No as its default; a re-activation loses nothing.
bool confirmed(const QString& afrikaans, const QString& english, dialog_answer default_answer)
{
    return message_box(in_language(afrikaans, english), dialog_buttons::yes_no, dialog_icon::critical,
                       default_answer) == dialog_answer::yes;
}

// Writes the general record with the new status; the copy keeps the status on file.
void write_status(opened_staff_records& member, const QString& status)
{
    auto& general = keys::PRSALG;
    if (!general.is_open())
        open_staff_files(QStringLiteral("PRSALG"));
    // The full record is written from the member's copy, so nothing the shared buffer held before
    // goes out with it.
    staff_general_record changed = member.general;
    changed.status_mark.set(status);
    general.record = changed;
    // A number below 1 is reported like a failed write.
    if (member.general_number < 1 || !general.write(member.general_number)) {
        report_staff_file_not_written(QStringLiteral("prs_alg_random.txt"));
        return;
    }
    member.general = changed;
}

} // namespace

void delete_or_inactivate_staff(opened_staff_records& member, const QString& post_box)
{
    if (ruvavo_mode_flag)
        return;
    current_post_number = trim_blanks(post_box);
    // Any mark counts as inactive, so a record already at "D" gets the removal question again.
    if (!trimmed_field_text(member.general.status_mark).isEmpty()) {
        if (confirmed(QStringLiteral("WIL U DIE REKORD PERMANENT VERWYDER ?"),
                      QStringLiteral("DO YOU WISH TO PERMANENTLY REMOVE THE RECORD ?"), dialog_answer::no))
            write_status(member, QStringLiteral("D"));
    } else if (confirmed(QStringLiteral("WIL U DIE REKORD ONAKTIEF MAAK ?"),
                         QStringLiteral("DO YOU WISH TO INACTIVATE THE RECORD ?"), dialog_answer::no)) {
        write_status(member, QStringLiteral("*"));
    }
}

bool reactivate_staff(opened_staff_records& member, const QString& post_box)
{
    if (ruvavo_mode_flag)
        return false;
    current_post_number = trim_blanks(post_box);
    if (trimmed_field_text(member.general.status_mark).isEmpty())
        return false;
    if (confirmed(QStringLiteral("WIL U DIE REKORD HERAKTIVEER ?"),
                  QStringLiteral("DO YOU WISH TO RE-ACTIVATE THE RECORD ?"), dialog_answer::none))
        write_status(member, QString());
    // True after a No or a failed write as well; only a yes tries to clear the mark.
    return true;
}

} // namespace tavro
