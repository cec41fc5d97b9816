#include "common/services/record_locks.h"

#include "common/datafiles/write_failures.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_file.h"
#include "common/services/window_helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro {

namespace {

QString canonical_type(const QString& type)
{
    const QString t = type.trimmed();
    if (t == u"LEERDER")
        return QStringLiteral("LEARNER");
    if (t == u"PERSONEEL")
        return QStringLiteral("STAFF");
    return t;
}

// A text as a field of that width stores it, trimmed: a long identification then still
// matches the entry that was written for it.
template <std::size_t N> QString as_stored(const QString& text)
{
    fixed_text<N> field;
    field.set(text);
    return field.get().trimmed();
}

bool is_free(const lock_entry& entry)
{
    return entry.lock_type.get().trimmed().isEmpty() && entry.identification.get().trimmed().isEmpty();
}

void refuse_unavailable_folder()
{
    message_box(in_language(QStringLiteral("ALGEMENE GIDS '") + general_data_path +
                                QStringLiteral("' NIE GEVIND NIE.\r\n\r\nDIE REKORD KAN NIE GESLUIT WORD "
                                               "NIE - PROBEER ASSEBLIEF LATER ..."),
                            QStringLiteral("GENERAL FOLDER '") + general_data_path +
                                QStringLiteral("' NOT FOUND.\r\n\r\nTHE RECORD CANNOT BE LOCKED - PLEASE TRY "
                                               "AGAIN LATER ...")),
                dialog_buttons::ok, dialog_icon::critical);
}

void refuse_unavailable_file()
{
    message_box(with_write_failure_reason(in_language(
                    QStringLiteral("SLUITLÊER '") + lock_file() +
                        QStringLiteral("' KAN NIE GELEES OF GESKRYF WORD NIE.\r\n\r\nDIE REKORD KAN "
                                       "NIE GESLUIT WORD NIE - PROBEER ASSEBLIEF LATER ..."),
                    QStringLiteral("LOCK FILE '") + lock_file() +
                        QStringLiteral("' CANNOT BE READ OR WRITTEN.\r\n\r\nTHE RECORD CANNOT BE "
                                       "LOCKED - PLEASE TRY AGAIN LATER ..."))),
                dialog_buttons::ok, dialog_icon::critical);
}

void refuse_held(const QString& lock_type, const QString& identification, const lock_entry& holder)
{
    const QString user = holder.user.get().trimmed();
    const QString program = holder.program.get().trimmed();
    message_box(
        in_language(QStringLiteral("REKORD : SOORT = ") + lock_type + QStringLiteral(", IDENTIFIKASIE = ") +
                        identification + QStringLiteral(" IS REEDS IN GEBRUIK!\r\n     GEBRUIKER\t") + user +
                        QStringLiteral("\r\n     STELSEL\t") + program +
                        QStringLiteral("\r\n\r\nPROBEER ASSEBLIEF LATER ..."),
                    QStringLiteral("RECORD : TYPE = ") + lock_type + QStringLiteral(", IDENTIFICATION = ") +
                        identification + QStringLiteral(" IS CURRENTLY IN USE!\r\n     USER\t") + user +
                        QStringLiteral("\r\n     SYSTEM ") + program +
                        QStringLiteral("\r\n\r\nPLEASE TRY AGAIN LATER ...")),
        dialog_buttons::ok, dialog_icon::critical);
}

} // namespace

QString lock_file()
{
    return join_suite_path(general_data_path, QStringLiteral("user_lock_record.txt"));
}

bool same_lock_type(const QString& a, const QString& b)
{
    return canonical_type(a) == canonical_type(b);
}

bool path_folder_exists(const QString& folder)
{
    return !folder.trimmed().isEmpty() && folder_exists(folder);
}

