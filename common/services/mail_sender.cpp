/*
 * Sends a mail either straight to an SMTP server through libcurl or by handing it to the desktop's
 * mail program, and loads the settings for the first way. Both ways return a mail_result with a
 * flag and, on failure, a text for the user in the language in use. During an SMTP send trace_smtp
 * follows the conversation and fills an smtp_trace; failure_reason then combines that trace with
 * libcurl's code and the account, and failure_detail adds the server's or the library's own words.
 * load_mail_settings reads a file whose texts have meaning by their order alone, and
 * smtp_account_of joins those settings with a login.
 */
#include "common/services/mail_sender.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/mail_client.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <curl/curl.h>

#include <cstdlib>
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
    // Base64 of the UTF-8 bytes with the character set named in front: "é" is C3 A9 and becomes
    // =?UTF-8?B?w6k=?=.
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Blank entries are dropped before the comma is placed, so a, blank, b gives "<a>, <b>" with no
// empty place between.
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

// One deleter for the three libcurl types; the pointer's type picks the call that frees it.
struct curl_cleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

QString attachment_unreadable(const QString& attachment)
{
    return in_language(QStringLiteral("DIE AANHEGSEL %1 KAN NIE GELEES WORD NIE."),
                       QStringLiteral("THE ATTACHMENT %1 CANNOT BE READ."))
        .arg(attachment);
}

// Port 465 means TLS from the first byte only when the setting leaves the choice to the port. An
// explicit choice wins: ssl on port 587 still gives SSL, and starttls on port 465 still gives
// STARTTLS.
bool uses_ssl(const smtp_account& account)
{
    return account.security == smtp_security::ssl ||
           (account.security == smtp_security::by_port && account.port == 465);
}

// What the conversation showed of why it ended: the last command's verb, the last recipient
// named and the server's last reply line. Nothing else is kept, so the login never is.
struct smtp_trace {
    // Stays at the last known verb until another is sent, so after a failure it names the step
    // that was under way.
    QByteArray command;
    QByteArray recipient;
    QByteArray reply;
    bool quitting = false; // QUIT, sent after a failure too, and its reply say nothing of why
};

// The debug callback that libcurl calls for each piece of the conversation. The data has no
// closing zero, so its size must be used, and libcurl expects 0 as the return value.
int trace_smtp(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* trace = static_cast<smtp_trace*>(user);
    if (trace->quitting)
        return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_IN && !line.isEmpty()) {
        // A reply can run over several lines, as "250-SIZE" followed by "250 HELP"; the last one
        // is kept. With no line break lastIndexOf gives -1, and the whole text is taken.
        trace->reply = line.mid(line.lastIndexOf('\n') + 1).trimmed();
    } else if (type == CURLINFO_HEADER_OUT) {
        // A login's continuation lines are no verb and are passed by.
        const QByteArray verb = line.split(' ').first().toUpper();
        static const QList<QByteArray> verbs = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA"};
        if (verb == "QUIT")
            trace->quitting = true;
        // Leaving here keeps the earlier command, so a failure in the middle of a login is still
        // known as one of AUTH.
        if (!verbs.contains(verb))
            return 0;
        trace->command = verb;
        if (verb == "RCPT") {
            // "RCPT TO:<a>" gives "<a>" after the colon, and the next lines take off the brackets.
            trace->recipient = line.mid(line.indexOf(':') + 1).trimmed();
            if (trace->recipient.startsWith('<') && trace->recipient.endsWith('>'))
                trace->recipient = trace->recipient.mid(1, trace->recipient.size() - 2);
        }
    }
    return 0;
}

