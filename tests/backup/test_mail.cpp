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
#include <QTemporaryDir>

using namespace tavro;

namespace {

using test::local_smtp_server;

const QString school_password = QStringLiteral("s3cret-Pw");

class Mail : public test::backup_test {
protected:
    void SetUp() override
    {
        backup_test::SetUp();
        use_sample_school_paths(2026, QString());
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
        test::write_school_mail_account(general_data_path, school_password);
        close_data_file(std::int16_t(close_all_files));
        write_archive(QStringLiteral("BACKUP/L1226.zip"), QDate(2026, 3, 4), "grade 12");
        write_archive(QStringLiteral("BACKUP/G2026.zip"), QDate(2026, 3, 4), "general");
        write_archive(QStringLiteral("BACKUP/F26.zip"), QDate(2026, 3, 3), "yesterday");
        write_archive(QStringLiteral("BACKUP/notes.txt"), QDate(2026, 3, 4), "not an archive");
    }

    void write_archive(const QString& relative, const QDate& day, const QByteArray& bytes)
    {
        write_host(relative, bytes);
        QFile f(host(relative));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(10, 0)), QFileDevice::FileModificationTime));
    }

    void write_settings(int port, const QString& ca)
    {
        test::write_mail_settings(port, QStringLiteral("copy1@tavro.test;copy2@tavro.test"), ca);
    }

    static QString add_remarks(const QString& remarks)
    {
        return remarks + QStringLiteral("Disk <full> & \"old\"\r\n");
    }
};

} // namespace

TEST_F(Mail, DaysArchivesArriveWithSubjectBodyAndAttachments)
{
    local_smtp_server server;
    server.start(QStringLiteral("office@korvandis.test"), school_password);
    write_settings(server.port(), server.certificate());
    write_host(QStringLiteral("ProgramData/KORVANDIS/Version_Numbers.txt"),
               "\"C:\\PROGRAM FILES (X86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE\",\"3.1.5\"\r\n");
    EXPECT_EQ(backup::todays_archives(QStringLiteral("C:\\backup"), QDate(2026, 3, 4)),
              (QStringList{"C:\\BACKUP\\G2026.ZIP", "C:\\BACKUP\\L1226.ZIP"}));

    test::dialogs().answer(dialog_answer::yes);
    backup::mail_todays_backups(QStringLiteral("C:\\backup"), &add_remarks);
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[0], "DO YOU WISH TO MAIL THE BACKUP FILES TO TAVRO-NIMBA?\r\n\r\n(2 FILES, 15 BYTES)");
    EXPECT_EQ(texts[1], "BACKUP FILES MAILED TO TAVRO-NIMBA");
    EXPECT_EQ(test::file_bytes("C:\\ProgramData\\KORVANDIS\\email_backup_date.txt"), "#2026-03-04#\r\n");

    const QList<QByteArray> mails = server.messages();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray& mail = mails[0];
    EXPECT_TRUE(mail.startsWith("X-Envelope-To: support@tavro.test,copy1@tavro.test,copy2@tavro.test\r\n"));
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" +
                              QStringLiteral("HOëRSKOOL KORVANDIS (2026/03/04)").toUtf8().toBase64()));
    EXPECT_TRUE(mail.contains("text/html"));
    EXPECT_TRUE(mail.contains("filename=\"G2026.ZIP\""));
    EXPECT_TRUE(mail.contains("filename=\"L1226.ZIP\""));
    EXPECT_FALSE(mail.contains("F26.ZIP"));
    EXPECT_TRUE(mail.contains(QByteArray("grade 12").toBase64()));
    const QByteArray flat = QByteArray(mail).replace("=\r\n", "");
    EXPECT_TRUE(flat.contains(
        "Message generated with TAVRO-BACKUP (automatic E-MAIL activation)  [TAVRO-BACKUP ]<BR>"));
    EXPECT_TRUE(flat.contains("C:\\PROGRAM FILES (X86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE\t\t\t3.1.5<BR>"));
    EXPECT_TRUE(flat.contains("Disk &lt;full&gt; &amp; &quot;old&quot;<BR>"));
    EXPECT_FALSE(mail.contains(school_password.toUtf8()));
}

