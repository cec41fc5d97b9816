// A real print queue: a CUPS scheduler of the test's own, on a socket in a temporary folder,
// with a queue that the cups-pdf driver turns into PDF files. Each test runs in a process of
// its own under ctest; where tests share a process, CUPS is told to read CUPS_SERVER again.
//
// cups-pdf goes through PostScript and leaves its text in fonts that pdftotext cannot read, so
// the texts are checked on the job as the queue received it (kept in the spool folder) and
// the queue's own PDF for its pages.
//
// cups-pdf takes its output folder from the machine's configuration only (the job user's PDF
// folder), which every scheduler on the machine shares, and names a file after the job's title
// and number. The scheduler numbers its jobs from the process's id, so the file of this test's
// job has a name no other process's job has, and the test takes that file alone.

#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_page_header.h"
#include "common/services/globals.h"
#include "common/windows/controls.h"
#include "platform/printer/painter_device.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

using namespace tavro;
using namespace tavro::test;

namespace {

const QString queue_name = QStringLiteral("TAVRO_PDF");
const QString cups_pdf_ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

QString pdf_text(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// CUPS keeps the server it first asked for the rest of the process: once Qt's print support has
// loaded it, the next question reads CUPS_SERVER again.
void ask_cups_server_again()
{
    void* cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!cups)
        return;
    using set_server = void (*)(const char*);
    if (auto* set = reinterpret_cast<set_server>(dlsym(cups, "cupsSetServer")))
        set(nullptr);
    dlclose(cups);
}

// Where cups-pdf leaves the files of the job's user: PDF in the user's home folder.
QString cups_pdf_folder()
{
    const passwd* user = getpwuid(getuid());
    return QString::fromLocal8Bit(user ? user->pw_dir : "/root") + QStringLiteral("/PDF");
}

// The number of the scheduler's first job: two processes never run at once with one id.
int first_job_id()
{
    return static_cast<int>(getpid());
}

class CupsQueue : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        if (getuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) ||
            !QFileInfo::exists(cups_pdf_ppd))
            GTEST_SKIP() << "needs root, cupsd and the cups-pdf driver (scripts/install-deps)";
        ASSERT_TRUE(m_dir.isValid());
        // The scheduler's filters run as another user, who must reach the spool folders.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ExeOther |
                                                QFileDevice::ReadOther | QFileDevice::ExeGroup |
                                                QFileDevice::ReadGroup);
        for (const char* folder : {"etc/ppd", "etc/ssl", "spool/tmp", "cache", "state", "log", "c"})
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
        write(QStringLiteral("cache/job.cache"), QStringLiteral("NextJobId %1\n").arg(first_job_id()));
        set_drive_c(m_dir.filePath(QStringLiteral("c")));
        general_data_path = QStringLiteral("C:\\");
        socket = m_dir.filePath(QStringLiteral("cups.sock"));
        write(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                           "PreserveJobFiles Yes\n"
                                                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                                           "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                                           "</Limit>\n</Policy>\n")
                                                .arg(socket));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                             "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                  .arg(m_dir.path()));
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        ask_cups_server_again();
        scheduler.start(QStringLiteral("/usr/sbin/cupsd"),
                        {QStringLiteral("-f"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), m_dir.filePath(QStringLiteral("cups-files.conf"))});
        ASSERT_TRUE(scheduler.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socket) && waited.elapsed() < 10000)
            QThread::msleep(50);
        ASSERT_TRUE(QFileInfo::exists(socket)) << "the scheduler did not start";
    }

    void TearDown() override
    {
        if (scheduler.state() != QProcess::NotRunning) {
            scheduler.terminate();
            scheduler.waitForFinished(10000);
        }
        QFile::remove(job_pdf());
        // A later test of this process asks the machine's own server again.
        qunsetenv("CUPS_SERVER");
        ask_cups_server_again();
    }

    // The host's default printer, asked for afresh now that the scheduler runs.
    void use_system_printer() { p.set_device(std::make_shared<system_printer_device>()); }

    void write(const QString& name, const QString& text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    void add_queue()
    {
        QProcess lpadmin;
        lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue_name, QStringLiteral("-E"),
                                                  QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                                  QStringLiteral("-P"), cups_pdf_ppd});
        ASSERT_TRUE(lpadmin.waitForFinished(30000));
        ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();
        QProcess default_queue;
        default_queue.start(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue_name});
        ASSERT_TRUE(default_queue.waitForFinished(30000));
    }

    // Two pages with their headers, through the printer choice's PRINT.
    void print_two_pages()
    {
        click_on_printer_choice("druk_ok");
        ASSERT_TRUE(choose_printer());
        for (const char* title : {"FIRST PAGE OF THE LIST", "SECOND PAGE OF THE LIST"}) {
            QString t = QString::fromLatin1(title);
            print_page_header(t);
            p.print(QStringLiteral("A learner"));
            if (t.startsWith(u'F'))
                p.new_page();
        }
        end_report(false, false);
    }

    // The PDF that cups-pdf writes for this test's job: its title, then "-job_" and the number.
    QString job_pdf() const
    {
        const QStringList named =
            QDir(cups_pdf_folder())
                .entryList({QStringLiteral("*-job_%1.pdf").arg(first_job_id())}, QDir::Files);
        return named.size() == 1 ? cups_pdf_folder() + u'/' + named.first() : QString();
    }

    // The job as the queue received it.
    QString spooled_job() const
    {
        return m_dir.filePath(QStringLiteral("spool/d%1-001").arg(first_job_id(), 5, 10, QChar(u'0')));
    }

    // This test's PDF, once it is whole.
    QString wait_for_cups_pdf()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 90000) {
            const QString file = job_pdf();
            if (!file.isEmpty() && QFileInfo(file).size() > 0 &&
                pdf_info(file, QStringLiteral("Pages")).toInt() > 0)
                return file;
            QThread::msleep(250);
        }
        return QString();
    }

    QTemporaryDir m_dir;
    QProcess scheduler;
    QString socket;
};

