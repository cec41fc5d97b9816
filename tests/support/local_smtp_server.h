#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavro::test {

// aiosmtpd on 127.0.0.1 with a throw-away certificate the test trusts; "starttls" (required
// before the login), "ssl" (TLS from the first byte) or "none" (no TLS offered). It keeps each
// message it takes, and its attachments, as files, logs each command's name and ends when the
// test lets it go. With `refusal_quotes` ("exact", "capitals", "half" or "base64") its refusal
// of a login repeats the login and the password it was given, in that form.
class local_smtp_server {
public:
    void start(const QString& user, const QString& password,
               const QString& security = QStringLiteral("starttls"),
               const QString& refusal_quotes = QString())
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", key(), "-out", certificate(), "-days", "1", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_TRUE(openssl.waitForFinished(60000));
        ASSERT_EQ(openssl.exitCode(), 0);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(TAVRO_SMTP_SERVER_SCRIPT), m_dir.path(), user, password,
                         certificate(), key(), security, refusal_quotes});
        ASSERT_TRUE(m_process.waitForStarted(10000));
        ASSERT_TRUE(m_process.waitForReadyRead(20000)) << m_process.readAllStandardError().toStdString();
        m_port = m_process.readLine().trimmed().toInt();
        ASSERT_GT(m_port, 0);
    }

    ~local_smtp_server()
    {
        m_process.closeWriteChannel(); // the server ends when its input closes
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString certificate() const { return m_dir.path() + QStringLiteral("/cert.pem"); }
    QString key() const { return m_dir.path() + QStringLiteral("/key.pem"); }
    int port() const { return m_port; }

    QList<QByteArray> messages() const { return files(QStringLiteral("/mail")).values(); }

    // The attachments of the n-th message (from 1) as the server decoded them, by file name.
    QMap<QString, QByteArray> attachments(int n) const
    {
        return files(QStringLiteral("/attachments/") + QString::number(n));
    }

    // The names of the commands the server was given, in their order.
    QStringList commands() const
    {
        QFile f(m_dir.path() + QStringLiteral("/commands.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QMap<QString, QByteArray> files(const QString& sub) const
    {
        QMap<QString, QByteArray> all;
        QDir folder(m_dir.path() + sub);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            f.open(QIODevice::ReadOnly);
            all.insert(name, f.readAll());
        }
        return all;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace tavro::test
