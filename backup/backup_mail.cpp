/*
 * Finds the day's finished archives in the TO folder and, if the user agrees, mails them to
 * support. mail_todays_backups drives it all: it collects the archives, asks, reads the school's
 * chosen mail account, builds the message with the text helpers and sends it through the mail
 * client or over SMTP. A check that fails ends the run there, before the mail date is written.
 * outbox_text serves the hand-picked mail window as well.
 */
#include "backup/backup_mail.h"

#include "backup/backup_sources.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/mail_sender.h"
#include "common/services/text_helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QLocale>

#include <algorithm>

namespace tavro::backup {

QStringList todays_archives(const QString& to_folder, const QDate& day)
{
    QStringList files;
    const QString folder = to_folder.trimmed();
    if (folder.isEmpty())
        return files;
    for (const QString& name : list_files(folder)) {
        // The limit is tested before each file, so once the list is full the rest of the folder is
        // passed over without a message.
        if (files.size() >= max_mailed_archives)
            break;
        // Upper case on both sides lets "monday.zip" match. The test is for ".ZIP" anywhere in the
        // name, so "A.ZIP.001" counts too.
        const QString upper = to_upper_text(name);
        if (!upper.contains(QStringLiteral(".ZIP")) || file_date(join_suite_path(folder, name)).date() != day ||
            is_unfinished_archive(folder, name))
            continue;
        files.append(to_upper_text(folder) + u'\\' + upper);
    }
    return files;
}

// A negative length counts as 0, so it cannot lower the sum: 500, -1 and 300 give 800.
qint64 total_size(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files)
        total += std::max<qint64>(0, file_length(file));
    return total;
}

QString mail_remarks_text()
{
    QString text =
        in_language(QStringLiteral("Boodskap geskep met TAVRO-BACKUP (outomatiese E-POS versending)"),
                    QStringLiteral("Message generated with TAVRO-BACKUP (automatic E-MAIL activation)")) +
        QStringLiteral("  [TAVRO-BACKUP ]\r\n");
    // The versions file is optional: without it the remarks are just the opening line.
    const auto bytes = read_file(join_suite_path(program_data_folder, QStringLiteral("Version_Numbers.txt")));
    if (!bytes)
        return text;
    // Splitting at LF and dropping CR takes files with either line end. A line such as
    // "BACKUP","5.1" gives BACKUP, three tabs and 5.1; value() returns an empty text for a missing
    // field, and further fields are ignored.
    for (const QByteArray& raw : bytes->split('\n')) {
        const QString line = decode_1252(raw).remove(u'\r');
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u',');
        text += QString(fields.value(0)).remove(u'"') + QStringLiteral("\t\t\t") +
                QString(fields.value(1)).remove(u'"') + QStringLiteral("\r\n");
    }
    return text;
}

QString mail_html_body(const QString& remarks)
{
    // Escaping has to come first: done after the replacement, it would escape the break tags too
    // and show them as text. A lone LF is not turned into a break.
    return remarks.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
}

QString mail_subject(const QDate& day)
{
    return school_name + QStringLiteral(" (") + day.toString(QStringLiteral("yyyy/MM/dd")) + u')';
}

QString outbox_text(const QString& address)
{
    return in_language(QStringLiteral("E-POS boodskap(pe) vir '") + address +
                           QStringLiteral("' is na 'OUTBOX' gestuur ..."),
                       QStringLiteral("E-MAIL message(s) to '") + address +
                           QStringLiteral("' has been created in 'OUTBOX' ..."));
}

QString mail_date_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("email_backup_date.txt"));
}

