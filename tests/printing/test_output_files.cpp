// Print-outs and exports into files, through the print frame as a user meets it: the printer
// choice, the page header, the report's end, with the dialogs answered as a user would.

#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/output_files.h"
#include "common/printing/print_page_header.h"
#include "common/printing/report_grid.h"
#include "common/printing/export_grid.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "platform/output_file.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"
#include "tests/support/enter_at_questions.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace tavro::test {
namespace {

// Hands back what the program wrote to standard output, read as UTF-8, after waiting at most 30
// seconds. The exit code is not looked at: a program that cannot start gives an empty string,
// which shows up as missing text in the caller's checks.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdf_text(const QString& file)
{
    return run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

QByteArray host_bytes(const QString& host_file)
{
    // A file that cannot be opened gives the same empty array as an empty file, so comparing with
    // known content fails in both cases.
    QFile f(host_file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A school on drive C: and a folder of the host outside every drive of the drive table, as a
// user's own folder is.
class OutputFiles : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        ASSERT_TRUE(m_drive_c.isValid() && m_outside.isValid());
        set_drive_c(m_drive_c.path());
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2024");
        ASSERT_TRUE(create_folder_path(program_data_folder));
        ASSERT_TRUE(create_folder_path(general_data_path));
        set_documents_folder(m_drive_c.filePath(QStringLiteral("Documents")));
        ASSERT_TRUE(QDir().mkpath(documents_folder()));
        program_version_text = QStringLiteral("Version 1.0.0");
    }

    void TearDown() override
    {
        // A test may end while writes are still refused; lifting that here keeps it from reaching
        // the next test. A scripted answer left over means that a dialog the test counted on did
        // not come.
        clear_refused_writes();
        EXPECT_TRUE(dialogs().all_answers_used()) << "scripted answers were left unused";
    }

    // The folder outside the drive table, as the program names it, and a file in it.
    QString outside() const { return suite_path_of_host(m_outside.path()); }
    // The same file has two spellings: this one, with a backslash, is typed into dialogs and
    // expected in messages, while outside_host() gives the host path for looking at the disk.
    QString outside_file(const QString& name) const { return outside() + u'\\' + name; }
    QString outside_host(const QString& name) const { return m_outside.filePath(name); }

    // A report as the programs run one: its heading, the printer choice (the button given),
    // a page with its header and a line of body, and the report's end.
    void run_report(const QString& heading, const QString& body, const char* button = "druk_ok")
    {
        report_heading = heading;
        // The click is arranged beforehand, as choose_printer() does not return until the choice
        // is made. When it returns false, nothing is printed and end_report() is not called.
        click_on_printer_choice(button);
        if (!choose_printer())
            return;
        // print_page_header() takes its title by reference and may join a subtitle to it, so it
        // gets a copy and report_heading stays as the job's name.
        QString title = report_heading;
        print_page_header(title);
        current_printer().print(body);
        end_report();
    }

    // A report exported through EXCEL: a page header and a small grid.
    void export_report(const QString& heading)
    {
        report_heading = heading;
        report_title = heading;
        click_on_printer_choice("kies_excel");
        if (!choose_printer())
            return;
        QString title = report_heading;
        print_page_header(title);
        report_grid grid(2, 2);
        grid.set_fixed_rows(1);
        grid.set_text(0, 0, QStringLiteral("NAME"));
        grid.set_text(0, 1, QStringLiteral("MARK"));
        grid.set_text(1, 0, QStringLiteral("ABRAHAMS, ANNA"));
        grid.set_text(1, 1, QStringLiteral("65"));
        export_grid_to_excel(grid, 1, 1);
        end_report();
    }

    // The scripted answers of a PDF offered in place of the missing printer.
    static void answer_pdf_offer(const QString& file)
    {
        // Answers are used up in the order given: Yes to the offer of a PDF, then the name for the
        // save dialog. They must be queued before the report runs.
        dialogs().answer(dialog_answer::yes);
        dialogs().answer_text(file);
    }

    // A class list saved into the file typed: a PDF in place of the missing printer, or a
    // workbook export.
    void save_class_list(bool pdf, const QString& file)
    {
        // The PDF way needs printed().set_refuse(true) from the caller, since the offer comes up
        // for want of a printer; the workbook way meets no offer, so it queues one answer instead
        // of two.
        if (pdf) {
            answer_pdf_offer(file);
            run_report(QStringLiteral("CLASS LIST"), QStringLiteral("a learner"));
        } else {
            dialogs().answer_text(file);
            export_report(QStringLiteral("CLASS LIST"));
        }
    }

    QTemporaryDir m_drive_c;
    QTemporaryDir m_outside;
};

// Runs two PDF jobs in a row and checks that the second takes over neither the file, the text, the
// title nor the proposed name of the first. The folder does carry over.
TEST_F(OutputFiles, EveryJobAsksForItsOwnFileNamedAfterItsReport)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")))
        GTEST_SKIP() << "poppler-utils is not installed";
    printed().set_refuse(true); // no printer installed
    answer_pdf_offer(outside_file(QStringLiteral("marks")));
    run_report(QStringLiteral("MARK LIST 10A"), QStringLiteral("first job's learner"));
    answer_pdf_offer(outside_file(QStringLiteral("cards.PDF")));
    run_report(QStringLiteral("STUDENT CARDS : 10/A"), QStringLiteral("second job's learner"));

    const auto& calls = dialogs().calls();
    // Three dialogs a job, two jobs: calls 0 to 2 are the offer, the save dialog and the closing
    // message of the first, calls 3 to 5 those of the second. The count is asserted because the
    // indexes below rely on it.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].text, QStringLiteral("THE PRINTER RECORDER IS NOT AVAILABLE.\n\n"
                                            "SAVE THE PRINT-OUT AS A PDF FILE INSTEAD?"));
    // The first file is offered in the documents folder, the next in the folder of the last.
    EXPECT_EQ(calls[1].kind, dialog_kind::save_file);
    EXPECT_EQ(calls[1].start, suite_path_of_host(documents_folder()) + QStringLiteral("\\MARK LIST 10A.pdf"));
    EXPECT_EQ(calls[2].text, QStringLiteral("PRINTING COMPLETE (1 pages)\r\n\r\nSAVED AS ") +
                                 outside_file(QStringLiteral("marks.pdf")));
    // The colon and the slash give way to blanks, with no double blanks left: STUDENT CARDS : 10/A
    // is proposed as STUDENT CARDS 10 A.pdf.
    EXPECT_EQ(calls[4].start, outside_file(QStringLiteral("STUDENT CARDS 10 A.pdf")));
    EXPECT_EQ(calls[5].text, QStringLiteral("PRINTING COMPLETE (1 pages)\r\n\r\nSAVED AS ") +
                                 outside_file(QStringLiteral("cards.PDF")));

    const QString first = pdf_text(outside_host(QStringLiteral("marks.pdf")));
    const QString second = pdf_text(outside_host(QStringLiteral("cards.PDF")));
    EXPECT_TRUE(first.contains(QStringLiteral("MARK LIST 10A")) && first.contains(QStringLiteral("first job")));
    EXPECT_FALSE(first.contains(QStringLiteral("second job")));
    EXPECT_TRUE(second.contains(QStringLiteral("STUDENT CARDS")) && second.contains(QStringLiteral("second job")));
    EXPECT_FALSE(second.contains(QStringLiteral("first job")));
    // The document title inside the PDF keeps the heading as it was, colon and slash included; the
    // adapting concerns the file name alone.
    EXPECT_EQ(pdf_info(outside_host(QStringLiteral("marks.pdf")), QStringLiteral("Title")), QStringLiteral("MARK LIST 10A"));
    EXPECT_EQ(pdf_info(outside_host(QStringLiteral("cards.PDF")), QStringLiteral("Title")), QStringLiteral("STUDENT CARDS : 10/A"));
    EXPECT_EQ(QDir(m_outside.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("cards.PDF"), QStringLiteral("marks.pdf")}));
}

