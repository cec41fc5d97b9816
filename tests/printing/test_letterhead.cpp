/*
 * Checks how a school's letterhead is read from its settings file, printed at the top of a letter,
 * and closed with signature blocks. load_letterhead_settings looks up letterhead_name in
 * brf_hoof.txt and fills the letter_ globals, which the printing and the position helpers then
 * use. Those globals outlive a call, so what an earlier load left can show through when a later
 * one finds nothing. Vertical measures are in rows of 240 twips and horizontal ones in units of
 * 120, both converted from millimetres in the file.
 */
#include "common/printing/end_report.h"
#include "common/printing/letter_signature.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_letterhead.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"

#include <QTemporaryDir>

namespace tavro::test {
namespace {

class Letterhead : public print_test {
protected:
    void SetUp() override
    {
        // The order counts: the temporary folder must exist before drive C is pointed at it, and
        // the data path must be set before its folder is made there. The letter globals are then
        // reset, so each test starts from the same layout.
        print_test::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        set_drive_c(m_dir.path());
        general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2024");
        ASSERT_TRUE(create_folder_path(general_data_path));
        reset_letter_state();
        reset_letter_signature_settings();
        school_number = QStringLiteral("500123456");
        school_address_1 = QStringLiteral("PO BOX 12");
        school_address_2 = QStringLiteral("KORVANDIS");
        school_address_3 = QStringLiteral("0001");
        school_phone = QStringLiteral("012 345 6789");
        school_fax = QStringLiteral("012 345 6790");
        school_email = QStringLiteral("info@korvandis.example");
    }

    void TearDown() override
    {
        // The settings are globals, so they are cleared for whichever test runs next.
        reset_letter_state();
        reset_letter_signature_settings();
    }

    void write_general(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(write_file(general_data_path + u'\\' + name, bytes));
    }

