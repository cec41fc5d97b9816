#include "common/services/workstation_locks.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/record_locks.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QByteArrayList>

#include <algorithm>

namespace tavro {

namespace {

// One line a lock: its four texts percent-encoded and separated by blanks.
QByteArray line_of(const held_lock& lock)
{
    QByteArrayList fields;
    for (const QString* text : {&lock.user, &lock.lock_file, &lock.lock_type, &lock.identification})
        fields << text->toUtf8().toPercentEncoding();
    return fields.join(' ');
}

std::optional<held_lock> lock_of(const QByteArray& line)
{
    const QByteArrayList fields = line.trimmed().split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    const auto text = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(fields[i])); };
    return held_lock{text(0), text(1), text(2), text(3)};
}

bool same_lock(const held_lock& a, const held_lock& b)
{
    return a.user == b.user && a.lock_file.compare(b.lock_file, Qt::CaseInsensitive) == 0 &&
           same_lock_type(a.lock_type, b.lock_type) && a.identification == b.identification;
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

void remember_workstation_lock(const held_lock& lock)
{
    std::vector<held_lock> locks = workstation_locks();
    locks.push_back(lock);
    store(locks);
}

void forget_workstation_locks(const std::vector<held_lock>& locks)
{
    std::vector<held_lock> kept = workstation_locks();
    const auto forgotten = [&](const held_lock& l) {
        return std::any_of(locks.begin(), locks.end(),
                           [&](const held_lock& lock) { return same_lock(l, lock); });
    };
    const auto gone = std::remove_if(kept.begin(), kept.end(), forgotten);
    if (gone == kept.end())
        return;
    kept.erase(gone, kept.end());
    store(kept);
}

} // namespace tavro
