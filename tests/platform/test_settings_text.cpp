/*
 * Checks the text form of settings files: items parted by commas on lines, read by settings_reader
 * and written by settings_writer. Quoted texts, # marked flags and dates, and bare items must keep
 * their kind through both, under either quote rule. The functions tested after them work on whole
 * files: they keep the old bytes of lines whose items did not change, and find how far a padded,
 * cut or damaged file can still be read.
 */
#include "platform/settings_text.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace tavro;

TEST(SettingsReader, ReadsTheFourKindsOfItem)
{
    // The comma inside the quotes belongs to the text; the line holds four items, not five.
    settings_reader r("\"A, B\",#TRUE#,#2018-04-17#,12\r\n");
    EXPECT_EQ(r.next(), value(QStringLiteral("A, B")));
    EXPECT_EQ(r.next(), value(true));
    EXPECT_EQ(r.next(), value(date_value{serial_of_date(QDate(2018, 4, 17))}));
    EXPECT_EQ(r.next_text(), "12");
    EXPECT_TRUE(r.at_end());
}

TEST(SettingsReader, BareItemsEmptyItemsAndLines)
{
    // Bare items lose the blanks around them, two commas enclose an empty item, and whatever
    // follows a closing quote up to the comma is skipped. A line end parts items as a comma does,
    // while line() takes a whole line as it stands. Reading past the end gives an empty value.
    settings_reader r("  bare text  ,,\"x\"\r\nsecond\nC:\\KORVANDIS\\ADMIN\r\n\"q\"  junk,last");
    EXPECT_EQ(r.next_text(), "bare text");
    EXPECT_EQ(r.next_text(), "");
    EXPECT_EQ(r.next_text(), "x");
    EXPECT_EQ(r.next_text(), "second");
    EXPECT_EQ(r.line(), "C:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(r.next_text(), "q");
    EXPECT_EQ(r.next_text(), "last");
    EXPECT_TRUE(r.at_end());
    EXPECT_TRUE(r.next().is_empty());
}

TEST(SettingsReader, AStoredTimeReadsWhateverTheLocalTimeZone)
{
    // 02:30 on 2018-03-25 is skipped by clocks in central Europe.
    const QByteArray saved = qgetenv("TZ");
    // Central European rules written out, so no time zone database is needed: clocks go from 02:00
    // to 03:00 on the last Sunday of March. A reader going through local time would shift 02:30,
    // which must stay 2.5 / 24 of a day.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    settings_reader r("#2018-03-25 02:30:00#,#02:30:00#\r\n");
    const value date_and_time = r.next();
    const value time = r.next();
    // The zone is put back before the checks, so a failing one cannot leave it changed for later
    // tests. A null value means TZ was not set at all, which differs from set but empty.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
    EXPECT_EQ(date_and_time, value(date_value{serial_of_date(QDate(2018, 3, 25)) + 2.5 / 24}));
    EXPECT_EQ(time, value(date_value{2.5 / 24}));
}

TEST(SettingsReader, TextIsWindows1252)
{
    settings_reader r("\"HO\xEBRSKOOL\"\r\n");
    EXPECT_EQ(r.next_text(), QString::fromUtf8("HOëRSKOOL"));
}

TEST(SettingsWriter, WritesRecordsWithCrLf)
{
    settings_writer w;
    // An empty value writes nothing between its commas, while a null is written as #NULL#, so the
    // two stay apart in the file.
    w.write_record({value(QString::fromUtf8("HOëRSKOOL")), value(false), value(std::int16_t(3)),
                    value(date_value{serial_of_date(QDate(2018, 4, 17))}), value(), value::null()});
    w.write_line(QStringLiteral("C:\\KORVANDIS"));
    EXPECT_EQ(w.bytes(), QByteArray("\"HO\xEBRSKOOL\",#FALSE#,3,#2018-04-17#,,#NULL#\r\nC:\\KORVANDIS\r\n"));

    settings_reader r(w.bytes());
    EXPECT_EQ(r.next_text(), QString::fromUtf8("HOëRSKOOL"));
    EXPECT_EQ(r.next(), value(false));
}

TEST(SettingsReader, EndOfFileMarkAndTrailingBlankLinesEndTheItems)
{
    // Blank lines before the end byte count as no items, and the text after that byte is never
    // reached.
    settings_reader r("\"a\",1\r\n\r\n  \r\n\x1a\"never\"\r\n");
    EXPECT_EQ(r.next_text(), "a");
    EXPECT_EQ(r.next_text(), "1");
    EXPECT_TRUE(r.at_end());
}

TEST(SettingsText, DoubledQuotesKeepAQuoteInsideAText)
{
    settings_writer w(quote_rule::doubled);
    // A text of one quote becomes four: two around it and the one inside doubled. A line break
    // inside quotes belongs to the text and is read back with it.
    w.write_record({value(QStringLiteral("say \"hi\"")), value(QString()), value(QStringLiteral("\"")),
                    value(QStringLiteral("two\r\nlines"))});
    EXPECT_EQ(w.bytes(), QByteArray("\"say \"\"hi\"\"\",\"\",\"\"\"\",\"two\r\nlines\"\r\n"));

    settings_reader doubled(w.bytes(), quote_rule::doubled);
    EXPECT_EQ(doubled.next_text(), "say \"hi\"");
    EXPECT_EQ(doubled.next_text(), "");
    EXPECT_EQ(doubled.next_text(), "\"");
    EXPECT_EQ(doubled.next_text(), "two\r\nlines");
    EXPECT_TRUE(doubled.at_end());

    // A file written plain reads the same either way, a quote cutting its text short.
    for (quote_rule rule : {quote_rule::plain, quote_rule::doubled}) {
        // The quote before "hi" is followed by a letter, not by another quote, so both rules end
        // the text there and skip to the comma.
        settings_reader r("\"say \"hi\" there\",\"\",#TRUE#\r\n", rule);
        EXPECT_EQ(r.next_text(), "say ");
        EXPECT_EQ(r.next_text(), "");
        EXPECT_EQ(r.next(), value(true));
        EXPECT_TRUE(r.at_end());
    }
}

TEST(SettingsText, KeepUnchangedLinesKeepsTheBytesOfEveryItemLeftAsItWas)
{
    // An old line stays byte for byte when its items equal those of the rewritten line, whatever
    // their quotes and blanks; otherwise the rewritten line takes its place. With old lines a, b,
    // c and new "a", "B", "c" the result is a, "B", c. Old lines past the rewritten ones stay as
    // long as they are readable.
    struct merge_case {
        const char* label;
        QByteArray old_bytes;
        QByteArray rewritten;
        QByteArray expected;
    } cases[] = {
        {"bare, quoted and blank forms of the same items", "C:\\A\r\n  \"x\" ,1\n#TRUE#\r\n",
         "\"C:\\A\"\r\n\"x\",\"1\"\r\n#TRUE#\r\n", "C:\\A\r\n  \"x\" ,1\n#TRUE#\r\n"},
        {"a changed item rewrites its line only", "a\r\nb\r\nc\r\n", "\"a\"\r\n\"B\"\r\n\"c\"\r\n",
         "a\r\n\"B\"\r\nc\r\n"},
        {"lines beyond the rewritten ones stay", "a\r\nb\r\nextra\r\n\x1a", "\"a\"\r\n\"b\"\r\n",
         "a\r\nb\r\nextra\r\n\x1a"},
        {"a last line without its end, then new lines", "a", "\"a\"\r\n\"b\"\r\n", "a\r\n\"b\"\r\n"},
        {"an empty line is an empty text", "a\r\n\r\nb\r\n", "\"a\"\r\n\"\"\r\n\"b\"\r\n", "a\r\n\r\nb\r\n"},
        {"a flag is not its text", "\"#TRUE#\"\r\n", "#TRUE#\r\n", "#TRUE#\r\n"},
        {"no old file", "", "\"a\"\r\n", "\"a\"\r\n"},
        // A writer writes only lines it knows to be readable.
        {"padding after the old lines is left out", QByteArray("a\r\nb\r\nc\r\n") + QByteArray(512, '\0'),
         "\"a\"\r\n\"b\"\r\n", "a\r\nb\r\nc\r\n"},
        {"random bytes after the rewritten lines are left out", "a\r\nb\r\nx\x02\xff\r\nreadable\r\n",
         "\"a\"\r\n\"b\"\r\n", "a\r\nb\r\n"},
        {"a damaged old line is rewritten", QByteArray("a\r\nb\0\0\r\n", 9), "\"a\"\r\n\"b\"\r\n",
         "a\r\n\"b\"\r\n"},
        {"an old last line cut inside its quotes is left out", "a\r\n\"C:\\KORV", "\"a\"\r\n", "a\r\n"},
        {"an old file of random bytes keeps nothing", "\x01\x02\xfe\r\n\x03", "\"a\"\r\n", "\"a\"\r\n"},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing as std::string takes in zero bytes and prints both sides when a case fails.
        EXPECT_EQ(keep_unchanged_lines(c.old_bytes, c.rewritten).toStdString(), c.expected.toStdString());
    }
}

// A reader takes every whole readable line of a file that is padded, cut or damaged after them.
TEST(SettingsText, ReadableLinesEndAtTheFirstDamage)
{
    // Eight whole lines, the second of them empty, to show that a blank line does not end the
    // readable part.
    const QByteArray eight = "\"C:\\KORVANDIS\\ADMIN\"\r\n\r\nF:\\A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n";
    // readable is what can be kept, and whole tells whether the file is undamaged. They are not
    // the same question: an end byte at the very end is dropped from the lines, yet the file is
    // whole.
    struct lines_case {
        const char* label;
        QByteArray bytes;
        QByteArray readable;
        bool whole;
    } cases[] = {
        {"a whole file", eight, eight, true},
        {"a last line without its end", "a\r\nb", "a\r\nb", true},
        {"an end byte at the very end", "a\r\n\x1a", "a\r\n", true},
        {"padding after whole lines", eight + QByteArray(512, '\0'), eight, false},
        {"random bytes after whole lines", eight + "\xe1\x05\x80\r\nZ", eight, false},
        {"a line damaged half-way", QByteArray("a\r\nbc\0d\r\ne\r\n", 11), "a\r\n", false},
        {"a last line cut inside its quotes", "a\r\n\"C:\\KO", "a\r\n", false},
        {"a line too long after whole lines", "a\r\n" + QByteArray(longest_settings_line + 1, 'X'), "a\r\n",
         false},
        {"damaged from the first byte", QByteArray("\0\0\0a\r\n", 6), "", false},
        {"the end byte inside a line", "a\x1a\r\n", "", false},
    };
    for (const lines_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readable_settings_lines(c.bytes).toStdString(), c.readable.toStdString());
        EXPECT_EQ(is_settings_text(c.bytes), c.whole);
    }
}