    QTemporaryDir m_dir;
};

TEST_F(Letterhead, ChosenNameSelectsTheFirstLetterheadItBegins)
{
    // The fields are the name, the top, bottom, left and right margins in millimetres, the flags
    // for name line, address block and crests, then crest position and size. The kind expected is
    // the digit that closes the name: 2 for OFFICE2, 1 for OFFICIAL1.
    write_general(QStringLiteral("brf_hoof.txt"),
                  "\"OFFICE2\",5,5,5,5,#TRUE#,#FALSE#,1,\"R\",\"L\"\r\n"
                  "\"OFFICIAL1\",10,10,20,20,#TRUE#,#TRUE#,#TRUE#,\"\",\"\"\r\n"
                  "\"OFFICIAL\",12mm,x,0,0,0,False,abc,\"M\",\"S\"\r\n");
    struct row {
        const char* chosen;
        bool loaded;
        int kind;
        double top;
        double left;
        bool address_block;
        const char* position;
        const char* size;
    };
    // The rows run in this order on the same globals. "office" matches nothing, so it shows the
    // values of the row before it. 5 mm is 283.46 twips: 1.1811 rows from the top, but 2.3622
    // units from the left.
    const row rows[] = {
        {"OFF", true, 2, 1.1811023, 2.3622048, false, "R", "L"},
        {"OFFICIAL1", true, 1, 2.3622048, 9.4488192, true, "L", "M"},
        {"OFFICIAL", true, 1, 2.3622048, 9.4488192, true, "L", "M"}, // OFFICIAL1 comes first
        {"office", false, 1, 2.3622048, 9.4488192, true, "L", "M"},  // letter case counts: kept
        {"", false, 2, 1.1811023, 2.3622048, false, "R", "L"},       // the first, no fonts
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.chosen);
        letterhead_name = QString::fromLatin1(r.chosen);
        load_letterhead_settings();
        EXPECT_EQ(letterhead_loaded, r.loaded);
        EXPECT_EQ(letter_kind, r.kind);
        EXPECT_NEAR(letter_top, r.top, 1e-6);
        EXPECT_NEAR(letter_bottom, r.top, 1e-6);
        EXPECT_NEAR(letter_left, r.left, 1e-6);
        EXPECT_NEAR(letter_right, r.left, 1e-6);
        EXPECT_EQ(letter_address_block, r.address_block);
        EXPECT_EQ(letter_crest_position, QString::fromLatin1(r.position));
        EXPECT_EQ(letter_crest_size, QString::fromLatin1(r.size));
    }
}

TEST_F(Letterhead, OddFieldsReadLeniently)
{
    // A unit after a number is ignored and a word in its place reads as 0. For the flags, 2 counts
    // as true, and both False and abc as false. The name ends in no digit, so its kind is 0.
    write_general(QStringLiteral("brf_hoof.txt"), "\"PLAIN\",12mm,x,0,0,2,False,abc,\"M\",\"S\"\r\n");
    letterhead_name = QStringLiteral("PLAIN");
    load_letterhead_settings();
    EXPECT_EQ(letter_kind, 0);
    EXPECT_NEAR(letter_top, 12 * 1440 / 25.4 / 240, 1e-5);
    EXPECT_EQ(letter_bottom, 0);
    EXPECT_TRUE(letter_name_line);
    EXPECT_FALSE(letter_address_block);
    EXPECT_FALSE(letter_crests);
    // Without a fonts file both heading fonts are plain Lucida Console 10.
    EXPECT_EQ(letter_name_font.name, QStringLiteral("Lucida Console"));
    EXPECT_EQ(letter_name_font.size, 10);
    EXPECT_FALSE(letter_address_font.bold);
}

TEST_F(Letterhead, MissingFileOrNoMatchKeepsTheLayoutAndLoadsNothing)
{
    // Both values are set beforehand, so the test can tell a flag that was cleared from a margin
    // that was left alone.
    letter_left = 3;
    letterhead_loaded = true;
    letterhead_name = QStringLiteral("OFFICIAL");
    load_letterhead_settings();
    EXPECT_FALSE(letterhead_loaded);
    EXPECT_EQ(letter_left, 3);

    // A name that cannot be a file name finds a letterhead but reads no fonts file from it.
    write_general(QStringLiteral("brf_hoof.txt"), "\"..\\X1\",0,0,0,0,1,1,1,\"L\",\"M\"\r\n");
    letterhead_name = QStringLiteral("..\\X");
    load_letterhead_settings();
    EXPECT_TRUE(letterhead_loaded);
    // An empty name shows that the fonts were not touched; a fonts file that is merely absent
    // gives Lucida Console instead.
    EXPECT_TRUE(letter_name_font.name.isEmpty());
}

TEST_F(Letterhead, FontsFileGivesBothHeadingFontsAndAShortOneKeepsTheRest)
{
    write_general(QStringLiteral("brf_hoof.txt"), "\"OFFICIAL1\",0,0,0,0,1,1,0,\"L\",\"M\"\r\n");
    // The fonts file carries the letterhead's name without its closing digit. Its first line is
    // the font of the school's name, the second that of the address.
    write_general(QStringLiteral("OFFICIAL.txt"), "\"Times New Roman\",16,255,#TRUE#,#FALSE#,#TRUE#\r\n"
                                                  "\"Arial\",9\r\n");
    // The address line stops after the size, so this bold has to survive the load.
    letter_address_font.bold = true;
    letterhead_name = QStringLiteral("OFFICIAL");
    load_letterhead_settings();
    EXPECT_TRUE(letterhead_loaded);
    EXPECT_EQ(letter_name_font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(letter_name_font.size, 16);
    EXPECT_EQ(letter_name_font.colour, 255);
    EXPECT_TRUE(letter_name_font.bold);
    EXPECT_TRUE(letter_name_font.underline);
    EXPECT_EQ(letter_address_font.name, QStringLiteral("Arial"));
    EXPECT_EQ(letter_address_font.size, 9);
    EXPECT_TRUE(letter_address_font.bold);
}

TEST_F(Letterhead, PositionsInsideTheMargins)
{
    letter_left = 9.4488;
    letter_right = 9.4488;
    // letter_x counts from the left margin, 29 + 9.4488, and takes the number as text too.
    // letter_x2 takes the right margin off: 71 - 9.4488 = 61.5512.
    EXPECT_NEAR(letter_x(value(29)), 38.4488, 1e-9);
    EXPECT_NEAR(letter_x(value(QStringLiteral("29"))), 38.4488, 1e-9);
    EXPECT_NEAR(letter_x2(value(71)), 61.5512, 1e-9);
    letter_right = 4.7244;
    // The centre comes back as a whole number, so it is compared exactly.
    EXPECT_EQ(letter_centre(), 7);
}

TEST_F(Letterhead, HeadingWithCrestsNameAddressAndFrame)
{
    write_general(QStringLiteral("brf_hoof.txt"), "\"OFFICIAL1\",10,20,10,10,#TRUE#,#TRUE#,#TRUE#,\"L\",\"M\"\r\n");
    letterhead_name = QStringLiteral("OFFICIAL");
    QImage crest(40, 40, QImage::Format_RGB32);
    crest.fill(Qt::blue);
    const float body = print_letterhead(QStringLiteral("A4_portrait"), 1, crest, crest);
    EXPECT_GT(body, letter_top);
    // The page is shortened by the bottom margin: its height spans that many fewer units.
    const double full_rows = p.geometry().printable_height / 240;
    // The bottom margin of 20 mm is 1133.86 twips, or 4.7244 rows, and the page is that much
    // shorter.
    EXPECT_NEAR(p.scale_height(), full_rows - millimetres_to_rows(20), 1e-6);
    EXPECT_FLOAT_EQ(print_header_bottom, static_cast<float>(p.scale_height()));
    p.print(QStringLiteral("Dear parent"));
    end_report(false, false);
    EXPECT_TRUE(matches_golden(recording(), QStringLiteral("printing/letterhead_framed.golden")));
}

// A symbol marks an address or number the school has: none stands alone, and the lines keep
// their places (the e-mail address stays on its line).
TEST_F(Letterhead, AddressSymbolsMarkOnlyWhatTheSchoolHas)
{
    const struct {
        const char* label;
        const char* address;
        const char* phone;
        const char* fax;
        QStringList symbols;
    } rows[] = {
        {"all", "PO BOX 12", "012 345 6789", "012 345 6790", {"\u2709 ", "\u260e ", "\u2706 "}},
        {"no phone number", "PO BOX 12", "", "012 345 6790", {"\u2709 ", "\u2706 "}},
        {"no fax number", "PO BOX 12", "012 345 6789", "", {"\u2709 ", "\u260e "}},
        {"no numbers", "PO BOX 12", "", "", {"\u2709 "}},
        {"no postal address", "", "012 345 6789", "012 345 6790", {"\u260e ", "\u2706 "}},
    };
    const QStringList every_symbol{QStringLiteral("\u2709 "), QStringLiteral("\u260e "),
                                   QStringLiteral("\u2706 ")};
    // The chosen name "A" finds this line because A1 begins with it.
    write_general(QStringLiteral("brf_hoof.txt"), "\"A1\",10,0,0,0,0,1,1,\"L\",\"S\"\r\n");
    QString email_line;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        school_address_1 = QLatin1String(r.address);
        school_phone = QLatin1String(r.phone);
        school_fax = QLatin1String(r.fax);
        letterhead_name = QStringLiteral("A");
        printed().clear();
        print_letterhead(QStringLiteral("A4_portrait"), 1);
        // Ends the document, so that the next case begins on a first page with an empty recording.
        p.kill_doc();
        const QStringList texts = printed().calls().filter(QStringLiteral("text "));
        QStringList symbols;
        // Looks for a text that is the symbol and its blank alone. Collecting in this fixed order
        // makes the comparison independent of the order of printing.
        for (const QString& symbol : every_symbol)
            if (!texts.filter(u'"' + symbol + u'"').isEmpty())
                symbols << symbol;
        EXPECT_EQ(symbols, r.symbols);
        const QStringList email = texts.filter(QStringLiteral("info@korvandis.example"));
        ASSERT_EQ(email.size(), 1);
        // The third word of a text call is its y. The first case, with nothing left out, sets the
        // line the others must keep.
        const QString line = email[0].section(u' ', 2, 2);
        if (email_line.isEmpty())
            email_line = line;
        EXPECT_EQ(line, email_line);
    }
}

TEST_F(Letterhead, CrestBoxFollowsSizeAndAddressBlock)
{
    struct row {
        const char* line;
        double top;
        double height;
    };
    // Top and height are in rows, and 10 mm gives the 2.3622. With an address block the box starts
    // lower the smaller it is: S and M both end 5.5 rows below the margin, as 2.75 + 2.75 and 1.5
    // + 4. With the block switched off, S starts right at the margin. An unknown size gives a box
    // one row high at the top of the page.
    const row rows[] = {
        {"\"A1\",10,0,0,0,0,1,1,\"L\",\"S\"", 2.3622 + 2.75, 2.75},
        {"\"A1\",10,0,0,0,0,1,1,\"L\",\"M\"", 2.3622 + 1.5, 4},
        {"\"A1\",10,0,0,0,0,1,1,\"L\",\"G\"", 2.3622 + 0.5, 5.25},
        {"\"A1\",10,0,0,0,0,1,1,\"L\",\"X\"", 0, 1},
        {"\"A1\",10,0,0,0,1,0,1,\"L\",\"S\"", 2.3622, 2.75},
    };
    QImage crest(10, 10, QImage::Format_RGB32);
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        write_general(QStringLiteral("brf_hoof.txt"), QByteArray(r.line) + "\r\n");
        letterhead_name = QStringLiteral("A");
        printed().clear();
        print_letterhead(QStringLiteral("A4_portrait"), 1, crest);
        p.kill_doc();
        const QStringList pictures = printed().calls().filter(QStringLiteral("picture "));
        ASSERT_EQ(pictures.size(), 1);
        const QStringList parts = pictures[0].split(u' ');
        // Words 2 and 4 of a picture call are its y and height in twips, so rows are multiplied by
        // 240. For S that is 5.1122 * 240 = 1227, and 2 twips are allowed for rounding.
        EXPECT_NEAR(parts[2].toDouble(), r.top * 240, 2) << pictures[0].toStdString();
        EXPECT_NEAR(parts[4].toDouble(), r.height * 240, 2) << pictures[0].toStdString();
    }
}