// The name typed for a workbook names that workbook only: the report chosen keeps its title, and
// the next job shows and proposes its own heading, or none.
TEST_F(OutputFiles, AJobAfterAnExportHasItsOwnHeadingAndName)
{
    // Title and heading differ on purpose: the file is proposed under the heading, and the title
    // must come out of the export unchanged.
    report_title = QStringLiteral("CLASS LISTS");
    report_heading = QStringLiteral("CLASS LIST : 12/12A 2026");
    dialogs().answer_text(outside_file(QStringLiteral("classlist")));
    click_on_printer_choice("kies_excel");
    ASSERT_TRUE(choose_printer());
    QString title = report_heading;
    print_page_header(title);
    end_report();
    EXPECT_TRUE(dialogs().calls()[0].start.endsWith(QStringLiteral("\\CLASS LIST 12 12A 2026")))
        << "the workbook is proposed under its job's heading: " << dialogs().calls()[0].start.toStdString();
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("EXPORT OF classlist TO ") +
                                            outside_file(QStringLiteral("classlist.xlsx")) +
                                            QStringLiteral(" COMPLETE !!"));
    EXPECT_EQ(report_title, QStringLiteral("CLASS LISTS"));

    // A job that names no heading shows none of the last job's.
    QString shown = QStringLiteral("not shown");
    // The starting value of shown tells a dialog with an empty name from one that did not open.
    // The test does not touch report_heading after the export, so the field would reveal a heading
    // left behind by that job.
    on_printer_choice([&shown](kies_drukker& d) {
        shown = d.drukwerk_naam->text();
        d.reject();
    });
    EXPECT_FALSE(choose_printer());
    EXPECT_EQ(shown, QString());

    // The next PDF is proposed under its own heading.
    printed().set_refuse(true);
    answer_pdf_offer(outside_file(QStringLiteral("list")));
    run_report(QStringLiteral("GRADE LIST : 12/2026"), QStringLiteral("a learner"));
    EXPECT_EQ(dialogs().calls().rbegin()[1].start, outside_file(QStringLiteral("GRADE LIST 12 2026.pdf")));
}