// A byte off at a line's start leaves an item open: the lines before it are whole, that line and
// the rest are not.
TEST(SettingsText, AnItemLeftOpenEndsTheWholeLines)
{
    // An item opened with a quote or # must be closed on its own line. In "#12\"" the # opens a
    // flag that has no second #, so nothing from the first line on is whole, though the line after
    // it is sound.
    const struct {
        const char* label;
        QByteArray lines;
        QByteArray whole;
    } cases[] = {
        {"quoted items, flags, dates and bare items", "\"12\",\"A,B\"\r\n#TRUE#,#2026-03-02#\r\nF:\\A\r\n",
         "\"12\",\"A,B\"\r\n#TRUE#,#2026-03-02#\r\nF:\\A\r\n"},
        {"blank lines and items", "\r\n , \r\n\"\"\r\n", "\r\n , \r\n\"\"\r\n"},
        {"a quote off at the first line's start", "#12\"\r\n\"2026\"\r\n", ""},
        {"a quoted text not closed on its line", "\"12\"\r\n\"20\r\n26\"\r\n", "\"12\"\r\n"},
        {"a flag not closed", "\"A\",\"B\"\r\n#TRUE\r\n", "\"A\",\"B\"\r\n"},
        {"a lone #", "#\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(lines_with_whole_items(c.lines).toStdString(), c.whole.toStdString());
    }
}