TEST_F(Letterhead, SecondLetterStartsOnANewPage)
{
    print_letterhead();
    // Moves well down the page, so that the second letterhead has a letter above it to break away
    // from.
    p.set_current_y(30);
    p.print(QStringLiteral("end of the first letter"));
    print_letterhead();
    p.print(QStringLiteral("second letter"));
    end_report(false, false);
    EXPECT_TRUE(printed().text().contains(QStringLiteral("page 2")));
    EXPECT_TRUE(printed().text().contains(QStringLiteral("end 2 pages")));
}

TEST_F(Letterhead, SignatureRowMakesRoomOrStartsANewPage)
{
    print_letterhead();
    const double h = p.scale_height();
    struct row {
        const char* label;
        double y;
        bool new_page;
        double y_after;
    };
    // The signature row needs 6 rows and moves the position down by 3: from h - 20 to h - 17.
    // Exactly 6 rows left is still enough; with 5.5 the page breaks and the position ends at 8.
    const row rows[] = {
        {"20 rows left", h - 20, false, h - 17},
        {"exactly 6 rows left", h - 6, false, h - 3},
        {"fewer than 6 rows left", h - 5.5, true, 8},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        // The cases share one document, so the page is read afresh before each call.
        const int page = p.page();
        p.set_current_y(r.y);
        // The size is set to something other than 10, so that the 10 checked below must come from
        // the call.
        p.set_font_size(12);
        bool afrikaans = false;
        print_letter_signature_blocks(afrikaans, QStringLiteral("MR SMITH"), QStringLiteral("MRS JONES"),
                                      QStringLiteral("A LEARNER"));
        EXPECT_EQ(p.page(), page + (r.new_page ? 1 : 0));
        EXPECT_NEAR(p.current_y(), r.y_after, 1e-9);
        EXPECT_EQ(p.font().size, 10);
        EXPECT_EQ(letter_signature_texts[3], QStringLiteral("MR SMITH"));
    }
    p.kill_doc();
}

