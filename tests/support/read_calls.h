#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace tavro::test {

// The read calls the calling thread has made so far (the kernel's count); -1 when unknown.
inline qint64 read_calls_so_far()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The read calls the calling thread made during the action: on a share each is a round trip.
// -1 when the count cannot be read.
inline qint64 read_calls_during(const std::function<void()>& action)
{
    // The count's own reads are taken out: two looks with nothing between give them.
    const qint64 first = read_calls_so_far();
    const qint64 before = read_calls_so_far();
    action();
    const qint64 after = read_calls_so_far();
    if (first < 0 || after < 0)
        return -1;
    return after - before - (before - first);
}

} // namespace tavro::test
