/*
 * Drives a printer into a recording_device, which logs calls as lines of text, or into a
 * pdf_file_device, whose files are read back. The fixture gives a test its own printer and
 * recorder; tests check the position in the current scale and then the log, where coordinates are
 * in twips whatever scale was set. A document opens at its first output and is closed by end_doc
 * or dropped by kill_doc, so the log is mostly read after one of them. Held drawing sits between
 * the printer and the device and must leave the log as it would be without it. The last tests
 * compare glyphs set without shaping with Qt's own, and make the writing of a file fail.
 */
#include "platform/file_io.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/print_font.h"
#include "platform/printer/printer.h"
#include "platform/printer/recording_device.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include <cerrno>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace tavro {
namespace {

// A page of 11 by 11 inches: 132 character columns wide minus nothing, 66 lines high.
page_geometry eleven_inch_page()
{
    page_geometry g;
    // 11 inches of 1440 twips are 15840. A column of 120 twips then gives 132 columns and a line
    // of 240 twips gives 66 lines. The printable area equals the paper, so no margin enters the
    // expected numbers.
    g.paper_width = 15840;
    g.paper_height = 15840;
    g.printable_width = 15840;
    g.printable_height = 15840;
    return g;
}

// GoogleTest builds a new fixture object for each test, so no log, scale or page number carries
// over from one test to the next.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.set_device(device);
        // The log lines expected below name this face and size, and the 120 twip character steps
        // depend on it.
        p.set_font({QStringLiteral("Lucida Console"), 10});
    }

    // The test shares the recorder with the printer through this pointer, so it can read the log
    // after the document has ended.
    std::shared_ptr<recording_device> device = std::make_shared<recording_device>(eleven_inch_page());
    printer p;
};

TEST_F(PrinterTest, CharacterScaleCountsColumnsAndLines)
{
    p.set_scale(scale_mode::characters);
    EXPECT_DOUBLE_EQ(p.scale_width(), 132);
    EXPECT_DOUBLE_EQ(p.scale_height(), 66);
    p.move_to(2, 3);
    p.set_scale(scale_mode::twips);
    EXPECT_DOUBLE_EQ(p.current_x(), 240);
    EXPECT_DOUBLE_EQ(p.current_y(), 720);
}

TEST_F(PrinterTest, StretchedHeightHoldsMoreLinesUntilTheScaleIsSetAgain)
{
    p.set_scale(scale_mode::characters);
    // 66 * 1.5 makes 99 lines on the same 15840 twips, so a line shrinks from 240 to 160 twips.
    // The width keeps its 132 columns, but the scale now counts as a user scale until a named one
    // is set again.
    p.set_scale_height(p.scale_height() * 1.5);
    EXPECT_DOUBLE_EQ(p.scale_height(), 99);
    EXPECT_DOUBLE_EQ(p.scale_width(), 132);
    EXPECT_EQ(p.scale(), scale_mode::user);
    p.set_scale(scale_mode::characters);
    EXPECT_DOUBLE_EQ(p.scale_height(), 66);
}

