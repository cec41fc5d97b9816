/*
 * Tests how a print job ends: the text at the foot of the page, the closing message, the progress
 * window and the PDF file offered when the printer refuses. Most tests begin a job, print a little
 * and call end_report or print_page_footer, then compare the recorded printer calls or the dialogs
 * shown. Where the foot depends on the room left, job_ending_at places the job at an exact line of
 * the 66-line page. The last test draws whole pages and checks the foot texts against the rules of
 * the frame.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/output_files.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_progress.h"
#include "common/services/language.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"
#include "tests/support/paper_layout.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace tavro::test {
namespace {

class EndReport : public print_test {
protected:
    // A job on the 66-line page whose last page ends at the line.
    void job_ending_at(double line)
    {
        // The page must be set before the job begins, because begin_print_job takes its measures
        // from it. Each call makes a new recording device, so a loop's rows do not see each
        // other's texts. The line is set last, as printing the body moves the position.
        use_66_line_page();
        begin_print_job();
        p.print(QStringLiteral("body"));
        p.set_current_y(line);
    }

    QStringList texts() const { return device_66->calls().filter(QStringLiteral("text ")); }
};

TEST_F(EndReport, FooterFollowsTheFlagsAndTheRoomLeft)
{
    struct row {
        const char* label;
        double line;
        bool report_footer;
        bool brand_line;
        QStringList footer; // texts printed after the body
    };
    program_version_text = QStringLiteral("Version 1.0.0");
    const QString end_brand = QStringLiteral("text 240 15420 \"ARIAL\" 6 transparent #000000 \"TAVRO-RUVAVO "
                                             "KORVANDIS (Version 1.0.0  Debian GNU/Linux 12 (bookworm))\"");
    const row rows[] = {
        {"report footer",
         30,
         true,
         true,
         {QStringLiteral("text 240 15420 \"ARIAL\" 8 transparent #000000 \"CLASS LIST\""),
          QStringLiteral("text 12301 15420 \"ARIAL\" 8 transparent #000000 \"KORVANDIS (Debian GNU/Linux 12 "
                         "(bookworm))\"")}},
        {"brand line", 50, false, true, {end_brand}},
        {"no room for the brand line", 63, false, true, {}},
        {"both flags off", 30, false, false, {}},
        {"page holding five lines only", 5, true, true, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        report_heading = QStringLiteral("CLASS LIST");
        job_ending_at(r.line);
        dialogs().answer(dialog_answer::ok);
        end_report(r.report_footer, r.brand_line);
        // The first text is the body that job_ending_at printed, so the footer starts at index 1.
        EXPECT_EQ(texts().mid(1), r.footer);
        EXPECT_EQ(dialogs().texts().last(), QStringLiteral("PRINTING COMPLETE (1 pages)"));
    }
}

TEST_F(EndReport, HidesAndEmptiesTheProgressWindow)
{
    report_heading = QStringLiteral("CLASS LIST");
    bool listened = false;
    set_report_end_listener([&] { listened = true; });
    job_ending_at(10);
    ASSERT_TRUE(print_progress().visible);
    end_report();
    // The listener holds a reference to the local listened, so it has to be removed before this
    // test returns.
    set_report_end_listener(nullptr);
    EXPECT_FALSE(print_progress().visible);
    EXPECT_FALSE(print_progress().animation_running);
    EXPECT_EQ(print_progress().wdv_bladsy, QStringLiteral("0"));
    EXPECT_TRUE(print_progress().wdv_opskrif.isEmpty());
    EXPECT_TRUE(listened);
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::information);
}

TEST_F(EndReport, CountsPagesInAfrikaans)
{
    ui_language_afrikaans = true;
    job_ending_at(10);
    p.new_page();
    p.print(QStringLiteral("two"));
    // This opens a third page that stays empty. It is not counted, so the message says 2.
    p.new_page();
    end_report();
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("DRUKWERK VOLTOOI (2 bladsye)"));
}

TEST_F(EndReport, NeverReportsCompleteWhenNothingWasPrinted)
{
    begin_print_job();
    end_report();
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("NOTHING WAS PRINTED."));
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::exclamation);
}

TEST_F(EndReport, WithoutAPrinterOffersAPdfFile)
{
    QTemporaryDir dir;
    set_drive_c(dir.path());
    printed().set_refuse(true);
    report_heading = QStringLiteral("CLASS LIST 10A");
    begin_print_job();
    dialogs().answer(dialog_answer::yes);
    dialogs().answer_text(QStringLiteral("C:\\list"));
    p.print(QStringLiteral("A learner"));
    end_report();
    const auto& calls = dialogs().calls();
    // The three dialogs are the question, the file name and the closing message. The name offered
    // is the report heading with .pdf in the documents folder. The answer C:\list has no extension
    // and gets .pdf, and the file lands in the temporary folder because that stands for drive C.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text,
              QStringLiteral(
                  "THE PRINTER RECORDER IS NOT AVAILABLE.\n\nSAVE THE PRINT-OUT AS A PDF FILE INSTEAD?"));
    EXPECT_EQ(calls[1].kind, dialog_kind::save_file);
    EXPECT_EQ(calls[1].start, suite_path_of_host(documents_folder()) + QStringLiteral("\\CLASS LIST 10A.pdf"));
    EXPECT_EQ(calls[2].text, QStringLiteral("PRINTING COMPLETE (1 pages)\r\n\r\nSAVED AS C:\\list.pdf"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("list.pdf"))));
}

TEST_F(EndReport, DecliningThePdfFilePrintsNothing)
{
    printed().set_refuse(true);
    begin_print_job();
    dialogs().answer(dialog_answer::no);
    p.print(QStringLiteral("A learner"));
    end_report();
    // Text was sent to the printer, but with the PDF file declined it went nowhere, so the job
    // ends with the same message as an empty one.
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("NOTHING WAS PRINTED."));
}

TEST_F(EndReport, PageFooterPrintsTheBrandLineWhereThereIsRoom)
{
    program_version_text = QStringLiteral("Version 1.0.0");
    struct row {
        const char* label;
        double line;
        bool print;
        bool printed;
    };
    // The limit is two lines above the bottom line: 64.75 - 2 = 62.75. A page ending at 62.7 still
    // gets the brand line, while one ending at exactly 62.75 does not.
    const row rows[] = {
        {"room", 62.7, true, true},
        {"no room", 62.75, true, false},
        {"print flag off", 10, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        job_ending_at(r.line);
        print_page_footer(0, true, r.print);
        const QStringList t = texts();
        EXPECT_EQ(t.size(), r.printed ? 2 : 1);
        if (r.printed) {
            EXPECT_EQ(t.last(), QStringLiteral("text 240 15600 \"Lucida Console\" 6 transparent #000000 "
                                               "\"TAVRO-RUVAVO KORVANDIS (Version 1.0.0)\""));
        }
        // The footer moves on to the top of the next page in all three rows, even when it prints
        // nothing.
        EXPECT_EQ(p.page(), 2);
        EXPECT_DOUBLE_EQ(p.current_y(), 0);
        p.kill_doc();
    }
}

// The texts at the foot of a page stand clear inside the page frame, above its bottom rule and
// left of its right rule, on portrait and landscape pages, whatever brand line or footer the
// report ends with.
TEST_F(EndReport, FootTextsStandInsideThePageFrame)
{
    program_version_text = QStringLiteral("Version 1.0.0");
    const struct {
        const char* label;
        const char* orientation;
        std::function<void()> foot;
    } rows[] = {
        {"page brand line", "A4_portrait", [] { print_page_footer(0, false); }},
        {"report footer", "A4_portrait", [] { end_report(true); }},
        {"end brand line", "A4_portrait", [] { end_report(false, true); }},
        {"landscape report footer", "A4_landscape", [] { end_report(true); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        // This test draws on the shared recorder instead of a new 66-line device, so the calls of
        // the row before must be cleared first.
        printed().clear();
        dialogs().answer(dialog_answer::ok);
        report_heading = QStringLiteral("CLASS LIST");
        // begin_print_job turns the page only while this is -1; with 0 a landscape row would be
        // drawn on a portrait page.
        print_job_state[0] = -1;
        page_header_options options;
        options.orientation = QString::fromLatin1(r.orientation);
        QString title = report_heading;
        print_page_header(title, options);
        p.tab(2);
        p.print(QStringLiteral("body"));
        r.foot();
        const drawing d = read_drawing(printed().calls());
        ASSERT_GE(d.texts.size(), 2u);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(d.texts_struck_by_rules().empty()) << d.texts_struck_by_rules().front().text.toStdString();
        p.kill_doc();
    }
}

} // namespace
} // namespace tavro::test
