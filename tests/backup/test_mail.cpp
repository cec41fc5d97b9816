/*
 * Runs the mailing of the day's backup archives against local mail servers, then compares the
 * user's dialogs, the commands and messages the server took, and the stored mail date. The fixture
 * lays out a school, its mail account and four files of known dates; tests vary the outcome
 * through the account record, the mail settings and the fixed day. A mailing with something to
 * send asks one question and ends with one message, so the answer is queued before the call and
 * two texts are expected after it. Further tests drive the schedule dialog, the archive list and
 * the remarks dialog.
 */
#include "backup/backup_mail.h"
#include "backup/backup_schedule.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/mail_sender.h"
#include "common/windows/check_list_box.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "tests/backup/backup_test.h"
#include "tests/support/local_smtp_server.h"
#include "tests/support/school_mail.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tavro;

namespace {

using test::local_smtp_server;

// A port of 127.0.0.1 that nothing listens on.
int free_port()
{
    // The zeroed address leaves the port at 0, so bind lets the system pick a free one.
    // getsockname has to read that choice before close gives the socket up. The socket never
    // listens, so the number returned leads to no server.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// The servers are started with this password; a case that stores a different one in the school's
// account gets its login refused.
const QString school_password = QStringLiteral("s3cret-Pw");

// Each test starts with two archives of 4 March 2026, one of the day before and one text file, so
// a mailing of that day has exactly two files to pick. Tests that need another account, port or
// day change it after this set-up.
class Mail : public test::backup_test {
protected:
    void SetUp() override
    {
        backup_test::SetUp();
        use_sample_school_paths(2026, QString());
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
        test::write_school_mail_account(general_data_path, school_password);
        // The account is written through the data files, which are closed again here, before a
        // test opens them or starts a mailing.
        close_data_file(std::int16_t(close_all_files));
        write_archive(QStringLiteral("BACKUP/L1226.zip"), QDate(2026, 3, 4), grade_12_archive());
        write_archive(QStringLiteral("BACKUP/G2026.zip"), QDate(2026, 3, 4), "general");
        // Only its date keeps this archive out of the mail of 4 March.
        write_archive(QStringLiteral("BACKUP/F26.zip"), QDate(2026, 3, 3), "yesterday");
        // This one has the right date, so only its not being a zip keeps it out.
        write_archive(QStringLiteral("BACKUP/notes.txt"), QDate(2026, 3, 4), "not an archive");
    }

    // Gives the file a modification time of 10:00 on the day, as a mailing chooses archives by
    // that day. The time is set after the bytes are written, since writing would renew it, and
    // through an open file, which setFileTime needs.
    void write_archive(const QString& relative, const QDate& day, const QByteArray& bytes)
    {
        write_host(relative, bytes);
        QFile f(host(relative));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(10, 0)), QFileDevice::FileModificationTime));
    }

    // Names two copies, parted by a semicolon, that must each turn up as a recipient. The
    // certificate path says which authority to trust; a null one leaves the system's own.
    void write_settings(int port, const QString& ca)
    {
        test::write_mail_settings(port, QStringLiteral("copy1@tavro.test;copy2@tavro.test"), ca);
    }

    // Every byte value, long enough to span many encoded lines.
    static QByteArray grade_12_archive()
    {
        QByteArray bytes;
        // 300 rounds of 256 values make 76800 bytes; with the 7 bytes of the general archive that
        // is the 76807 the question names.
        for (int i = 0; i < 300 * 256; ++i)
            bytes += char(i % 256);
        return bytes;
    }

    // Stands in for the user's remarks: it keeps the text it is given and adds a line with the
    // characters that HTML must escape. Other tests pass nullptr instead, as the remarks are
    // optional.
    static QString add_remarks(const QString& remarks)
    {
        return remarks + QStringLiteral("Disk <full> & \"old\"\r\n");
    }
};

} // namespace

