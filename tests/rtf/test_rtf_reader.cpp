/*
 * Checks what the RTF reader makes of well-formed input: the text, the character and paragraph
 * formats, the lists, and the font and colour tables. The tests read a literal into a
 * QTextDocument and then look up a word with format_of or block_of to examine the formatting at
 * that place. Those helpers take the first occurrence and ignore case, so a word looked up must
 * not occur earlier in the same document. TextCases compares plain text alone, while the other
 * tests pair short inputs with checks on formats.
 */
#include "tests/rtf/rtf_test_helpers.h"
#include "tests/support/qt_print.h"

#include <QTextList>

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

// What the suite's rich-text boxes write: a font table, a colour table, then the text.
const QByteArray rich_text_box =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  "
    "\\cf1 red\\cf0  \\f1\\fs28 Times\\f0\\fs20\\par\r\n"
    "\\pard\\qc centred\\par\r\n"
    "\\pard\\qr right\\tab tab\\line next\\par\r\n"
    "\\pard\\li720\\ri360\\fi-360\\sb120\\sa240 indented\\par\r\n"
    "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
    "one\\par\r\n"
    "{\\pntext\\f2\\'B7\\tab}two\\par\r\n"
    "\\pard Se\\'ebn \\'80 5 \\u8364? \\u-3? end\\par\r\n"
    "}\r\n";