TEST_F(OutputFiles, SelectWithoutAPrinterOffersTheFile)
{
    printed().set_refuse(true);
    answer_pdf_offer(outside_file(QStringLiteral("list.pdf")));
    run_report(QStringLiteral("CLASS LIST"), QStringLiteral("a learner"), "druk_wysig");
    ASSERT_EQ(dialogs().calls().size(), 3u);
    EXPECT_EQ(dialogs().calls()[0].kind, dialog_kind::message) << "no printer dialog without printers";
    EXPECT_TRUE(QFile::exists(outside_host(QStringLiteral("list.pdf"))));
}

// Two roads times three answers give six rounds. The file is replaced on Yes; No and a bare Enter
// both keep it, so Enter must not count as Yes.
TEST_F(OutputFiles, AnExistingFileIsReplacedOnlyAfterYes)
{
    struct road {
        const char* label;
        const char* file;
        bool pdf;
    };
    const road roads[] = {{"PDF", "list.pdf", true}, {"workbook", "list.xlsx", false}};
    // The answer to the question; none: Enter.
    const dialog_answer answers[] = {dialog_answer::no, dialog_answer::yes, dialog_answer::none};
    for (const road& r : roads) {
        for (const dialog_answer answer : answers) {
            SCOPED_TRACE(std::string(r.label) + (answer == dialog_answer::yes  ? " Yes"
                                                 : answer == dialog_answer::no ? " No"
                                                                               : " Enter"));
            dialogs().clear();
            const QString name = QString::fromLatin1(r.file);
            const QByteArray earlier("the school's earlier file");
            {
                // The inner block closes the file, so its bytes are written out before the report
                // looks for it. It is made anew each round, since a Yes replaces it.
                QFile old(outside_host(name));
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write(earlier);
            }
            printed().set_refuse(r.pdf);
            if (r.pdf)
                answer_pdf_offer(outside_file(name));
            else
                dialogs().answer_text(outside_file(name));
            if (answer != dialog_answer::none)
                dialogs().answer(answer);
            QStringList entered;
            {
                // The helper lives just as long as the report runs, and what it was asked is
                // copied out before it goes.
                enter_at_questions enter(QStringLiteral("ALREADY EXISTS"));
                if (r.pdf)
                    run_report(QStringLiteral("CLASS LIST"), QStringLiteral("a learner"));
                else
                    export_report(QStringLiteral("CLASS LIST"));
                entered = enter.asked();
            }
            const QString question = QStringLiteral("THE FILE ") + outside_file(name) +
                                     QStringLiteral(" ALREADY EXISTS. REPLACE IT?");
            EXPECT_TRUE(dialogs().texts().contains(question) || entered.contains(question))
                << dialogs().texts().join(u'|').toStdString();
            // Both sides are truth values: for Yes the contents must differ from the earlier
            // bytes, for No and Enter they must be equal. A file that vanished reads as empty and
            // so fails the No and Enter rounds.
            EXPECT_EQ(host_bytes(outside_host(name)) == earlier, answer != dialog_answer::yes)
                << "the earlier file is kept byte for byte unless Yes replaced it";
            EXPECT_FALSE(QFile::exists(outside_host(name) + QStringLiteral(".part")));
        }
    }
}

