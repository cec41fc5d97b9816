#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// One message with its attachments. Attachments are suite paths, each sent under its file name.
struct mail_message {
    QString from;
    QStringList to;
    QStringList cc;
    QString subject;
    QString html_body;
    QString text_body; // the mail client's road: the body as plain text
    QStringList attachments;
};

// How the connection to the SMTP server is made secure. Either way TLS comes before the login.
enum class smtp_security {
    by_port,  // TLS from the first byte on port 465, STARTTLS on any other port
    ssl,      // TLS from the first byte
    starttls, // a plain greeting, then STARTTLS, which the server must offer
};

// An SMTP account. The password is the school's own data: it is handed to the server and never
// logged, shown or written anywhere.
struct smtp_account {
    QString server;
    int port = 465;
    QString user;
    QString password;
    QString ca_file; // a host file of trusted certificates; empty: the system's
    smtp_security security = smtp_security::by_port;
};

struct mail_result {
    bool sent = false;
    QString reason; // why it was not sent, in words the user can act on
};

// Sends through the server over TLS (as the account's security says), the server's certificate and
// host name checked, the account's login required; never falls back to plain text. A failure's
// reason, in the program's language, names the server, the port and what went wrong.
mail_result send_mail_smtp(const smtp_account& account, const mail_message& message);

// Hands the message to the desktop's mail client (xdg-email) with its attachments; the user
// sends it there. Fails when no mail client is configured.
mail_result send_mail_client(const mail_message& message);

// The mail settings of the workstation, "mail_settings.txt" in the local settings folder, one
// quoted item a line: SMTP server, port, the support mail box, the copy mail boxes (";"
// between them), a file of trusted certificates, and the connection's security ("SSL": TLS from
// the first byte, "STARTTLS"; else by the port). Missing lines keep the defaults.
struct mail_settings {
    QString smtp_server = QStringLiteral("smtp.gmail.com");
    int smtp_port = 465;
    QString support_address;
    QStringList copy_addresses;
    QString ca_file;
    smtp_security security = smtp_security::by_port;
};
QString mail_settings_file();
mail_settings load_mail_settings();

// The account of the settings' server for the school's user and password.
smtp_account smtp_account_of(const mail_settings& settings, const QString& user, const QString& password);

} // namespace tavro
