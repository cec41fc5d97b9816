#include "common/services/record_locks.h"

#include "common/datafiles/write_failures.h"
#include "common/services/audit_trail.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/interrupted_changes.h"
#include "common/services/language.h"
#include "common/services/lock_presence.h"
#include "common/services/record_lock_hold.h"
#include "common/services/record_file.h"
#include "common/services/window_helpers.h"
#include "common/services/workstation_locks.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "platform/write_check.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <vector>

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
    // The date tells the user whether the holder is at work now or left the lock behind.
    const QString taken = display_date(holder.date);
    message_box(
        in_language(QStringLiteral("REKORD : SOORT = ") + lock_type + QStringLiteral(", IDENTIFIKASIE = ") +
                        identification + QStringLiteral(" IS REEDS IN GEBRUIK!\r\n     GEBRUIKER\t") + user +
                        QStringLiteral("\r\n     STELSEL\t") + program + QStringLiteral("\r\n     DATUM\t") +
                        taken + QStringLiteral("\r\n\r\nPROBEER ASSEBLIEF LATER ..."),
                    QStringLiteral("RECORD : TYPE = ") + lock_type + QStringLiteral(", IDENTIFICATION = ") +
                        identification + QStringLiteral(" IS CURRENTLY IN USE!\r\n     USER\t") + user +
                        QStringLiteral("\r\n     SYSTEM\t") + program + QStringLiteral("\r\n     DATE\t") +
                        taken + QStringLiteral("\r\n\r\nPLEASE TRY AGAIN LATER ...")),
        dialog_buttons::ok, dialog_icon::critical);
}

bool same_record(const lock_entry& entry, const QString& lock_type, const QString& stored_identification)
{
    return !is_free(entry) && same_lock_type(lock_type, entry.lock_type.get()) &&
           stored_identification == entry.identification.get().trimmed();
}

// An entry of a program that keeps no presence (lock_presence.h), such as the suite's other
// programs, counts as left behind only when it has surely been held longer than a day and the
// idle time-out: its day ended more than two days and the time-out ago. One day is for the
// workstation that wrote it, whose clock may be a day behind this one. An entry without a day is
// one.
bool left_behind(const lock_entry& entry)
{
    if (entry.date <= 0)
        return true;
    const QDateTime at = now();
    const double now_serial = serial_of_date(at.date()) + at.time().msecsSinceStartOfDay() / 86400000.0;
    return now_serial > entry.date + 3 + std::max(idle_timeout_seconds, 0.0) / 86400;
}

// Whether a taken entry keeps this run's user out: its program still runs (also this run's own
// under another user, as one workstation after another), or it keeps no presence and was not
// left behind. The user's own entry of this run, or of a program that keeps no presence, does
// not, as the user may open a record twice; the same user's entry of a program running on
// another workstation does.
bool keeps_out(const lock_entry& entry, entry_holder holder, const QString& user)
{
    const bool own_user = entry.user.get().trimmed() == user;
    switch (holder) {
    case entry_holder::live_run:
        return true;
    case entry_holder::this_run:
        return !own_user;
    case entry_holder::dead_run:
        return false;
    case entry_holder::not_listed:
        return !own_user && !left_behind(entry);
    }
    return true;
}

// The day an entry was taken; none for an entry without one (0).
QString taken_on(const lock_entry& entry)
{
    return entry.date > 0 ? display_date(entry.date) : QString();
}

// What the audit trail says of an entry released because it was left behind.
QString stale_release_text(const lock_entry& entry)
{
    return (QStringLiteral("RELEASED ") + entry.lock_type.get().trimmed() + u'=' +
            entry.identification.get().trimmed() + u' ' + entry.user.get().trimmed() + u' ' + taken_on(entry))
        .trimmed();
}

