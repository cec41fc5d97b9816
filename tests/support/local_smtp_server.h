#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavro::test {

// aiosmtpd on 127.0.0.1 with implicit TLS and a throw-away certificate the test trusts; it
// keeps each message it takes as a file and ends when the test lets it go.
class local_smtp_server {
public:
    void start(const QString& user, const QString& password)
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/mail"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                                  key(), "-out", certificate(), "-days", "1", "-subj",
                                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_TRUE(openssl.waitForFinished(60000));
        ASSERT_EQ(openssl.exitCode(), 0);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(TAVRO_SMTP_SERVER_SCRIPT), m_dir.path() + QStringLiteral("/mail"),
                         user, password, certificate(), key()});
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

    QList<QByteArray> messages() const
    {
        QList<QByteArray> all;
        QDir folder(m_dir.path() + QStringLiteral("/mail"));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            f.open(QIODevice::ReadOnly);
            all.append(f.readAll());
        }
        return all;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace tavro::test