// Follows one mailing from question to delivered message. The bytes of both attachments, the order
// of the server's commands and the escaped text of the body are all checked on what the server
// received, not on what the program meant to send.
TEST_F(Mail, DaysArchivesArriveOverStartTlsWithEveryAttachmentIntact)
{
    local_smtp_server server;
    server.start(QStringLiteral("office@korvandis.test"), school_password);
    write_settings(server.port(), server.certificate()); // no security named: STARTTLS off port 465
    write_host(QStringLiteral("ProgramData/KORVANDIS/Version_Numbers.txt"),
               "\"C:\\PROGRAM FILES (X86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE\",\"3.1.5\"\r\n");
    // The folder is given in small letters and the paths come back in capitals, sorted by name.
    // The archive of 3 March and the text file are left out.
    EXPECT_EQ(backup::todays_archives(QStringLiteral("C:\\backup"), QDate(2026, 3, 4)),
              (QStringList{"C:\\BACKUP\\G2026.ZIP", "C:\\BACKUP\\L1226.ZIP"}));

    test::dialogs().answer(dialog_answer::yes);
    backup::mail_todays_backups(QStringLiteral("C:\\backup"), &add_remarks);
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[0], "DO YOU WISH TO MAIL THE BACKUP FILES TO TAVRO-NIMBA?\r\n\r\n(2 FILES, 76807 BYTES)");
    EXPECT_EQ(texts[1], "BACKUP FILES MAILED TO TAVRO-NIMBA");
    // The date of the last mailing is stored only after a send that succeeded; the tests of
    // failures check that this file is absent.
    EXPECT_EQ(test::file_bytes("C:\\ProgramData\\KORVANDIS\\email_backup_date.txt"), "#2026-03-04#\r\n");

    const QStringList commands = server.commands();
    ASSERT_TRUE(commands.contains("STARTTLS")) << commands.join(' ').toStdString();
    // The login may follow only once the connection is encrypted, so STARTTLS has to stand before
    // AUTH in the order of arrival.
    EXPECT_LT(commands.indexOf("STARTTLS"), commands.indexOf("AUTH")) << commands.join(' ').toStdString();
    const QList<QByteArray> mails = server.messages();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray& mail = mails[0];
    // The main recipient comes first, then the two copies from write_settings in their order.
    EXPECT_TRUE(mail.startsWith("X-Envelope-To: support@tavro.test,copy1@tavro.test,copy2@tavro.test\r\n"));
    // The ë in the school's name is not ASCII, so the subject travels as base64 of its UTF-8
    // bytes. The name and the date are encoded together as one text.
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" +
                              QStringLiteral("HOëRSKOOL KORVANDIS (2026/03/04)").toUtf8().toBase64()));
    EXPECT_TRUE(mail.contains("text/html"));
    EXPECT_FALSE(mail.contains("F26.ZIP"));
    // attachments() counts mails from 1, while the list from messages() starts at 0; both mean the
    // same mail here. Comparing the whole map also proves that no third file was attached.
    EXPECT_EQ(server.attachments(1),
              (QMap<QString, QByteArray>{{"G2026.ZIP", "general"}, {"L1226.ZIP", grade_12_archive()}}));
    // Quoted-printable text breaks long lines with "=" before the line end. Those breaks are taken
    // out of a copy, so that a phrase split over two lines can still be found.
    const QByteArray flat = QByteArray(mail).replace("=\r\n", "");
    EXPECT_TRUE(flat.contains(
        "Message generated with TAVRO-BACKUP (automatic E-MAIL activation)  [TAVRO-BACKUP ]<BR>"));
    // The line of the version file written above returns without its quotes, with three tabs
    // between path and version.
    EXPECT_TRUE(flat.contains("C:\\PROGRAM FILES (X86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE\t\t\t3.1.5<BR>"));
    EXPECT_TRUE(flat.contains("Disk &lt;full&gt; &amp; &quot;old&quot;<BR>"));
    EXPECT_FALSE(mail.contains(school_password.toUtf8()));
    // The date with its offset in numbers, as mail standards ask.
    const QRegularExpression date(QStringLiteral("^Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} "
                                                 "\\d{2}:\\d{2}:\\d{2} [+-]\\d{4}\r$"),
                                  QRegularExpression::MultilineOption);
    // In a multiline pattern $ matches just before the \n, so the \r of the line end has to be in
    // the pattern itself.
    EXPECT_TRUE(date.match(QString::fromLatin1(mail)).hasMatch()) << mail.left(600).toStdString();
}

