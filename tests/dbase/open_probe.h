#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavro::test {

// Opens a table in another program (dbase_open_probe); with hold it keeps the table open
// until this object goes.
class open_probe {
public:
    open_probe(const QString& drive_c, const QString& table, const char* mode, bool hold = false)
    {
        QStringList args{drive_c, table, QLatin1String(mode)};
        if (hold)
            args << QStringLiteral("hold");
        m_process.start(QStringLiteral(DBASE_OPEN_PROBE), args);
    }
    ~open_probe()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    open_probe(const open_probe&) = delete;
    open_probe& operator=(const open_probe&) = delete;

    // The error number it reported, 0 when it opened the table, -1 when it said nothing.
    int result()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return -1;
        }
        return m_process.readLine().trimmed().toInt();
    }

private:
    QProcess m_process;
};

// The outcome of one open by another program that does not hold the table.
inline int open_elsewhere(const QString& drive_c, const QString& table, const char* mode)
{
    return open_probe(drive_c, table, mode).result();
}

} // namespace tavro::test