// The server's refusal says most; else the library's account of what failed. A refused login
// gives its reply code alone: a server may repeat the password it was given in any form
// (capitals, a part, base64), so none of its words are shown, and the library's words stand in
// when the reply has no code. Any other reply that repeats the password is left out too.
QByteArray failure_detail(CURLcode code, const smtp_trace& trace, const char* error_text,
                          const QByteArray& password)
{
    // The command is looked at as well as the code, because a login can also break off with
    // another error, such as a timeout, while the last reply belongs to the login.
    if (code == CURLE_LOGIN_DENIED || trace.command == "AUTH") {
        // "535 refused" gives 535. The word boundary keeps a longer run of digits, such as 5355,
        // from being taken for a code.
        static const QRegularExpression reply_code(QStringLiteral("^[45][0-9][0-9]\\b"));
        const QRegularExpressionMatch match = reply_code.match(QString::fromLatin1(trace.reply));
        return match.hasMatch() ? match.captured().toLatin1() : QByteArray(curl_easy_strerror(code));
    }
    const auto quotes_password = [&password](const QByteArray& words) {
        // Every text contains the empty one, so without the first test an account with no password
        // would have all replies held back.
        return !password.isEmpty() && words.contains(password);
    };
    // Replies beginning with 4 or 5 are refusals in SMTP; one beginning with 2 or 3 belongs to a
    // step that went well and explains nothing.
    if ((trace.reply.startsWith('4') || trace.reply.startsWith('5')) && !quotes_password(trace.reply))
        return trace.reply;
    // The buffer starts as zeros, so an empty first byte means libcurl wrote no message of its
    // own.
    if (error_text[0] && !quotes_password(error_text))
        return error_text;
    return curl_easy_strerror(code);
}

