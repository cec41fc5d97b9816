#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavro::backup {

// The archives of the TO folder written today (by their modification time), at most 50, each
// as the upper-cased TO folder, "\" and the upper-cased file name.
inline constexpr int max_mailed_archives = 50;
QStringList todays_archives(const QString& to_folder, const QDate& day);
qint64 total_size(const QStringList& files);

// The remarks the mail starts with: the program's line and the installed programs' versions.
QString mail_remarks_text();
// The HTML body: the remarks escaped, then every CR LF made "<BR>".
QString mail_html_body(const QString& remarks);
QString mail_subject(const QDate& day);

// What the user is told once the desktop's mail program holds a message to the address: it was
// handed over, not sent.
QString outbox_text(const QString& address);

// email_backup_date.txt in the local settings folder.
QString mail_date_file();

// Asks whether the day's archives are to be mailed (naming how many and their size), lets the
// remarks be edited (`edit_remarks` returns the edited text), and sends them through the
// school's chosen mail method. The date file and "BACKUP FILES MAILED ..." follow only a
// server that took the message; the mail program's road says the message was handed to it
// (outbox_text) and writes no date; a failure shows its reason. Nothing happens without an archive of today.
using remarks_editor = QString (*)(const QString& remarks);
void mail_todays_backups(const QString& to_folder, remarks_editor edit_remarks);

} // namespace tavro::backup