void mail_todays_backups(const QString& to_folder, remarks_editor edit_remarks)
{
    const QStringList archives = todays_archives(to_folder, today());
    if (archives.isEmpty())
        return;
    // The C locale gives plain digits whatever the regional settings of the PC: 1234567 bytes show
    // as 1234567.
    const QString count = QLocale::c().toString(total_size(archives));
    const QString question =
        in_language(QStringLiteral("WIL U HIERDIE RUGSTEUN LEêRS MET EPOS AAN TAVRO-NIMBA STUUR?"),
                    QStringLiteral("DO YOU WISH TO MAIL THE BACKUP FILES TO TAVRO-NIMBA?")) +
        QStringLiteral("\r\n\r\n(") + QString::number(archives.size()) +
        in_language(QStringLiteral(" LêERS, "), QStringLiteral(" FILES, ")) + count +
        QStringLiteral(" BYTES)");
    if (message_box(question, dialog_buttons::yes_no, dialog_icon::question) != dialog_answer::yes)
        return;

    const auto not_mailed = [](const QString& reason) {
        message_box(in_language(QStringLiteral("DIE RUGSTEUN LêERS IS NIE GESTUUR NIE:\r\n\r\n"),
                                QStringLiteral("THE BACKUP FILES WERE NOT MAILED:\r\n\r\n")) +
                        reason,
                    dialog_buttons::ok, dialog_icon::critical);
    };
    // The record is copied out before the file is closed, so the steps below do not lean on the
    // file's own buffer.
    open_data_files(QStringLiteral("SKLEPOS"), school_record_folder);
    const school_mail_record record = keys::SKLEPOS.record;
    close_data_file(keys::SKLEPOS.file_number);
    // A Yes to the question is never answered by silence: an account that cannot send says why.
    const int selected = record.SE_EMAIL_SELECTED == 0 ? 1 : record.SE_EMAIL_SELECTED;
    if (selected < 1 || selected > 5) {
        not_mailed(in_language(QStringLiteral("DIE SKOOL HET GEEN E-POSREKENING %1 NIE."),
                               QStringLiteral("THE SCHOOL HAS NO MAIL ACCOUNT %1."))
                       .arg(selected));
        return;
    }
    // The account number is the index as it stands, with no 1 taken off: account 1 reads element
    // 1.
    const auto entry = std::size_t(selected);
    const QString method = trimmed_field_text(record.SE_EMAIL_SERVER[entry]);
    if (method.isEmpty()) {
        not_mailed(
            in_language(
                QStringLiteral("DIE SKOOL SE E-POSREKENING %1 HET GEEN E-POSMETODE (OUTLOOK OF GMAIL) NIE."),
                QStringLiteral("THE SCHOOL'S MAIL ACCOUNT %1 HAS NO MAIL METHOD (OUTLOOK OR GMAIL)."))
                .arg(selected));
        return;
    }
    if (method != u"OUTLOOK" && method != u"GMAIL") {
        // %1 is filled first and the method last, so a percent sign in the stored method is not
        // taken for a place to fill.
        not_mailed(
            in_language(
                QStringLiteral("DIE SKOOL SE E-POSREKENING %1 HET DIE E-POSMETODE \"%2\"; NET OUTLOOK EN "
                               "GMAIL KAN STUUR."),
                QStringLiteral("THE SCHOOL'S MAIL ACCOUNT %1 HAS THE MAIL METHOD \"%2\"; ONLY OUTLOOK AND "
                               "GMAIL CAN SEND."))
                .arg(selected)
                .arg(method));
        return;
    }

    QString remarks = mail_remarks_text();
    // Without an editor the text goes as built. Whatever an editor returns is used, even an empty
    // text; it cannot call the mail off.
    if (edit_remarks)
        remarks = edit_remarks(remarks);

    const mail_settings settings = load_mail_settings();
    mail_message message;
    message.from = trimmed_field_text(record.SE_EMAIL_USERNAME[entry]);
    message.to = {settings.support_address};
    message.cc = settings.copy_addresses;
    message.subject = mail_subject(today());
    message.html_body = mail_html_body(remarks);
    message.text_body = remarks;
    message.attachments = archives;

    mail_result result;
    if (method == u"OUTLOOK") {
        result = send_mail_client(message);
    } else {
        // The SMTP road needs the address set, so its absence becomes a failed result that names
        // the settings file and is shown by the same check as a refused mail.
        if (settings.support_address.isEmpty()) {
            result = {false, in_language(QStringLiteral("GEEN ONDERSTEUNINGSPOSBUS IS IN ") +
                                             mail_settings_file() + QStringLiteral(" GESTEL NIE."),
                                         QStringLiteral("NO SUPPORT MAIL BOX IS SET IN ") +
                                             mail_settings_file() + u'.')};
        } else {
            result = send_mail_smtp(
                smtp_account_of(settings, message.from, trimmed_field_text(record.SE_EMAIL_PASSWORD[entry])),
                message);
        }
    }
    if (!result.sent) {
        not_mailed(result.reason);
        return;
    }
    // The mail program only opens the message: whether it is ever sent is not known here, so
    // the mail date stays as it is.
    if (method == u"OUTLOOK") {
        message_box(outbox_text(settings.support_address), dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    settings_writer writer;
    writer.write_record({date_value{serial_of_date(today())}});
    write_stored_file(mail_date_file(), writer.bytes());
    message_box(in_language(QStringLiteral("RUGSTEUN LêERS GESTUUR AAN TAVRO-NIMBA"),
                            QStringLiteral("BACKUP FILES MAILED TO TAVRO-NIMBA")),
                dialog_buttons::ok, dialog_icon::information);
}

} // namespace tavro::backup
