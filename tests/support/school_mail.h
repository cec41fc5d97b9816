#pragma once

#include <QString>

namespace tavro::test {

// The school's mail account in the school's mail file of the folder: a GMAIL account of
// "office@korvandis.test" with the password, chosen; the file closed again.
void write_school_mail_account(const QString& folder, const QString& password);

// The mail settings file: the local server at the port, "support@tavro.test" as the support
// address, the copy addresses (";" between them), the certificate file and the connection's
// security ("SSL", "STARTTLS"; empty: by the port).
void write_mail_settings(int port, const QString& copies, const QString& certificate,
                         const QString& security = QString());

} // namespace tavro::test
