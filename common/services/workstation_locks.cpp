#include "common/services/workstation_locks.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/record_locks.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QByteArrayList>

#include <algorithm>
#include <optional>

namespace tavro {

namespace {

// One line a lock: its texts percent-encoded and separated by blanks. A line of four fields
// (user, lock file, type and identification) was written before slots were noted.
QByteArray line_of(const held_lock& lock)
{
    QByteArrayList fields;
    for (const QString* text : {&lock.user, &lock.lock_file, &lock.lock_type, &lock.identification})
        fields << text->toUtf8().toPercentEncoding();
    fields << QByteArray::number(lock.slot) << QByteArray::number(lock.date, 'f', 0)
           << lock.program.toUtf8().toPercentEncoding();
    return fields.join(' ');
}

std::optional<held_lock> lock_of(const QByteArray& line)
{
    const QByteArrayList fields = line.trimmed().split(' ');
    if (fields.size() != 4 && fields.size() != 7)
        return std::nullopt;
    const auto text = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(fields[i])); };
    held_lock lock;
    lock.user = text(0);
    lock.lock_file = text(1);
    lock.lock_type = text(2);
    lock.identification = text(3);
    if (fields.size() == 7) {
        bool slot_read = false;
        bool date_read = false;
        lock.slot = fields[4].toInt(&slot_read);
        lock.date = fields[5].toDouble(&date_read);
        lock.program = text(6);
        if (!slot_read || !date_read || lock.slot < 1)
            return std::nullopt;
    }
    return lock;
}

bool same_lock(const held_lock& a, const held_lock& b)
{
    return a.user == b.user && a.lock_file.compare(b.lock_file, Qt::CaseInsensitive) == 0 &&
           same_lock_type(a.lock_type, b.lock_type) && a.identification == b.identification &&
           a.slot == b.slot && a.date == b.date && a.program == b.program;
}

bool listed(const std::vector<held_lock>& locks, const held_lock& lock)
{
    return std::any_of(locks.begin(), locks.end(), [&](const held_lock& l) { return same_lock(l, lock); });
}

// The locks this run took, also when the list could not be written: the run still lets go of
// them, and only a later start would need the list.
std::vector<held_lock>& locks_of_this_run()
{
    static std::vector<held_lock> locks;
    return locks;
}

std::vector<held_lock> listed_locks()
{
    std::vector<held_lock> locks;
    if (program_data_folder.trimmed().isEmpty())
        return locks;
    const auto bytes = read_file(workstation_locks_file());
    if (!bytes)
        return locks;
    for (const QByteArray& line : bytes->split('\n')) {
        if (const auto lock = lock_of(line))
            locks.push_back(*lock);
    }
    return locks;
}

// Said once until a write succeeds: without the list, the next start cannot release what this
// run leaves, and only the next day does.
void store(const std::vector<held_lock>& locks)
{
    if (program_data_folder.trimmed().isEmpty())
        return;
    const QString file = workstation_locks_file();
    bool stored = true;
    if (locks.empty()) {
        stored = !file_exists(file) || delete_file(file);
    } else {
        QByteArray bytes;
        for (const held_lock& lock : locks)
            bytes += line_of(lock) + "\r\n";
        stored = write_file_replacing(file, bytes);
    }
    if (stored)
        forget_write_failure(file);
    else
        report_write_failure(file);
}

} // namespace

QString workstation_locks_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("workstation_locks.txt"));
}

std::vector<held_lock> workstation_locks()
{
    std::vector<held_lock> locks = listed_locks();
    for (const held_lock& lock : locks_of_this_run())
        if (!listed(locks, lock))
            locks.push_back(lock);
    return locks;
}

void remember_workstation_lock(const held_lock& lock)
{
    locks_of_this_run().push_back(lock);
    std::vector<held_lock> locks = listed_locks();
    locks.push_back(lock);
    store(locks);
}

void forget_workstation_locks(const std::vector<held_lock>& locks)
{
    const auto forgotten = [&](const held_lock& l) { return listed(locks, l); };
    std::vector<held_lock>& of_run = locks_of_this_run();
    of_run.erase(std::remove_if(of_run.begin(), of_run.end(), forgotten), of_run.end());
    std::vector<held_lock> kept = listed_locks();
    const auto gone = std::remove_if(kept.begin(), kept.end(), forgotten);
    if (gone == kept.end())
        return;
    kept.erase(gone, kept.end());
    store(kept);
}

void forget_locks_of_this_run()
{
    locks_of_this_run().clear();
}

} // namespace tavro
