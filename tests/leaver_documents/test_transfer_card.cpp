/*
 * Checks the transfer card from its options dialog to the printed page, the PDF and the Excel
 * workbook. A test opens the form, sets the options, prints the cards of given learners and reads
 * the result from the recorded printer calls, or from a PDF where real word positions count. Two
 * languages meet in most tests: the interface's decides which text boxes are the upper ones, the
 * learner's decides which texts and labels the card prints. A print run unloads the options, so
 * they must be fetched again for each job. The last tests repeat the language checks with the demo
 * school's settings.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/family_record.h"
#include "common/printing/excel_export.h"
#include "platform/value.h"
#include "common/printing/form_options_file.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"
#include "common/windows/controls.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie7.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie6.h"
#include "ruvavo/leaver_documents/transfer_card.h"
#include "tests/leaver_documents/leaver_test.h"
#include "common/services/school_pictures.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/golden.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"
#include "tools/sample_school/sample_areas.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <variant>

using namespace tavro;

namespace {

class TransferCard : public test::letter_test<sk125_d1_opsie5> {
protected:
    void SetUp() override
    {
        letter_test::SetUp();
        // A fixed clock keeps the printout the same from run to run, which the comparison with the
        // stored text needs.
        set_fixed_time(QTime(9, 15, 0));
    }

    // The options as the user leaves them: the date, the grade passed and the texts.
    sk125_d1_opsie5& options()
    {
        sk125_d1_opsie5& o = transfer_card_options();
        o.set_field(1, QStringLiteral("2026.11.30"));
        return o;
    }

    void print_cards(const QList<int>& learners) { print_ticked(learners); }

    // The card's title: the text printed at 15 points.
    static QString title()
    {
        // The call is cut at its double quotes: piece 1 is the font name, piece 2 holds the size
        // and style, and piece 3 is the text itself. The first 15 point bold text counts; if there
        // is none the title is empty and the comparison fails.
        for (const QString& call : test::printed().calls())
            if (call.startsWith(QStringLiteral("text ")) && call.contains(QStringLiteral("\" 15 bold ")))
                return call.section(u'"', 3, 3);
        return QString();
    }
};

TEST_F(TransferCard, EnglishLearnerInGautengWithCycleMarks)
{
    // The province adds the form number to the title: with "GT" the card is headed "TRANSFER CARD
    // (GDE 461 A)", while the tests that leave it alone expect the bare title.
    province_code = QStringLiteral("GT");
    ASSERT_NE(open_form(5), nullptr);
    // The marks cover the cases of one grid row: a fraction to round down, a letter, an empty
    // mark, a half to round up and a negative half.
    write_subjects(1003, {{QStringLiteral("WIS"),
                           {QStringLiteral("67.4"), QStringLiteral("A"), QString(), QStringLiteral("67.5"),
                            QStringLiteral("-2.5")}},
                          {QStringLiteral("ENG"), {QStringLiteral("55")}}});
    sk125_d1_opsie5& o = options();
    o.set_field(3, QStringLiteral("OFFICIAL1"));
    o.druk_punte->setChecked(true);
    // Fields 4 and 6 are the reason for leaving in the upper and the lower box. Fields 5 and 7
    // pair up in the same way for the outstanding items, and 8 and 9 for the fees. The upper box
    // is for cards in the interface's language, the lower for the other.
    o.set_field(4, QStringLiteral("UPPER REASON"));
    o.set_field(6, QStringLiteral("LOWER REASON"));
    print_cards({1003});
    EXPECT_TRUE(test::matches_golden(test::printed().text(),
                                     QStringLiteral("leaver_documents/transfer_card_gt.txt")));
    const QStringList t = texts();
    EXPECT_EQ(title(), "TRANSFER CARD (GDE 461 A)");
    const qsizetype heading = t.indexOf(QStringLiteral("SUBJECTS OFFERED"));
    ASSERT_GE(heading, 0);
    // The texts come in the order they were drawn. If each cycle's heading were printed over both
    // of its columns, the second text here would be C1 again.
    EXPECT_EQ(t.mid(heading + 1, 2), (QStringList{"C1", "C2"})) << "one heading over mark and symbol";
    const qsizetype maths = t.indexOf(QStringLiteral("MATHEMATICS (100)"));
    ASSERT_GE(maths, 0);
    // Mark and symbol of each cycle; the empty third mark prints nothing.
    EXPECT_EQ(t.mid(maths + 1, 7), (QStringList{"67", "5", "A", "A", "68", "5", "-3"}));
    EXPECT_TRUE(t.contains(QStringLiteral("UPPER REASON"))) << "English learner, English interface";
    EXPECT_FALSE(t.contains(QStringLiteral("LOWER REASON")));
    EXPECT_TRUE(t.contains(QStringLiteral("MR A B SMITH (PRINCIPAL)")));
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"PRINTING COMPLETE (1 pages)"}));
    EXPECT_TRUE(m_form->admin_titel->text().isEmpty());
    EXPECT_FALSE(loaded_options_slot<sk125_d1_opsie5>()) << "the run unloads the options";
}

TEST_F(TransferCard, AfrikaansInterfaceEnglishLearnerTakesTheLowerTexts)
{
    // Set before the form and its options are loaded, so both come up in Afrikaans.
    ui_language_afrikaans = true;
    ASSERT_NE(open_form(5), nullptr);
    sk125_d1_opsie5& o = options();
    o.set_field(4, QStringLiteral("BOONSTE REDE"));
    // Learner 1003 is English and the interface Afrikaans, so the card takes the lower boxes, 6
    // and 9.
    o.set_field(6, QStringLiteral("LOWER REASON"));
    o.set_field(9, QStringLiteral("FEES ARE DUE"));
    print_cards({1003});
    const QStringList t = texts();
    EXPECT_EQ(title(), "TRANSFER CARD");
    EXPECT_TRUE(t.contains(QStringLiteral("LOWER REASON")));
    EXPECT_FALSE(t.contains(QStringLiteral("BOONSTE REDE")));
    EXPECT_TRUE(t.contains(QStringLiteral("FEES ARE DUE")));
    // No outstanding items were typed in either box, and the card then leaves out the heading as
    // well.
    EXPECT_FALSE(t.contains(QStringLiteral("OUTSTANDING ITEMS")));
    EXPECT_FALSE(t.contains(QStringLiteral("SUBJECTS OFFERED"))) << "no heading without cycle marks";
}

// The saved texts have to stay with their language, not with their box. What was typed as the
// upper text in an English session must be the lower one in an Afrikaans session, or the card
// would print the wrong language.
TEST_F(TransferCard, TextsSavedInOneLanguageServeACardOfTheOtherAfterTheInterfaceChanges)
{
    // An English session: the English reason in the upper box, the Afrikaans one in the lower.
    ASSERT_NE(open_form(5), nullptr);
    sk125_d1_opsie5& o = options();
    o.set_field(4, QStringLiteral("THE FAMILY IS MOVING TO CAPE TOWN"));
    o.set_field(6, QStringLiteral("DIE GESIN TREK NA KAAPSTAD"));
    o.set_field(5, QStringLiteral("LIBRARY BOOK"));
    o.set_field(7, QStringLiteral("BIBLIOTEEKBOEK"));
    print_cards({1003});
    ASSERT_TRUE(texts().contains(QStringLiteral("THE FAMILY IS MOVING TO CAPE TOWN")));

    // The interface in Afrikaans: the options come back from their file for an Afrikaans card.
    ui_language_afrikaans = true;
    // Without this the English card's texts would still be recorded and the checks for their
    // absence would fail.
    test::printed().clear();
    // The options are not fetched by the test here: the first run unloaded them, and this one has
    // to load them from the file under the new interface language.
    print_cards({1004});
    const QStringList t = texts();
    EXPECT_TRUE(t.contains(QStringLiteral("DIE GESIN TREK NA KAAPSTAD"))) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("BIBLIOTEEKBOEK")));
    EXPECT_FALSE(t.contains(QStringLiteral("THE FAMILY IS MOVING TO CAPE TOWN")));
    EXPECT_FALSE(t.contains(QStringLiteral("LIBRARY BOOK")));
    // The Afrikaans labels show the Afrikaans texts.
    sk125_d1_opsie5& again = options();
    EXPECT_EQ(again.ps_teks[4]->text(), "REDE VIR SKOOLVERLATING");
    // Field 4 was filled in English and field 6 in Afrikaans; after the change of interface the
    // Afrikaans text stands in field 4.
    EXPECT_EQ(again.field(4), "DIE GESIN TREK NA KAAPSTAD");
}

TEST_F(TransferCard, PhotoBesideTheIdentityBlock)
{
    ASSERT_NE(open_form(5), nullptr);
    // Field 3 names the letterhead that the card is printed with.
    options().set_field(3, QStringLiteral("OFFICIAL1"));
    print_cards({1004});
    QStringList pictures;
    for (const QString& call : test::printed().calls())
        if (call.startsWith(QStringLiteral("picture ")))
            pictures << call;
    ASSERT_EQ(pictures.size(), 1);
    // Nine columns and the right offset in from the printable width, in a box of 6 columns by
    // 4 lines, keeping its shape (120 by 150 pixels).
    const QStringList at = pictures[0].split(u' ');
    // The page width and margins belong to the job and have to be taken again after it, before the
    // expected place can be worked out.
    take_job_layout_again();
    // A column is 120 twips wide, so the box of 6 columns is 720. The picture fills that width:
    // 120 pixels at 6 twips each, and 150 pixels then give a height of 900.
    EXPECT_NEAR(at.value(1).toDouble(), (print_page_width - 9 - letter_right) * 120, 1);
    EXPECT_EQ(at.value(3), "720");
    EXPECT_EQ(at.value(4), "900");
    EXPECT_EQ(title(), "OORPLASINGSKAART");
}

TEST_F(TransferCard, SignatureCaptionWithoutPrincipal)
{
    // Without a name the card can't print "name (PRINCIPAL)", so it has to leave a line to sign
    // on, with a caption of its own.
    principal_name.clear();
    ASSERT_NE(open_form(5), nullptr);
    // Called for its effect alone: it loads the options and fills in the date that the run needs.
    options();
    print_cards({1003});
    const QStringList calls = test::printed().calls();
    const qsizetype caption = texts().indexOf(QStringLiteral("SIGNATURE OF PRINCIPAL"));
    ASSERT_GE(caption, 0);
    // The underlined blanks stand on the line above the caption.
    const QString blanks = QStringLiteral("\"") + QString(22, u' ') + u'"';
    // One underlined text of exactly 22 blanks is enough; the quotes around the blanks in the
    // search keep longer or shorter runs from matching.
    bool underlined = false;
    for (const QString& call : calls)
        if (call.startsWith(QStringLiteral("text ")) && call.endsWith(blanks) &&
            call.contains(QStringLiteral("underline")))
            underlined = true;
    EXPECT_TRUE(underlined);
}

// Forty subjects and thirty lines of reason can't fit on one page, so both the grid and the text
// have to go on over a page break.
TEST_F(TransferCard, LongCardGoesOnOverPagesWithoutLosingLines)
{
    ASSERT_NE(open_form(5), nullptr);
    QList<subject_marks> subjects;
    for (int i = 1; i <= 40; ++i)
        subjects.append({QStringLiteral("S%1").arg(i, 2, 10, QChar(u'0')), {QStringLiteral("50")}});
    write_subjects(1003, subjects);
    sk125_d1_opsie5& o = options();
    o.druk_punte->setChecked(true);
    o.druk_gesins->setChecked(true);
    QStringList reason;
    for (int i = 1; i <= 30; ++i)
        reason << QStringLiteral("REASON LINE %1").arg(i);
    o.set_field(4, reason.join(u'\n'));
    print_cards({1003});
    const QStringList t = texts();
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(count_of(QStringLiteral("S%1").arg(i, 2, 10, QChar(u'0'))), 1) << i;
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(count_of(QStringLiteral("REASON LINE %1").arg(i)), 1) << i;
    EXPECT_TRUE(t.contains(QStringLiteral("*   Delete the word(s) which are not applicable")));
    EXPECT_TRUE(test::printed().text().contains(QStringLiteral("\npage 2")));
    // The first 18 characters end before the number of pages, which this test leaves open.
    EXPECT_EQ(test::dialogs().texts().value(0).left(18), "PRINTING COMPLETE ");
}

TEST_F(TransferCard, CyclesWithoutMarksStillFitTheGridOnThePage)
{
    ASSERT_NE(open_form(5), nullptr);
    // Early in the year: the subjects are allocated, no cycle has marks yet.
    write_subjects(1003, {{QStringLiteral("WIS"), {}}, {QStringLiteral("ENG"), {}}, {QStringLiteral("AFR"), {}}});
    options().druk_punte->setChecked(true);
    print_cards({1003});
    ASSERT_TRUE(texts().contains(QStringLiteral("C5")));
    // The grid printer stops a grid at the page's edge: the last cycles would be cut there.
    double grid_right = 0;
    for (const QString& call : calls_of(QStringLiteral("line"))) {
        // Either end of a line may be the right one, so both x values, at places 1 and 3, are
        // compared.
        const QStringList at = call.split(u' ');
        grid_right = std::max({grid_right, at.value(1).toDouble(), at.value(3).toDouble()});
    }
    // The grid must end more than one column of 120 twips inside the printable width. A grid that
    // reached the edge would have been stopped there and have lost its last cycles.
    EXPECT_LT(grid_right, test::printed().geometry(page_orientation::portrait).printable_width - 120);
}

// Both reasons are too long for one line and have to wrap. Each part of the text ends with a
// blank, so that the joined parts, split at blanks later on, give whole words.
const QString long_reason_afrikaans = QStringLiteral(
    "DIE GESIN VERHUIS NA KAAPSTAD OMDAT DIE VADER 'N NUWE POS BY 'N VERSEKERINGSMAATSKAPPY IN "
    "BELLVILLE AANVAAR HET EN DIE KINDERS BEGIN DAAR IN DIE TWEEDE KWARTAAL OP SKOOL");
const QString long_reason_english = QStringLiteral(
    "THE FAMILY IS MOVING TO CAPE TOWN BECAUSE THE FATHER HAS ACCEPTED A NEW POST WITH AN "
    "INSURANCE COMPANY IN BELLVILLE AND THE CHILDREN START SCHOOL THERE IN THE SECOND TERM");

// A full letterhead: framed, the school's name and address with its symbols and both crests.
void write_full_letterhead()
{
    // Two letterheads are written, and the tests choose "OFFICIAL1", which has its three flags on.
    // As in any helper, a failed ASSERT here ends this function but not the test.
    ASSERT_TRUE(write_file(join_suite_path(general_data_path, QStringLiteral("brf_hoof.txt")),
                           "\"BRIEF1\",0,0,0,0,#FALSE#,#FALSE#,#FALSE#,\"L\",\"M\"\r\n"
                           "\"OFFICIAL1\",5,5,5,5,#TRUE#,#TRUE#,#TRUE#,\"L\",\"M\"\r\n"));
    school_address_1 = QStringLiteral("POSBUS 1234");
    school_address_2 = QStringLiteral("KORVANDIS");
    school_address_3 = QStringLiteral("0181");
    school_phone = QStringLiteral("012 555 0100");
    school_fax = QStringLiteral("012 555 0199");
    school_email = QStringLiteral("kantoor@korvandis.example.co.za");
    QImage crest(80, 100, QImage::Format_RGB32);
    // A new QImage holds no defined pixels, so it is filled before use. One picture serves as both
    // crests.
    crest.fill(Qt::darkGreen);
    school_pictures.skl_wapen = school_pictures.prv_wapen = crest;
}

// The sample school's cards on paper, with and without a letterhead, in both languages:
// TAVRO_KEEP_PDF=<folder> keeps them there to be looked at. Every word of a long reason stands
// inside the letter's right margin, and each card keeps to its page.
TEST_F(TransferCard, CardsOnPaperKeepInsideTheirMarginsAndPages)
{
    if (!test::pdf_tools_installed())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    ASSERT_NE(open_form(5), nullptr);
    write_full_letterhead();
    // 1001 is an Afrikaans learner and 1003 an English one, so each run prints one card in each
    // language.
    write_subjects(1001, {{QStringLiteral("WIS"), {QStringLiteral("67"), QStringLiteral("71")}},
                          {QStringLiteral("AFR"), {QStringLiteral("55"), QStringLiteral("58")}}});
    write_subjects(1003, {{QStringLiteral("WIS"), {QStringLiteral("67"), QStringLiteral("71")}},
                          {QStringLiteral("ENG"), {QStringLiteral("55"), QStringLiteral("58")}}});
    const struct {
        const char* file;
        bool afrikaans;
        const char* letterhead;
        bool family;
    } runs[] = {{"cards-en.pdf", false, "", true},
                {"cards-en-letterhead.pdf", false, "OFFICIAL1", false},
                {"cards-af.pdf", true, "", false},
                {"cards-af-letterhead.pdf", true, "OFFICIAL1", true}};
    // Four runs cover both interface languages with and without a letterhead. The family block is
    // on in one run of each language, once without and once with the letterhead.
    for (const auto& run : runs) {
        SCOPED_TRACE(run.file);
        ui_language_afrikaans = run.afrikaans;
        // Fetched inside the loop because the run before has unloaded the options, and only after
        // the interface language is set, as that decides which boxes are the upper ones.
        sk125_d1_opsie5& o = options();
        o.set_field(3, QLatin1String(run.letterhead));
        o.druk_punte->setChecked(true);
        o.druk_gesins->setChecked(run.family);
        // The upper texts in the interface's language, the lower ones in the other.
        o.set_field(4, run.afrikaans ? long_reason_afrikaans : long_reason_english);
        o.set_field(6, run.afrikaans ? long_reason_english : long_reason_afrikaans);
        o.set_field(5, run.afrikaans ? QStringLiteral("BIBLIOTEEKBOEK") : QStringLiteral("LIBRARY BOOK"));
        o.set_field(7, run.afrikaans ? QStringLiteral("LIBRARY BOOK") : QStringLiteral("BIBLIOTEEKBOEK"));
        const QString pdf = test::paper_file(dir, QLatin1String(run.file));
        current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
        print_cards({1001, 1003});
        // Two cards on two pages are expected only without the family block, which makes a card
        // longer.
        if (!run.family) {
            EXPECT_EQ(current_printer().last_document_pages(), 2) << "each card keeps to its own page";
        }

        const test::pdf_text paper = test::read_pdf_text(pdf);
        // The signature never stands alone on a page: the reason for leaving goes with it.
        for (const char* date : {"(HOOF)", "(PRINCIPAL)"}) {
            for (const test::pdf_word& w : paper.find(QLatin1String(date))) {
                bool reason_on_page = false;
                for (const char* label : {"SKOOLVERLATING", "LEAVING"})
                    reason_on_page = reason_on_page || !paper.find(QLatin1String(label), w.page).empty();
                EXPECT_TRUE(reason_on_page) << "page " << w.page + 1 << " holds the signature alone";
            }
        }
        take_job_layout_again();
        // A column is 120 twips and a point 20 twips, so a column is 6 points wide. The PDF's word
        // boxes are in points, hence also the division by 20 for the left edge.
        const double points_per_column = 6;
        const double left_edge = current_printer().device().geometry(page_orientation::portrait).left_offset / 20;
        const double right_margin = left_edge + (print_page_width - letter_right) * points_per_column;
        for (const QString& reason : {long_reason_afrikaans, long_reason_english}) {
            const QStringList words = reason.split(u' ');
            int found = 0;
            for (const test::pdf_word& w : paper.words) {
                // Walks through the page's words and moves on only when the next word of the
                // reason turns up, so other words on the card are passed over. If a word was lost,
                // the count stops there and the message shows the text up to it.
                if (found < words.size() && w.text == words[found]) {
                    EXPECT_LE(w.box.right(), right_margin) << w.text.toStdString() << " runs past the margin";
                    ++found;
                }
            }
            EXPECT_EQ(found, words.size()) << "lost after: " << words.mid(0, found).join(u' ').toStdString();
        }
    }
}

// The family block keeps the card's margins: inside the letterhead's frame, every text inside
// its own column off the rules, and long values whole, going on to a next row only where a line
// may break (at a blank, after "@", "-" or ",", before ".").
TEST_F(TransferCard, TheFamilyBlockKeepsTheCardsMargins)
{
    ASSERT_NE(open_form(5), nullptr);
    // Each value is too long for its column and offers a different kind of break: blanks and a
    // comma, blanks alone, a hyphen, and an e-mail address with "@", "-" and dots.
    const QStringList long_values{"POSBUS 12345, KORVANDISRAND-NOORD UITBR.", "JOHANNES PETRUS VAN DER MERWE",
                                  "DEPARTEMENT VAN ONDERWYS, GAUTENG-STREEK",
                                  "johannes.vandermerwe.ouer@korvandis-skool.co.za"};
    open_data_files(QStringLiteral("GSN"), family_data_path);
    keys::GSN.recount();
    // Every family gets the long values, so it doesn't matter which one the printed learners
    // belong to. The record is one shared buffer: it has to be read before it is changed, or the
    // write would store another family's fields under this number.
    for (int n = 1; n <= keys::GSN.record_count; ++n) {
        ASSERT_TRUE(keys::GSN.read(n));
        family_record& f = keys::GSN.record;
        f.postal_address_1.set(long_values[0]);
        f.parent1_name.set(long_values[1]);
        f.parent1_employer.set(long_values[2]);
        f.parent1_email.set(long_values[3]);
        ASSERT_TRUE(keys::GSN.write(n));
    }
    // The demo's framed letterhead, its side margins 15 columns.
    write_full_letterhead();
    // Has to follow write_full_letterhead, which writes the same file with narrower margins. The
    // wide margins leave the block the least room.
    ASSERT_TRUE(write_file(join_suite_path(general_data_path, QStringLiteral("brf_hoof.txt")),
                           "\"OFFICIAL1\",15,15,20,15,#TRUE#,#TRUE#,#TRUE#,\"L\",\"M\"\r\n"));
    for (const int learner : {1003, 1001}) {
        SCOPED_TRACE(learner);
        test::printed().clear();
        sk125_d1_opsie5& o = options();
        o.set_field(3, QStringLiteral("OFFICIAL1"));
        o.druk_gesins->setChecked(true);
        print_cards({learner});
        const test::drawing d = test::read_drawing(test::printed().calls());
        // The heading is looked up in English and then in Afrikaans, since the two learners have
        // cards in different languages. A block that goes on over a page gives a heading for each
        // page.
        std::vector<test::drawn_text> headings = d.find(QStringLiteral("PARENT/GUARDIAN"));
        if (headings.empty())
            headings = d.find(QStringLiteral("OUER/VOOG"));
        ASSERT_FALSE(headings.empty());
        // The letterhead's frame, at the school's name on the first page.
        const std::vector<test::drawn_text> name = d.find(QStringLiteral("HOëRSKOOL KORVANDIS"));
        ASSERT_FALSE(name.empty());
        // The x positions of the upright rules at a given height, taken 60 twips below the top of
        // the text so that the height falls inside the row and not on its border. At the school's
        // name the outermost two are the frame.
        const std::vector<double> frame = d.columns_at(0, name[0].at.y() + 60);
        ASSERT_GE(frame.size(), 2u);
        // Each column's texts down the block without blanks: a value on two rows reads on.
        std::map<int, QString> columns;
        QStringList block_texts;
        // The block, or each page of it, from its heading row down.
        for (const test::drawn_text& h : headings) {
            const std::vector<double> rules = d.columns_at(h.page, h.at.y() + 60);
            // Six rules enclose five columns.
            ASSERT_EQ(rules.size(), 6u);
            EXPECT_GE(rules.front(), frame.front()) << "the block runs out of the frame on the left";
            EXPECT_LE(rules.back(), frame.back()) << "the block runs out of the frame on the right";
            for (const test::drawn_text& t : d.texts) {
                // Keeps the texts of the block only: on the heading's page, not above it, between
                // the outer rules, and at a height where the same six rules run. The last
                // condition finds the block's end, as the rules differ below it.
                if (t.page != h.page || t.at.y() < h.at.y() - 60 || t.at.x() < rules.front() ||
                    t.at.x() > rules.back() || d.columns_at(t.page, t.at.y() + 60) != rules)
                    continue;
                // Finds the first rule to the right of the text. Its position in the list is the
                // column's number, 1 to 5, and the rule before it is the column's left side.
                const auto right = std::upper_bound(rules.begin(), rules.end(), t.at.x());
                ASSERT_NE(right, rules.end());
                // The heading row that each page of the block repeats reads apart.
                if (t.at.y() != h.at.y())
                    columns[static_cast<int>(right - rules.begin())] += QString(t.text).remove(u' ');
                block_texts << t.text;
                // The text must start at least 30 twips from the rule on its left, and may reach
                // but not cross the one on its right.
                EXPECT_GE(t.at.x() - *(right - 1), 30)
                    << t.text.toStdString() << " stands on its column's rule";
                EXPECT_LE(t.at.x() + t.width, *right)
                    << t.text.toStdString() << " runs over its column's rule";
            }
        }
        for (const QString& value : long_values) {
            EXPECT_TRUE(std::any_of(
                columns.begin(), columns.end(),
                [&value](const auto& column) { return column.second.contains(QString(value).remove(u' ')); }))
                << value.toStdString() << " is cut";
            // Tells whether a row may end before the given position. The two ends are tested
            // first, which keeps the look at the characters on either side within the text. For
            // the e-mail address, a break after "@" or before ".co" is allowed, one inside "skool"
            // is not.
            const auto breaks_at = [&value](qsizetype at) {
                return at == 0 || at == value.size() || value[at] == u' ' || value[at - 1] == u' ' ||
                       QStringLiteral("@-,/&_").contains(value[at - 1]) || value[at] == u'.';
            };
            for (const QString& text : block_texts) {
                const qsizetype at = value.indexOf(text);
                // Pieces of one or two characters could match anywhere in the value, and a value
                // printed whole has no break to check, so both are passed over.
                if (text.size() > 2 && at >= 0 && text.size() < value.size()) {
                    EXPECT_TRUE(breaks_at(at) && breaks_at(at + text.size()))
                        << value.toStdString() << " breaks inside a word: " << text.toStdString();
                }
            }
        }
    }
}

TEST_F(TransferCard, ExportPutsEachLearnerOnAWorksheetOfItsOwn)
{
    // The cards are printed by a direct call, without the printer choice, so the test itself sets
    // the export flag and opens the workbook first.
    ASSERT_NE(open_form(5), nullptr);
    options().set_field(5, QStringLiteral("LIBRARY BOOK"));
    options().set_field(7, QStringLiteral("BIBLIOTEEKBOEK"));
    tick_learners({1001, 1003});
    export_to_excel = true;
    start_export_workbook();
    print_transfer_cards(*m_form, QString());
    // Turns a worksheet into one line of text for each row, its cells joined by "|". Empty cells
    // and empty rows are left out, so a place in the list is not the row's number on the sheet.
    // Only the first four columns are read.
    const auto sheet_texts = [](int n) {
        QStringList rows;
        const worksheet& sheet = export_workbook->sheet(n);
        for (int row = 1; row <= sheet.last_row(); ++row) {
            QStringList cells;
            for (int col = 1; col <= 4; ++col) {
                const worksheet_cell* cell = sheet.find(row, col);
                if (cell && std::holds_alternative<QString>(cell->value))
                    cells << std::get<QString>(cell->value);
                else if (cell && std::holds_alternative<double>(cell->value))
                    cells << QString::number(std::get<double>(cell->value));
            }
            if (!cells.isEmpty())
                rows << cells.join(u'|');
        }
        return rows;
    };
    // Sheets are numbered from 1, one for each learner in the order printed.
    ASSERT_GE(export_workbook->sheet_count(), 2);
    const QStringList first = sheet_texts(1);
    const QStringList second = sheet_texts(2);
    // The flag is a global that other print jobs look at, so it is put back once the sheets have
    // been read.
    export_to_excel = false;
    // With the interface in English, the Afrikaans learner's sheet takes field 7 and the English
    // learner's field 5.
    EXPECT_EQ(first.value(0), "OORPLASINGSKAART");
    EXPECT_TRUE(first.contains(QStringLiteral("LEERDER VAN & NAME|BOTHA, ANNA MARIE")))
        << first.join(u'\n').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("UITSTAANDE ITEMS|BIBLIOTEEKBOEK")));
    EXPECT_TRUE(first.contains(QStringLiteral("MR A B SMITH (HOOF)|DATUM")));
    EXPECT_EQ(first.last(), "*   Skrap die woord(e) wat nie van toepassing is nie");
    EXPECT_EQ(second.value(0), "TRANSFER CARD");
    EXPECT_TRUE(second.contains(QStringLiteral("LEARNER SURNAME & NAMES|VAN DER MERWE, THANDI")));
    EXPECT_TRUE(second.contains(QStringLiteral("OUTSTANDING ITEMS|LIBRARY BOOK")));
}

TEST_F(TransferCard, ADamagedPhotoCostsTheCardItsPhotoOnly)
{
    ASSERT_NE(open_form(5), nullptr);
    options();
    write_host(QStringLiteral("KORVANDIS/ADMIN/fotos/1003.jpg"), QByteArray("\xFF\xD8\xFF\xE0 damaged"));
    // Three kinds of photo in one job: none at all for 1002, a damaged one for 1003 and a good one
    // for 1004. Only the damaged one is named in the message, and the job still gives three pages.
    print_cards({1002, 1003, 1004});
    EXPECT_EQ(test::dialogs().texts(),
              (QStringList{
                  "PRINTED WITH OMISSIONS (3 pages)\r\n\r\nPLEASE NOTE:\r\nVAN DER MERWE, THANDI (1003): "
                  "PRINTED WITHOUT PHOTO: C:\\KORVANDIS\\ADMIN\\fotos\\1003.jpg IS NOT A READABLE PICTURE"}));
    EXPECT_EQ(count_of(QStringLiteral("VAN DER MERWE, THANDI")), 1) << "the card prints";
    // 1004 has the sample's photo; 1002 and 1003 have none on paper.
    EXPECT_EQ(calls_of(QStringLiteral("picture")).size(), 1);
}

// The demo school's grade with its leaver settings as the demo ships them.
class DemoTransferCard : public TransferCard {
protected:
    // Set in the constructor, so the setting is in place before SetUp runs.
    DemoTransferCard() { m_school.leaver_settings = true; }

    void SetUp() override
    {
        TransferCard::SetUp();
        // The demo's letterheads in place of the fixture's.
        ASSERT_TRUE(write_leaver_settings(m_school, program_folder));
    }

    // The transfer card's options file of an older program, which noted no language: the
    // Afrikaans texts in the upper boxes.
    static void write_options_without_language()
    {
        // The texts are read as UTF-8 and wrapped as values, the form in which the options file
        // takes them.
        const auto text = [](const char* t) { return value(QString::fromUtf8(t)); };
        // Each entry is a control's name, its index and its value. Index -1 stands for a control
        // outside an array, here the tick box for the family block, whose 1 means ticked. Nothing
        // in the entries tells which language the texts are in.
        ASSERT_TRUE(write_form_options(
            QStringLiteral("sk125_d1_opsie5"),
            {{QStringLiteral("ps_data"), 4, text("Gesin verhuis na die Wes-Kaap.")},
             {QStringLiteral("ps_data"), 5, text("Geen.")},
             {QStringLiteral("ps_data"), 6, text("The family moves to the Western Cape.")},
             {QStringLiteral("ps_data"), 7, text("None.")},
             {QStringLiteral("ps_data"), 8, text("Skoolgeld vir die jaar is ten volle betaal.")},
             {QStringLiteral("ps_data"), 9, text("School fees for the year are paid in full.")},
             {QStringLiteral("druk_gesins"), -1, value(std::int16_t{1})}}));
    }
};

// The demo's options files of the leaver documents hold what their dialogs save: OK on each,
// with the fields the load dates today given the demo's values back, writes the same bytes.
TEST_F(DemoTransferCard, TheDemoOptionsAreAsTheDialogsSaveThem)
{
    ui_language_afrikaans = true;
    // Puts the shipped values back into the fields that loading dates today, presses OK and
    // compares the file's bytes. Without that step the file would differ on every day but the one
    // it was made.
    const auto saved_again = [](leaver_options_dialog& dialog, const QString& dated_array, QList<int> dated) {
        const QString file = form_options_file(dialog.objectName());
        // Has to be read before the click on OK, which writes the same file.
        const QByteArray shipped = test::file_bytes(file);
        for (const saved_control& line : read_form_options(dialog.objectName())) {
            for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
                // A box is matched by the array's name and the index within it; the indexes given
                // in the call say which fields carry a date.
                if (line.name == dated_array && dated.contains(line.index) &&
                    control_name(box) == line.name && array_element_index(box) == line.index)
                    box->setText(line.saved.text_or_empty());
            }
        }
        QTest::mouseClick(dialog.ok_button, Qt::LeftButton);
        // Compared as text, not as bytes, so that a difference shows up readably in the failure
        // message.
        EXPECT_EQ(QString::fromUtf8(test::file_bytes(file)), QString::fromUtf8(shipped))
            << dialog.objectName().toStdString();
    };
    const auto transfer = load();
    // The demo's texts have Afrikaans in the upper boxes, so under an Afrikaans interface field 5
    // is the Afrikaans text and field 7 the English one.
    EXPECT_EQ(transfer->field(5), "Geen.");
    EXPECT_EQ(transfer->field(7), "None.");
    saved_again(*transfer, QStringLiteral("ps_data"), {0, 1, 2});
    sk125_d1_opsie6 items;
    items.Form_Load();
    saved_again(items, QStringLiteral("ea_data"), {});
    sk125_d1_opsie7 release;
    release.Form_Load();
    saved_again(release, QStringLiteral("or_data"), {1});
}

// Each card speaks its learner's language only, whichever language the interface speaks and
// whether or not the options file noted the language its texts were saved in. TAVRO_KEEP_PDF
// keeps the cards to be looked at.
TEST_F(DemoTransferCard, EveryCardInOneLanguage)
{
    if (!test::pdf_tools_installed())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    ASSERT_NE(open_form(5), nullptr);
    // Both lists mix words typed into the options with words from the card's own labels, so a text
    // or a label in the wrong language is caught.
    const QStringList afrikaans{"Gesin", "verhuis", "Geen.", "Skoolgeld", "OORPLASINGSKAART", "UITSTAANDE"};
    const QStringList english{"family", "moves", "None.", "fees", "TRANSFER", "OUTSTANDING"};
    const QString demo_options = form_options_file(QStringLiteral("sk125_d1_opsie5"));
    const QByteArray shipped = test::file_bytes(demo_options);
    // An empty file would make the runs with a noted language test nothing.
    ASSERT_FALSE(shipped.isEmpty());
    // Eight cards in all: two kinds of options file, two interface languages and two learners.
    for (const bool noted : {true, false}) {
        for (const bool afrikaans_interface : {false, true}) {
            for (const int learner : {1001, 1003}) {
                const QString name =
                    QStringLiteral("demo-card-%1-%2-%3.pdf")
                        .arg(noted ? QStringLiteral("noted") : QStringLiteral("old"))
                        .arg(afrikaans_interface ? QStringLiteral("af") : QStringLiteral("en"))
                        .arg(learner);
                SCOPED_TRACE(name.toStdString());
                // The options file is written afresh for every card, as the old form overwrites
                // the shipped one. The ASSERT macro may stand before an else without braces, since
                // it is built not to take that else for itself.
                if (noted)
                    ASSERT_TRUE(write_file(demo_options, shipped));
                else
                    write_options_without_language();
                // Set before the job, because the run loads the options under the interface
                // language of that moment.
                ui_language_afrikaans = afrikaans_interface;
                const QString pdf = test::paper_file(dir, name);
                current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
                // The options are not touched through the dialog first, so the card depends on the
                // file alone.
                print_cards({learner});
                const QString text = test::read_pdf_text(pdf).text();
                const bool afrikaans_card = learner == 1001;
                for (const QString& word : afrikaans_card ? afrikaans : english)
                    EXPECT_TRUE(text.contains(word)) << word.toStdString() << " missing";
                // The words of the other language must be missing altogether. One stray label or
                // one text from the wrong box is enough to fail the card.
                for (const QString& word : afrikaans_card ? english : afrikaans)
                    EXPECT_FALSE(text.contains(word)) << word.toStdString() << " of the other language";
            }
        }
    }
}

} // namespace
