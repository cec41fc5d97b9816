/*
 * Tests how help and news PDFs are opened from the program folder and how a missing help file is
 * fetched by FTP once the user agrees. A small FTP server runs as a separate process over a
 * temporary folder, and a settings file tells the program its port and login. Document opening is
 * replaced by a function that notes the path, so m_opened shows what the user would have seen. The
 * usual order is to put files on the server, start it, write the settings with its port, queue the
 * dialog answer and then call. The server's log is read after it has stopped.
 */
#include "common/services/ftp_download.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace tavro {
namespace {

const QString program = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
const QString settings_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
// Begins with the %PDF mark; a download without that mark is refused, as the failure cases below
// show.
const QByteArray pdf_bytes = QByteArrayLiteral("%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n");

// pyftpdlib on 127.0.0.1, serving a temporary folder and logging what it is asked.
class local_ftp_server {
public:
    // The served folder must exist before the server starts, even if a test puts nothing in it.
    local_ftp_server() { QDir().mkpath(served(QString())); }
    // Ends the process while the temporary folder is still there, also when a test leaves early on
    // a failed assertion.
    ~local_ftp_server() { stop(); }

    QString served(const QString& relative) const
    {
        return m_dir.path() + QStringLiteral("/served/") + relative;
    }

    // Makes the parent folders as needed, so a nested name can be given at once. A failed ASSERT
    // here leaves this function but not the test that called it.
    void put(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = served(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Starts the script and waits for its first line of output, which is the port it listens on.
    // No port is passed in, so tests must take it from port() afterwards and write it into the
    // settings.
    void start(const QString& user, const QString& password)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVRO_FTP_SERVER_SCRIPT),
                                                             served(QString()), user, password, log_path()});
        ASSERT_TRUE(m_process.waitForStarted(10000));
        ASSERT_TRUE(m_process.waitForReadyRead(10000)) << m_process.readAllStandardError().toStdString();
        m_port = m_process.readLine().trimmed().toInt();
        ASSERT_GT(m_port, 0);
    }

    // May be called twice, by the test and again by the destructor; the second call finds the
    // process not running and returns. A server that does not end by itself within five seconds is
    // killed.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // the server ends when its input closes
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // 0 until start() has read the port. The number is kept after stop().
    int port() const { return m_port; }

    // The lines the server has logged. A log file that cannot be opened gives an empty list, just
    // like one without entries.
    QStringList log() const
    {
        QFile file(log_path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    // Beside the served folder and not in it, so the log is not among the files the server offers.
    QString log_path() const { return m_dir.path() + QStringLiteral("/ftp.log"); }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

class HelpDocuments : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        // host() turns the suite's Windows-style path into the real folder on the test machine;
        // both folders must exist before anything is written to them.
        ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO"))));
        ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("ProgramData/KORVANDIS"))));
        program_folder = program;
        program_data_folder = settings_folder;
        // A proxy set in the tester's environment could draw the transfers away from the local
        // server.
        for (const char* name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        // Notes the path instead of starting a viewer, and returns true as if the document had
        // opened.
        set_document_opener([this](const QString& path) {
            m_opened.append(path);
            return true;
        });
    }

    void TearDown() override
    {
        // The connection is not owned by the fixture, so one left open by a test that stopped
        // early would reach into the next.
        ftp_disconnect();
        // The opener set in SetUp holds a pointer to this fixture and must not outlive it. Its
        // replacement turns a stray call into a test failure.
        set_document_opener([](const QString& path) {
            ADD_FAILURE() << "opened outside a test: " << path.toStdString();
            return false;
        });
        suite_test::TearDown();
    }

    // Writes the settings file that tells the program where the server is. The default login is
    // the one the tests pass to server.start(); the page is the address named in the download
    // question.
    void write_server_settings(int port, const QString& user = QStringLiteral("tavro"),
                               const QString& password = QStringLiteral("Geheim12"),
                               const QString& page = QStringLiteral("www.example.test/updates"))
    {
        settings_writer w;
        w.write_record({"server", "127.0.0.1"});
        w.write_record({"port", static_cast<std::int32_t>(port)});
        w.write_record({"user", user});
        w.write_record({"password", password});
        w.write_record({"updates_page", page});
        ASSERT_TRUE(write_file(settings_folder + QStringLiteral("\\update_server.txt"), w.bytes()));
    }

    QStringList program_folder_files() const
    {
        // Hidden files are listed too, so a partial download left under a hidden name would be
        // noticed.
        return QDir(host(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO")))
            .entryList(QDir::Files | QDir::Hidden);
    }

    QStringList m_opened;
};

TEST_F(HelpDocuments, ExistingDocumentOpensAtOnce)
{
    ASSERT_TRUE(write_file(program + QStringLiteral("\\learner_acd.pdf"), pdf_bytes));
    open_help_pdf(QStringLiteral("learner_acd.pdf"));
    EXPECT_EQ(m_opened, QStringList{program + QStringLiteral("\\learner_acd.pdf")});
    EXPECT_TRUE(test::dialogs().calls().empty());
}

TEST_F(HelpDocuments, OnlyPlainPdfNamesAreOpened)
{
    ASSERT_TRUE(write_file(program + QStringLiteral("\\notes.txt"), "text"));
    // A wrong extension, although that file exists, and two names that carry a path. All are
    // refused without a word: nothing opens and no dialog appears.
    for (const char* name : {"notes.txt", "..\\..\\ProgramData\\x.pdf", "sub/x.pdf"}) {
        SCOPED_TRACE(name);
        open_help_pdf(QString::fromUtf8(name));
    }
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(test::dialogs().calls().empty());
}

TEST_F(HelpDocuments, MissingDocumentWithoutServerSaysSoAndOffersNoDownload)
{
    struct {
        bool afrikaans;
        QString expected;
    } cases[] = {
        {false, QStringLiteral("'learner_acd.pdf'\r\nis not available on your computer.")},
        {true, QStringLiteral("'learner_acd.pdf'\r\nis nie op u rekenaar gelaai nie.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afrikaans);
        test::dialogs().clear();
        ui_language_afrikaans = c.afrikaans;
        // No settings file has been written, so there is no server to offer and the message has
        // just an OK button.
        open_help_pdf(QStringLiteral("learner_acd.pdf"));
        ASSERT_EQ(test::dialogs().calls().size(), 1u);
        const dialog_request& shown = test::dialogs().calls()[0];
        EXPECT_EQ(shown.text, c.expected);
        EXPECT_EQ(shown.buttons, dialog_buttons::ok);
        EXPECT_EQ(shown.icon, dialog_icon::information);
    }
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(HelpDocuments, AnswerNoTouchesNoNetwork)
{
    local_ftp_server server;
    // The document is there to be fetched, so it is the answer No alone that keeps it from being
    // downloaded.
    server.put(QStringLiteral("web/KORVANDIS/PDFS/learner_acd.pdf"), pdf_bytes);
    server.start(QStringLiteral("tavro"), QStringLiteral("Geheim12"));
    write_server_settings(server.port());

    test::dialogs().answer(dialog_answer::no);
    open_help_pdf(QStringLiteral("learner_acd.pdf"));

    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    const dialog_request& asked = test::dialogs().calls()[0];
    EXPECT_EQ(asked.text,
              QStringLiteral("'learner_acd.pdf'\r\nis not available on your computer. You can download "
                             "and install 'TAVRO-PDFS' from 'www.example.test/updates' or if your "
                             "computer is connected to internet the program could download and display "
                             "the required file!\r\n\r\nMust the required file be downloaded now?"));
    EXPECT_EQ(asked.buttons, dialog_buttons::yes_no);
    EXPECT_EQ(asked.icon, dialog_icon::information);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(program_folder_files().isEmpty());
    server.stop();
    // Nothing in the log means that the program did not even connect before the user had agreed.
    EXPECT_TRUE(server.log().isEmpty()) << server.log().join(u'|').toStdString();
}

TEST_F(HelpDocuments, YesDownloadsThePdfThenOpensIt)
{
    // A name with blanks, which must reach the server and the disk unchanged.
    const QString name = QStringLiteral("opstel van graad faktore.pdf");
    local_ftp_server server;
    server.put(QStringLiteral("web/KORVANDIS/PDFS/") + name, pdf_bytes);
    server.start(QStringLiteral("tavro"), QStringLiteral("Geheim12"));
    write_server_settings(server.port());
    ui_language_afrikaans = true;

    test::dialogs().answer(dialog_answer::yes);
    open_help_pdf(name);

    // Just the question: a download that succeeds is followed by the document itself and not by a
    // further message.
    EXPECT_EQ(test::dialogs().calls().size(), 1u) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(
        test::dialogs().calls()[0].text.endsWith(QStringLiteral("Moet die program nou die LEêR aflaai?")));
    EXPECT_EQ(read_file(program + u'\\' + name).value_or(QByteArray()), pdf_bytes);
    // The one file in the folder is the document, so no temporary file is left beside it.
    EXPECT_EQ(program_folder_files(), QStringList{name});
    EXPECT_EQ(m_opened, QStringList{program + u'\\' + name});
    server.stop();
    const QStringList log = server.log();
    EXPECT_TRUE(log.contains(QStringLiteral("USER tavro")));
    EXPECT_TRUE(log.contains(QStringLiteral("CWD PDFS")));
    EXPECT_TRUE(log.contains(QStringLiteral("RETR ") + name)) << log.join(u'|').toStdString();
    // Active transfers: the client names the port the server connects to.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("EPRT ")) || line.startsWith(QLatin1String("PORT "));
    }));
}

TEST_F(HelpDocuments, FailedDownloadLeavesNoFileAndSaysSo)
{
    struct {
        const char* label;
        QByteArray served; // empty: not on the server
        QString password;
        bool server_running;
    } cases[] = {
        {"not a pdf", "<html>Not found</html>", QStringLiteral("Geheim12"), true},
        {"shorter than the pdf mark", "%P", QStringLiteral("Geheim12"), true},
        {"missing on the server", {}, QStringLiteral("Geheim12"), true},
        {"login refused", pdf_bytes, QStringLiteral("wrong"), true},
        {"no server", pdf_bytes, QStringLiteral("Geheim12"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        m_opened.clear();
        // A new server with its own folder in each round, so a document from one case cannot be
        // found in the next.
        local_ftp_server server;
        if (!c.served.isEmpty())
            server.put(QStringLiteral("web/KORVANDIS/PDFS/learner_acd.pdf"), c.served);
        server.start(QStringLiteral("tavro"), QStringLiteral("Geheim12"));
        const int port = server.port();
        if (!c.server_running)
            server.stop();
        write_server_settings(port, QStringLiteral("tavro"), c.password);

        test::dialogs().answer(dialog_answer::yes);
        open_help_pdf(QStringLiteral("learner_acd.pdf"));

        EXPECT_TRUE(program_folder_files().isEmpty()) << program_folder_files().join(u'|').toStdString();
        EXPECT_TRUE(m_opened.isEmpty());
        // The question first, then one message about the failure, whatever the cause was.
        ASSERT_EQ(test::dialogs().calls().size(), 2u);
        EXPECT_EQ(test::dialogs().calls()[1].text,
                  QStringLiteral("The file 'learner_acd.pdf' could not be downloaded."));
        // The login details must not find their way into the text the user sees.
        EXPECT_FALSE(test::dialogs().calls()[1].text.contains(c.password));
    }
}

TEST_F(HelpDocuments, FtpFoldersAreRelativeToTheCurrentOne)
{
    local_ftp_server server;
    server.put(QStringLiteral("web/KORVANDIS/PDFS/a.pdf"), pdf_bytes);
    server.put(QStringLiteral("web/KORVANDIS/b.txt"), "plain");
    server.start(QStringLiteral("tavro"), QStringLiteral("Geheim12"));
    write_server_settings(server.port());
    ASSERT_TRUE(write_file(program + QStringLiteral("\\b.txt"), "old"));

    ASSERT_TRUE(ftp_connect());
    // A refused change must leave the current folder as it was: the relative change on the next
    // line starts from the same place.
    EXPECT_FALSE(ftp_change_folder(QStringLiteral("web/NOWHERE")));
    ASSERT_TRUE(ftp_change_folder(QStringLiteral("web/KORVANDIS")));
    EXPECT_TRUE(ftp_get_file(QStringLiteral("PDFS"), QStringLiteral("a.pdf"), program));
    // Found in web/KORVANDIS, which shows that fetching from PDFS just before did not move the
    // current folder.
    EXPECT_TRUE(ftp_get_file(QString(), QStringLiteral("b.txt"), program)); // replaces the old file
    // The name may not carry a path, or the file could land outside the target folder.
    EXPECT_FALSE(ftp_get_file(QString(), QStringLiteral("..\\b.txt"), program));
    ftp_disconnect();
    EXPECT_FALSE(ftp_get_file(QString(), QStringLiteral("b.txt"), program)); // no connection

    EXPECT_EQ(read_file(program + QStringLiteral("\\a.pdf")).value_or(QByteArray()), pdf_bytes);
    EXPECT_EQ(read_file(program + QStringLiteral("\\b.txt")).value_or(QByteArray()), QByteArray("plain"));
}

TEST(FtpRemoteName, FolderIsTakenAsGiven)
{
    struct {
        QString folder;
        QString expected;
    } cases[] = {
        {QString(), QStringLiteral("x.pdf")},
        {QStringLiteral("   "), QStringLiteral("x.pdf")},
        {QStringLiteral("web/PDFS"), QStringLiteral("web/PDFS/x.pdf")},
        {QStringLiteral(" web "), QStringLiteral(" web /x.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(ftp_remote_name(c.folder, QStringLiteral("x.pdf")), c.expected);
    }
}

TEST_F(HelpDocuments, NewsOpensOnceOnAMonday)
{
    const QString news = program + QStringLiteral("\\NEWS.PDF");
    // The date of the last showing is kept beside the news file, under the same name with the
    // extension dte.
    const QString date_file = program + QStringLiteral("\\NEWS.dte");
    ASSERT_TRUE(write_file(news, pdf_bytes));
    news_document_path = news;

    // On another day nothing opens and no date is written, so the next Monday is not used up.
    set_fixed_today(QDate(2024, 1, 2)); // a Tuesday, no date file
    open_news_pdf();
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_FALSE(file_exists(date_file));

    set_fixed_today(QDate(2024, 1, 1)); // a Monday
    open_news_pdf();
    // The second call on the same day finds today's date in the file and opens nothing.
    open_news_pdf();
    EXPECT_EQ(m_opened, QStringList{news});
    EXPECT_EQ(help_file_name, news);
    // The date is stored between # signs and ends with a line break; the following Monday replaces
    // it instead of adding a line.
    EXPECT_EQ(read_file(date_file).value_or(QByteArray()), QByteArray("#2024-01-01#\r\n"));
    // The date file's name is derived from the news file's, so this makes sure the document itself
    // was not overwritten.
    EXPECT_EQ(read_file(news).value_or(QByteArray()), pdf_bytes);

    set_fixed_today(QDate(2024, 1, 8)); // the next Monday
    open_news_pdf();
    EXPECT_EQ(m_opened.size(), 2);
    EXPECT_EQ(read_file(date_file).value_or(QByteArray()), QByteArray("#2024-01-08#\r\n"));
}

TEST_F(HelpDocuments, NewsThatIsNoPdfIsLeftAlone)
{
    news_document_path = program + QStringLiteral("\\news.doc");
    ASSERT_TRUE(write_file(news_document_path, "doc"));
    // A Monday, so the day is no reason to hold back; the extension is.
    set_fixed_today(QDate(2024, 1, 1));
    open_news_pdf();
    EXPECT_TRUE(m_opened.isEmpty());
    // No date file appears either, since nothing was shown.
    EXPECT_EQ(program_folder_files(), QStringList{QStringLiteral("news.doc")});
}

} // namespace
} // namespace tavro