TEST_F(PrinterTest, PrintedTextMovesThePosition)
{
    p.set_scale(scale_mode::twips);
    p.move_to(100, 200);
    p.print(QStringLiteral("ABC"), false);
    // Lucida Console's stand-in has Courier's fixed pitch: 120 twips a character at 10 points.
    EXPECT_NEAR(p.current_x(), 100 + 3 * 120, 0.5);
    EXPECT_DOUBLE_EQ(p.current_y(), 200);
    // Without the false argument, print ends the line: x goes back to 0, not to the 100 where the
    // line began, and y goes down by one text height.
    p.print(QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(p.current_x(), 0);
    EXPECT_NEAR(p.current_y(), 200 + p.text_height(), 0.01);
    p.print(QStringLiteral("E\r\nF"), false);
    const QStringList& calls = device->calls();
    // One line for the opening of the document and four texts: ABC, D, E and F. The line break
    // inside the last print splits it into two calls, the second starting at x 0. The check is an
    // ASSERT because the lines below index into the list.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[1], QStringLiteral("text 100 200 \"Lucida Console\" 10 transparent #000000 \"ABC\""));
    EXPECT_TRUE(calls[4].startsWith(QStringLiteral("text 0 "))) << calls[4].toStdString();
    // F began at the left edge, so one character of 120 twips is the whole distance.
    EXPECT_NEAR(p.current_x(), 120, 0.5);
}

TEST_F(PrinterTest, TabColumnsCountAverageCharacterWidths)
{
    p.set_scale(scale_mode::twips);
    // Tab columns count from 1: column 3 begins after two characters, 2 * 120 = 240 twips. Column
    // 0 is taken as the left edge.
    p.tab(3);
    EXPECT_NEAR(p.current_x(), 240, 0.5);
    p.tab(0);
    EXPECT_DOUBLE_EQ(p.current_x(), 0);
}

TEST_F(PrinterTest, LinesAndBoxesLeaveThePositionAtTheirEnd)
{
    p.set_scale(scale_mode::characters);
    p.set_draw_width(2);
    // In twips this is 1 * 120, 2 * 240, 10 * 120 and 2 * 240. The pen of 2 dots is 2 * 1440 / 600
    // = 4.8 twips, logged as 5.
    p.line(1, 2, 10, 2);
    EXPECT_DOUBLE_EQ(p.current_x(), 10);
    p.box(1, 3, 4, 5, qRgb(224, 224, 224), true);
    EXPECT_DOUBLE_EQ(p.current_y(), 5);
    const QStringList& calls = device->calls();
    ASSERT_EQ(calls.size(), 3);
    // Two dots at the device's 600 dots to the inch.
    EXPECT_EQ(calls[1], QStringLiteral("line 120 480 1200 480 width 5 #000000"));
    // A filled box is logged as a corner with a width and a height, not as two corners: (4 - 1) *
    // 120 = 360 and (5 - 3) * 240 = 480.
    EXPECT_EQ(calls[2], QStringLiteral("fill 120 720 360 480 #e0e0e0"));
}

TEST_F(PrinterTest, PagesWithoutOutputAreNeverSentAtTheEnd)
{
    p.print(QStringLiteral("one"));
    p.new_page();
    EXPECT_EQ(p.page(), 2);
    EXPECT_FALSE(p.page_has_output());
    // Page 2 stays empty but lies before a page with output, so it is still sent and counted. The
    // fourth page, begun last and left empty, is not.
    p.new_page();
    p.print(QStringLiteral("three"));
    p.new_page();
    EXPECT_EQ(p.end_doc(), 3);
    EXPECT_EQ(p.page(), 1);
    const QStringList& calls = device->calls();
    // Pages 2 and 3 are logged as they start; the first has no line of its own. The closing line
    // does not match, as it has "pages" without a space after "page".
    EXPECT_EQ(calls.filter(QStringLiteral("page ")).size(), 2);
    EXPECT_EQ(calls.last(), QStringLiteral("end 3 pages"));
}

TEST_F(PrinterTest, NothingPrintedSendsNoDocument)
{
    // Moving to a new page does not open a document; it takes output to do that, so the log has
    // not even an opening line.
    p.new_page();
    EXPECT_EQ(p.end_doc(), 0);
    EXPECT_TRUE(device->calls().isEmpty());
}

TEST_F(PrinterTest, OrientationAppliesToTheNextPage)
{
    p.print(QStringLiteral("portrait"));
    // Set while page 1 already has output, so that page keeps its orientation and the change shows
    // on page 2.
    p.set_orientation(page_orientation::landscape);
    p.new_page();
    p.print(QStringLiteral("landscape"));
    p.end_doc();
    EXPECT_TRUE(device->calls().contains(QStringLiteral("page 2 landscape")));
}

TEST_F(PrinterTest, KilledDocumentPrintsNothing)
{
    p.print(QStringLiteral("gone"));
    p.kill_doc();
    EXPECT_EQ(device->calls().last(), QStringLiteral("discarded"));
    // After kill_doc there is no open document left to end, so the count is 0.
    EXPECT_EQ(p.end_doc(), 0);
}

TEST_F(PrinterTest, RefusedDocumentGoesToTheDeviceTheHandlerGivesForThatDocumentOnly)
{
    // The recorder now refuses to open a document, which sends the printer to the handler with the
    // refusing device's name.
    device->set_refuse(true);
    QStringList asked;
    // Keeps the devices handed out, so that their logs can be read after the printer has gone back
    // to its own device.
    std::vector<std::shared_ptr<recording_device>> given;
    p.set_open_failure_handler([&](const QString& name) {
        asked << name;
        given.push_back(std::make_shared<recording_device>(eleven_inch_page(), QStringLiteral("OTHER")));
        return given.back();
    });
    for (const char* text : {"first", "second"}) {
        p.print(QString::fromLatin1(text));
        // The substitute is the printer's device from the first output until end_doc, and then
        // RECORDER is back. The second round would fail to ask again if the substitute stayed in
        // place.
        EXPECT_EQ(p.device_name(), QStringLiteral("OTHER"));
        EXPECT_EQ(p.end_doc(), 1);
        EXPECT_EQ(p.device_name(), QStringLiteral("RECORDER"));
    }
    // Each document asked for its own device and went to it alone.
    EXPECT_EQ(asked, QStringList({QStringLiteral("RECORDER"), QStringLiteral("RECORDER")}));
    ASSERT_EQ(given.size(), 2u);
    EXPECT_TRUE(given[0]->text().contains(QStringLiteral("\"first\"")));
    EXPECT_FALSE(given[0]->text().contains(QStringLiteral("second")));
    EXPECT_TRUE(given[1]->text().contains(QStringLiteral("\"second\"")));
}

TEST_F(PrinterTest, RefusedDocumentWithoutAnotherDeviceCountsNoPages)
{
    device->set_refuse(true);
    // A null device means there is nowhere to print. Output is still accepted and marks the page
    // as used, so the calling code needs no special path; the 0 from end_doc tells that nothing
    // went out.
    p.set_open_failure_handler([](const QString&) { return nullptr; });
    p.print(QStringLiteral("x"));
    EXPECT_TRUE(p.page_has_output());
    EXPECT_EQ(p.end_doc(), 0);
}

// Every kind of call, a page started without output and one in another orientation, through
// the printer: what a held stretch must hand on unchanged.
void draw_every_kind(printer& p)
{
    p.set_scale(scale_mode::twips);
    p.set_font_transparent(false);
    p.print(QStringLiteral("first"));
    p.set_font({QStringLiteral("Arial"), 8, true});
    p.set_fore_colour(qRgb(10, 20, 30));
    p.print(QStringLiteral("bold"), false);
    p.print_rotated(QStringLiteral("turned"), 300, 400, 90);
    p.set_draw_width(3);
    p.line(10, 20, 500, 20);
    p.box(50, 60, 70, 90, qRgb(224, 224, 224), true);
    // Two new pages in a row leave page 2 empty. Page 3 is left empty too, with the orientation
    // changed on it, so the landscape setting first shows on page 4, where the picture and the
    // last text go.
    p.new_page();
    p.new_page();
    p.set_orientation(page_orientation::landscape);
    p.new_page();
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    p.paint_picture(picture, 100, 100, 400, 200);
    p.set_font({QStringLiteral("Lucida Console"), 10});
    p.print(QStringLiteral("last"));
}

TEST_F(PrinterTest, HeldDrawingReachesTheDeviceInOrderAndUnchanged)
{
    draw_every_kind(p);
    ASSERT_EQ(p.end_doc(), 4);
    // A copy, not a reference as in other tests: the recorder is cleared next and this list is
    // what the held run is compared with.
    const QStringList drawn = device->calls();
    device->clear();
    p.reset();
    // Font and position must start as they did in the first run, or the two logs would differ for
    // reasons that have nothing to do with holding.
    p.set_font({QStringLiteral("Lucida Console"), 10});

    p.hold_drawing();
    draw_every_kind(p);
    // The document opened at its first output, as before; nothing is drawn on it yet.
    EXPECT_EQ(device->calls(), QStringList{drawn[0]});
    EXPECT_TRUE(p.page_has_output());
    EXPECT_EQ(p.page(), 4);
    p.draw_held();
    EXPECT_FALSE(p.holding_drawing());
    // Everything but the closing line has arrived, since draw_held hands on the drawing without
    // ending the document; end_doc then adds that last line.
    EXPECT_EQ(device->calls(), drawn.mid(0, drawn.size() - 1));
    EXPECT_EQ(p.end_doc(), 4);
    EXPECT_EQ(device->calls(), drawn);
}

TEST_F(PrinterTest, HeldDrawingGoesOutAtItsLimitAndAtTheDocumentsEnd)
{
    // The limit counts kept calls. The third text reaches it and sends all three, so the log has
    // the opening line and three texts while "four" waits for end_doc, which draws it before the
    // closing line.
    p.hold_drawing(3);
    for (const char* text : {"one", "two", "three", "four"})
        p.print(QString::fromLatin1(text));
    // The first three as the third was kept; the fourth waits.
    ASSERT_EQ(device->calls().size(), 4);
    EXPECT_TRUE(device->calls()[3].endsWith(QStringLiteral("\"three\"")));
    EXPECT_EQ(p.end_doc(), 1);
    EXPECT_TRUE(device->calls()[4].endsWith(QStringLiteral("\"four\"")));
    EXPECT_EQ(device->calls().last(), QStringLiteral("end 1 pages"));
    // Still holding: the next document is held too, and a killed one draws nothing.
    EXPECT_TRUE(p.holding_drawing());
    device->clear();
    p.print(QStringLiteral("gone"));
    p.kill_doc();
    // The killed document took its held text with it, so drawing now must add nothing to the log.
    p.draw_held();
    EXPECT_EQ(device->calls(), QStringList({QStringLiteral("document \"RECORDER\" portrait copies 1"),
                                            QStringLiteral("discarded")}));
}

TEST_F(PrinterTest, AHeldScopeDrawsAtItsEndAndLeavesAnOuterHoldAlone)
{
    {
        const held_drawing outer(p);
        p.print(QStringLiteral("outer"));
        {
            // The printer is already holding when this scope begins, so its end must neither draw
            // nor stop the hold. The log still has just the opening line after it; both texts come
            // when the outer scope ends, in the order they were printed.
            const held_drawing inner(p);
            p.print(QStringLiteral("inner"));
        }
        EXPECT_TRUE(p.holding_drawing());
        EXPECT_EQ(device->calls().size(), 1);
    }
    EXPECT_FALSE(p.holding_drawing());
    ASSERT_EQ(device->calls().size(), 3);
    EXPECT_TRUE(device->calls()[2].endsWith(QStringLiteral("\"inner\"")));
}

// Windows draw the faces their layouts name in the printer's stand-ins, not in whatever wider
// face fontconfig would pick for a face this host lacks.
TEST(WindowsFaces, DrawnInThePrintersStandIns)
{
    substitute_windows_faces();
    for (const char* face : {"MS Sans Serif", "Tahoma", "Arial", "Courier New", "Times New Roman"}) {
        SCOPED_TRACE(face);
        QFont font(QString::fromLatin1(face));
        font.setPointSizeF(8.25);
        // QFontInfo gives the family Qt really matched, while QFont::family would only repeat the
        // name asked for.
        EXPECT_EQ(QFontInfo(font).family(), host_font_family(QString::fromLatin1(face)));
    }
}

TEST(PdfFileDevice, WritesTheFileOnlyWhenTheDocumentEnds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    printer p;
    p.set_device(std::make_shared<pdf_file_device>(file));
    p.set_scale(scale_mode::characters);
    // 11426 twips over 120 is about 95.2, so a page's width in columns need not be a whole number.
    EXPECT_NEAR(p.scale_width(), (11906.0 - 480) / 120, 0.01);
    p.print(QStringLiteral("Hello"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(p.end_doc(), 1);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // The same printer starts a second document for the same path. Dropping it must leave no
    // half-written file beside the finished one.
    p.print(QStringLiteral("Dropped"));
    p.kill_doc();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

// The filled rectangles in a PDF file's compressed streams.
int filled_rectangles(const QString& file)
{
    QFile pdf(file);
    // -1 equals no expected number of boxes, so a file that does not open fails the test instead
    // of passing for one without boxes.
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = pdf.readAll();
    int fills = 0;
    // In PDF page contents "re" adds a rectangle to the path and "f" fills it, so a box is the two
    // operators in a row with white space between them.
    static const QRegularExpression fill(QStringLiteral("\\bre\\s+f\\b"));
    for (qsizetype at = data.indexOf("stream\n"); at >= 0; at = data.indexOf("stream\n", at)) {
        // Skips the 7 bytes of "stream\n" to reach the data itself.
        at += 7;
        const qsizetype end = data.indexOf("endstream", at);
        if (end < 0)
            break;
        // Compressed streams start with a zlib header; qUncompress wants the length before it
        // and grows its buffer past a short guess.
        if (data.at(at) == '\x78') {
            // The length is four bytes, high byte first: 00 10 00 00 is 1048576. The size 4 is
            // passed because the literal holds zero bytes and would otherwise be cut at the first.
            QByteArray zipped("\x00\x10\x00\x00", 4);
            zipped += data.mid(at, end - at);
            // Latin-1 turns each byte into one character, so streams that are not text can be
            // searched as well.
            fills += static_cast<int>(QString::fromLatin1(qUncompress(zipped)).count(fill));
        }
        // Goes past the 9 letters of "endstream"; searching from its start would find the
        // "stream\n" inside it and take what follows for data.
        at = end + 9;
    }
    return fills;
}

// An opaque text's white box only covers what was drawn on the page before it; on bare paper
// it would change nothing and is left out.
TEST(PdfFileDevice, OpaqueTextBoxOnlyOverEarlierDrawing)
{
    struct drawing {
        const char* name;
        std::function<void(printer&)> before; // drawn before the text at (1000, 1000)
        int boxes;
    };
    const std::vector<drawing> cases = {
        {"bare paper", [](printer&) {}, 0},
        {"a rule through the text", [](printer& p) { p.line(500, 1100, 3000, 1100); }, 1},
        {"a rule just above it", [](printer& p) { p.line(500, 960, 3000, 960); }, 0},
        {"a rule whose width reaches it", [](printer& p) {
             // Half of the 144 twips lies on each side of the rule: 960 + 72 = 1032, which is
             // below the text's top at 1000. The same rule in the case before is thin and stays
             // above it.
             p.set_draw_width(60); // 144 twips wide on the PDF
             p.line(500, 960, 3000, 960);
         }, 1},
        {"an earlier text", [](printer& p) {
             p.move_to(1100, 1050);
             p.print(QStringLiteral("under"));
         }, 1},
        {"a rule on the page before", [](printer& p) {
             // What was drawn is remembered for one page: the rule crosses the same height as in
             // the second case, but the text lands on a new, bare page.
             p.line(500, 1100, 3000, 1100);
             p.new_page();
         }, 0},
    };
    for (const drawing& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        printer p;
        p.set_device(std::make_shared<pdf_file_device>(file));
        p.set_font({QStringLiteral("Lucida Console"), 10});
        c.before(p);
        // Set after the earlier drawing, so the text "under" is still transparent and the box
        // counted can only belong to "over".
        p.set_font_transparent(false);
        p.move_to(1000, 1000);
        p.print(QStringLiteral("over"));
        ASSERT_GE(p.end_doc(), 1);
        EXPECT_EQ(filled_rectangles(file), c.boxes);
    }
}

// Latin-1 texts go to the PDF without shaping; they must still read back as themselves, each
// style in its own face, and a letter the face lacks must still print.
TEST(PdfFileDevice, UnshapedTextsReadBackInTheirFaces)
{
    // The check needs both tools: one reads the text back, the other lists the fonts in the file.
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")) ||
        !QFile::exists(QStringLiteral("/usr/bin/pdffonts")))
        GTEST_SKIP() << "pdftotext or pdffonts is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    printer p;
    p.set_device(std::make_shared<pdf_file_device>(file));
    struct line {
        const char* face;
        const char* text;
        bool bold;
        bool italic;
        bool underline;
    };
    // The lines cover the styles one by one and together, accents, and letter groups such as "ffi"
    // and "ffl" that must not come back as one sign. The Greek capital is outside Latin-1, so that
    // line cannot take the unshaped way.
    const line lines[] = {
        {"Lucida Console", "PLAIN 1002 NKOSI, SIPHO 2010.06.06", false, false, false},
        {"Lucida Console", "BOLD Ren\u00e9e M\u00fcller", true, false, false},
        {"Lucida Console", "ITALIC \u00bd \u00a7 ~", false, true, false},
        {"Lucida Console", "UNDERLINED 16:01", false, false, true},
        {"Lucida Console", "GREEK \u03a9MEGA", false, false, false},
        {"Arial", "ARIAL office Waffle", false, false, false},
        {"Times New Roman", "TIMES Ren\u00e9e", true, true, false},
    };
    p.set_font_transparent(false);
    for (const line& l : lines) {
        print_font font{QString::fromLatin1(l.face), 10};
        font.bold = l.bold;
        font.italic = l.italic;
        font.underline = l.underline;
        p.set_font(font);
        p.print(QString::fromUtf8(l.text));
    }
    ASSERT_EQ(p.end_doc(), 1);

    // Starts the tool directly with its arguments, without a shell, and returns what it wrote to
    // standard output within 30 seconds. A tool that fails to start gives an empty text, on which
    // the checks below fail.
    const auto run = [&file](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString text =
        run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const line& l : lines)
        EXPECT_TRUE(text.contains(QString::fromUtf8(l.text))) << l.text << " in " << text.toStdString();
    const QString fonts = run(QStringLiteral("/usr/bin/pdffonts"), {file});
    // The space after a name is part of the check: without it "LiberationMono" would also be found
    // in "LiberationMono-Bold". Searching inside the output allows for a subset prefix before the
    // name.
    for (const char* face : {"LiberationMono ", "LiberationMono-Bold ", "LiberationMono-Italic ", "LiberationSans ",
                             "LiberationSerif-BoldItalic "})
        EXPECT_TRUE(fonts.contains(QLatin1String(face))) << face << " in " << fonts.toStdString();
}

// Texts set letter by letter skip shaping when they are measured and drawn: their glyphs,
// positions and widths must be exactly what Qt's shaping gives, ligature pairs and accents
// included; a face with ligatures is shaped.
TEST(LetterGlyphs, SameGlyphsPositionsAndWidthsAsShaping)
{
    const QStringList texts = {QStringLiteral("office Waffle fluff AV To Ty"), QStringLiteral("10/B (2024)"),
                               QStringLiteral("Ren\u00e9e M\u00fcller \u00bd \u00a7 ~ +27 82 555 0101 (2)"),
                               QStringLiteral("AFR, ENG, WIS, LO, FIS, LEW")};
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (const double size : {8.0, 10.0, 12.5}) {
            // The two low bits choose the style: 0 is plain, 1 bold, 2 italic and 3 both.
            for (int style = 0; style < 4; ++style) {
                print_font font{QString::fromLatin1(face), size};
                font.bold = style & 1;
                font.italic = style & 2;
                const letter_glyphs* letters = letter_glyphs_of(font);
                ASSERT_NE(letters, nullptr) << face << " " << style;
                for (const QString& text : texts) {
                    QTextLayout layout(text, twips_font(font));
                    layout.beginLayout();
                    layout.createLine();
                    layout.endLayout();
                    QList<quint32> shaped;
                    QList<QPointF> shaped_at;
                    // Qt may split one line into several glyph runs, so they are joined before the
                    // comparison.
                    for (const QGlyphRun& run : layout.glyphRuns()) {
                        shaped += run.glyphIndexes();
                        shaped_at += run.positions();
                    }
                    QList<quint32> indexes;
                    QList<QPointF> positions;
                    ASSERT_TRUE(glyphs_of_text(*letters, text, indexes, positions));
                    EXPECT_EQ(indexes, shaped) << face << " " << text.toStdString();
                    ASSERT_EQ(positions.size(), shaped_at.size());
                    // Qt's positions count from the layout's origin and these from the first
                    // glyph, so the first x is taken off. The comparison is exact, without a
                    // tolerance, since a text may be measured one way and drawn the other.
                    for (qsizetype i = 0; i < positions.size(); ++i)
                        EXPECT_EQ(positions[i].x(), shaped_at[i].x() - shaped_at[0].x()) << face << " " << i;
                    EXPECT_EQ(text_width_twips(font, text), QFontMetricsF(twips_font(font)).horizontalAdvance(text))
                        << face << " " << text.toStdString();
                }
            }
        }
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    // Two ways to say that shaping is needed: false when this text has a letter outside the table,
    // and a null table when the face itself cannot be set letter by letter.
    EXPECT_FALSE(glyphs_of_text(*letter_glyphs_of({QStringLiteral("Arial"), 10}), QStringLiteral("\u03a9MEGA"),
                                indexes, positions))
        << "a letter past Latin-1 is shaped";
    EXPECT_EQ(letter_glyphs_of({QStringLiteral("DejaVu Sans"), 10}), nullptr) << "its fi and fl are ligatures";
}

TEST(PdfFileDevice, AFileThatCannotBeWrittenEndsTheDocumentWithTheReason)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    {
        // An earlier file stands at the path, and its bytes must survive the refused writes. The
        // block closes it, so its contents are on disk before the first case.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    struct refusal {
        const char* label;
        QString file;
        int error; // the folder's refusal; 0 for none
        write_problem problem;
    };
    // The missing folder and the 300 letter name fail by themselves; the other two cases need an
    // error number set for the folder, so they work whatever rights the test runs with.
    const refusal refusals[] = {
        {"missing folder", QStringLiteral("/nonexistent-folder/out.pdf"), 0, write_problem::folder_missing},
        {"read-only folder", file, EACCES, write_problem::no_permission},
        {"full disk", file, ENOSPC, write_problem::disk_full},
        {"name too long", dir.filePath(QString(300, u'x')), 0, write_problem::bad_name},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.label);
        // Takes away the refusal set by the case before, which would otherwise hide this case's
        // own reason.
        clear_refused_writes();
        if (r.error != 0)
            refuse_writes_to(dir.path(), r.error);
        printer p;
        p.set_device(std::make_shared<pdf_file_device>(r.file));
        p.print(QStringLiteral("Hello"));
        // The print itself raises nothing; a failed write shows as 0 pages here, with the path and
        // the reason kept in last_document.
        EXPECT_EQ(p.end_doc(), 0);
        EXPECT_EQ(p.last_document().file, r.file);
        ASSERT_TRUE(p.last_document().failure.has_value());
        EXPECT_EQ(p.last_document().failure->problem, r.problem);
    }
    clear_refused_writes();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    // No partly written file may remain in the folder either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

} // namespace
} // namespace tavro