// The sample gives lengths in twips, 1440 to the inch, and the document holds pixels at 96 to the
// inch, so 15 twips make one pixel. Font sizes are in half points.
TEST(RtfReader, RichTextBoxOutputKeepsItsFormatting)
{
    const auto doc = read_document(rich_text_box);
    EXPECT_EQ(text_of(*doc),
              QString::fromUtf16(u"Plain bold italic under red Times\ncentred\nright\ttab\u2028next\n"
                                 u"indented\none\ntwo\nSe\u00EBn \u20AC 5 \u20AC \uFFFD end"));
    EXPECT_EQ(doc->blockCount(), 7) << "the closing paragraph mark ends the last line";

    const QTextCharFormat plain = format_of(*doc, "Plain");
    EXPECT_EQ(family_of(plain), "Arial");
    // \fs20 is 20 half points.
    EXPECT_EQ(plain.fontPointSize(), 10);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_EQ(format_of(*doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(format_of(*doc, "italic").fontItalic());
    EXPECT_FALSE(format_of(*doc, "italic").fontUnderline());
    EXPECT_TRUE(format_of(*doc, "under").fontUnderline());
    // "centred" also contains "red", but it comes later in the document.
    EXPECT_EQ(format_of(*doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(format_of(*doc, "Times").foreground().style(), Qt::NoBrush) << "\\cf0 is the automatic colour";
    EXPECT_EQ(family_of(format_of(*doc, "Times")), "Times New Roman");
    EXPECT_EQ(format_of(*doc, "Times").fontPointSize(), 14);

    EXPECT_EQ(block_of(*doc, "centred").blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(block_of(*doc, "right").blockFormat().alignment(), Qt::AlignRight);
    const QTextBlockFormat indented = block_of(*doc, "indented").blockFormat();
    EXPECT_EQ(indented.alignment(), Qt::AlignLeft) << "\\pard starts the paragraph afresh";
    // 720 / 15 = 48; in the same way 360 gives 24, -360 gives -24, 120 gives 8 and 240 gives 16.
    EXPECT_EQ(indented.leftMargin(), 48);
    EXPECT_EQ(indented.rightMargin(), 24);
    EXPECT_EQ(indented.textIndent(), -24);
    EXPECT_EQ(indented.topMargin(), 8);
    EXPECT_EQ(indented.bottomMargin(), 16);

    // The bullet and tab inside \pntext become a list format and not text, which is why the
    // expected text above has just "one" and "two".
    const QTextList* list = block_of(*doc, "one").textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    // The second item carries only its \pntext mark and no \pn group of its own, yet it has to
    // join the list already begun.
    EXPECT_EQ(block_of(*doc, "two").textList(), list) << "one list of two items";
    // \pard before this paragraph ends the list.
    EXPECT_EQ(block_of(*doc, QString::fromUtf16(u"Se\u00EBn")).textList(), nullptr);
}

// The expected text is UTF-16, so characters outside Windows-1252 can be written directly.
struct read_case {
    const char* label;
    QByteArray rtf;
    const char16_t* text; // paragraphs joined by line ends
};

// Each case guards one rule for what counts as text.
TEST(RtfReader, TextCases)
{
    const read_case cases[] = {
        {"not RTF at all", "Plain remark\r\nsecond line", u"Plain remark\nsecond line"},
        {"not RTF, Windows-1252", "Caf\xe9 \x80", u"Caf\u00E9 \u20AC"},
        {"blanks before the header", "\r\n  {\\rtf1 x}", u"x"},
        {"empty document", "{\\rtf1}", u""},
        {"empty document with a mark", "{\\rtf1\\par}", u""},
        {"empty last paragraph", "{\\rtf1 a\\par\\par}", u"a\n"},
        {"text after the last mark", "{\\rtf1 a\\par b}", u"a\nb"},
        {"escaped braces and backslash", "{\\rtf1 \\{x\\} \\\\}", u"{x} \\"},
        {"control symbols", "{\\rtf1 a\\~b\\-c\\_d}", u"a\u00A0bc\u2011d"},
        {"backslash before a line end ends a paragraph", "{\\rtf1 a\\\r\nb}", u"a\nb"},
        {"line ends in the text are no text", "{\\rtf1 a\r\nb\rc\nd}", u"abcd"},
        {"delimiting blank is not text", "{\\rtf1\\b x\\b0  y}", u"x y"},
        {"named characters",
         "{\\rtf1 \\lquote a\\rquote  \\ldblquote b\\rdblquote  \\emdash\\endash\\bullet}",
         u"\u2018a\u2019 \u201Cb\u201D \u2014\u2013\u2022"},
        {"unicode with skip count", "{\\rtf1\\uc2 \\u955 xyz}", u"\u03BBz"},
        {"unicode skip of an escape", "{\\rtf1\\uc1 \\u955\\'3fz}", u"\u03BBz"},
        {"unicode skip ends with the group", "{\\rtf1\\uc3 {\\u955 a}b}", u"\u03BBb"},
        {"unicode surrogate pair", "{\\rtf1\\uc1 \\u-10179?\\u-8704?}", u"\U0001F600"},
        {"lone surrogate", "{\\rtf1\\uc0 \\u-10179 x}", u"\uFFFDx"},
        {"pictures and style sheets are passed over",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}a{\\pict\\wmetafile8 0102}b"
         "{\\*\\generator Word;}c}",
         u"abc"},
        {"unknown ignorable group", "{\\rtf1 a{\\*\\unknownthing {nested} text}b}", u"ab"},
        {"unknown word keeps its text", "{\\rtf1 a{\\madeup b}c}", u"abc"},
        {"field shows its result", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt here}}.}",
         u"see here."},
        {"binary data is skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", u"ab"},
        {"table cells and rows", "{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row c}",
         u"a\tb\t\nc"},
        {"text after the document ends", "{\\rtf1 a}junk{\\rtf1 b}", u"a"},
        {"NUL after the document", QByteArray("{\\rtf1 a\\par}\0", 14), u"a"},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text_of(*read_document(c.rtf)), QString::fromUtf16(c.text));
    }
}

TEST(RtfReader, FontAndColourTables)
{
    // The font table mixes entries ended by a semicolon with one ended by its own group, and
    // nested groups such as \panose and \falt must not leak into the name. The colour table has no
    // empty first entry, so black is number 0 and green number 1.
    const auto doc = read_document(
        "{\\rtf1\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman{\\*\\panose 02020603050405020304}Times New "
        "Roman{\\*\\falt Times};{\\f2 Courier New}}"
        "{\\colortbl\\red0\\green0\\blue0;\\red0\\green128\\blue0;}"
        "default \\f0 arial \\f2 courier \\f9 missing \\cf1 green \\cf7 nocolour \\plain plain}");
    EXPECT_EQ(family_of(format_of(*doc, "default")), "Times New Roman") << "\\deff names the default";
    EXPECT_EQ(family_of(format_of(*doc, "arial")), "Arial") << "entries without groups";
    EXPECT_EQ(family_of(format_of(*doc, "courier")), "Courier New") << "an entry ended by its group";
    // Font 9 is not in the table, so the reader falls back to the font named by \deff.
    EXPECT_EQ(family_of(format_of(*doc, "missing")), "Times New Roman");
    EXPECT_EQ(format_of(*doc, "green").foreground().color(), QColor(0, 128, 0));
    // Colour 7 lies past the end of the table and leaves the text without a colour of its own.
    EXPECT_EQ(format_of(*doc, "nocolour").foreground().style(), Qt::NoBrush);
    // \plain drops the missing font, the colour and any size, and goes back to the defaults.
    EXPECT_EQ(family_of(format_of(*doc, "plain")), "Times New Roman");
    EXPECT_EQ(format_of(*doc, "plain").fontPointSize(), 12) << "RTF's own default size";
}

