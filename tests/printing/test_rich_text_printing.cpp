/*
 * Prints rich text blocks and checks the recorded printer calls for fonts, colours, positions and
 * page breaks. The fixture begins a print job and prints a heading; its tests then load a
 * QTextDocument, switch to twips (20 to the point), print the block and read the calls back. The
 * last test stands apart and asks only about letterhead names.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/print_rich_text.h"
#include "common/printing/print_state.h"
#include "platform/rtf/rtf_reader.h"
#include "tests/printing/print_test.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace tavro::test {
namespace {

class PrintRichText : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        begin_print_job();
        p.print(QStringLiteral("LEARNER REMARKS"));
    }

    // A recorded text call looks like: text x y "Arial" 10 bold transparent #000000 "hard". Split
    // at spaces, part 1 is x and part 2 is y, which is what x_of and y_of read.
    QStringList texts() const { return printed().calls().filter(QStringLiteral("text ")); }
    static int y_of(const QString& call) { return call.section(u' ', 2, 2).toInt(); }
    static int x_of(const QString& call) { return call.section(u' ', 1, 1).toInt(); }
};

// RTF gives font sizes in half points, so \fs20 is 10 point and \fs28 is 14 point. The colour
// table's empty first entry is the default colour, which makes \cf1 the red one.
const char* const remarks_rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}
{\colortbl;\red255\green0\blue0;}
\pard\fs20 Anna works {\b hard} and {\cf1 helps others}.\par
\pard\qc\f1\fs28 Well done\par
})";

TEST_F(PrintRichText, ShortTextKeepsItsFormattingOnOnePage)
{
    QTextDocument box;
    read_rtf(QByteArray(remarks_rtf), box);
    p.set_scale(scale_mode::twips);
    const double top = p.current_y();
    print_rich_text_block(box, 240, top);
    const double end_y = p.current_y();
    p.end_doc();
    EXPECT_FALSE(printed().text().contains(QStringLiteral("page 2")));
    const QString r = printed().text();
    EXPECT_TRUE(r.contains(QStringLiteral("\"Arial\" 10 bold transparent #000000 \"hard\"")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("#ff0000 \"helps others\"")));
    const auto done = texts().filter(QStringLiteral("\"Well done\""));
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0].contains(QStringLiteral("\"Times New Roman\" 14")));
    // The block's left edge is 240, so an x beyond 3000 comes from the \qc of the second
    // paragraph.
    EXPECT_GT(x_of(done[0]), 3000) << "centred";
    EXPECT_EQ(p.scale(), scale_mode::twips);
    EXPECT_EQ(p.font().name, QStringLiteral("Lucida Console")) << "font reset";
    // The block ends one line height plus a gap of 120 twips below the y of its last line; 40
    // twips of difference are allowed.
    EXPECT_NEAR(end_y, y_of(done[0]) + text_height_twips({QStringLiteral("Times New Roman"), 14}) + 120, 40);
}

TEST_F(PrintRichText, LongTextGoesOnInTheSameRectangleOnNextPages)
{
    QTextDocument box;
    QString text;
    for (int i = 1; i <= 120; ++i)
        text += QStringLiteral("Paragraph %1 of the remarks.\n").arg(i);
    read_rtf(text.toLatin1(), box);
    p.set_scale(scale_mode::twips);
    print_rich_text_block(box, 480, 2400, 0, 10000);
    p.end_doc();
    const QStringList t = texts();
    const QString r = printed().text();
    // Four pages of 27 lines take 108 of the 120 paragraphs, and the other 12 need a fifth page.
    EXPECT_TRUE(r.contains(QStringLiteral("page 5 portrait"))) << "27 lines a page";
    EXPECT_FALSE(r.contains(QStringLiteral("page 6 portrait")));
    for (const QString& call : t.filter(QStringLiteral("Paragraph"))) {
        EXPECT_GE(y_of(call), 2400);
        EXPECT_LE(y_of(call), 10000);
        EXPECT_EQ(x_of(call), 480);
    }
    EXPECT_EQ(t.filter(QStringLiteral("Paragraph 120 ")).size(), 1);
    // The first line of each page stands at the rectangle's top.
    const QStringList calls = printed().calls();
    // indexOf matches the pattern against the whole call, so the closing .* has to take in what
    // follows the page number.
    const auto page_2 = calls.indexOf(QRegularExpression(QStringLiteral("page 2 .*")));
    ASSERT_GT(page_2, 0);
    EXPECT_EQ(y_of(calls[page_2 + 1]), 2400);
}

TEST_F(PrintRichText, RectangleLowerThanALineStopsAtOnce)
{
    QTextDocument box;
    box.setPlainText(QStringLiteral("A line that cannot fit"));
    p.set_scale(scale_mode::twips);
    // The rectangle is 100 twips (5 points) high, less than one line, so a new page would not
    // help: the line would fit on none.
    print_rich_text_block(box, 240, 5000, 0, 5100);
    // The gap of 120 twips below the block is added even though no line was printed.
    EXPECT_DOUBLE_EQ(p.current_y(), 5000 + 120);
    p.end_doc();
    EXPECT_TRUE(texts().filter(QStringLiteral("cannot fit")).isEmpty());
}

TEST_F(PrintRichText, RectangleStaysInsideThePrintableAreaAndTheLetterMargin)
{
    QTextDocument box;
    box.setPlainText(QStringLiteral("WWWWWWW ").repeated(50));
    const page_geometry g = p.geometry();
    // The margin counts columns of 120 twips and text may run up to the column before it: 20 gives
    // 19 * 120 = 2280 twips off the paper width. A margin of 0 leaves the printable width as the
    // limit.
    const struct {
        double letter_margin;
        double right_edge;
    } cases[] = {{0, g.printable_width}, {20, g.paper_width - 19 * 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter_margin);
        // Calls of the previous case would otherwise be measured against this case's right edge.
        printed().clear();
        letter_right = c.letter_margin;
        p.set_scale(scale_mode::twips);
        print_rich_text_block(box, 100, 100);
        for (const QString& call : texts()) {
            // Split at the quotes, part 1 is the font name and part 3 the printed piece, whose
            // width is added to x to find where it ends.
            const QString piece = call.section(u'"', 3, 3);
            EXPECT_GE(x_of(call), g.left_offset) << "left raised to the offset";
            EXPECT_LE(x_of(call) + text_width_twips({QStringLiteral("Arial"), 12}, piece), c.right_edge + 1);
        }
    }
    // The margin is a global that outlives the test, so it goes back to 0 for the tests that
    // follow.
    letter_right = 0;
}

TEST(LetterheadKnown, TheSharedListIsEmpty)
{
    for (const char* name : {"", "SCHOOL", " SCHOOL "})
        EXPECT_FALSE(letterhead_known(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace tavro::test
