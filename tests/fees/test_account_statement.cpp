/*
 * Checks the school fees statement of one debtor, first as a saved workbook and then as a mail
 * attachment. The fixture keeps one statement source that a test may alter before each run. The
 * workbook tests save it to the debtor's statement file and read that file back through a Python
 * script, so the assertions see stored cells and not the builder's own objects. The mail tests
 * start a local SMTP server first, point the school's mail account at its port and certificate,
 * and then judge the dialogs, the messages received and the files left behind.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "common/services/mail_sender.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/fees/account_statement.h"
#include "tests/support/local_smtp_server.h"
#include "tests/support/school_mail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <map>

namespace tavro::test {

namespace {

const QString school_password = QStringLiteral("s3cret-Pw");

// Cells are kept by name alone, such as C17, each with the JSON object the script printed for it.
// The helpers read from that object, so a cell that was not printed reads as empty, 0, not red and
// not boxed instead of failing the test.
struct read_sheet {
    QStringList sheets;
    QStringList merged;
    std::map<QString, QJsonObject> cells;

    QJsonObject at(const char* cell) const
    {
        const auto it = cells.find(QLatin1String(cell));
        return it == cells.end() ? QJsonObject() : it->second;
    }
    QVariant value(const char* cell) const { return at(cell).value(QStringLiteral("value")).toVariant(); }
    // For a formula cell value() gives the formula's text and this gives the result stored beside
    // it: C17 has =SUM(C5:C16) in the one and 1512.5 in the other.
    double cached(const char* cell) const { return at(cell).value(QStringLiteral("cached")).toDouble(); }
    bool red(const char* cell) const { return at(cell).value(QStringLiteral("colour")).toString() == u"FFFF0000"; }
    bool boxed(const char* cell) const { return at(cell).value(QStringLiteral("boxed")).toBool(); }
};

// The workbook as a spreadsheet reader outside this program sees it.
read_sheet read_workbook(const QString& suite_file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVRO_READ_WORKBOOK_SCRIPT), *host_path(suite_file)});
    // The script has 60 seconds. A failed check here is recorded without leaving the function, so
    // a script that breaks off also shows up as missing cells in the calling test.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    read_sheet sheet;
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        // Splitting at line breaks leaves an empty piece after the last one, which is not JSON.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Each line is one JSON object: the one with the sheet names also carries the merged
        // ranges, and the others describe a single cell each.
        if (o.contains(QStringLiteral("sheets"))) {
            for (const auto& s : o.value(QStringLiteral("sheets")).toArray())
                sheet.sheets << s.toString();
            for (const auto& m : o.value(QStringLiteral("merged")).toArray())
                sheet.merged << m.toString();
        } else {
            sheet.cells[o.value(QStringLiteral("cell")).toString()] = o;
        }
    }
    return sheet;
}

class AccountStatement : public fees_test {
protected:
    void SetUp() override
    {
        fees_test::SetUp();
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
        source.debtor = debtor(QStringLiteral("D0001"), QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"));
        source.debtor.DD_R_TAAL.set(u"ENG");
        // The blanks around the address are deliberate: the mail test expects it without them in
        // the dialog and in the envelope.
        source.debtor.mail_address.set(u" d0001@example.org ");
        // The totals agree with the rows below: 1500.00 + 12.50 - 1000.00 = 512.50, so both halves
        // of the sheet must end on the same balance.
        source.totals = {QStringLiteral("1500.00"), QStringLiteral("0"), QStringLiteral("12.50"), QStringLiteral("1000.00"),
                         QStringLiteral("0"),       QStringLiteral("0"), QStringLiteral("0")};
        // A row gives date, type, debit, credit, document number and description. The sheet orders
        // them differently: the description goes to column B and the document number to column F.
        source.rows = {{QStringLiteral("2026.01.15"), QStringLiteral("D"), QStringLiteral("1500.00"), QString(),
                        QStringLiteral("LEVY"), QStringLiteral("SCHOOL FEES")},
                       {QStringLiteral("2026.02.05"), QStringLiteral("P"), QString(), QStringLiteral("1000.00"),
                        QStringLiteral("R0001"), QStringLiteral("PAYMENT")},
                       {QStringLiteral("2026.03.01"), QStringLiteral("R"), QStringLiteral("12.50"), QString(),
                        QStringLiteral("INT"), QStringLiteral("INTEREST")}};
    }

    // Saves the source as it stands now and reads it back. The file is named after the debtor, so
    // a second call in one test replaces the first workbook.
    read_sheet saved()
    {
        const QString file = account_statement_file(source.debtor);
        EXPECT_TRUE(create_folder_path(parent_suite_folder(file)));
        EXPECT_EQ(account_statement_workbook(source).save(*host_path(file)), std::nullopt);
        return read_workbook(file);
    }

    // The account holds school_password whatever the server expects, so a test makes the login
    // fail by starting its server with another password. The server must be started first, as its
    // port and certificate are passed in here.
    void use_mail_account(int port, const QString& ca)
    {
        test::write_school_mail_account(school_record_folder, school_password);
        test::write_mail_settings(port, QString(), ca);
    }

    statement_source source;
};

TEST_F(AccountStatement, ThreeTransactions)
{
    const read_sheet s = saved();
    EXPECT_EQ(s.sheets, QStringList{QStringLiteral("D0001")});
    EXPECT_TRUE(s.merged.contains(QStringLiteral("A1:F1")));
    EXPECT_TRUE(s.merged.contains(QStringLiteral("A3:F3")));
    EXPECT_EQ(s.value("A1").toString(), QStringLiteral("HOëRSKOOL KORVANDIS"));
    EXPECT_TRUE(s.at("A1").value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(s.at("A1").value(QStringLiteral("size")).toDouble(), 16);
    EXPECT_EQ(s.value("A3").toString(), QStringLiteral("D0001 : MNR J BOTHA"));

    EXPECT_EQ(s.value("B8").toString(), QStringLiteral("DEBITS LEVIED"));
    EXPECT_EQ(s.value("C8").toDouble(), 1500);
    EXPECT_EQ(s.at("C8").value(QStringLiteral("format")).toString(), QStringLiteral("#####0.00"));
    EXPECT_TRUE(s.at("C9").value(QStringLiteral("value")).isNull()) << "a zero total leaves its amount empty";
    EXPECT_EQ(s.value("E9").toDouble(), 1500);
    // Column E is a running balance: 1500 stays 1500 past the zero total in row 9, then 12.50
    // makes it 1512.50, and the 1000 credited in row 12 brings it down to 512.50 by row 15.
    EXPECT_EQ(s.value("E10").toDouble(), 1512.5);
    EXPECT_EQ(s.value("D12").toDouble(), 1000);
    EXPECT_TRUE(s.red("D12"));
    EXPECT_EQ(s.value("E15").toDouble(), 512.5);
    EXPECT_EQ(s.value("C17").toString(), QStringLiteral("=SUM(C5:C16)"));
    EXPECT_EQ(s.cached("C17"), 1512.5);
    EXPECT_EQ(s.value("D17").toString(), QStringLiteral("=SUM(D3:D16)"));
    EXPECT_EQ(s.cached("D17"), 1000);
    for (const char* cell : {"A5", "F5", "A17", "F17", "C11"})
        EXPECT_TRUE(s.boxed(cell)) << cell;

    EXPECT_EQ(s.value("A20").toString(), QStringLiteral("DATE"));
    EXPECT_EQ(s.value("F20").toString(), QStringLiteral("DOCUMENT NO"));
    EXPECT_EQ(s.value("A21").toString(), QStringLiteral("2026.01.15"));
    EXPECT_EQ(s.value("B22").toString(), QStringLiteral("PAYMENT"));
    EXPECT_EQ(s.value("D22").toDouble(), 1000);
    EXPECT_TRUE(s.red("D22"));
    EXPECT_EQ(s.value("E22").toDouble(), 500);
    EXPECT_TRUE(s.at("E22").value(QStringLiteral("format")).toString().contains(QStringLiteral("#,##0.00")))
        << "the currency style's format";
    EXPECT_EQ(s.value("F23").toString(), QStringLiteral("INT"));
    // The sum starts at the heading in row 20 and runs to the empty row 24, one past the last
    // transaction. With n transactions the sums stand in row 22 + n and the amount due in row 24 +
    // n, here 25 and 27.
    EXPECT_EQ(s.value("C25").toString(), QStringLiteral("=SUM(C20:C24)"));
    EXPECT_EQ(s.cached("C25"), 1512.5);
    EXPECT_EQ(s.value("D25").toString(), QStringLiteral("=SUM(D20:D24)"));
    EXPECT_EQ(s.cached("D25"), 1000);
    EXPECT_EQ(s.value("E25").toString(), QStringLiteral("=(C25-D25)"));
    EXPECT_EQ(s.cached("E25"), 512.5);
    for (const char* cell : {"A20", "F25", "A24"})
        EXPECT_TRUE(s.boxed(cell)) << cell;
    EXPECT_FALSE(s.boxed("A27"));
    EXPECT_EQ(s.value("B27").toString(), QStringLiteral("TOTAL DUE"));
    EXPECT_EQ(s.value("E27").toDouble(), 512.5);
    EXPECT_FALSE(s.red("E27"));
}

TEST_F(AccountStatement, NoTransactionsAndACreditBalance)
{
    source.rows.clear();
    source.debtor.DD_R_TAAL.set(u"A");
    read_sheet s = saved();
    EXPECT_EQ(s.value("C22").toString(), QStringLiteral("=SUM(C20:C21)"));
    EXPECT_EQ(s.value("D22").toString(), QStringLiteral("=SUM(D20:D21)"));
    EXPECT_EQ(s.value("E22").toString(), QStringLiteral("=(C22-D22)"));
    // The amount due follows the transaction rows and not the totals, which still come to 512.50
    // here.
    EXPECT_EQ(s.value("E24").toDouble(), 0);
    EXPECT_EQ(s.value("B24").toString(), QStringLiteral("TOTAAL VERSKULDIG"));
    EXPECT_EQ(s.value("B8").toString(), QStringLiteral("DEBIETE GEHEF"));

    source.debtor.DD_R_TAAL.set(u"afr");
    source.rows = {{QStringLiteral("2026.02.05"), QStringLiteral("P"), QString(), QStringLiteral("250.00"),
                    QStringLiteral("R1"), QStringLiteral("PAYMENT")}};
    s = saved();
    EXPECT_EQ(s.value("B8").toString(), QStringLiteral("DEBITS LEVIED")) << "a lower-case a is English";
    // One transaction moves the amount due to row 25. The only row is a credit of 250, so the
    // balance starts and ends at -250, and a negative balance is red in both places.
    EXPECT_EQ(s.value("E25").toDouble(), -250);
    EXPECT_TRUE(s.red("E25"));
    EXPECT_TRUE(s.red("E21"));
}

TEST_F(AccountStatement, MailedToTheDebtor)
{
    local_smtp_server server;
    server.start(QStringLiteral("office@korvandis.test"), school_password);
    use_mail_account(server.port(), server.certificate());
    EXPECT_TRUE(mail_account_statement(source));
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("E-MAIL of SCHOOL FUNDS ACCOUNT for d0001@example.org has been sent to 'OUTBOX' ...")});
    const QList<QByteArray> mails = server.messages();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray& mail = mails[0];
    EXPECT_TRUE(mail.startsWith("X-Envelope-To: d0001@example.org\r\n"));
    // The subject is one encoded word, so the whole text is compared in its base64 form; the two
    // spaces before the date belong to it.
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" +
                              QStringLiteral("HOëRSKOOL KORVANDIS SCHOOL FEES ACCOUNT  (2026/03/05)").toUtf8().toBase64()));
    EXPECT_TRUE(mail.contains("filename=\"D0001.xlsx\""));
    const QByteArray saved = file_bytes(fees(QStringLiteral("email\\D0001.xlsx")));
    ASSERT_FALSE(saved.isEmpty());
    // The attachment's base64 is broken into lines in the mail. Taking the line breaks out of a
    // copy leaves one run that can be searched for the saved file's bytes.
    EXPECT_TRUE(QByteArray(mail).replace("\r\n", "").contains(saved.toBase64()));
    EXPECT_FALSE(mail.contains(school_password.toUtf8()));
}

TEST_F(AccountStatement, RefusalsAndFailures)
{
    local_smtp_server server;
    // The server expects a password other than the account's, so the mail is refused after the
    // workbook has been saved. The dialog must then tell where the file is, without showing the
    // password.
    server.start(QStringLiteral("office@korvandis.test"), QStringLiteral("another password"));
    use_mail_account(server.port(), server.certificate());
    EXPECT_FALSE(mail_account_statement(source));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].startsWith(QStringLiteral("THE STATEMENT WAS SAVED AS C:\\KORVANDIS\\FUNDS\\2026\\email\\D0001.xlsx, BUT THE E-MAIL WAS NOT SENT")))
        << dialogs().texts()[0].toStdString();
    EXPECT_FALSE(dialogs().texts()[0].contains(school_password));
    EXPECT_TRUE(server.messages().isEmpty());

    struct row {
        const char* label;
        const char* number;
        const char* address;
        int messages;
    };
    // A blank address is turned down silently, while a number that would not make a plain file
    // name is reported in one dialog.
    for (const row& r : {row{"blank address", "D0002", "   ", 0}, row{"not a plain name", "..\\x", "x@example.org", 1}}) {
        SCOPED_TRACE(r.label);
        dialogs().clear();
        source.debtor.DD_REK_NR.set(QString::fromLatin1(r.number));
        source.debtor.mail_address.set(QString::fromLatin1(r.address));
        EXPECT_FALSE(mail_account_statement(source));
        EXPECT_EQ(dialogs().calls().size(), std::size_t(r.messages));
        // D0001.xlsx is left from the refused mail above; neither row may add a file. The number
        // ..\x would climb out of the email folder, so the folder above it is checked for x.xlsx
        // too.
        EXPECT_EQ(list_files(funds_data_path + QStringLiteral("\\email")), QStringList{QStringLiteral("D0001.xlsx")});
        EXPECT_FALSE(file_exists(fees(QStringLiteral("x.xlsx"))));
    }
}

} // namespace

} // namespace tavro::test
