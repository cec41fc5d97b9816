/*
 * Checks the options dialog of the items request and the letters it leads to, from ticking an item
 * to the calls the printer receives. Some tests load the dialog alone; the others open the print
 * form as kind 6, set the fields through items_request_options() and then run the job. Fields are
 * addressed by number: 1 is the list of item numbers, each followed by a comma, 2 the other items
 * as free text and 8 the letterhead. Ticks and field 1 are separate states, and several tests
 * depend on the difference. The results are read from the printed texts and lines, or from a
 * workbook in the export test.
 */
#include "common/printing/excel_export.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/items_request.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/letter_lines.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie6.h"
#include "tests/leaver_documents/leaver_test.h"
#include "tests/printing/check_list_steps.h"
#include "tests/support/golden.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>
#include <variant>

using namespace tavro;

namespace {

class ItemsRequest : public test::letter_test<sk125_d1_opsie6> {
protected:
    // Finds the first row with exactly this text, or -1 when there is none.
    static int row_of(const check_list_box* list, const QString& text)
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text() == text)
                return row;
        return -1;
    }

    // Opens the item list, ticks the item and presses OK with the list open.
    static void tick_item(sk125_d1_opsie6& dialog, const QString& item)
    {
        // The dialog must be showing, as the list's visibility is checked next. The OK below
        // closes just the list, so a caller needs a second OK to leave the dialog.
        QTest::mouseClick(dialog.ea_data[1], Qt::LeftButton);
        ASSERT_TRUE(dialog.uitstaande_items[0]->isVisible());
        test::click_item(dialog.uitstaande_items[0], row_of(dialog.uitstaande_items[0], item));
        QTest::mouseClick(dialog.ea_ok, Qt::LeftButton);
    }
};

