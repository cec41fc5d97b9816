/*
 * Feeds the RTF reader input that is cut short, malformed or absurdly large, and checks that it
 * still returns a document. One test goes through a table of fixed inputs and compares the text
 * read with the text expected. The other makes random edits to a sample, reads the result, writes
 * that document as RTF and reads it again; the two texts must agree. Both work through
 * read_document and text_of, so formatting is not compared here.
 */
#include "platform/rtf/rtf_writer.h"
#include "tests/rtf/rtf_test_helpers.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <random>

namespace tavro::test {
namespace {

// A null text means that the case passes as soon as the reader returns, whatever it read.
struct damaged_case {
    const char* label;
    QByteArray rtf;
    const char* text; // the text read, or nullptr when any text will do
};

// Repeats pieces of several characters, which QByteArray's own fill constructor cannot do.
QByteArray repeated(const char* piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(RtfReader, DamagedInputIsReadAsFarAsItGoes)
{
    const damaged_case cases[] = {
        {"nothing", "", ""},
        {"a lone brace", "{", "{"},
        {"a closing brace", "}", "}"},
        {"header cut short", "{\\rtf", ""},
        {"no closing brace", "{\\rtf1 abc", "abc"},
        {"open groups at the end", "{\\rtf1 a{\\b b{\\i c", "abc"},
        {"closing braces first", "}}}{\\rtf1 x}", "}}}{\\rtf1 x}"},
        {"closing braces inside", "{\\rtf1 a}}}}b", "a"},
        {"backslash at the end", "{\\rtf1 a\\", "a"},
        {"escape cut short", "{\\rtf1 a\\'", "a"},
        {"escape with one digit", "{\\rtf1 a\\'4", "a"},
        {"escape without digits", "{\\rtf1 a\\'zz}", "azz"},
        {"unicode without a number", "{\\rtf1 a\\u b}", "ab"},
        {"unicode minus alone", "{\\rtf1 a\\u- b}", "a- b"},
        {"unicode far too large", "{\\rtf1 \\u99999999999999999999 x}", "\xEF\xBF\xBD"},
        {"unicode far too small", "{\\rtf1 \\u-99999999 x}", "\xEF\xBF\xBD"},
        {"huge skip count", "{\\rtf1\\uc99999999 \\u65 abcdefghijklmnopqrstuvwxyz0123456789}", "A6789"},
        {"absurd sizes", "{\\rtf1 \\fs99999999999 big\\fs-5  neg\\fs0  zero}", "big neg zero"},
        {"binary longer than the file", "{\\rtf1 a\\bin999999999 bcd}", "a"},
        {"negative binary length", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"absurd indents", "{\\rtf1\\li-99999999\\ri99999999\\fi99999999\\sb-9\\sa99999999 x\\par}", "x"},
        {"absurd font numbers", "{\\rtf1{\\fonttbl{\\f99999999999 X;}{\\f-3 Y;}}\\f99999999999 z\\f-4 w}",
         "zw"},
        {"absurd colour numbers", "{\\rtf1{\\colortbl;\\red999\\green-4\\blue3;}\\cf-1 a\\cf999999 b\\cf1 c}",
         "abc"},
        {"colour table without end", "{\\rtf1{\\colortbl;\\red1", ""},
        {"font table without end", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
        {"ignorable mark alone", "{\\rtf1 a{\\*}b\\*c}", "abc"},
        {"a word of letters only", "{\\rtf1\\" + QByteArray(100000, 'a') + " x}", "x"},
        {"a parameter of many digits", "{\\rtf1\\fs" + QByteArray(100000, '9') + " x}", "x"},
        {"groups nested past any sense",
         "{\\rtf1 a" + QByteArray(100000, '{') + "b" + QByteArray(100000, '}') + "c}", "ac"},
        {"many unclosed groups", "{\\rtf1 a" + repeated("{\\b ", 50000), "a"},
        {"a huge colour table", "{\\rtf1{\\colortbl" + QByteArray(200000, ';') + "}\\cf150000 x}", "x"},
        {"a huge font table", "{\\rtf1{\\fonttbl" + repeated("{\\f1 A;}", 20000) + "}x}", "x"},
        {"NUL bytes", QByteArray("{\\rtf1 a\0b\\'00c}", 16), "abc"},
        {"only paragraph marks", "{\\rtf1" + repeated("\\par", 20000) + "}", nullptr},
    };
    for (const damaged_case& c : cases) {
        // Adds the label to a failure, as the loop gives every case the same source line.
        SCOPED_TRACE(c.label);
        const auto doc = read_document(c.rtf);
        if (c.text) {
            EXPECT_EQ(text_of(*doc), QString::fromUtf8(c.text));
        }
    }
}

// Arbitrary damage to real rich text: every result reads, writes and reads back the same.
TEST(RtfReader, RandomDamageNeverHarmsAndWritesBackTheSame)
{
    const QByteArray sample =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
        "Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs20 Plain \\b bold\\b0 "
        "\\cf1 red\\cf0\\par\\pard\\qc\\i centred\\i0\\par{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1"
        "{\\pntxtb\\'B7}}\\fi-720\\li720 item\\par\\pard Se\\'ebn \\u8364? {\\*\\gen x}\\bin2 ab\\tab "
        "end\\par}";
    // Mostly characters that mean something to an RTF parser, plus two bytes above ASCII, so that
    // an edit is likely to change the structure and not just the text.
    const QByteArray alphabet = "{}\\'*;0123456789-abcdefuxpr \r\n\x80\xff";
    // A fixed seed gives the same rounds on every run, so a failing round number can be repeated.
    std::mt19937 random(20260302);
    // Gives 0 to below - 1. Raising below to at least 1 avoids a remainder by zero when the bytes
    // are empty, and the answer is then 0.
    const auto pick = [&](int below) { return int(random() % unsigned(std::max(below, 1))); };
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = sample;
        const int edits = 1 + pick(6);
        for (int e = 0; e < edits; ++e) {
            const int at = pick(int(damaged.size()));
            // Empty bytes can only be inserted into; the other edits need an existing position.
            switch (damaged.isEmpty() ? 1 : pick(4)) {
            case 0:
                damaged[at] = alphabet[pick(int(alphabet.size()))];
                break;
            case 1:
                damaged.insert(at, alphabet[pick(int(alphabet.size()))]);
                break;
            case 2:
                // Takes out 1 to 8 bytes; a count running past the end removes just what is there.
                damaged.remove(at, 1 + pick(8));
                break;
            default:
                damaged.truncate(at);
                break;
            }
        }
        const auto first = read_document(damaged);
        const QByteArray written = write_rtf(*first);
        const auto second = read_document(written);
        // The damaged bytes are printed with the round, and the ASSERT stops at the first
        // mismatch.
        ASSERT_EQ(text_of(*second), text_of(*first)) << "round " << round << ": " << damaged.toStdString();
    }
}

} // namespace
} // namespace tavro::test