// Why a send failed, in words the user can act on, then what failure_detail shows in brackets.
// The account and addresses are shown whole.
QString failure_reason(CURLcode code, const smtp_account& account, const QString& from,
                       const smtp_trace& trace, const char* error_text)
{
    const QString server = account.server.trimmed();
    const QString port = QString::number(account.port);
    const QString connection = uses_ssl(account) ? QStringLiteral("SSL") : QStringLiteral("STARTTLS");
    const QString ca = account.ca_file.isEmpty()
                           ? in_language(QStringLiteral("DIE STELSEL S'N"), QStringLiteral("THE SYSTEM'S"))
                           : account.ca_file;
    // The texts below share one set of place holders: %1 server, %2 port, %3 kind of connection,
    // %4 trusted certificates, %5 user, %6 recipient and %7 sender. A text uses just those it
    // needs, in whatever order its language wants.
    QString reason;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        reason = in_language(QStringLiteral("DIE E-POSBEDIENER %1 KON NIE OP POORT %2 BEREIK WORD NIE."),
                             QStringLiteral("THE MAIL SERVER %1 COULD NOT BE REACHED ON PORT %2."));
        break;
    case CURLE_OPERATION_TIMEDOUT:
        reason = in_language(
            QStringLiteral(
                "DIE E-POSBEDIENER %1 OP POORT %2 HET NIE BETYDS GEANTWOORD NIE (VERBINDING: %3)."),
            QStringLiteral("THE MAIL SERVER %1 ON PORT %2 DID NOT ANSWER IN TIME (CONNECTION: %3)."));
        break;
    // Comes from asking for CURLUSESSL_ALL in send_mail_smtp: the transfer ends here instead of
    // going on unencrypted.
    case CURLE_USE_SSL_FAILED:
        reason = in_language(QStringLiteral("DIE E-POSBEDIENER %1 OP POORT %2 BIED GEEN VEILIGE VERBINDING "
                                            "(STARTTLS) NIE; DIE WAGWOORD IS NIE GESTUUR NIE."),
                             QStringLiteral("THE MAIL SERVER %1 ON PORT %2 OFFERS NO SECURE CONNECTION "
                                            "(STARTTLS); THE PASSWORD WAS NOT SENT."));
        break;
    case CURLE_SSL_CONNECT_ERROR:
        reason = in_language(
            QStringLiteral(
                "GEEN VEILIGE VERBINDING (%3) KON MET DIE E-POSBEDIENER %1 OP POORT %2 GEMAAK WORD NIE."),
            QStringLiteral("NO SECURE CONNECTION (%3) COULD BE MADE WITH THE MAIL SERVER %1 ON PORT %2."));
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        reason = in_language(QStringLiteral("DIE SERTIFIKAAT VAN DIE E-POSBEDIENER %1 OP POORT %2 WORD NIE "
                                            "VERTROU NIE (VERTROUDE SERTIFIKATE: %4)."),
                             QStringLiteral("THE CERTIFICATE OF THE MAIL SERVER %1 ON PORT %2 IS NOT TRUSTED "
                                            "(TRUSTED CERTIFICATES: %4)."));
        break;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        reason = in_language(QStringLiteral("DIE LêER MET VERTROUDE SERTIFIKATE %4 KAN NIE GELEES WORD NIE."),
                             QStringLiteral("THE FILE OF TRUSTED CERTIFICATES %4 CANNOT BE READ."));
        break;
    case CURLE_LOGIN_DENIED:
        reason =
            in_language(QStringLiteral("DIE E-POSBEDIENER %1 HET DIE AANMELDING VAN %5 GEWEIER: KONTROLEER "
                                       "DIE GEBRUIKERSNAAM EN WAGWOORD VAN DIE SKOOL SE E-POSREKENING."),
                        QStringLiteral("THE MAIL SERVER %1 REFUSED THE LOGIN OF %5: CHECK THE USER NAME AND "
                                       "PASSWORD OF THE SCHOOL'S MAIL ACCOUNT."));
        break;
    default:
        // The other codes do not say which step was refused, so the last command sent decides the
        // wording.
        if (trace.command == "RCPT")
            reason = in_language(QStringLiteral("DIE E-POSBEDIENER %1 HET DIE ONTVANGER %6 GEWEIER."),
                                 QStringLiteral("THE MAIL SERVER %1 REFUSED THE RECIPIENT %6."));
        else if (trace.command == "MAIL")
            reason = in_language(QStringLiteral("DIE E-POSBEDIENER %1 HET DIE AFSENDER %7 GEWEIER."),
                                 QStringLiteral("THE MAIL SERVER %1 REFUSED THE SENDER %7."));
        else if (trace.command == "DATA")
            reason = in_language(QStringLiteral("DIE E-POSBEDIENER %1 HET DIE BOODSKAP NIE AANVAAR NIE."),
                                 QStringLiteral("THE MAIL SERVER %1 DID NOT TAKE THE MESSAGE."));
        else
            reason = in_language(
                QStringLiteral("DIE E-POS IS NIE DEUR DIE E-POSBEDIENER %1 OP POORT %2 GESTUUR NIE."),
                QStringLiteral("THE MAIL WAS NOT SENT THROUGH THE MAIL SERVER %1 ON PORT %2."));
    }
    // One pass, so a field's own text is never taken for a place holder.
    const QString fields[] = {
        server, port, connection, ca, account.user.trimmed(), QString::fromUtf8(trace.recipient), from};
    QString text;
    for (qsizetype i = 0; i < reason.size(); ++i) {
        // Gives -1 for a last character or one followed by no digit, so such a "%" is copied as it
        // stands.
        const int n = i + 1 < reason.size() ? reason[i + 1].digitValue() : -1;
        if (reason[i] == u'%' && n >= 1 && n <= 7) {
            text += fields[n - 1];
            // Steps over the digit, which belongs to the place holder. Filled-in text goes to the
            // result only and is not scanned, so a user name holding "%1" is shown as typed.
            ++i;
        } else {
            text += reason[i];
        }
    }
    // The password is trimmed here just as it is for sending, so failure_detail looks for the form
    // the server was given.
    return text + QStringLiteral("\r\n(") +
           QString::fromUtf8(failure_detail(code, trace, error_text, account.password.trimmed().toUtf8())) +
           u')';
}

// The date of a header: the day, the time and the offset from UTC in numbers ("+0200").
QByteArray header_date(const QDateTime& now)
{
    const int minutes = now.offsetFromUtc() / 60;
    // Builds a decimal number whose digits read as hours and minutes: 7200 seconds are 120
    // minutes, giving 200 and so "+0200"; -210 minutes give 330 and so "-0330". The sign is added
    // apart, which is why abs is used.
    const int hhmm = std::abs(minutes) / 60 * 100 + std::abs(minutes) % 60;
    // The C locale keeps the day and month names in English, as mail headers need them, whatever
    // language the computer is set to.
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) +
            (minutes < 0 ? u'-' : u'+') + QStringLiteral("%1").arg(hhmm, 4, 10, QLatin1Char('0')))
        .toLatin1();
}

} // namespace

smtp_account smtp_account_of(const mail_settings& settings, const QString& user, const QString& password)
{
    // The values are given by position, so their order has to match that of smtp_account.
    return {settings.smtp_server, settings.smtp_port, user, password, settings.ca_file, settings.security};
}