TEST_F(Letterhead, FilledSignatureSettingsPrintTheirBlocks)
{
    print_letterhead();
    ui_language_afrikaans = false;
    // Captions stand in pairs, English and then Afrikaans: 1 with 2, and 7 with 8. The letter's
    // own language picks from the pair and also turns MR into MNR and MRS into MEV.
    letter_signature_columns = {0, 1, 0, 2};
    letter_signature_texts[1] = QStringLiteral("CLASS TEACHER");
    letter_signature_texts[2] = QStringLiteral("KLASONDERWYSER");
    letter_signature_texts[7] = QStringLiteral("PARENT");
    letter_signature_texts[8] = QStringLiteral("OUER");
    letter_parent_name_line = true;
    letter_learner_signs = true;
    p.set_current_y(10);
    bool afrikaans = true;
    print_letter_signature_blocks(afrikaans, QStringLiteral("MR SMITH"), QStringLiteral("MRS JONES"),
                                  QStringLiteral("A LEARNER"));
    end_report(false, false);
    const QString text = printed().text();
    // An Afrikaans letter under an English interface: Afrikaans titles and the second caption.
    EXPECT_TRUE(text.contains(QStringLiteral("\"MNR SMITH\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"KLASONDERWYSER\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"MEV JONES\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"OUER\"")));
    // The learner's caption is expected in English, even in this Afrikaans letter.
    EXPECT_TRUE(text.contains(QStringLiteral("\"LEARNER\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"") + QString(20, u'_') + u'"'));
}

} // namespace
} // namespace tavro::test
