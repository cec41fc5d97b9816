/*
 * Checks the page header of printed reports: when one is due, on which page it lands, what it
 * prints and what it hands back. The tests begin a job, call print_page_header() and then look at
 * the recorded drawing, the PDF text or the job's shared state. In that state print_job_state[0]
 * steers the decision: -1 asks for a header wherever the position is, and printing one sets it
 * back to 0. The tests begin the job before setting it. The value returned is the line where the
 * body starts, or nothing when no header was due.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/print_page_header.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/printer/painter_device.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"

#include <QProcess>
#include <QTemporaryDir>

namespace tavro::test {
namespace {

class PrintPageHeader : public print_test {
protected:
    // What the printer choice leaves when the user chose to print.
    void start_paper_job()
    {
        begin_print_job();
        print_job_state[0] = -1;
    }
};

TEST_F(PrintPageHeader, TwoPagePortraitJob)
{
    report_heading = QStringLiteral("CLASS LIST GRADE 10");
    start_paper_job();
    auto body = print_page_header(report_heading);
    ASSERT_TRUE(body.has_value());
    EXPECT_DOUBLE_EQ(*body, 6);
    // The first header was printed above, so the calls in the loop give nothing until the position
    // nears the foot of the page; one of them then starts page 2 and returns a line, which brings
    // the (continued) text.
    for (int i = 1; i <= 70; ++i) {
        // A report asks for a header wherever its page may be full; it comes at the line limit.
        if (print_page_header(report_heading))
            p.print(QStringLiteral("  (continued)"));
        p.print(QStringLiteral("  Learner %1").arg(i));
    }
    dialogs().answer(dialog_answer::ok);
    end_report();
    EXPECT_TRUE(matches_golden(recording(), QStringLiteral("printing/header_two_pages_portrait.golden")));
    EXPECT_EQ(dialogs().texts().last(), QStringLiteral("PRINTING COMPLETE (2 pages)"));
}

TEST_F(PrintPageHeader, TwoPageJobAsPdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("job.pdf"));
    p.set_device(std::make_shared<pdf_file_device>(file));
    report_heading = QStringLiteral("CLASS LIST GRADE 10");
    start_paper_job();
    print_page_header(report_heading);
    for (int i = 1; i <= 70; ++i) {
        print_page_header(report_heading);
        p.print(QStringLiteral("  Learner %1").arg(i));
    }
    end_report(false);
    EXPECT_EQ(dialogs().texts().last(),
              QStringLiteral("PRINTING COMPLETE (2 pages)\r\n\r\nSAVED AS ") + suite_path_of_host(file));

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    // pdftotext ends each page with a form feed, so a plain split would leave an empty part after
    // the last page; skipping empty parts gives two for two pages.
    const QStringList pages =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    for (const QString& expected :
         {QStringLiteral("PAGE : 1"), QStringLiteral("HOËRSKOOL KORVANDIS (123456789)"),
          QStringLiteral("CLASS LIST GRADE 10"), QStringLiteral("Learner 1")})
        EXPECT_TRUE(pages[0].contains(expected)) << expected.toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("PAGE : 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Learner 70")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("TAVRO-RUVAVO KORVANDIS (")));
}

TEST_F(PrintPageHeader, LandscapeJoinsTheSubtitleToTheTitle)
{
    report_heading = QStringLiteral("MARK LIST");
    QString subtitle = QStringLiteral("  TERM 1  ");
    start_paper_job();
    print_page_header(report_heading, subtitle, {.orientation = QStringLiteral("A4_landscape")});
    // Title and subtitle are passed by reference and both change: the trimmed subtitle is joined
    // in brackets and then emptied, so a later header does not join it again.
    EXPECT_EQ(report_heading, QStringLiteral("MARK LIST [TERM 1]"));
    EXPECT_TRUE(subtitle.isEmpty());
    p.end_doc();
    EXPECT_TRUE(matches_golden(recording(), QStringLiteral("printing/header_landscape_subtitle.golden")));
}

TEST_F(PrintPageHeader, PortraitPrintsTheSubtitleBelowInBigBoldTitles)
{
    ui_language_afrikaans = true;
    school_number = QStringLiteral("  ");
    program_version_text = QStringLiteral("2024.3.1");
    report_heading = QStringLiteral("KLASLYS");
    QString subtitle = QStringLiteral("GRAAD 8");
    start_paper_job();
    EXPECT_EQ(print_page_header(report_heading, subtitle, {.big_title = true}), 6.0);
    EXPECT_EQ(subtitle, QStringLiteral("GRAAD 8"));
    EXPECT_FALSE(p.font().bold);
    p.end_doc();
    EXPECT_TRUE(
        matches_golden(recording(), QStringLiteral("printing/header_portrait_subtitle_afrikaans.golden")));
}

TEST_F(PrintPageHeader, BlankSubtitleAndOldVersionPrintNothing)
{
    program_version_text = QStringLiteral("2023.1");
    report_heading = QStringLiteral("TITLE");
    QString subtitle = QStringLiteral("   ");
    start_paper_job();
    print_page_header(report_heading, subtitle, {.orientation = QStringLiteral("A4_landscape")});
    EXPECT_EQ(report_heading, QStringLiteral("TITLE"));
    const QString r = recording();
    EXPECT_FALSE(r.contains(u'[')) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("2023.1")));
}

// The page test on a page of 66 lines.
TEST_F(PrintPageHeader, StartsAPageOnlyWhenOneIsDue)
{
    struct row {
        const char* label;
        double line;  // where the report left the position
        bool content; // something is printed on the page
        std::int16_t state;
        bool header; // a header is printed
        int page;    // the page it goes on
    };
    const row rows[] = {
        {"middle of a page", 30, true, 0, false, 1},
        {"five lines from the bottom", 61, true, 0, true, 2},
        {"first header after the printer choice", 0, false, -1, true, 1},
        {"page the report started itself", 0, false, 0, true, 1},
        {"forced on a page with content", 30, true, -1, true, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        use_66_line_page();
        begin_print_job();
        if (r.content)
            p.print(QStringLiteral("body"));
        p.set_current_y(r.line);
        print_job_state[0] = r.state;
        QString title = QStringLiteral("T");
        const auto body = print_page_header(title);
        EXPECT_EQ(body.has_value(), r.header);
        EXPECT_EQ(p.page(), r.page);
        EXPECT_EQ(print_job_state[0], r.header ? 0 : r.state);
        EXPECT_EQ(print_page_width, 132);
        p.kill_doc();
    }
}

TEST_F(PrintPageHeader, ForcedHeaderAppliesItsOrientationOnTheNewPage)
{
    report_heading = QStringLiteral("T");
    start_paper_job();
    print_page_header(report_heading);
    // The page has content by now, so the forced header opens a second page, and the landscape
    // setting must take hold on that page.
    print_job_state[0] = -1;
    print_page_header(report_heading, {.orientation = QStringLiteral("A4_landscape")});
    p.end_doc();
    EXPECT_TRUE(printed().calls().contains(QStringLiteral("page 2 landscape")));
}

TEST_F(PrintPageHeader, PageOnlyStartsThePageWithoutPrinting)
{
    use_66_line_page();
    begin_print_job();
    p.print(QStringLiteral("body"));
    p.set_current_y(62);
    QString title = QStringLiteral("T");
    // A result of 0.0 differs from no value: a page was started, but no header lines take up room.
    // Position 62 makes the page due without forcing it.
    EXPECT_EQ(print_page_header(title, {.page_only = true}), 0.0);
    EXPECT_EQ(p.page(), 2);
    EXPECT_FALSE(p.page_has_output());
}

TEST_F(PrintPageHeader, StretchedPageKeepsItsLinesUntilTheRightTexts)
{
    use_66_line_page();
    start_paper_job();
    QString title = QStringLiteral("T");
    // Scaling does not move the first body line, which stays 6, while print_bottom_line grows
    // beyond the 66 lines of the page.
    EXPECT_EQ(print_page_header(title, {.scale = 1.5}), 6.0);
    EXPECT_FLOAT_EQ(print_bottom_line, 98.3f);
    EXPECT_EQ(p.scale(), scale_mode::characters);
}

} // namespace
} // namespace tavro::test