TEST_F(OutputFiles, AWorkbookGoesToAnyFolderUnderTheNameTyped)
{
    struct typed {
        const char* name;
        const char* written;
    };
    // A missing ending is added, .xlsx is kept and .XLS is exchanged: year.XLS is written as
    // year.xlsx. The closing message must name the file as written and not as typed.
    const typed names[] = {{"marks", "marks.xlsx"}, {"term.xlsx", "term.xlsx"}, {"year.XLS", "year.xlsx"}};
    for (const typed& t : names) {
        SCOPED_TRACE(t.name);
        dialogs().clear();
        dialogs().answer_text(outside_file(QString::fromLatin1(t.name)));
        export_report(QStringLiteral("MARK LIST"));
        const QString written = outside_file(QString::fromLatin1(t.written));
        EXPECT_TRUE(QFile::exists(outside_host(QString::fromLatin1(t.written))));
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_TRUE(dialogs().texts().last().endsWith(QStringLiteral(" TO ") + written + QStringLiteral(" COMPLETE !!")))
            << dialogs().texts().last().toStdString();
    }
    EXPECT_EQ(QDir(m_outside.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("marks.xlsx"), QStringLiteral("term.xlsx"), QStringLiteral("year.xlsx")}));
}

TEST_F(OutputFiles, NothingWrittenIsAlwaysToldWithTheFileAndTheReason)
{
    // Longer than the 255 bytes that common Linux file systems take for one name.
    const QString long_name = QString(300, u'x');
    struct refusal {
        const char* label;
        int error;         // the folder refuses new files so; 0 for none
        QString name;      // the file typed
        const char* reason;
    };
    // The first two refusals are simulated through refuse_writes_to(); the other three arise from
    // the path itself, so their error is 0.
    const refusal refusals[] = {
        {"read-only folder", EACCES, QStringLiteral("list"), "YOU MAY NOT WRITE IN THAT FOLDER"},
        {"full disk", ENOSPC, QStringLiteral("list"), "THE DISK IS FULL"},
        {"missing folder", 0, QStringLiteral("gone\\list"), "THE FOLDER DOES NOT EXIST"},
        {"a file holds the folder's name", 0, QStringLiteral("taken\\list"),
         "A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME"},
        {"name too long", 0, long_name, "THE NAME IS NOT ALLOWED"},
    };
    for (const bool pdf : {true, false}) {
        for (const refusal& r : refusals) {
            SCOPED_TRACE(std::string(pdf ? "PDF, " : "workbook, ") + r.label);
            dialogs().clear();
            // Lifted before each round, or the full disk of the second case would hide the reasons
            // of the cases after it.
            clear_refused_writes();
            if (r.error != 0)
                refuse_writes_to(m_outside.path(), r.error);
            printed().set_refuse(pdf);
            const QString in_the_way = outside_host(QStringLiteral("taken"));
            QFile::remove(in_the_way);
            // An empty file named taken stands where the typed path needs a folder. It is removed
            // at both ends of the round, so that it neither affects other cases nor shows in the
            // listing below.
            if (r.name.startsWith(u"taken")) {
                QFile file(in_the_way);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            const QString typed = outside_file(r.name);
            save_class_list(pdf, typed);
            const QString file = typed + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx"));
            // After the file was chosen, one message: the file and why it was not written.
            const QStringList told = dialogs().texts().mid(pdf ? 2 : 1);
            // What came before is skipped: two texts for a PDF, the offer and the save dialog, and
            // one for a workbook. Comparing the whole remaining list also proves that no closing
            // message claims success.
            EXPECT_EQ(told, QStringList{QStringLiteral("THE FILE ") + file + QStringLiteral(" COULD NOT BE WRITTEN: ") +
                                        QString::fromLatin1(r.reason) + u'.'});
            EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::critical);
            QFile::remove(in_the_way);
            EXPECT_TRUE(QDir(m_outside.path()).entryList(QDir::Files).isEmpty());
            EXPECT_FALSE(export_to_excel);
        }
    }

    // In the program's language.
    dialogs().clear();
    ui_language_afrikaans = true;
    refuse_writes_to(m_outside.path(), EACCES);
    dialogs().answer_text(outside_file(QStringLiteral("lys")));
    export_report(QStringLiteral("KLASLYS"));
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("DIE LÊER ") + outside_file(QStringLiteral("lys.xlsx")) +
                                            QStringLiteral(" KON NIE GESKRYF WORD NIE: U HET NIE REG OM IN DIE "
                                                           "GIDS TE SKRYF NIE."));
}