bool lock_record(const QString& lock_type, const QString& identification)
{
    // Granting a lock that no one else can see would let two users edit the same record.
    if (!path_folder_exists(general_data_path)) {
        refuse_unavailable_folder();
        return false;
    }
    const QString user = as_stored<50>(windows_user_name());
    const QString wanted_id = as_stored<50>(identification);

    // The advisory lock is held from the scan to the write, so two workstations cannot both
    // find the record free, nor both take the same free slot.
    record_file file(sizeof(lock_entry));
    const qint64 count = file.open(lock_file(), true) ? file.count() : -1;
    if (count < 0) {
        file.close();
        refuse_unavailable_file();
        return false;
    }
    qint64 free_slot = 0;
    for (qint64 i = 1; i <= count; ++i) {
        const auto entry = file.read_record<lock_entry>(i);
        if (!entry) {
            file.close();
            refuse_unavailable_file();
            return false;
        }
        if (is_free(*entry)) {
            if (free_slot == 0)
                free_slot = i;
            continue;
        }
        if (same_lock_type(lock_type, entry->lock_type.get()) &&
            wanted_id == entry->identification.get().trimmed() && entry->user.get().trimmed() != user) {
            file.close(); // nobody waits on the lock file while the message is up
            refuse_held(lock_type, identification, *entry);
            return false;
        }
    }

    lock_entry entry = zeroed_record<lock_entry>();
    entry.user.set(user);
    entry.date = serial_of_date(today());
    entry.program.set(running_program_name());
    entry.lock_type.set(lock_type);
    entry.working_year = to_int16(leading_number(working_year));
    entry.identification.set(identification);
    if (!file.write_record(free_slot != 0 ? free_slot : count + 1, entry)) {
        file.close();
        refuse_unavailable_file();
        return false;
    }
    file.close();

    // The lock is held whether or not the local trail could be written.
    append_audit_entry(lock_type + u'=' + identification.trimmed(), true);
    return true;
}

void unlock_record(const QString& lock_type, const QString& identification)
{
    if (!path_folder_exists(general_data_path))
        return;
    const QString user = as_stored<50>(windows_user_name());
    const QString program = as_stored<20>(running_program_name());
    const QString wanted_id = as_stored<50>(identification);

    record_file file(sizeof(lock_entry));
    const qint64 count = file.open(lock_file(), true) ? file.count() : -1;
    if (count < 0)
        return;
    for (qint64 i = 1; i <= count; ++i) {
        auto entry = file.read_record<lock_entry>(i);
        if (!entry)
            return;
        // Only the caller's own entry: another user's lock stays until that user lets go.
        if (!is_free(*entry) && same_lock_type(lock_type, entry->lock_type.get()) &&
            wanted_id == entry->identification.get().trimmed() && entry->user.get().trimmed() == user &&
            entry->program.get().trimmed() == program) {
            blank_members(*entry, &lock_entry::lock_type, &lock_entry::identification);
            // A lock left behind keeps others out of the record until it is cleared: said.
            if (!file.write_record(i, *entry))
                report_write_failure(lock_file());
            return;
        }
    }
}

std::optional<bool> lock_held_by_other_user(const QString& lock_type)
{
    if (!path_folder_exists(general_data_path) || !file_exists(lock_file()))
        return false;
    const QString user = as_stored<50>(windows_user_name());
    record_file file(sizeof(lock_entry));
    const qint64 count = file.open(lock_file(), true) ? file.count() : -1;
    if (count < 0)
        return std::nullopt;
    for (qint64 i = 1; i <= count; ++i) {
        const auto entry = file.read_record<lock_entry>(i);
        if (!entry)
            return std::nullopt;
        if (!is_free(*entry) && same_lock_type(lock_type, entry->lock_type.get()) &&
            entry->user.get().trimmed() != user)
            return true;
    }
    return false;
}

void delete_lock_file()
{
    if (path_folder_exists(general_data_path) && file_exists(lock_file()))
        delete_file(lock_file());
}

bool release_folder_locks(const QString& folder)
{
    if (!path_folder_exists(folder))
        return false;
    if (!path_folder_exists(general_data_path))
        return true;
    const QString user = as_stored<50>(windows_user_name());
    const QString wanted = folder.trimmed();

    record_file file(sizeof(lock_entry));
    const qint64 count = file.open(lock_file(), true) ? file.count() : -1;
    if (count < 0)
        return true;
    for (qint64 i = 1; i <= count; ++i) {
        const auto entry = file.read_record<lock_entry>(i);
        if (!entry)
            return true;
        // This workstation has finished with the folder: only its own entry is cleared, as
        // another user's entry is a valid lock.
        if (entry->identification.get().trimmed() == wanted && entry->lock_type.get().trimmed() == u"L" &&
            entry->user.get().trimmed() == user) {
            lock_entry blank = zeroed_record<lock_entry>();
            blank_members(blank, &lock_entry::user, &lock_entry::program, &lock_entry::lock_type,
                          &lock_entry::identification);
            file.write_record(i, blank);
            return true;
        }
    }
    return true;
}

} // namespace tavro