TEST_F(CupsQueue, ChoiceShowsTheQueueAndATwoPageJobComesOutWithBothHeaders)
{
    add_queue();
    use_system_printer();
    EXPECT_EQ(p.device_name(), queue_name);
    on_printer_choice([](kies_drukker& d) {
        EXPECT_EQ(d.drukker_naam->text(), queue_name);
        d.reject();
    });
    EXPECT_FALSE(choose_printer());

    // A file of this name is left by an earlier process of the same id that did not end.
    QFile::remove(job_pdf());
    report_heading = QStringLiteral("CLASS LIST 11A");
    print_two_pages();
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("PRINTING COMPLETE (2 pages)"));
    const QString file = wait_for_cups_pdf();
    ASSERT_FALSE(file.isEmpty()) << "no PDF came from the queue";
    EXPECT_EQ(pdf_info(file, QStringLiteral("Pages")).toInt(), 2);
    const QString text = pdf_text(spooled_job());
    EXPECT_TRUE(text.contains(QStringLiteral("FIRST PAGE OF THE LIST"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PAGE : 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SECOND PAGE OF THE LIST"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PAGE : 2"))) << text.toStdString();
}

TEST_F(CupsQueue, WithoutAQueueTheJobOffersAPdfFile)
{
    use_system_printer();
    report_heading = QStringLiteral("CLASS LIST 11A");
    dialogs().answer(dialog_answer::yes);
    dialogs().answer_text(QStringLiteral("C:\\class list"));
    print_two_pages();
    EXPECT_TRUE(dialogs().texts().contains(
        QStringLiteral("NO PRINTER IS INSTALLED ON THIS COMPUTER.\n\nSAVE THE PRINT-OUT AS A PDF FILE INSTEAD?")))
        << dialogs().texts().join(u'|').toStdString();
    const QString text = pdf_text(m_dir.filePath(QStringLiteral("c/class list.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("FIRST PAGE OF THE LIST"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SECOND PAGE OF THE LIST"))) << text.toStdString();
    EXPECT_EQ(dialogs().texts().last(),
              QStringLiteral("PRINTING COMPLETE (2 pages)\r\n\r\nSAVED AS C:\\class list.pdf"));
}

} // namespace