// Each server is asked for the connection the settings name; a connection that is not secure
// never carries the login, and each failure says why in the user's language.
TEST_F(Mail, SecureConnectionOrAReasonAndNoPasswordInTheClear)
{
    // These servers live through the whole table, and several cases share one. What a server has
    // recorded therefore adds up from case to case.
    local_smtp_server starttls, ssl, plain, quoting, in_capitals, by_half, in_base64;
    starttls.start(QStringLiteral("office@korvandis.test"), school_password);
    ssl.start(QStringLiteral("office@korvandis.test"), school_password, QStringLiteral("ssl"));
    plain.start(QStringLiteral("office@korvandis.test"), school_password, QStringLiteral("none"));
    // These four refuse a login with a reply that repeats the password: as it is, in capitals, by
    // half or in base64. They show that such a reply does not reach the user's dialog.
    for (auto [server, quotes] : {std::pair{&quoting, "exact"}, std::pair{&in_capitals, "capitals"},
                                  std::pair{&by_half, "half"}, std::pair{&in_base64, "base64"}})
        server->start(QStringLiteral("office@korvandis.test"), school_password, QStringLiteral("starttls"),
                      QLatin1String(quotes));
    // Taken after the servers have started, so it cannot be one of their ports.
    const int closed_port = free_port();

    // One row is one mailing: how the server behaves, what the settings and the account say, and
    // what the user must read. The rows run in order on shared servers, so a new row must fit the
    // message counts checked below.
    const struct {
        const char* label;
        local_smtp_server* server; // none: nothing listens
        const char* security;
        // True hands the server's own certificate to the settings as the authority to trust; false
        // leaves the system's, which do not know it.
        bool trusted;
        // The password stored in the school's account for this row, which need not be the one the
        // server accepts.
        const char* password;
        const char* copies;
        bool afrikaans;
        const char* reason; // empty: sent; "%p" is the port
        const char* detail; // the server's or library's words that follow the reason
        // Whether AUTH may appear among the server's commands. A refused login has it; a
        // connection that never became secure must not.
        bool login_sent;
    } cases[] = {
        {"TLS from the first byte", &ssl, "SSL", true, "s3cret-Pw", "copy1@tavro.test", false, "", "", true},
        {"no STARTTLS offered", &plain, "", true, "s3cret-Pw", "", false,
         "THE MAIL SERVER 127.0.0.1 ON PORT %p OFFERS NO SECURE CONNECTION (STARTTLS); THE PASSWORD WAS NOT "
         "SENT.",
         "STARTTLS not supported", false},
        {"no STARTTLS offered, in Afrikaans", &plain, "STARTTLS", true, "s3cret-Pw", "", true,
         "DIE E-POSBEDIENER 127.0.0.1 OP POORT %p BIED GEEN VEILIGE VERBINDING (STARTTLS) NIE; DIE WAGWOORD "
         "IS "
         "NIE GESTUUR NIE.",
         "STARTTLS not supported", false},
        {"no TLS from the first byte", &plain, "ssl", true, "s3cret-Pw", "", false,
         "NO SECURE CONNECTION (SSL) COULD BE MADE WITH THE MAIL SERVER 127.0.0.1 ON PORT %p.", "", false},
        {"a certificate the system does not trust", &starttls, "", false, "s3cret-Pw", "", false,
         "THE CERTIFICATE OF THE MAIL SERVER 127.0.0.1 ON PORT %p IS NOT TRUSTED (TRUSTED CERTIFICATES: THE "
         "SYSTEM'S).",
         "", false},
        // A refused login shows the reply's code and the program's own words, never the server's.
        {"a refused login", &starttls, "", true, "another password", "", false,
         "THE MAIL SERVER 127.0.0.1 REFUSED THE LOGIN OF office@korvandis.test: CHECK THE USER NAME AND "
         "PASSWORD "
         "OF THE SCHOOL'S MAIL ACCOUNT.",
         "535", true},
        // The account is shown whole, whatever the password: nothing of it is masked.
        {"a refused login whose password is part of the account", &starttls, "", true, "korvandis", "", false,
         "THE MAIL SERVER 127.0.0.1 REFUSED THE LOGIN OF office@korvandis.test: CHECK THE USER NAME AND "
         "PASSWORD OF THE SCHOOL'S MAIL ACCOUNT.",
         "535", true},
        {"a refused login whose password is part of the account, in Afrikaans", &starttls, "", true,
         "korvandis", "", true,
         "DIE E-POSBEDIENER 127.0.0.1 HET DIE AANMELDING VAN office@korvandis.test GEWEIER: KONTROLEER DIE "
         "GEBRUIKERSNAAM EN WAGWOORD VAN DIE SKOOL SE E-POSREKENING.",
         "535", true},
        {"a refusal that quotes the password", &quoting, "", true, "Wrong-Pass7", "", false,
         "THE MAIL SERVER 127.0.0.1 REFUSED THE LOGIN OF office@korvandis.test: CHECK THE USER NAME AND "
         "PASSWORD OF THE SCHOOL'S MAIL ACCOUNT.",
         "535", true},
        {"a refusal that quotes the password in capitals", &in_capitals, "", true, "Wrong-Pass7", "", false,
         "THE MAIL SERVER 127.0.0.1 REFUSED THE LOGIN OF office@korvandis.test: CHECK THE USER NAME AND "
         "PASSWORD OF THE SCHOOL'S MAIL ACCOUNT.",
         "535", true},
        {"a refusal that quotes half the password", &by_half, "", true, "Wrong-Pass7", "", false,
         "THE MAIL SERVER 127.0.0.1 REFUSED THE LOGIN OF office@korvandis.test: CHECK THE USER NAME AND "
         "PASSWORD OF THE SCHOOL'S MAIL ACCOUNT.",
         "535", true},
        {"a refusal that quotes the password in base64, in Afrikaans", &in_base64, "", true, "Wrong-Pass7",
         "", true,
         "DIE E-POSBEDIENER 127.0.0.1 HET DIE AANMELDING VAN office@korvandis.test GEWEIER: KONTROLEER DIE "
         "GEBRUIKERSNAAM EN WAGWOORD VAN DIE SKOOL SE E-POSREKENING.",
         "535", true},
        {"a refused recipient", &starttls, "", true, "s3cret-Pw", "copy1@tavro.test;refused@tavro.test",
         false, "THE MAIL SERVER 127.0.0.1 REFUSED THE RECIPIENT refused@tavro.test.",
         "550 5.1.1 No such mail box: refused@tavro.test", true},
        {"nothing listening", nullptr, "", true, "s3cret-Pw", "", false,
         "THE MAIL SERVER 127.0.0.1 COULD NOT BE REACHED ON PORT %p.", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int port = c.server ? c.server->port() : closed_port;
        // Remembers how many commands earlier rows left on this server, so that the check of AUTH
        // at the end sees this row's alone.
        const int commands_before = c.server ? int(c.server->commands().size()) : 0;
        test::write_school_mail_account(general_data_path, QString::fromLatin1(c.password));
        // Written anew for each row, since port, copies, certificate and kind of connection all
        // differ between rows.
        test::write_mail_settings(port, QString::fromLatin1(c.copies),
                                  c.trusted && c.server ? c.server->certificate() : QString(),
                                  QString::fromLatin1(c.security));
        // The first row sends and leaves a date behind; unless it were removed, the next row's
        // failure would seem to have stored one.
        QFile::remove(host(QStringLiteral("ProgramData/KORVANDIS/email_backup_date.txt")));
        ui_language_afrikaans = c.afrikaans;
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::yes);
        backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
        // Set back before the checks, because a failed ASSERT leaves the test at once and would
        // otherwise leave the language at Afrikaans.
        ui_language_afrikaans = false;

        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        // The password shows nowhere, in no form, but as part of the account's own name, and
        // nothing is masked.
        const QByteArray password(c.password);
        // Two refused rows use a password that is also part of the account name. The name is cut
        // out first, so that showing the account does not count as showing the password.
        const QString shown = QString(texts[1]).remove(QStringLiteral("office@korvandis.test"));
        // The half is one character more than half the length, rounded down: 11 characters give 11
        // / 2 + 1 = 6, so the first 6 must not appear.
        for (const QByteArray& form :
             {password, password.toUpper(), password.left(password.size() / 2 + 1), password.toBase64()})
            EXPECT_FALSE(shown.contains(QString::fromLatin1(form))) << texts[1].toStdString();
        EXPECT_FALSE(texts[1].contains(u'*')) << texts[1].toStdString();
        const bool sent = QByteArray(c.reason).isEmpty();
        // The date exists exactly when the row was sent, which checks both directions at once.
        EXPECT_EQ(file_exists("C:\\ProgramData\\KORVANDIS\\email_backup_date.txt"), sent);
        if (sent) {
            EXPECT_EQ(texts[1], "BACKUP FILES MAILED TO TAVRO-NIMBA");
            // The total serves as this row's count because no other row uses this server. A second
            // sending row on it would make this 2.
            ASSERT_EQ(c.server->messages().size(), 1);
            EXPECT_EQ(c.server->attachments(1).value("L1226.ZIP"), grade_12_archive());
        } else {
            const QString heading = c.afrikaans
                                        ? QStringLiteral("DIE RUGSTEUN LêERS IS NIE GESTUUR NIE:\r\n\r\n")
                                        : QStringLiteral("THE BACKUP FILES WERE NOT MAILED:\r\n\r\n");
            // Ports are chosen at run time, so the table holds %p; a reason without it passes
            // unchanged.
            const QString reason =
                QString::fromUtf8(c.reason).replace(QStringLiteral("%p"), QString::number(port));
            // The message is heading, reason and then, on a line of its own, the detail in
            // parentheses.
            EXPECT_TRUE(texts[1].startsWith(heading + reason + QStringLiteral("\r\n(")))
                << texts[1].toStdString();
            EXPECT_TRUE(texts[1].endsWith(u')'));
            // What remains is the detail with its line end and parentheses, which is why the exact
            // comparison below includes them.
            const QString detail = texts[1].mid(heading.size() + reason.size());
            // For a refused login the whole detail is compared, so a single further word of the
            // server's reply would fail. Other details need only contain the words of the row.
            if (QByteArray(c.detail) == "535") { // a refused login: the code alone
                EXPECT_EQ(detail, QStringLiteral("\r\n(535)"));
            }
            EXPECT_TRUE(detail.contains(QString::fromLatin1(c.detail))) << texts[1].toStdString();
            if (c.server) {
                EXPECT_TRUE(c.server->messages().isEmpty());
            }
        }
        if (c.server) {
            // Drops the commands of earlier rows; an AUTH from a former login on a shared server
            // would otherwise count here.
            const QStringList commands = c.server->commands().mid(commands_before);
            EXPECT_EQ(commands.contains("AUTH"), c.login_sent) << commands.join(' ').toStdString();
        }
    }
}

