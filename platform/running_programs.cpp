/*
 * Keeps one small file per registered process in a common folder, with the process id, start time
 * and title on a line each. Registering writes or replaces the file; listing reads the files,
 * checks each against the live processes and deletes those that no longer match. A program that
 * ended without unregistering is thus cleared away by the next listing.
 */
#include "platform/running_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <signal.h>

namespace tavro {

namespace {

QString& folder_override()
{
    static QString folder;
    return folder;
}

// The id alone names the file, so registering a process again overwrites its entry.
QString entry_path(qint64 pid)
{
    return running_programs_folder() + QStringLiteral("/%1.program").arg(pid);
}

// The process's start time in clock ticks since boot (field 22 of /proc/<pid>/stat), which
// tells a process from a later one that was given the same id; empty text when unknown.
QString start_time_of(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    // The command name in brackets may hold blanks; the fields after it do not.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return QString();
    // Skips the bracket and the blank after it: "12 (a b) S 1 ..." leaves "S 1 ...", with the
    // state at index 0 and field 22 at index 19.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Fields from the state on: state is field 3, the start time field 22.
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

bool is_alive(qint64 pid, const QString& start_time)
{
    // kill() takes zero and negative ids as process groups, so they are ruled out first.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and just tests for the process; EPERM means it exists but belongs
    // to another user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    const QString now = start_time_of(pid);
    // If either start time is unknown, the id alone decides.
    return start_time.isEmpty() || now.isEmpty() || now == start_time;
}

bool write_entry(qint64 pid, const QString& title)
{
    if (!QDir().mkpath(running_programs_folder()))
        return false;
    // QSaveFile puts the finished file in place at commit(), so a listing running meanwhile does
    // not read a half-written entry.
    QSaveFile file(entry_path(pid));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QString::number(pid) + u'\n' + start_time_of(pid) + u'\n' + title + u'\n';
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

QString running_programs_folder()
{
    if (!folder_override().isEmpty())
        return folder_override();
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The user name keeps the folders of several users apart in the common temporary folder.
    if (runtime.isEmpty())
        runtime = QDir::tempPath() + QStringLiteral("/tavro-") + qEnvironmentVariable("USER");
    return runtime + QStringLiteral("/tavro-programs");
}

void set_running_programs_folder(const QString& host_folder)
{
    folder_override() = host_folder;
}

bool register_running_program(const QString& title)
{
    return write_entry(QCoreApplication::applicationPid(), title);
}

bool register_running_program(qint64 pid, const QString& title)
{
    return write_entry(pid, title);
}

void unregister_running_program()
{
    QFile::remove(entry_path(QCoreApplication::applicationPid()));
}

std::vector<running_program> running_programs()
{
    std::vector<running_program> live;
    const QDir folder(running_programs_folder());
    const QStringList names = folder.entryList({QStringLiteral("*.program")}, QDir::Files);
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        // An entry that cannot be opened is skipped but kept, as nothing shows that its process
        // has ended.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        file.close();
        bool ok = false;
        const qint64 pid = lines.value(0).toLongLong(&ok);
        // The size test comes before lines[1] is read, so a truncated entry is removed without
        // being indexed past its end.
        if (!ok || lines.size() < 3 || !is_alive(pid, lines[1])) {
            QFile::remove(file.fileName());
            continue;
        }
        live.push_back({pid, lines[2]});
    }
    // The folder lists names as text, with 1000 before 200, so the ids are sorted as numbers here.
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return live;
}

} // namespace tavro