// The user who takes over a lock left behind is told whose it was and since when: that user
// may still be at work on another workstation whose program has gone wrong.
void tell_taken_over(const QString& lock_type, const QString& identification, const lock_entry& left)
{
    const QString user = left.user.get().trimmed();
    const QString program = left.program.get().trimmed();
    const QString taken = taken_on(left);
    message_box(in_language(QStringLiteral("REKORD : SOORT = ") + lock_type +
                                QStringLiteral(", IDENTIFIKASIE = ") + identification +
                                QStringLiteral(" WAS NOG GESLUIT DEUR 'N PROGRAM WAT DIT NIE LOSGELAAT HET "
                                               "NIE:\r\n     GEBRUIKER\t") +
                                user + QStringLiteral("\r\n     STELSEL\t") + program +
                                QStringLiteral("\r\n     DATUM\t") + taken +
                                QStringLiteral("\r\n\r\nDIE SLOT BEHOORT NOU AAN U."),
                            QStringLiteral("RECORD : TYPE = ") + lock_type +
                                QStringLiteral(", IDENTIFICATION = ") + identification +
                                QStringLiteral(" WAS STILL LOCKED BY A PROGRAM THAT DID NOT LET GO OF "
                                               "IT:\r\n     USER\t") +
                                user + QStringLiteral("\r\n     SYSTEM\t") + program +
                                QStringLiteral("\r\n     DATE\t") + taken +
                                QStringLiteral("\r\n\r\nTHE LOCK IS NOW YOURS.")),
                dialog_buttons::ok, dialog_icon::information);
}

// Whether the entry is still the one this workstation wrote at the lock's slot: another
// workstation may have taken it over since, or freed it and taken the slot.
bool still_held(const lock_entry& entry, const held_lock& lock)
{
    return !is_free(entry) && entry.user.get().trimmed() == lock.user &&
           entry.program.get().trimmed() == lock.program &&
           same_lock_type(lock.lock_type, entry.lock_type.get()) &&
           entry.identification.get().trimmed() == lock.identification && entry.date == lock.date;
}

// Frees the entries these locks of this workstation wrote in the lock file: type and
// identification blanked, the rest as it was; this run's presence no longer lists them. A lock noted without its slot frees nothing, as
// its entry cannot be told from the same user's on another workstation; it goes when left
// behind. False when the lock file could not be read or written; a missing lock file holds
// nothing.
bool release_entries(const QString& file_path, const std::vector<held_lock>& locks)
{
    if (!file_exists(file_path))
        return true;
    record_file file(sizeof(lock_entry));
    const qint64 count = file.open(file_path, true) ? file.count() : -1;
    if (count < 0)
        return false;
    for (const held_lock& lock : locks) {
        if (lock.slot < 1 || lock.slot > count)
            continue;
        auto entry = file.read_record<lock_entry>(lock.slot);
        if (!entry)
            return false;
        unlist_entry_in_presence(file_path, lock.slot);
        if (!still_held(*entry, lock))
            continue;
        blank_members(*entry, &lock_entry::lock_type, &lock_entry::identification);
        if (!file.write_record(lock.slot, *entry))
            return false;
    }
    return true;
}

} // namespace

QString lock_file_name()
{
    return QStringLiteral("user_lock_record.txt");
}

QString restore_claim_file_name()
{
    return QStringLiteral("~TAVRO-BACKUP.restoring");
}