// First a day without archives, where not even the question may appear, then three accounts that
// cannot send. Each of those asks first and gives its reason afterwards.
TEST_F(Mail, NoArchiveOfTodaySendsNothingAndAnUnusableMailAccountSaysWhy)
{
    set_fixed_today(QDate(2026, 3, 5));
    backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
    EXPECT_EQ(test::dialogs().texts(), QStringList{});

    set_fixed_today(QDate(2026, 3, 4));
    // The method is compared by its exact letters: "Gmail" is refused although GMAIL is one of the
    // two that can send. A selection of 0 is reported as account 1, while 7 is named as it stands.
    const struct {
        const char* method;
        std::int16_t selected;
        const char* reason;
    } cases[] = {
        {"Gmail", 1,
         "THE SCHOOL'S MAIL ACCOUNT 1 HAS THE MAIL METHOD \"Gmail\"; ONLY OUTLOOK AND GMAIL CAN SEND."},
        {"", 0, "THE SCHOOL'S MAIL ACCOUNT 1 HAS NO MAIL METHOD (OUTLOOK OR GMAIL)."},
        {"GMAIL", 7, "THE SCHOOL HAS NO MAIL ACCOUNT 7."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        open_data_files(QStringLiteral("SKLEPOS"), general_data_path);
        keys::SKLEPOS.record.SE_EMAIL_SERVER[1].set(QString::fromLatin1(c.method));
        // In the last row the method is a valid one, so only the selected number can cause the
        // refusal.
        keys::SKLEPOS.record.SE_EMAIL_SELECTED = c.selected;
        ASSERT_TRUE(keys::SKLEPOS.write(1));
        close_data_file(std::int16_t(close_all_files));
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::yes);
        backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[1],
                  QStringLiteral("THE BACKUP FILES WERE NOT MAILED:\r\n\r\n") + QLatin1String(c.reason));
        EXPECT_FALSE(file_exists("C:\\ProgramData\\KORVANDIS\\email_backup_date.txt"));
    }
}