TEST_F(OutputFiles, SaveDialogsStartInTheLastOutputFolderElseTheDocumentsFolder)
{
    const QString documents = suite_path_of_host(documents_folder());
    // Never the program's folder, which is the current folder while a program runs.
    EXPECT_EQ(output_start_folder(), documents);
    EXPECT_NE(output_start_folder(), current_folder());

    dialogs().answer_text(outside_file(QStringLiteral("first")));
    export_report(QStringLiteral("FIRST"));
    dialogs().answer_cancel();
    export_report(QStringLiteral("SECOND"));
    EXPECT_EQ(dialogs().calls()[0].start, documents + QStringLiteral("\\FIRST"));
    // Call 1 is the closing message of the first export, so the second save dialog is call 2.
    EXPECT_EQ(dialogs().calls()[2].start, outside_file(QStringLiteral("SECOND")));

    // A folder that is gone is not offered.
    QDir(m_outside.path()).removeRecursively();
    EXPECT_EQ(output_start_folder(), documents);
}

// A folder that could not take the file is not offered again: the next dialog starts in the
// folder of the last file written.
TEST_F(OutputFiles, AFolderIsRememberedOnlyOnceAFileWasWrittenThere)
{
    const QString good = QStringLiteral("C:\\WRITTEN");
    ASSERT_TRUE(create_folder_path(good));
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "PDF" : "workbook");
        dialogs().clear();
        clear_refused_writes();
        // Without this the workbook round would begin with the folder that the PDF round
        // remembered, and its check could pass on that alone.
        reset_output_folders();
        printed().set_refuse(pdf);
        // The first job succeeds and sets the folder; the second is refused in another folder and
        // must leave that memory alone.
        save_class_list(pdf, good + (pdf ? QStringLiteral("\\first.pdf") : QStringLiteral("\\first.xlsx")));
        refuse_writes_to(m_outside.path(), ENOSPC);
        save_class_list(pdf, outside_file(QStringLiteral("second")));
        ASSERT_TRUE(dialogs().texts().last().endsWith(QStringLiteral("THE DISK IS FULL.")))
            << dialogs().texts().last().toStdString();
        EXPECT_EQ(output_start_folder(), good);
        if (!pdf) {
            EXPECT_EQ(remembered_export_folder(), good);
        }
    }
}

// Many small writes, as a PDF engine makes them, reach the file whole and in order; a disk
// that fills part way, in any block, fails the whole file and leaves the earlier one as it was.
TEST(OutputFileWrites, ManySmallWritesLandWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    QByteArray expected;
    // The numbers make the pieces differ, so a lost or swapped write shows; each seventh piece
    // carries 3,000 filler bytes. The loop stops after i = 686 with 302,479 bytes.
    for (int i = 0; expected.size() < 300'000; ++i)
        expected += QByteArray::number(i) + (i % 7 == 0 ? QByteArray(3000, 'x') : QByteArray(" 0 Td\n"));
    struct limit_case {
        const char* name;
        rlim_t limit; // bytes the disk still takes; 0 for no limit
    };
    for (const limit_case& c : {limit_case{"room for all", 0}, limit_case{"full in the first block", 1000},
                                limit_case{"full in a later block", 200'000}}) {
        SCOPED_TRACE(c.name);
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier list");
        }
        output_file out(file);
        ASSERT_TRUE(out.begin());
        // The writes are 37 bytes long, and std::min cuts the last one to what is left: 302,479
        // bytes make 8,175 full writes and one of 4.
        for (qsizetype at = 0; at < expected.size(); at += 37)
            out.write(expected.constData() + at, std::min<qsizetype>(37, expected.size() - at));
        // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, so this has to come before the
        // limit is lowered.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (c.limit > 0) {
            rlimit tiny = saved;
            // Only the soft limit is lowered; an unprivileged process can raise that again up to
            // the hard limit, which lets the saved value be put back.
            tiny.rlim_cur = c.limit;
            setrlimit(RLIMIT_FSIZE, &tiny);
        }
        // The result is kept, and the limit and signal handling are restored before anything is
        // checked, since the limit holds for the whole process and would apply to other files the
        // test run writes.
        const bool committed = out.commit();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
        if (c.limit == 0) {
            EXPECT_TRUE(committed);
            EXPECT_EQ(host_bytes(file), expected);
        } else {
            EXPECT_FALSE(committed);
            ASSERT_TRUE(out.failure().has_value());
            EXPECT_EQ(out.failure()->problem, write_problem::disk_full);
            EXPECT_EQ(host_bytes(file), "the earlier list");
        }
    }
}

} // namespace
} // namespace tavro::test