QString lock_file()
{
    return join_suite_path(general_data_path, lock_file_name());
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
    const outside_change_set outside; // a lock is taken and let go whatever becomes of a change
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
    // An entry whose program has ended is freed, whichever record it locks: its holder is gone.
    const lock_presences presences(lock_file());
    qint64 free_slot = 0;
    std::vector<lock_entry> released;
    std::vector<lock_entry> released_wanted;
    std::vector<QByteArray> entries;
    std::optional<lock_entry> holder;
    bool finished = false;
    std::vector<interrupted_change> put_back;
    bool readable = true;
    for (qint64 i = 1; i <= count && readable; ++i) {
        auto entry = file.read_record<lock_entry>(i);
        if (!entry) {
            readable = false;
            break;
        }
        const bool wanted = same_record(*entry, lock_type, wanted_id);
        const entry_holder by = is_free(*entry) ? entry_holder::not_listed : presences.holder(i, record_bytes(*entry));
        const bool ended = by == entry_holder::dead_run ||
                           (wanted && by == entry_holder::not_listed && !holder &&
                            entry->user.get().trimmed() != user && left_behind(*entry));
        if (!is_free(*entry) && ended) {
            // The ended program's changes are finished while the lock file is held, before its
            // record is free to anyone: the record is read as it was before a dead change, and a
            // store of the very bytes that change wrote is not undone by a later put-back.
            if (!finished) {
                put_back = finish_changes_of_ended_programs();
                finished = true;
            }
            const lock_entry left = *entry;
            blank_members(*entry, &lock_entry::lock_type, &lock_entry::identification);
            readable = file.write_record(i, *entry);
            if (readable)
                (wanted ? released_wanted : released).push_back(left);
        }
        entries.push_back(record_bytes(*entry));
        if (is_free(*entry)) {
            if (free_slot == 0)
                free_slot = i;
            continue;
        }
        if (wanted && !holder && keeps_out(*entry, by, user))
            holder = entry;
    }
    if (readable)
        presences.remove_ended(entries);

    bool taken = false;
    lock_entry entry = zeroed_record<lock_entry>();
    const qint64 slot = free_slot != 0 ? free_slot : count + 1;
    if (readable && !holder) {
        entry.user.set(user);
        entry.date = serial_of_date(today());
        entry.program.set(running_program_name());
        entry.lock_type.set(lock_type);
        entry.working_year = to_int16(leading_number(working_year));
        entry.identification.set(identification);
        taken = file.write_record(slot, entry);
        // Listed before the lock file is let go, so no workstation finds the entry unlisted. A
        // presence that cannot be written leaves the entry to the rule of programs without one.
        if (taken)
            list_entry_in_presence(lock_file(), slot, record_bytes(entry));
    }
    file.close(); // nobody waits on the lock file while a message is up

    // The refusal first, while the failed write's reason is the last one known.
    if (holder)
        refuse_held(lock_type, identification, *holder);
    else if (!taken)
        refuse_unavailable_file();
    tell_interrupted_changes(put_back);
    for (const auto* list : {&released_wanted, &released})
        for (const lock_entry& left : *list)
            append_audit_entry(stale_release_text(left), true);
    if (!taken)
        return false;
    remember_workstation_lock({user, lock_file(), lock_type, wanted_id, static_cast<int>(slot), entry.date,
                               entry.program.get().trimmed()});
    // The lock is held whether or not the local trail could be written.
    append_audit_entry(lock_type + u'=' + identification.trimmed(), true);
    for (const lock_entry& left : released_wanted)
        tell_taken_over(lock_type, identification, left);
    return true;
}

void unlock_record(const QString& lock_type, const QString& identification)
{
    const outside_change_set outside; // a lock is taken and let go whatever becomes of a change
    if (!path_folder_exists(general_data_path))
        return;
    const QString user = as_stored<50>(windows_user_name());
    const QString program = as_stored<20>(running_program_name());
    const QString wanted_id = as_stored<50>(identification);
    // Only what this workstation took: the same user may hold the record on another one.
    std::vector<held_lock> mine;
    for (const held_lock& lock : workstation_locks()) {
        if (lock.user == user && lock.program == program && same_lock_type(lock.lock_type, lock_type) &&
            lock.identification == wanted_id && same_suite_path(lock.lock_file, lock_file()))
            mine.push_back(lock);
    }
    if (mine.empty())
        return;
    // A lock left behind keeps others out of the record until it is cleared: said.
    if (!release_entries(lock_file(), mine)) {
        report_write_failure(lock_file());
        return;
    }
    forget_workstation_locks(mine);
}