// The desktop's mail program only opens the message, and its exit says nothing of a send: the
// user is told that the message went to the mail program, and no mail date is written.
TEST_F(Mail, MailProgramRoadSaysTheMessageWasHandedOverAndWritesNoDate)
{
    // Nothing listens on this port, so a message that went by the server road would end in a
    // failure text instead of the one expected here.
    write_settings(free_port(), QString());
    open_data_files(QStringLiteral("SKLEPOS"), general_data_path);
    keys::SKLEPOS.record.SE_EMAIL_SERVER[1].set(u"OUTLOOK");
    ASSERT_TRUE(keys::SKLEPOS.write(1));
    close_data_file(std::int16_t(close_all_files));
    QTemporaryDir bin;
    const QString handed = bin.path() + QStringLiteral("/handed.txt");
    QFile program(bin.path() + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // A small script takes the place of the desktop's xdg-email and adds its arguments to a file.
    // It appends, so the calls of both languages are still there at the end.
    program.write(("#!/bin/sh\necho \"$@\" >> '" + handed + "'\n").toUtf8());
    program.close();
    // Without the execute right the search through PATH would pass this file over.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front, the test's folder is searched before the system's; the rest stays, so that
    // other programs are still found.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::yes);
        backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts[1],
                  afrikaans ? "E-POS boodskap(pe) vir 'support@tavro.test' is na 'OUTBOX' gestuur ..."
                            : "E-MAIL message(s) to 'support@tavro.test' has been created in 'OUTBOX' ...");
        EXPECT_FALSE(file_exists("C:\\ProgramData\\KORVANDIS\\email_backup_date.txt"));
    }
    qputenv("PATH", path);
    ui_language_afrikaans = false;
    QFile f(handed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray calls = f.readAll();
    // Two archives in each of the two rounds make four attachments.
    EXPECT_EQ(calls.count("--attach"), 4) << calls.toStdString();
    EXPECT_TRUE(calls.contains("support@tavro.test")) << calls.toStdString();
}