TEST_F(Mail, RefusedLoginReportsWhyAndWritesNoDate)
{
    local_smtp_server server;
    server.start(QStringLiteral("office@korvandis.test"), QStringLiteral("another password"));
    write_settings(server.port(), server.certificate());
    test::dialogs().answer(dialog_answer::yes);
    backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith("THE BACKUP FILES WERE NOT MAILED:")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains("Login denied", Qt::CaseInsensitive) ||
                texts[1].contains("auth", Qt::CaseInsensitive) ||
                texts[1].contains("receiv", Qt::CaseInsensitive))
        << texts[1].toStdString();
    EXPECT_FALSE(texts[1].contains("certificate", Qt::CaseInsensitive)) << "the server itself is trusted";
    EXPECT_FALSE(texts.join(u' ').contains(school_password));
    EXPECT_FALSE(file_exists("C:\\ProgramData\\KORVANDIS\\email_backup_date.txt"));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(Mail, NoArchiveOfTodaySendsNothingAndAnUnusableMailAccountSaysWhy)
{
    set_fixed_today(QDate(2026, 3, 5));
    backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
    EXPECT_EQ(test::dialogs().texts(), QStringList{});

    set_fixed_today(QDate(2026, 3, 4));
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

TEST_F(Mail, ScheduleOfAFreshInstallMakesItsFolderOrSaysItCannot)
{
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    backup::backup_schedule dialog;
    dialog.dag_tye->set_ticked(16, true);
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch0")), "\"08:00\"\r\n");
    EXPECT_EQ(test::dialogs().texts(), QStringList{});

    // A file where the folder should be.
    ASSERT_TRUE(QDir(host(QStringLiteral("KORVANDIS/RUGSTEUN"))).removeRecursively());
    write_host(QStringLiteral("KORVANDIS/RUGSTEUN"), "not a folder");
    QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    EXPECT_EQ(
        test::dialogs().texts(),
        QStringList{"THE SCHEDULE WAS NOT SAVED: THE FOLDER C:\\KORVANDIS\\RUGSTEUN COULD NOT BE CREATED."});
}

TEST_F(Mail, ScheduleRoundTripsTheTicksOfEachDay)
{
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("KORVANDIS/RUGSTEUN"))));
    set_current_folder(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"));
    backup::backup_schedule dialog;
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
    const auto click_day = [&dialog](int day) {
        QListWidget* list = dialog.dag_name;
        list->scrollToItem(list->item(day));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(day)).center());
    };
    for (int day = 1; day <= 6; ++day) {
        click_day(day);
        for (int row = 0; row < 49; ++row)
            dialog.dag_tye->set_ticked(row, (row + day) % 7 == 0);
        QTest::mouseClick(dialog.dtr_ok, Qt::LeftButton);
    }
    for (int day = 1; day <= 6; ++day) {
        SCOPED_TRACE(day);
        click_day(day);
        for (int row = 0; row < 49; ++row)
            EXPECT_EQ(dialog.dag_tye->ticked(row), (row + day) % 7 == 0) << row;
    }
    EXPECT_TRUE(
        read_host(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch1")).startsWith("\"03:00\"\r\n\"06:30\"\r\n"));
}

TEST_F(Mail, HardDiskListLinesHaveTheirWidths)
{
    write_archive(QStringLiteral("RUGSTEUN/A_VERY_LONG_ARCHIVE_NAME.zip"), QDate(2026, 3, 4), "x");
    const QStringList lines = backup::hard_disk_list_lines(QStringLiteral("C:\\RUGSTEUN"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "A_VERY_LONG_ARCHIVE_\t      2026/03/04 10:00:00");
    EXPECT_EQ(lines[0].size(), 20 + 1 + 25);
}

TEST_F(Mail, RemarksTakeSingleQuotesForDoubleOnes)
{
    backup::sk1_opmerkings dialog;
    QTest::keyClicks(dialog.opmerkings_teks, QStringLiteral("a\"b"));
    EXPECT_EQ(dialog.opmerkings_teks->toPlainText(), "a'b");
    test::dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(dialog.opmerkings_reset, Qt::LeftButton);
    EXPECT_EQ(dialog.opmerkings_teks->toPlainText(), "");
}