TEST_F(ItemsRequest, TickedItemsAppendTheirPlacesInTheSortedList)
{
    struct tick_case {
        bool afrikaans;
        const char* item;
        const char* appended;
    };
    // The number appended is the item's place, from 1, in the list sorted by the names of the
    // interface language. DAE AFWESIG comes first in Afrikaans; DAYS ABSENT comes second in
    // English, after CUMMALATIVE RECORD CARD.
    for (const tick_case& c : {tick_case{true, "DAE AFWESIG", "1,"}, tick_case{false, "DAYS ABSENT", "2,"}}) {
        SCOPED_TRACE(c.item);
        ui_language_afrikaans = c.afrikaans;
        auto dialog = load();
        // Texts are kept from one dialog to the next, so the field is emptied to start the round
        // from a known value.
        dialog->set_field(1, QString());
        tick_item(*dialog, QString::fromLatin1(c.item));
        EXPECT_FALSE(dialog->uitstaande_items[0]->isVisible());
        EXPECT_TRUE(dialog->isVisible()) << "the first OK only closes the list";
        EXPECT_EQ(dialog->field(1), c.appended);
        // item_ticked does not go by the place in the list: this item is 3 in both languages,
        // while its place is 1 or 2.
        EXPECT_TRUE(dialog->item_ticked(3));
        tick_item(*dialog, c.afrikaans ? QStringLiteral("PORTEFEULJES") : QStringLiteral("PORTFOLIOS"));
        // The first tick still stands, so closing the list appends both places to what is there:
        // "2," and then "2,6," make "2,2,6,".
        EXPECT_EQ(dialog->field(1), QString::fromLatin1(c.appended) + (c.afrikaans ? "1,6," : "2,6,"))
            << "nothing clears the field first";
        QTest::mouseClick(dialog->ea_ok, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(ItemsRequest, TextsRoundTripAndTicksDoNot)
{
    auto dialog = load();
    EXPECT_EQ(dialog->windowTitle(), "ZERIN REQUEST OPTIONS");
    EXPECT_EQ(dialog->field(9), "PROFILE REQUEST");
    EXPECT_EQ(dialog->field(10), "PROFIEL AANVRAAG");
    // Field 2 has a line break in it, which must come back unchanged as well.
    const std::pair<int, const char*> texts[] = {
        {2, "REPORT 2025\nBOOKS"}, {3, "2026.11.02"}, {4, "HIGH SCHOOL X"}, {5, "MRS Y"},
        {6, "011 555 1234"},       {8, "OFFICIAL1"},  {9, "ITEMS REQUEST"}};
    for (const auto& [field, text] : texts)
        dialog->set_field(field, QString::fromUtf8(text));
    tick_item(*dialog, QStringLiteral("DAYS ABSENT"));
    // This OK finds the list closed, so it accepts the dialog: the texts are stored and field 8
    // becomes the letterhead name.
    QTest::mouseClick(dialog->ea_ok, Qt::LeftButton);
    EXPECT_EQ(letterhead_name, "OFFICIAL1");

    // A second dialog object is loaded while the first still exists, so what it shows comes from
    // the stored texts.
    auto again = load();
    for (const auto& [field, text] : texts)
        EXPECT_EQ(again->field(field), QString::fromUtf8(text)) << field;
    // The number from the earlier tick comes back as text although none of the seven boxes is
    // ticked.
    EXPECT_EQ(again->field(1), "2,");
    EXPECT_EQ(test::ticks(again->uitstaande_items[0]), QList<bool>(7, false));
}

TEST_F(ItemsRequest, TicksSurviveACancelledPrinterChoice)
{
    ASSERT_NE(open_form(6), nullptr);
    // One learner: BOTHA, ANNA MARIE (1001).
    m_form->ppl_data[3]->setText(QStringLiteral("1"));
    m_form->ppl_data[4]->setText(QStringLiteral("1"));
    // The whole exchange runs inside the click on sk_ok[0]: the dialog opens, an item is ticked,
    // the printer choice is answered and the click returns. That is why the steps and the answer
    // are both set up beforehand.
    test::when_shown<sk125_d1_opsie6>([](sk125_d1_opsie6& dialog) {
        tick_item(dialog, QStringLiteral("MEDICAL CARD"));
        test::click_on_printer_choice("druk_stop");
        QTest::mouseClick(dialog.ea_ok, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->sk_ok[0], Qt::LeftButton);
    EXPECT_TRUE(texts().isEmpty());
    bool ticked = false;
    // The local can be captured by reference because the steps run before the click below returns.
    // The tick is read before anything is clicked in this second run, so it can only come from the
    // cancelled one.
    test::when_shown<sk125_d1_opsie6>([&ticked](sk125_d1_opsie6& dialog) {
        ticked = dialog.item_ticked(5);
        test::click_on_printer_choice("druk_ok");
        QTest::mouseClick(dialog.ea_ok, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->sk_ok[0], Qt::LeftButton);
    EXPECT_TRUE(ticked);
    // A ticked item prints one mark, so a single mark means the tick was neither lost nor doubled.
    EXPECT_EQ(count_of(QStringLiteral(">>")), 1);
    EXPECT_FALSE(loaded_options_slot<sk125_d1_opsie6>()) << "the run unloads the dialog";
}

TEST_F(ItemsRequest, EnglishLearnerUnderTheAfrikaansInterface)
{
    ui_language_afrikaans = true;
    letterhead_name = QStringLiteral("OFFICIAL1");
    ASSERT_NE(open_form(6), nullptr);
    sk125_d1_opsie6& o = items_request_options();
    // Shown here because tick_item clicks its widgets and checks that the list is visible.
    o.show();
    o.set_field(8, QStringLiteral("OFFICIAL1"));
    o.set_field(5, QStringLiteral("MRS Y"));
    o.set_field(4, QStringLiteral("HIGH SCHOOL X"));
    o.set_field(2, QStringLiteral("BOOKS"));
    // Ticked by its Afrikaans name, where its place is 1, yet the English letter must mark DAYS
    // ABSENT, which is second there. The mark therefore follows the item and not the number in
    // field 1.
    tick_item(o, QStringLiteral("DAE AFWESIG"));
    print_ticked({1003});
    EXPECT_TRUE(
        test::matches_golden(test::printed().text(), QStringLiteral("leaver_documents/items_request.txt")));
    const QStringList t = texts();
    EXPECT_TRUE(t.contains(QStringLiteral("PROFILE REQUEST"))) << "the heading of the learner's language";
    const qsizetype first = t.indexOf(QStringLiteral("CUMMALATIVE RECORD CARD"));
    // The mark of the first item is the text before its name, so the name must be found and must
    // not be the first text of all.
    ASSERT_GE(first, 1);
    // An item prints two texts, its mark or two blanks and then its name: seven items make
    // fourteen texts, starting one before the first name.
    EXPECT_EQ(t.mid(first - 1, 14),
              (QStringList{"  ", "CUMMALATIVE RECORD CARD", ">>", "DAYS ABSENT", "  ", "LATEST REPORT MARKS",
                           "  ", "LEARNER PROFILE", "  ", "MEDICAL CARD", "  ", "PORTFOLIOS", "  ",
                           "PSYCHOLOGICAL REPORTS"}));
    // The learner frame from the left offset, its rule at column 29 and the offset.
    take_job_layout_again();
    // A column is 120 units wide: with an offset of 2 the frame would start at 240 and the rule
    // stand at (29 + 2) * 120 = 3720.
    const double left = letter_left * 120;
    const double rule = (29 + letter_left) * 120;
    bool frame = false, divider = false;
    for (const QString& call : calls_of(QStringLiteral("line"))) {
        const QStringList at = call.split(u' ');
        // Parts 1 and 3 of a line call are its two x positions, and equal ones make an upright
        // line. A difference of less than one unit is allowed for rounding.
        frame = frame || (std::abs(at[1].toDouble() - left) < 1 && at[1] == at[3]);
        divider = divider || (std::abs(at[1].toDouble() - rule) < 1 && at[1] == at[3]);
    }
    EXPECT_TRUE(frame);
    EXPECT_TRUE(divider);
}

TEST_F(ItemsRequest, BlankItemsFieldLeavesTheBlockOut)
{
    ASSERT_NE(open_form(6), nullptr);
    sk125_d1_opsie6& o = items_request_options();
    o.show();
    // The item is ticked before the field is blanked, so the block stays out because of the field
    // alone, even with a tick set. Three blanks count as an empty field.
    tick_item(o, QStringLiteral("DAYS ABSENT"));
    o.set_field(1, QStringLiteral("   "));
    print_ticked({1003});
    const QStringList t = texts();
    EXPECT_FALSE(t.contains(QStringLiteral("REQUEST FOR OUTSTANDING ITEMS (see >>)")));
    EXPECT_FALSE(t.contains(QStringLiteral("DAYS ABSENT")));
    EXPECT_TRUE(t.contains(QStringLiteral("THANK YOU.")));
    EXPECT_TRUE(t.contains(QStringLiteral("MR A B SMITH (PRINCIPAL)")));
    // Only the learner's double frame: eight sides and its divider.
    EXPECT_EQ(calls_of(QStringLiteral("line")).size(), 9);
}

TEST_F(ItemsRequest, ExportWithoutLetterheadStillGivesEachLetterAWorksheet)
{
    ASSERT_NE(open_form(6), nullptr);
    // The number is written straight into the field, so the item has no tick and the dialog need
    // not be shown.
    items_request_options().set_field(1, QStringLiteral("1,"));
    tick_learners({1001, 1003});
    export_to_excel = true;
    start_export_workbook();
    print_items_requests(*m_form, QString());
    // The results are taken before the export flag is put back, and the checks follow, so a failed
    // check cannot leave the flag on for later tests. The cell belongs to the workbook, which must
    // still exist when it is read.
    const int sheets = export_workbook->sheet_count();
    // The letter starts at row 6 of its sheet, so its twentieth row is 6 + 19 = 25. Sheet 2 is the
    // letter of the second learner.
    const worksheet_cell* thanks = export_workbook->sheet(2).find(6 + 19, 1);
    export_to_excel = false;
    EXPECT_EQ(sheets, 2);
    ASSERT_TRUE(thanks);
    // Heading, three address lines, the sentence and the school, five details, the items'
    // heading and seven items: the closing is the twentieth row.
    EXPECT_EQ(std::get<QString>(thanks->value), "THANK YOU.");
}

TEST_F(ItemsRequest, LongOtherItemsGoOnOverAPage)
{
    ASSERT_NE(open_form(6), nullptr);
    sk125_d1_opsie6& o = items_request_options();
    o.show();
    QStringList other;
    for (int i = 1; i <= 80; ++i)
        other << QStringLiteral("ITEM %1").arg(i);
    o.set_field(2, other.join(u'\n'));
    o.set_field(1, QStringLiteral("1,"));
    // TAVRO_LEAVER_PDF names a PDF file to keep for a look at the pages.
    const QString pdf = qEnvironmentVariable("TAVRO_LEAVER_PDF");
    if (!pdf.isEmpty())
        current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    print_ticked({1001, 1003});
    // With the PDF device in place the calls do not reach the recorder, so there is nothing for
    // the checks below to read.
    if (!pdf.isEmpty())
        return;
    // Two letters print each item once, so a count of 2 shows that the page break neither drops
    // nor repeats a line.
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ(count_of(QStringLiteral("ITEM %1").arg(i)), 2) << i;
    // Each letter takes two pages and the next starts on a page of its own.
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"PRINTING COMPLETE (4 pages)"}));
    // Nothing of the letters stands below the footer line; the brand line stands on it.
    const double foot = letter_lines::footer_line() * 240;
    for (const QString& call : calls_of(QStringLiteral("text")))
        if (!call.contains(QStringLiteral("TAVRO-RUVAVO"))) {
            EXPECT_LE(call.section(u' ', 2, 2).toDouble(), foot) << call.toStdString();
        }
}

TEST_F(ItemsRequest, OtherItemsWrapAtBlanksInsideTheFrame)
{
    ASSERT_NE(open_form(6), nullptr);
    sk125_d1_opsie6& o = items_request_options();
    o.show();
    const QString other = QStringLiteral(
        "TWO LIBRARY BOOKS (THE HOBBIT AND KRINGE IN 'N BOS), THE SCIENCE TEXTBOOK FOR GRADE ELEVEN, "
        "A CALCULATOR FROM THE MATHEMATICS DEPARTMENT AND THE FIRST TEAM RUGBY JERSEY NUMBER FOURTEEN");
    o.set_field(2, other);
    print_ticked({1003});
    const test::drawing d = test::read_drawing(test::printed().calls());
    // The right side of the frame is the upright line furthest to the right.
    double frame_right = 0;
    for (const test::drawn_line& l : d.lines)
        if (l.line.x1() == l.line.x2())
            frame_right = std::max(frame_right, l.line.x1());
    QStringList printed_words;
    for (const test::drawn_text& t : d.texts) {
        // Keeps the printed pieces of the long text. The length test is needed because the blank
        // marks trim to an empty string, which every string contains, and short words elsewhere in
        // the letter could match too.
        if (!other.contains(t.text.trimmed()) || t.text.trimmed().size() < 10)
            continue;
        printed_words << t.text.trimmed().split(u' ');
        EXPECT_LE(t.at.x() + t.width, frame_right) << t.text.toStdString();
    }
    // Joining the words of the pieces must give back the original list, so a word split at a line
    // end, left out or printed twice fails here.
    EXPECT_EQ(printed_words, other.split(u' ')) << "every word whole, in order";
}

} // namespace
