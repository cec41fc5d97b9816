/*
 * Checks the RTF writer by reading its output back with the reader. formatted_remark builds a
 * document with the formatting of interest, and appearance turns any document into lines of text,
 * so that two documents can be compared with one EXPECT_EQ that shows where they differ. The tests
 * cover that built document, plain and empty documents, and two fixture files saved by a word
 * processor. Since both directions are used together, the first test also looks at the RTF bytes
 * themselves, where a mistake shared by reader and writer would not cancel out.
 */
#include "platform/rtf/rtf_writer.h"
#include "platform/suite_files.h"
#include "tests/rtf/rtf_test_helpers.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QTextList>

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

// What a reader of the document sees, one line a paragraph and a run: the text and the
// formatting the codec carries.
QStringList appearance(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        // Null for a paragraph outside any list. Its style is then given as 0, which no list style
        // in use shares, as Qt numbers those from -1 downwards.
        const QTextList* list = block.textList();
        QString alignment = QStringLiteral("left");
        if (b.alignment() & Qt::AlignHCenter)
            alignment = QStringLiteral("centre");
        else if (b.alignment() & Qt::AlignJustify)
            alignment = QStringLiteral("justify");
        else if (b.alignment() & Qt::AlignRight)
            alignment = QStringLiteral("right");
        // Left margin and first-line indent are given as 0 for list items, so differences in how a
        // list is indented do not count. The other lengths are rounded to whole pixels.
        lines.append(QStringLiteral("paragraph %1 list %2 margins %3/%4/%5 spacing %6/%7")
                         .arg(alignment)
                         .arg(list ? int(list->format().style()) : 0)
                         .arg(list ? 0 : qRound(b.leftMargin()))
                         .arg(qRound(b.rightMargin()))
                         .arg(list ? 0 : qRound(b.textIndent()))
                         .arg(qRound(b.topMargin()))
                         .arg(qRound(b.bottomMargin())));
        // A fragment is a run of characters with one format, so two documents match only if their
        // formatting changes at the same places. An empty paragraph has no fragments and gives
        // just its own line.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString flags;
            // One fixed place for each property, with a dash where it is off: bold text gives
            // "B----" and bold superscript "B---^". Weights from DemiBold up all count as bold.
            flags += f.fontWeight() >= QFont::DemiBold ? u'B' : u'-';
            flags += f.fontItalic() ? u'I' : u'-';
            flags += f.fontUnderline() ? u'U' : u'-';
            flags += f.fontStrikeOut() ? u'S' : u'-';
            flags += f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? u'^'
                     : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? u'_'
                                                                                : u'-';
            lines.append(QStringLiteral("  [%1] %2 %3pt %4 fg %5 bg %6")
                             .arg(it.fragment().text(), family_of(f))
                             .arg(f.fontPointSize())
                             .arg(flags,
                                  f.foreground().style() == Qt::NoBrush ? QStringLiteral("none")
                                                                        : f.foreground().color().name(),
                                  f.background().style() == Qt::NoBrush ? QStringLiteral("none")
                                                                        : f.background().color().name()));
        }
    }
    return lines;
}