mail_result send_mail_smtp(const smtp_account& account, const mail_message& message)
{
    static std::once_flag once;
    // libcurl's global set-up has to come before the first handle, and call_once keeps it to one
    // run even when two threads send at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (account.server.trimmed().isEmpty())
        return {false, in_language(QStringLiteral("GEEN E-POSBEDIENER IS GESTEL NIE."),
                                   QStringLiteral("NO MAIL SERVER IS SET."))};
    QStringList recipients;
    // The server delivers to this list, where "to" and "cc" count alike; the difference between
    // them shows only in the headers further down.
    for (const QString& a : message.to + message.cc) {
        if (!a.trimmed().isEmpty())
            recipients.append(a.trimmed());
    }
    if (recipients.isEmpty())
        return {false, in_language(QStringLiteral("GEEN POSBUS OM AAN TE STUUR IS GESTEL NIE."),
                                   QStringLiteral("NO MAIL BOX TO SEND TO IS SET."))};

    std::unique_ptr<CURL, curl_cleanup> curl(curl_easy_init());
    if (!curl)
        return {false, in_language(QStringLiteral("DIE E-POSBIBLIOTEEK KON NIE BEGIN NIE."),
                                   QStringLiteral("THE MAIL LIBRARY COULD NOT START."))};
    CURL* c = curl.get();
    // "smtps": TLS from the first byte. "smtp" with TLS required: STARTTLS before anything else,
    // and no login at all when the server does not offer it.
    const QByteArray url = (uses_ssl(account) ? "smtps://" : "smtp://") + account.server.trimmed().toUtf8() +
                           ':' + QByteArray::number(account.port);
    const QByteArray user = account.user.trimmed().toUtf8();
    const QByteArray password = account.password.trimmed().toUtf8();
    const QByteArray from = '<' + message.from.trimmed().toUtf8() + '>';
    const QByteArray ca = account.ca_file.toLocal8Bit();
    char error_text[CURL_ERROR_SIZE] = {};
    smtp_trace trace;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 asks that the certificate carries the server's name; the option above checks
    // that a trusted authority issued it. Both are needed to know the server before the password
    // goes out.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no file named, libcurl keeps its default trusted certificates.
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    // Both limits are in seconds: 30 to connect and 60 for each answer of the server. No limit is
    // set on the whole transfer, so a big attachment on a slow line is not cut off by one.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The conversation goes to trace_smtp only, never to the console.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &trace_smtp);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &trace);
    // Without verbose mode libcurl does not call the debug function, and failure_reason would have
    // no trace to work from.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    std::unique_ptr<curl_slist, curl_cleanup> rcpt;
    std::vector<QByteArray> keep;
    for (const QString& r : recipients) {
        keep.push_back('<' + r.toUtf8() + '>');
        // The list is released before the append because libcurl returns the head of the same
        // list; reset on a pointer still owned would free the very list it is to keep. The headers
        // below follow the same pattern.
        rcpt.reset(curl_slist_append(rcpt.release(), keep.back().constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, curl_cleanup> headers;
    // libcurl writes no such headers for a mail by itself, so they are built here. A new UUID
    // makes each Message-ID unique.
    const QList<QByteArray> lines = {
        "Date: " + header_date(QDateTime::currentDateTime()),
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

    // The mime structure belongs to the handle c. Being declared after curl, it is freed before
    // the handle, and so are the two lists.
    std::unique_ptr<curl_mime, curl_cleanup> mime(curl_mime_init(c));
    curl_mimepart* body = curl_mime_addpart(mime.get());
    const QByteArray html = message.html_body.toUtf8();
    // The size is passed along, and libcurl takes its own copy of the text.
    curl_mime_data(body, html.constData(), size_t(html.size()));
    curl_mime_type(body, "text/html; charset=UTF-8");
    // Keeps the lines short and in plain ASCII, so the UTF-8 text also passes servers that take
    // only 7-bit mail.
    curl_mime_encoder(body, "quoted-printable");
    std::vector<QByteArray> files;
    for (const QString& attachment : message.attachments) {
        const auto host = host_path(attachment);
        // One bad attachment gives up the whole mail. Nothing has been sent yet, since the
        // connection is made only in curl_easy_perform.
        if (!host || !file_exists(attachment))
            return {false, attachment_unreadable(attachment)};
        files.push_back(host->toLocal8Bit());
        curl_mimepart* part = curl_mime_addpart(mime.get());
        // Only the path is handed over here; the content is read while the mail is being sent.
        curl_mime_filedata(part, files.back().constData());
        // Replaces the name libcurl takes from the host path, so the recipient sees the file's
        // suite name.
        curl_mime_filename(part, suite_file_name(attachment).toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        // Base64 carries bytes of any kind as plain ASCII, at the cost of about a third more size.
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Blocks until the mail is taken or the send fails; trace and error_text are filled during
    // this call.
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return {true, QString()};
    return {false, failure_reason(result, account, message.from.trimmed(), trace, error_text)};
}

// Hands over the plain text body, not the HTML one, and leaves out message.from, so the sender is
// up to the mail program.
mail_result send_mail_client(const mail_message& message)
{
    if (!outlook_available())
        return {false, in_language(QStringLiteral("GEEN E-POSPROGRAM IS OP HIERDIE REKENAAR INGESTEL NIE."),
                                   QStringLiteral("NO MAIL CLIENT IS SET UP ON THIS COMPUTER."))};
    // The arguments go to the program as a list without a shell, so spaces and quotes in the
    // subject or body need no escaping.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                          QStringLiteral("--body"), message.text_body};
    for (const QString& cc : message.cc) {
        if (!cc.trimmed().isEmpty())
            arguments << QStringLiteral("--cc") << cc.trimmed();
    }
    for (const QString& attachment : message.attachments) {
        const auto host = host_path(attachment);
        if (!host || !file_exists(attachment))
            return {false, attachment_unreadable(attachment)};
        arguments << QStringLiteral("--attach") << *host;
    }
    // The "to" addresses have no option in front of them; xdg-email takes its plain arguments as
    // recipients.
    arguments << message.to;
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("xdg-email")), arguments);
    // waitForFinished is false when the program did not start as well as when it still runs after
    // 60 seconds, so both count as a failure.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {false, in_language(QStringLiteral("DIE E-POSPROGRAM HET DIE BOODSKAP NIE AANVAAR NIE."),
                                   QStringLiteral("THE MAIL CLIENT DID NOT TAKE THE MESSAGE."))};
    // Means that the mail program took the message, not that it has been sent.
    return {true, QString()};
}

QString mail_settings_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("mail_settings.txt"));
}