// The first OK has to make the missing folder by itself. The second meets a file of the same name
// and must tell the user why nothing was saved.
TEST_F(Mail, ScheduleOfAFreshInstallMakesItsFolderOrSaysItCannot)
{
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    backup::backup_schedule dialog;
    // Rows are half hours from midnight, so row 16 is 08:00.
    dialog.dag_tye->set_ticked(16, true);
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch0")), "\"08:00\"\r\n");
    EXPECT_EQ(test::dialogs().texts(), QStringList{});

    // A file where the folder should be.
    ASSERT_TRUE(QDir(host(QStringLiteral("KORVANDIS/RUGSTEUN"))).removeRecursively());
    // The tick from before is still on, so OK has a time to save and runs into this file.
    write_host(QStringLiteral("KORVANDIS/RUGSTEUN"), "not a folder");
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_EQ(
        test::dialogs().texts(),
        QStringList{"THE SCHEDULE WAS NOT SAVED: THE FOLDER C:\\KORVANDIS\\RUGSTEUN COULD NOT BE CREATED.\r\n\r\n"
                    "A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."});
}

// The list opens with no time ticked, whatever a day holds: OK puts only the ticks the user
// changed into the day's schedule as the file holds it, and writes nothing without a change.
TEST_F(Mail, ScheduleOkStoresOnlyTheTicksTheUserChanged)
{
    // 06:00 is row 12, which the list does not show as ticked when it opens; an OK that saved the
    // list as shown would lose it.
    write_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch0"), "\"06:00\"\r\n");
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    backup::backup_schedule dialog;
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch0")), "\"06:00\"\r\n")
        << "OK before a day is clicked, without a tick";
    dialog.dag_tye->set_ticked(16, true);
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    // The new tick joins the stored time, and the file keeps both in order of time.
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch0")), "\"06:00\"\r\n\"08:00\"\r\n");

    dialog.show();
    QListWidget* days = dialog.dag_name;
    // The list takes clicks on its viewport, so the place of Monday's row is worked out there; the
    // dialog is shown first so that the rows are laid out.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualItemRect(days->item(1)).center());
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch1"))))
        << "a day left as it was";
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// Saves a different pattern for each of six days and reads them all back, so that a tick lost, or
// stored under the wrong day, is noticed.
TEST_F(Mail, ScheduleRoundTripsTheTicksOfEachDay)
{
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("KORVANDIS/RUGSTEUN"))));
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    backup::backup_schedule dialog;
    // 24 hours have 48 half hours, and 24:00 gets a row as well as 00:00, which makes 49. Row 17
    // is 17 / 2 = 8.5 hours, or 08:30.
    ASSERT_EQ(dialog.dag_tye->count(), 49);
    EXPECT_EQ(dialog.dag_tye->item(0)->text(), "00:00");
    EXPECT_EQ(dialog.dag_tye->item(17)->text(), "08:30");
    EXPECT_EQ(dialog.dag_tye->item(48)->text(), "24:00");
    EXPECT_EQ(dialog.dag_name->item(1)->text(), "MONDAY");

    // OK before a day is clicked saves Sunday's.
    dialog.dag_tye->set_ticked(0, true);
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch0")), "\"00:00\"\r\n");

    dialog.show();
    // Scrolls first, because a row outside the visible part has a rectangle that a click on the
    // viewport would miss.
    const auto click_day = [&dialog](int day) {
        QListWidget* list = dialog.dag_name;
        list->scrollToItem(list->item(day));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(day)).center());
    };
    for (int day = 1; day <= 6; ++day) {
        click_day(day);
        // Sets each row on or off, whatever the list held. The remainder moves with the day: day 1
        // ticks rows 6, 13, 20 and so on, day 2 rows 5, 12, 19.
        for (int row = 0; row < 49; ++row)
            dialog.dag_tye->set_ticked(row, (row + day) % 7 == 0);
        QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    }
    // Reading starts only after all six days are saved, so a day that overwrote another's times is
    // caught.
    for (int day = 1; day <= 6; ++day) {
        SCOPED_TRACE(day);
        click_day(day);
        for (int row = 0; row < 49; ++row)
            EXPECT_EQ(dialog.dag_tye->ticked(row), (row + day) % 7 == 0) << row;
    }
    // For day 1 the first ticked rows are 6 and 13, which are 03:00 and 06:30.
    EXPECT_TRUE(
        read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch1")).startsWith("\"03:00\"\r\n\"06:30\"\r\n"));
}