void release_locks_of_earlier_runs()
{
    const QString user = as_stored<50>(windows_user_name());
    const QString program = as_stored<20>(running_program_name());
    std::vector<held_lock> released;
    bool all_released = true;
    bool finished = false;
    for (const held_lock& lock : workstation_locks()) {
        // Another user of this workstation lets go of that user's own locks; a folder out of
        // reach now is tried again at the next start.
        if (lock.user != user || !folder_exists(parent_suite_folder(lock.lock_file)))
            continue;
        // Another program's locks are let go by that program's start; a lock noted without
        // its slot frees nothing (release_entries) and is only forgotten.
        if (lock.slot != 0 && lock.program != program)
            continue;
        // A freed entry no longer tells another workstation that a program ended holding it:
        // the ended runs' changes are finished first, as lock_record does.
        if (!finished) {
            tell_interrupted_changes(finish_changes_of_ended_programs());
            finished = true;
        }
        if (release_entries(lock.lock_file, {lock})) {
            released.push_back(lock);
        } else {
            all_released = false;
            report_write_failure(lock.lock_file);
        }
    }
    // The list changes only when all went: releasing a lock again at the next start is
    // harmless, and the list never holds half of what it held.
    if (all_released)
        forget_workstation_locks(released);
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
    const lock_presences presences(lock_file());
    for (qint64 i = 1; i <= count; ++i) {
        const auto entry = file.read_record<lock_entry>(i);
        if (!entry)
            return std::nullopt;
        if (!is_free(*entry) && same_lock_type(lock_type, entry->lock_type.get()) &&
            entry->user.get().trimmed() != user && keeps_out(*entry, presences.holder(i, record_bytes(*entry)), user))
            return true;
    }
    return false;
}

void delete_lock_file()
{
    const outside_change_set outside; // a lock is taken and let go whatever becomes of a change
    if (path_folder_exists(general_data_path) && file_exists(lock_file()))
        delete_file(lock_file());
}

bool release_folder_locks(const QString& folder)
{
    const outside_change_set outside; // a lock is taken and let go whatever becomes of a change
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

namespace {

std::vector<record_lock_hold*>& holds()
{
    static std::vector<record_lock_hold*> list;
    return list;
}

// Writes the holds do not guard: the lock files and presences themselves, and what lies in the
// local settings folder (the audit trail, the list of this workstation's locks, settings).
bool guarded(const QString& host_file)
{
    const QFileInfo file(host_file);
    if (file.fileName().compare(lock_file_name(), Qt::CaseInsensitive) == 0 ||
        file.fileName().startsWith(presence_file_prefix(), Qt::CaseInsensitive))
        return false;
    if (const auto local = host_path(program_data_folder); local && !program_data_folder.trimmed().isEmpty()) {
        const QString folder = QFileInfo(*local).absoluteFilePath() + u'/';
        if (file.absoluteFilePath().startsWith(folder))
            return false;
    }
    return true;
}

int check_holds(const QString& host_file)
{
    if (!guarded(host_file))
        return 0;
    for (record_lock_hold* hold : holds())
        if (!hold->held())
            return lost_record_lock_error;
    return 0;
}

} // namespace

record_lock_hold::record_lock_hold(QString lock_type, QString identification)
    : m_type(std::move(lock_type)), m_identification(std::move(identification))
{
    // The entry this workstation wrote last for the record: the one lock_record just took.
    const QString user = as_stored<50>(windows_user_name());
    const QString program = as_stored<20>(running_program_name());
    const QString wanted_id = as_stored<50>(m_identification);
    for (const held_lock& lock : workstation_locks()) {
        if (lock.user == user && lock.program == program && same_lock_type(lock.lock_type, m_type) &&
            lock.identification == wanted_id && same_suite_path(lock.lock_file, lock_file()) && lock.slot > 0) {
            m_lock = lock;
        }
    }
    holds().push_back(this);
    set_write_check(check_holds);
}

record_lock_hold::~record_lock_hold()
{
    auto& list = holds();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (list.empty())
        set_write_check(nullptr);
    unlock_record(m_type, m_identification);
}

bool record_lock_hold::held()
{
    // A lock taken without a general folder, or not noted, has no entry to lose.
    if (m_lost || m_lock.slot < 1)
        return !m_lost;
    record_file file(sizeof(lock_entry));
    if (!file.open(m_lock.lock_file, false) || file.count() < m_lock.slot) {
        m_lost = true;
        return false;
    }
    const auto entry = file.read_record<lock_entry>(m_lock.slot);
    if (!entry)
        return true; // not read: the write's own failure, if any, says so
    m_lost = !still_held(*entry, m_lock);
    return !m_lost;
}

} // namespace tavro