// The texts are read in the order server, port, support address, copy addresses, certificate file,
// security. A new setting can only go at the end, or older files would be read wrongly.
mail_settings load_mail_settings()
{
    mail_settings settings;
    const auto bytes = read_file(mail_settings_file());
    // With no readable file the defaults of mail_settings stand.
    if (!bytes)
        return settings;
    settings_reader reader(*bytes);
    // A blank text or the end of the file leaves the target as it was, so a short file keeps the
    // defaults for what it lacks.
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
    // toInt gives 0 for text that is no number, so "abc", "0" and "-1" all leave the default port
    // in place.
    if (port.toInt() > 0)
        settings.smtp_port = port.toInt();
    next(settings.support_address);
    QString copies;
    next(copies);
    // The copy addresses share one text, parted by semicolons; an empty part, as in "a;;b", is
    // dropped.
    for (const QString& a : copies.split(u';', Qt::SkipEmptyParts))
        settings.copy_addresses.append(a.trimmed());
    QString ca;
    next(ca);
    // A suite path as a rule; a host path (beginning with "/") is taken as it stands.
    if (!ca.isEmpty())
        settings.ca_file = ca.startsWith(u'/') ? ca : host_path(ca).value_or(ca);
    QString security;
    next(security);
    // Capitals do not matter. A blank or any other word leaves the default security.
    if (security.compare(u"SSL", Qt::CaseInsensitive) == 0)
        settings.security = smtp_security::ssl;
    else if (security.compare(u"STARTTLS", Qt::CaseInsensitive) == 0)
        settings.security = smtp_security::starttls;
    return settings;
}

} // namespace tavro