TEST(RtfReader, CharacterFormatsFollowGroups)
{
    // Each run is one letter that occurs once in the text, so format_of cannot land on the wrong
    // run.
    const auto doc = read_document("{\\rtf1 a{\\b b{\\i c}d}e\\strike f\\strike0 g\\super h\\nosupersub "
                                   "i\\sub j\\plain k\\highlight1 l}");
    EXPECT_EQ(format_of(*doc, "a").fontWeight(), QFont::Normal);
    EXPECT_EQ(format_of(*doc, "b").fontWeight(), QFont::Bold);
    EXPECT_TRUE(format_of(*doc, "c").fontItalic());
    // A group inherits the format around it, so c is bold as well as italic.
    EXPECT_EQ(format_of(*doc, "c").fontWeight(), QFont::Bold);
    // The closing brace brings back the format from before the group: d loses the italics and
    // stays bold.
    EXPECT_FALSE(format_of(*doc, "d").fontItalic());
    EXPECT_EQ(format_of(*doc, "e").fontWeight(), QFont::Normal);
    EXPECT_TRUE(format_of(*doc, "f").fontStrikeOut());
    EXPECT_FALSE(format_of(*doc, "g").fontStrikeOut());
    EXPECT_EQ(format_of(*doc, "h").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // \nosupersub ends the superscript, while \plain does the same for the subscript before k.
    EXPECT_EQ(format_of(*doc, "i").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(format_of(*doc, "j").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(format_of(*doc, "k").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(format_of(*doc, "l").background().style(), Qt::NoBrush) << "no colour table";
}

TEST(RtfReader, NumberedListsFromEitherKindOfMarks)
{
    // Older writers number with "\pn"; word processors with list tables and "\listtext".
    const auto doc =
        read_document("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0}}}"
                      "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}old one\\par"
                      "{\\pntext 2.\\tab}old two\\par"
                      "\\pard{\\listtext\\pard\\plain 1.\\tab}\\ls1 new one\\par"
                      "\\pard{\\listtext\\pard\\plain a)\\tab}\\ls2 letter\\par"
                      "\\pard after\\par}");
    // The numbers held in \pntext and \listtext must not appear in the text.
    EXPECT_EQ(text_of(*doc), "old one\nold two\nnew one\nletter\nafter");
    const QTextList* old_list = block_of(*doc, "old one").textList();
    ASSERT_NE(old_list, nullptr);
    EXPECT_EQ(old_list->format().style(), QTextListFormat::ListDecimal);
    // Two items in one list, although only the first paragraph has a \pn group.
    EXPECT_EQ(old_list->count(), 2);
    ASSERT_NE(block_of(*doc, "new one").textList(), nullptr);
    EXPECT_EQ(block_of(*doc, "new one").textList()->format().style(), QTextListFormat::ListDecimal);
    ASSERT_NE(block_of(*doc, "letter").textList(), nullptr);
    // The one list level declared in the input says nothing of letters, so the style has to come
    // from the mark "a)".
    EXPECT_EQ(block_of(*doc, "letter").textList()->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(block_of(*doc, "after").textList(), nullptr);
}

// Here the RTF arrives as a QString in which each character stands for one Windows-1252 byte. The
// euro sign is U+20AC, beyond Latin-1, so converting the string as Latin-1 would lose it; the \'e9
// escape has to work alongside such characters.
TEST(RtfReader, TextHeldAsWindows1252Characters)
{
    QTextDocument doc;
    read_rtf_text(QStringLiteral("{\\rtf1 Caf\u00E9 \u20AC\\'e9}"), doc);
    EXPECT_EQ(text_of(doc), QString::fromUtf16(u"Caf\u00E9 \u20AC\u00E9"));
}

} // namespace
} // namespace tavro::test
