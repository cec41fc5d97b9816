#include "common/services/mail_sender.h"

#include "common/services/globals.h"
#include "common/services/mail_client.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tavro {

namespace {

// A header text in RFC 2047 form when it is not plain ASCII.
QByteArray header_text(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray address_list(const QStringList& addresses)
{
    QByteArray list;
    for (const QString& a : addresses) {
        if (a.trimmed().isEmpty())
            continue;
        if (!list.isEmpty())
            list += ", ";
        list += '<' + a.trimmed().toUtf8() + '>';
    }
    return list;
}

struct curl_cleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

} // namespace

mail_result send_mail_smtp(const smtp_account& account, const mail_message& message)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (account.server.trimmed().isEmpty())
        return {false, QStringLiteral("No SMTP server is set.")};
    QStringList recipients;
    for (const QString& a : message.to + message.cc) {
        if (!a.trimmed().isEmpty())
            recipients.append(a.trimmed());
    }
    if (recipients.isEmpty())
        return {false, QStringLiteral("No mail box to send to is set.")};

    std::unique_ptr<CURL, curl_cleanup> curl(curl_easy_init());
    if (!curl)
        return {false, QStringLiteral("The mail library could not start.")};
    CURL* c = curl.get();
    const QByteArray url =
        "smtps://" + account.server.trimmed().toUtf8() + ':' + QByteArray::number(account.port);
    const QByteArray user = account.user.trimmed().toUtf8();
    const QByteArray password = account.password.trimmed().toUtf8();
    const QByteArray from = '<' + message.from.trimmed().toUtf8() + '>';
    const QByteArray ca = account.ca_file.toLocal8Bit();
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    std::unique_ptr<curl_slist, curl_cleanup> rcpt;
    std::vector<QByteArray> keep;
    for (const QString& r : recipients) {
        keep.push_back('<' + r.toUtf8() + '>');
        rcpt.reset(curl_slist_append(rcpt.release(), keep.back().constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, curl_cleanup> headers;
    const QList<QByteArray> lines = {
        "Date: " + QLocale::c()
                       .toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"))
                       .toLatin1(),
        "From: " + from,
        "To: " + address_list(message.to),
        "Subject: " + header_text(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
            account.server.trimmed().toUtf8() + '>',
    };
    for (const QByteArray& line : lines)
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    if (!message.cc.isEmpty())
        headers.reset(curl_slist_append(headers.release(), ("Cc: " + address_list(message.cc)).constData()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, curl_cleanup> mime(curl_mime_init(c));
    curl_mimepart* body = curl_mime_addpart(mime.get());
    const QByteArray html = message.html_body.toUtf8();
    curl_mime_data(body, html.constData(), size_t(html.size()));
    curl_mime_type(body, "text/html; charset=UTF-8");
    curl_mime_encoder(body, "quoted-printable");
    std::vector<QByteArray> files;
    for (const QString& attachment : message.attachments) {
        const auto host = host_path(attachment);
        if (!host || !file_exists(attachment))
            return {false,
                    QStringLiteral("The attachment ") + attachment + QStringLiteral(" cannot be read.")};
        files.push_back(host->toLocal8Bit());
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_filedata(part, files.back().constData());
        curl_mime_filename(part, suite_file_name(attachment).toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return {true, QString()};
    QString reason = QString::fromUtf8(curl_easy_strerror(result));
    if (error_text[0])
        reason += QStringLiteral(": ") + QString::fromUtf8(error_text);
    // The server's words may echo what was sent; the password is never part of a reason.
    if (!password.isEmpty())
        reason.replace(QString::fromUtf8(password), QStringLiteral("****"));
    return {false, reason};
}

mail_result send_mail_client(const mail_message& message)
{
    if (!outlook_available())
        return {false, QStringLiteral("No mail client is configured on this desktop.")};
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                          QStringLiteral("--body"), message.text_body};
    for (const QString& cc : message.cc) {
        if (!cc.trimmed().isEmpty())
            arguments << QStringLiteral("--cc") << cc.trimmed();
    }
    for (const QString& attachment : message.attachments) {
        const auto host = host_path(attachment);
        if (!host || !file_exists(attachment))
            return {false,
                    QStringLiteral("The attachment ") + attachment + QStringLiteral(" cannot be read.")};
        arguments << QStringLiteral("--attach") << *host;
    }
    arguments << message.to;
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("xdg-email")), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {false, QStringLiteral("The mail client did not take the message.")};
    return {true, QString()};
}

QString mail_settings_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("mail_settings.txt"));
}

mail_settings load_mail_settings()
{
    mail_settings settings;
    const auto bytes = read_file(mail_settings_file());
    if (!bytes)
        return settings;
    settings_reader reader(*bytes);
    auto next = [&](QString& target) {
        if (!reader.at_end()) {
            const QString text = reader.next_text().trimmed();
            if (!text.isEmpty())
                target = text;
        }
    };
    next(settings.smtp_server);
    QString port;
    next(port);
    if (port.toInt() > 0)
        settings.smtp_port = port.toInt();
    next(settings.support_address);
    QString copies;
    next(copies);
    for (const QString& a : copies.split(u';', Qt::SkipEmptyParts))
        settings.copy_addresses.append(a.trimmed());
    QString ca;
    next(ca);
    // A suite path as a rule; a host path (beginning with "/") is taken as it stands.
    if (!ca.isEmpty())
        settings.ca_file = ca.startsWith(u'/') ? ca : host_path(ca).value_or(ca);
    return settings;
}

} // namespace tavro