QByteArray fixture(const char* name)
{
    QFile file(fixture_path(QStringLiteral("rtf/") + QLatin1String(name)));
    // An EXPECT, because googletest's ASSERT macros work only in functions that return void. If
    // the file cannot be opened the failure is recorded, and the caller gets empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A remark as a user formats it in a rich-text box.
std::unique_ptr<QTextDocument> formatted_remark()
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextCharFormat base;
    base.setFontFamilies(QStringList{QStringLiteral("Arial")});
    base.setFontPointSize(10);
    // Starts from a fresh copy of the base format each time, so a change made for one run does not
    // carry over to the next. Without a change the run is in plain Arial 10.
    const auto run = [&](const QString& text, const std::function<void(QTextCharFormat&)>& change = {}) {
        QTextCharFormat format = base;
        if (change)
            change(format);
        cursor.insertText(text, format);
    };
    run(QStringLiteral("Plain, "));
    run(QStringLiteral("bold"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    run(QStringLiteral(", "));
    run(QStringLiteral("italic"), [](QTextCharFormat& f) { f.setFontItalic(true); });
    run(QStringLiteral(", "));
    run(QStringLiteral("under"), [](QTextCharFormat& f) { f.setFontUnderline(true); });
    run(QStringLiteral(", "));
    run(QStringLiteral("struck"), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    // The comma is inside the red run, unlike the separators before it.
    run(QStringLiteral(", red"), [](QTextCharFormat& f) { f.setForeground(QColor(200, 0, 0)); });
    run(QStringLiteral(" marked"), [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); });
    run(QStringLiteral(" x"));
    run(QStringLiteral("2"),
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    run(QStringLiteral(" H"));
    run(QStringLiteral("2"),
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    run(QStringLiteral("O"));

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // insertBlock begins a new paragraph with just this format, so nothing of the paragraph before
    // is kept.
    cursor.insertBlock(centred);
    run(QStringLiteral("Heading in Times"), [](QTextCharFormat& f) {
        f.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
        f.setFontPointSize(16);
    });

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(8);
    right.setBottomMargin(4);
    cursor.insertBlock(right);
    // U+2028 breaks the line inside the paragraph, so the alignment and spacing still cover both
    // lines.
    run(QString::fromUtf16(u"Right\tafter a tab\u2028and a line break"));

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    indented.setLeftMargin(48);
    indented.setRightMargin(24);
    indented.setTextIndent(-24);
    cursor.insertBlock(indented);
    // One sentence for the ways a character can be written: Windows-1252 letters and quotes, the
    // characters RTF itself uses, a letter outside Windows-1252, a no-break space, and an emoji
    // that takes two UTF-16 units.
    run(QString::fromUtf16(
        u"Se\u00EBn, m\u00F4re, \u20AC 5, \u201Cquoted\u201D \"plain\" {braces} back\\slash, "
        u"Greek \u03BB, no\u00A0break, emoji \U0001F600."));

    // The two lists follow each other with no paragraph between them, so the reader has to see
    // from the marks where the second begins.
    for (const auto& [style, items] :
         {std::pair{QTextListFormat::ListDisc,
                    QStringList{QStringLiteral("first bullet"), QStringLiteral("second")}},
          std::pair{QTextListFormat::ListDecimal,
                    QStringList{QStringLiteral("first number"), QStringLiteral("next")}}}) {
        // Null again for each style, so that its first item makes a new list. The document owns
        // the lists, so nothing is deleted here.
        QTextList* list = nullptr;
        for (const QString& item : items) {
            // A default block format belongs to no list; the paragraph joins one only through add
            // or createList below.
            cursor.insertBlock(QTextBlockFormat());
            run(item);
            if (list) {
                list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(style);
                list = cursor.createList(format);
            }
        }
    }
    // The default format takes this paragraph out of the numbered list.
    cursor.insertBlock(QTextBlockFormat());
    run(QStringLiteral("After the lists"));
    cursor.insertBlock(QTextBlockFormat()); // an empty last line
    return document;
}

TEST(RtfWriter, FormattedRemarkReadsBackAsItWas)
{
    const auto remark = formatted_remark();
    const QByteArray rtf = write_rtf(*remark);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // The remark contains "plain" in straight quotes, so this holds only if the writer escapes
    // them.
    EXPECT_FALSE(rtf.contains('"')) << "the RTF fits a quoted value";
    // Anything beyond printable ASCII and line ends must have been written as an escape, which
    // lets the RTF pass unchanged through any ASCII-based encoding.
    for (char c : rtf)
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    EXPECT_TRUE(rtf.contains("Se\\'ebn, m\\'f4re, \\'80 5")) << "Windows-1252 escapes first";
    EXPECT_TRUE(rtf.contains("Greek \\u955?")) << "Unicode with a fallback for older readers";
    EXPECT_TRUE(rtf.contains("{\\pntext\\f")) << "list marks as text for readers without lists";

    const auto back = read_document(rtf);
    EXPECT_EQ(appearance(*back), appearance(*remark));
    // Stricter than comparing appearance: the RTF must be the same byte for byte after a round
    // trip.
    EXPECT_EQ(write_rtf(*back), rtf) << "writing again changes nothing";
    EXPECT_EQ(write_rtf_text(*back), QString::fromLatin1(rtf));
}

TEST(RtfWriter, PlainAndEmptyDocuments)
{
    QTextDocument empty;
    const auto from_empty = read_document(write_rtf(empty));
    // A QTextDocument has at least one block, so empty means one empty paragraph and not none.
    EXPECT_EQ(from_empty->blockCount(), 1);
    EXPECT_EQ(text_of(*from_empty), "");

    QTextDocument plain;
    plain.setPlainText(QStringLiteral("one\n\nthree\n"));
    // The text has four paragraphs, the last one empty. The reader takes a final paragraph mark as
    // the end of the last line and not as the start of another, so the writer has to give the
    // empty paragraph a mark of its own.
    EXPECT_EQ(text_of(*read_document(write_rtf(plain))), "one\n\nthree\n")
        << "empty lines stay, the last one too";
}

// Files written by a word processor: one made there, and one of ours that it opened and
// saved again, which shows it reads what we write.
TEST(RtfWriter, WordProcessorFilesReadAndWriteBack)
{
    const auto made = read_document(fixture("word_processor_formatting.rtf"));
    EXPECT_EQ(
        text_of(*made),
        QString::fromUtf16(u"Remark for the learner: bold, italic, underlined, struck, red, highlighted, "
                           u"x2 and H2O.\nCentred heading\nRight aligned line\u2028after a line break\n"
                           u"Justified paragraph with Afrikaans letters: Se\u00EBn, m\u00F4re, sk\u00EAr, "
                           u"na\u00EFef; the euro \u20AC and quotes \u201Clike this\u201D and \"plain\".\n"
                           u"First bullet\nSecond bullet\nFirst number\nSecond number\n"
                           u"Braces { } and a backslash \\ and Greek \u03BB."));
    EXPECT_EQ(format_of(*made, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(format_of(*made, "italic").fontItalic());
    EXPECT_TRUE(format_of(*made, "underlined").fontUnderline());
    EXPECT_TRUE(format_of(*made, "struck").fontStrikeOut());
    // Finds the word in the first paragraph; "Centred" contains it too, but comes later.
    EXPECT_EQ(format_of(*made, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(format_of(*made, "highlighted").background().color(), QColor(255, 255, 0));
    EXPECT_EQ(family_of(format_of(*made, "Remark")), "Arial");
    EXPECT_EQ(format_of(*made, "Centred").fontPointSize(), 18);
    EXPECT_EQ(block_of(*made, "Centred").blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(block_of(*made, "Justified").blockFormat().alignment(), Qt::AlignJustify);
    ASSERT_NE(block_of(*made, "First bullet").textList(), nullptr);
    EXPECT_EQ(block_of(*made, "First bullet").textList()->format().style(), QTextListFormat::ListDisc);
    // The same list object, so both bullets were read as items of one list.
    EXPECT_EQ(block_of(*made, "Second bullet").textList(), block_of(*made, "First bullet").textList());
    ASSERT_NE(block_of(*made, "First number").textList(), nullptr);
    EXPECT_EQ(block_of(*made, "First number").textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(appearance(*read_document(write_rtf(*made))), appearance(*made));

    // The saved file was made from this same document, so a change to formatted_remark makes these
    // comparisons fail until the fixture is made again.
    const auto remark = formatted_remark();
    const auto saved_again = read_document(fixture("written_here_saved_again_by_word_processor.rtf"));
    EXPECT_EQ(text_of(*saved_again), text_of(*remark));
    EXPECT_EQ(appearance(*saved_again), appearance(*remark));
}

} // namespace
} // namespace tavro::test
