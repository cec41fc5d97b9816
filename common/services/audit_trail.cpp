#include "common/services/audit_trail.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_file.h"
#include "common/services/window_helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro {

namespace {

// One buffer shared by every writer, as stored entries have always been written: an entry
// without paths repeats those of the one before it.
audit_entry& buffer()
{
    static audit_entry entry = zeroed_record<audit_entry>();
    return entry;
}

// The trail at its limit is renamed rather than deleted, so the history is not lost.
void keep_full_trail()
{
    if (!replace_file(audit_trail_file(), kept_audit_trail_file()))
        delete_file(audit_trail_file());
}

} // namespace

// A failed line stops nothing: its message says so, rather than that a change was not saved.
void tell_audit_trail_not_written(int error)
{
    if (!first_write_failure(audit_trail_file()))
        return;
    const QString path = audit_trail_file();
    message_box(with_write_failure_reason(in_language(
                    QStringLiteral("DIE LÊER ") + path +
                        QStringLiteral(" KON NIE GESKRYF WORD NIE: TOTDAT DIT WEER KAN, NOEM DIE OUDITSPOOR NIE WAT "
                                       "GEDOEN WORD NIE. NIKS ANDERS WORD DAARDEUR OPGEHOU NIE."),
                    QStringLiteral("THE FILE ") + path +
                        QStringLiteral(" COULD NOT BE WRITTEN: UNTIL IT CAN BE, THE AUDIT TRAIL DOES NOT NAME WHAT IS "
                                       "DONE. NOTHING ELSE IS HELD UP BY IT.")),
                                          error),
                dialog_buttons::ok, dialog_icon::exclamation);
}

namespace {

bool append(const QString& text, bool with_paths, bool restart_when_full, bool told_by_caller = false)
{
    // A line of the trail stands whatever becomes of a change under way.
    const outside_change_set outside;
    if (program_data_folder.isEmpty())
        return false; // a relative name would land in the current folder
    audit_entry& entry = buffer();
    entry.user.set(windows_user_name());
    entry.date = serial_of_date(today());
    entry.time.set(time_text_now());
    entry.text.set(text);
    if (with_paths) {
        entry.admin_path.set(admin_data_path);
        entry.funds_path.set(funds_data_path);
        entry.staff_path.set(staff_data_path);
    }

    // The lock keeps two programs of this workstation from writing the same record number.
    record_file file(sizeof(audit_entry));
    qint64 count = file.open(audit_trail_file(), true) ? file.count() : -1;
    if (restart_when_full && count >= audit_trail_limit) {
        file.close();
        keep_full_trail();
        count = file.open(audit_trail_file(), true) ? file.count() : -1;
    }
    // A trail that cannot be written is said once, not at every line.
    if (count >= 0 && file.write_record(count + 1, entry)) {
        forget_write_failure(audit_trail_file());
        return true;
    }
    if (!told_by_caller)
        tell_audit_trail_not_written(last_write_error());
    return false;
}

} // namespace

QString audit_trail_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("Audit_Trail.txt"));
}

QString kept_audit_trail_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("Audit_Trail.1.txt"));
}

bool write_audit_entry(const QString& text)
{
    return append(text, false, false);
}

bool append_audit_entry(const QString& text, bool restart_when_full)
{
    return append(text, true, restart_when_full);
}

bool append_audit_entry_told_by_caller(const QString& text)
{
    return append(text, true, false, true);
}

QString audit_not_written_text(const QString& afrikaans_stands, const QString& english_stands, int error)
{
    const QString path = audit_trail_file();
    return with_write_failure_reason(
        in_language(afrikaans_stands + QStringLiteral(", MAAR DIE LÊER ") + path +
                        QStringLiteral(" KON NIE GESKRYF WORD NIE: DIE OUDITSPOOR NOEM DIT NIE."),
                    english_stands + QStringLiteral(", BUT THE FILE ") + path +
                        QStringLiteral(" COULD NOT BE WRITTEN: THE AUDIT TRAIL DOES NOT NAME IT.")),
        error);
}

void reset_audit_buffer()
{
    buffer() = zeroed_record<audit_entry>();
}

} // namespace tavro