// The name is cut to 20 characters; after a tab the 19 characters of date and time are set to the
// right in a column of 25, behind 6 spaces. The set-up's archives lie in another folder, so there
// is one line.
TEST_F(Mail, HardDiskListLinesHaveTheirWidths)
{
    write_archive(QStringLiteral("RUGSTEUN/A_VERY_LONG_ARCHIVE_NAME.zip"), QDate(2026, 3, 4), "x");
    const QStringList lines = backup::hard_disk_list_lines(QStringLiteral("C:\\RUGSTEUN"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "A_VERY_LONG_ARCHIVE_\t      2026/03/04 10:00:00");
    EXPECT_EQ(lines[0].size(), 20 + 1 + 25);
}

// The quote is replaced while the user types, not when the text is used. Reset asks before it
// empties the box, so the yes is queued before the click.
TEST_F(Mail, RemarksTakeSingleQuotesForDoubleOnes)
{
    backup::sk1_opmerkings dialog;
    QTest::keyClicks(dialog.opmerkings_teks, QStringLiteral("a\"b"));
    EXPECT_EQ(dialog.opmerkings_teks->toPlainText(), "a'b");
    test::dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(dialog.opmerkings_reset, Qt::LeftButton);
    EXPECT_EQ(dialog.opmerkings_teks->toPlainText(), "");
}
