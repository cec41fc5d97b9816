/*
 * Checks the printing of student cards: reading the layout and font files, the table sizes worked
 * out from them, where the cards stand on the sheet, what they say, and the window in which the
 * layout is changed. A typical test writes studentcard.frm, ticks options in the layout window,
 * prints ticked learners and reads back the calls the test printer recorded. The layout file, the
 * window, the recorded calls and the dialog texts outlive a single job, so a test with several
 * jobs resets what the earlier ones would spoil. Positions are in twips, 1440 to the inch; layout
 * measures are in millimetres.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/card_layout_window.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/leaver_options_dialog.h"
#include "ruvavo/leaver_documents/student_card_layout.h"
#include "ruvavo/leaver_documents/student_cards.h"
#include "tests/leaver_documents/leaver_test.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tavro;

namespace {

class StudentCards : public test::leaver_test {
protected:
    // Set before SetUp runs. Twelve learners, 1001 to 1012, are two more than the ten places of a
    // two by five sheet, so a full grade makes the sheet break.
    StudentCards() { m_school.learners_per_grade = 12; }

    void SetUp() override
    {
        leaver_test::SetUp();
        install_leaver_documents();
    }

    // The layout window keeps its ticks from one job to the next, so it is unloaded before the
    // base cleans up; otherwise one test's ticks could reach the next test's cards.
    void TearDown() override
    {
        unload_options<card_layout_window>();
        leaver_test::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the test that called it: the test is marked as
    // failed but runs on with whatever file was there before.
    static void write_program_file(const char* name, const QByteArray& bytes)
    {
        ASSERT_TRUE(write_file(join_suite_path(program_folder, QLatin1String(name)), bytes));
    }

    // The top-left corners of the card frames, page by page.
    static QList<QList<QPointF>> frame_corners()
    {
        // The list starts with one empty page, so frames drawn before any "page" call count for
        // the first sheet. One break in the job therefore gives two entries.
        QList<QList<QPointF>> pages{QList<QPointF>()};
        // Counts horizontal sides over the whole job, not page by page. Even counts are top sides
        // and odd ones bottom sides, so any other horizontal line in the printout would put the
        // pairing out of step.
        int sides = 0;
        for (const QString& call : test::printed().calls()) {
            if (call.startsWith(QStringLiteral("page ")))
                pages.append(QList<QPointF>());
            // Each frame draws its top side, then its bottom side, left to right.
            const QStringList at = call.split(u' ');
            // A line call reads "line x1 y1 x2 y2", and equal y values make it horizontal. The
            // increment stands last in the condition, so upright sides never reach it and don't
            // disturb the count: the first horizontal of a card is kept (0 is even), the second
            // skipped (1 is odd).
            if (at.value(0) == u"line" && at.value(2) == at.value(4) && sides++ % 2 == 0)
                pages.last() << QPointF(at.value(1).toDouble(), at.value(2).toDouble());
        }
        return pages;
    }

    // Prints cards of the ticked learners with the layout and the frame on.
    void print_cards(const QByteArray& layout, const QList<int>& learners, const QList<int>& options = {9})
    {
        // The layout file goes down first, so both the window and the print job find it.
        write_program_file("studentcard.frm", layout);
        card_layout_window& w = student_card_layout(*m_form);
        // Ticks are only added here, never taken off. A test that prints twice with different
        // options has to clear the old ones itself.
        for (int o : options)
            w.opsie_data[static_cast<std::size_t>(o)]->setChecked(true);
        m_form->learner_status_filter = QStringLiteral("*");
        print_ticked(learners);
    }
};

// The eight measures are, in order: cards across, rows down, top margin, left margin, gap between
// columns, gap between rows, card width and card height.
TEST_F(StudentCards, LayoutFileReadsLikeSequentialInput)
{
    // Entry 0 stays empty because the measures are numbered from 1, as the window's fields are.
    // Commas and line ends separate values alike, so both files give the same array.
    const std::array<QString, 9> expected{"", "2", "5", "13", "10", "5", "0", "85", "54"};
    for (const QByteArray& file : {QByteArray("2,5,13,10,5,0,85,54\r\n"),
                                   QByteArray("2\r\n5\r\n13\r\n10\r\n5\r\n0\r\n85\r\n54\r\n")}) {
        write_program_file("studentcard.frm", file);
        std::array<QString, 9> e{};
        read_card_layout_file(e);
        EXPECT_EQ(e, expected);
    }
    write_program_file("studentcard.frm", "3,4\r\n");
    std::array<QString, 9> e{};
    read_card_layout_file(e);
    // When the values run out, the last one read fills the remaining places: "3,4" gives one 3 and
    // seven 4s.
    EXPECT_EQ(e, (std::array<QString, 9>{"", "3", "4", "4", "4", "4", "4", "4", "4"}))
        << "the last value read";
    // An empty file (nothing to read) empties all eight, so the print form shows the window.
    write_program_file("studentcard.frm", "");
    // The array still holds the 3 and 4s of the read before, so this also shows that an empty file
    // clears old values and does not merely leave them alone.
    read_card_layout_file(e);
    EXPECT_EQ(e, (std::array<QString, 9>{}));
}

// A row holds a font name, a size, three flags and a colour. Flags may be written as #TRUE# and
// #FALSE# or as 1 and 0. A row that can't be read falls back to ARIAL 8 by itself, and the rows
// after it are still read.
TEST_F(StudentCards, FontRowsFromTheFontsFile)
{
    write_program_file("studentcard.fnt", "\"TIMES NEW ROMAN\",12,#TRUE#,#FALSE#,#FALSE#,255\r\n"
                                          "\"COURIER\",X,#TRUE#,#FALSE#,#FALSE#,0\r\n"
                                          "\"VERDANA\",9,0,1,0,16711680\r\n");
    const card_font_rows rows = read_card_fonts();
    EXPECT_EQ(rows[0].font, (print_font{QStringLiteral("TIMES NEW ROMAN"), 12, true}));
    // The colour number has red in its lowest byte and blue in its highest, the reverse of qRgb:
    // 255 is red, and 16711680 (255 x 65536) is blue.
    EXPECT_EQ(rows[0].colour, qRgb(255, 0, 0));
    EXPECT_EQ(rows[1].font, (print_font{QStringLiteral("ARIAL"), 8})) << "a size that is no number";
    EXPECT_EQ(rows[2].font, (print_font{QStringLiteral("VERDANA"), 9, false, true}));
    EXPECT_EQ(rows[2].colour, qRgb(0, 0, 255));
    EXPECT_EQ(rows[13].font, (print_font{QStringLiteral("ARIAL"), 8})) << "past the file's end";
}

// The card measures 4819 by 3061 twips. The header's columns, 964 and 3855, are a fifth and four
// fifths of the width, and its height of 765 is a quarter of the card's. Below it the photo takes
// a third of the width (1606) and the text two thirds (3213). Twelve text rows share the photo's
// height: 1952 / 12 gives 163.
TEST_F(StudentCards, TableSizesForAnEightyFiveByFiftyFourCard)
{
    print_form_store store;
    set_up_card_tables(store, card_measures_of({"", "2", "5", "13", "10", "5", "0", "85", "54"}));
    EXPECT_EQ(store.druk_grid[0].col_width(0), 964);
    EXPECT_EQ(store.druk_grid[0].col_width(1), 3855);
    EXPECT_EQ(store.druk_grid[0].row_height(0), 765);
    EXPECT_EQ(store.druk_grid[1].col_width(0), 1606);
    EXPECT_EQ(store.druk_grid[1].row_height(0), 1952);
    EXPECT_EQ(store.druk_grid[2].col_width(0), 3213);
    EXPECT_EQ(store.druk_grid[2].row_height(11), 163);
}

// Two across and five down make ten places, so the eleventh learner starts a second sheet at the
// first place again.
TEST_F(StudentCards, CardsStandInRowsAndTheSheetBreaks)
{
    ASSERT_NE(open_form(1), nullptr);
    QList<int> eleven;
    for (int n = 1001; n <= 1011; ++n)
        eleven << n;
    print_cards("2,5,13,10,5,0,85,54\r\n", eleven);
    const QList<QList<QPointF>> pages = frame_corners();
    ASSERT_EQ(pages.size(), 2);
    ASSERT_EQ(pages[0].size(), 10);
    // The left margin of 10 mm is 567 twips and the top margin of 13 mm is 737. The second card
    // starts at 10 + 85 + 5 = 100 mm, or 5669, and the second row at 13 + 54 = 67 mm, or 3798, as
    // the row gap is 0.
    EXPECT_EQ(pages[0][0], QPointF(567, 737));
    EXPECT_EQ(pages[0][1], QPointF(5669, 737));
    EXPECT_EQ(pages[0][2], QPointF(567, 3798));
    ASSERT_EQ(pages[1].size(), 1);
    EXPECT_EQ(pages[1][0], QPointF(567, 737));
    // The header starts 30 twips inside the card, the text table right of the photo.
    EXPECT_TRUE(test::printed().text().contains(QStringLiteral("HOëRSKOOL KORVANDIS")));

    // The corners are read from all recorded calls, so the first job's must go before the next is
    // measured. The layout window is still loaded from that job, yet the new file's measures have
    // to be the ones that print.
    test::printed().clear();
    print_cards("3,5,13,10,5,0,60,54\r\n", {1001, 1002, 1003});
    // Two cards of 60 mm and two gaps of 5 mm after the 10 mm margin put the third card at 140 mm,
    // which is 7937 twips.
    EXPECT_EQ(frame_corners().value(0).value(2), QPointF(7937, 737)) << "the third card of a row";
}

// A sheet of the sample school's cards on paper, every option on and one photo damaged:
// TAVRO_KEEP_PDF=<folder> keeps cards.pdf there to be looked at.
TEST_F(StudentCards, ASheetOnPaper)
{
    if (!test::pdf_tools_installed())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NE(open_form(1), nullptr);
    QTemporaryDir dir;
    const QString pdf = test::paper_file(dir, QStringLiteral("cards.pdf"));
    // The job now draws into a PDF, so this test checks the words on the page and not recorded
    // calls.
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    // The blank after \xE0 matters: without it the "da" of "damaged" would be taken as more hex
    // digits of the escape.
    write_host(QStringLiteral("KORVANDIS/ADMIN/fotos/1003.jpg"), QByteArray("\xFF\xD8\xFF\xE0 damaged"));
    QList<int> ten;
    for (int n = 1001; n <= 1010; ++n)
        ten << n;
    // The top margin of 13.5 mm shows that a measure may have a fraction. Five rows end at 13.5 +
    // 270 = 283.5 mm and two cards at 15 + 170 + 10 = 195 mm, inside an A4 sheet.
    print_cards("2,5,13.5,15,10,0,85,54\r\n", ten, {1, 2, 4, 8, 9, 10});
    const test::pdf_text paper = test::read_pdf_text(pdf);
    ASSERT_EQ(paper.pages.size(), 1u);
    for (const test::pdf_word& w : paper.words)
        EXPECT_TRUE(paper.pages[0].contains(w.box)) << w.text.toStdString() << " runs off the sheet";
    EXPECT_FALSE(paper.find(QStringLiteral("THANDI")).empty()) << "the learner of the damaged photo has a card";
    EXPECT_TRUE(test::dialogs().texts().value(0).contains(QStringLiteral("(1003): PRINTED WITHOUT PHOTO")));
}

// The place on the sheet has to carry over from one class to the next. If each class began afresh,
// the first corner would be drawn twice on page one, or the second class would leave the first
// sheet part empty.
TEST_F(StudentCards, TwoClassesOfOneJobShareTheSheet)
{
    // The click accepts the class picker as it stands, which gives the form its two class lines.
    ASSERT_NE(open_form(1, [](druk_klas_kies& d) { QTest::mouseClick(d.dkk_ok, Qt::LeftButton); }), nullptr);
    ASSERT_EQ(m_form->class_lines().size(), 2);
    write_program_file("studentcard.frm", "2,5,13,10,5,0,85,54\r\n");
    student_card_layout(*m_form).opsie_data[9]->setChecked(true);
    m_form->learner_status_filter = QStringLiteral("*");
    QList<int> twelve;
    for (int n = 1001; n <= 1012; ++n)
        twelve << n;
    print_ticked(twelve);
    const QList<QList<QPointF>> pages = frame_corners();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].size(), 10);
    EXPECT_EQ(pages[0].count(QPointF(567, 737)), 1) << "the second class goes on where the first stopped";
    EXPECT_EQ(pages[1].size(), 2);
}

// The window shows the school's layout as it opens, and the cards print as the window shows
// them; only SAVE changes the file.
TEST_F(StudentCards, TheLayoutWindowShowsTheLayoutThatPrints)
{
    ASSERT_NE(open_form(1), nullptr);
    const QByteArray school_layout("2,5,5,15,10,2,85,54\r\n");
    const QString file = join_suite_path(program_folder, QStringLiteral("studentcard.frm"));
    write_program_file("studentcard.frm", school_layout);
    QStringList shown;
    // The handler is set up before the click that opens the window, and has run by the time the
    // click returns, so the values it collected can be checked at once.
    test::when_shown<card_layout_window>([&shown](card_layout_window& w) {
        for (int i = 1; i <= 8; ++i)
            shown << w.etiket_data[static_cast<std::size_t>(i)]->text();
        // A row gap for this job only.
        w.etiket_data[6]->setText(QStringLiteral("3"));
        w.opsie_data[9]->setChecked(true);
        QTest::mouseClick(w.uitleg_ok, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->sk_uitleg, Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"2", "5", "5", "15", "10", "2", "85", "54"}));

    m_form->learner_status_filter = QStringLiteral("*");
    // The job is printed without the print_cards helper, which would write the layout file again
    // and so spoil the check that OK leaves the file alone.
    print_ticked({1001, 1002, 1003});
    const QList<QPointF> corners = frame_corners().value(0);
    ASSERT_EQ(corners.size(), 3);
    // Converts millimetres to twips at 25.4 mm to the inch: 15 mm gives 850.
    const auto twips = [](double mm) { return std::round(mm * 1440 / 25.4); };
    EXPECT_NEAR(corners[0].x(), twips(15), 1);
    EXPECT_NEAR(corners[0].y(), twips(5), 1);
    // The third card opens the second row at 62 mm, or 3515 twips. With the file's gap of 2 mm it
    // would stand at 3458, so a tolerance of one twip still tells the two apart.
    EXPECT_NEAR(corners[2].y(), twips(5 + 54 + 3), 1) << "the row gap the window showed";
    EXPECT_EQ(test::file_bytes(file), school_layout) << "OK saves nothing";
}

// On paper or into a workbook: the job the printer choice began is dropped, and no workbook is
// written or left open.
TEST_F(StudentCards, BadLayoutOpensTheWindowInsteadOfPrinting)
{
    ASSERT_NE(open_form(1), nullptr);
    // Both value 2 and value 8 are bad. The message expected below names the first one only.
    write_program_file("studentcard.frm", "2,0,13,10,5,0,85,-54\r\n");
    // The folder exists, so a workbook missing at the end means that none was written, not that it
    // had nowhere to go.
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    tick_learners({1001});
    for (const char* button : {"druk_ok", "kies_excel"}) {
        SCOPED_TRACE(button);
        test::dialogs().clear();
        bool shown = false;
        test::on_printer_choice([&shown, button](kies_drukker& choice) {
            test::when_shown<card_layout_window>([&shown](card_layout_window& w) {
                shown = true;
                EXPECT_EQ(w.etiket_data[2]->text(), "0");
                QTest::mouseClick(w.uitleg_ok, Qt::LeftButton);
            });
            // The Excel button asks for a file name, so the answer has to be waiting before the
            // click.
            if (QLatin1String(button) == QLatin1String("kies_excel"))
                test::dialogs().answer_text(QStringLiteral("C:\\EXPORT\\cards"));
            QTest::mouseClick(choice.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
        m_form->print_admin_documents();
        EXPECT_TRUE(shown);
        EXPECT_EQ(test::dialogs().texts().filter(QStringLiteral("STUDENT CARD")),
                  (QStringList{"STUDENT CARD LAYOUT: VALUE 2 ('0') IS NOT VALID"}));
        EXPECT_TRUE(texts().isEmpty());
        // The export flag, the workbook and its file name are globals. If the dropped job left
        // them set, the next job could go into a workbook nobody asked for.
        EXPECT_FALSE(export_to_excel);
        EXPECT_EQ(export_workbook, nullptr);
        EXPECT_TRUE(export_file_name.isEmpty());
        EXPECT_FALSE(file_exists(QStringLiteral("C:\\EXPORT\\cards.xlsx")));
    }
}

// A layout whose rows of cards reach past the page's foot, or whose cards reach past its side,
// would print cut cards: the message says so before the first card prints, and the layout window
// opens on it. The printer here prints A4 less 240 twips at each edge: 288.5 by 201.5 mm.
TEST_F(StudentCards, ALayoutLargerThanThePageIsSaidBeforeAnyCardPrints)
{
    ASSERT_NE(open_form(1), nullptr);
    tick_learners({1001});
    // Each layout breaks one limit only. The first needs 12 + 270 + 16 = 298 mm down but just 195
    // across; the second needs 10 + 255 + 10 = 275 mm across but just 283 down. Gaps count between
    // cards, one fewer than the cards themselves.
    const struct {
        const char* layout;
        const char* message;
    } cases[] = {
        {"2,5,12,15,10,4,85,54\r\n", "STUDENT CARD LAYOUT: 5 ROWS OF CARDS NEED 298 MM (TOP 12 + 5 X 54 + 4 "
                                     "X 4), THE PAGE PRINTS 288.5 MM: "
                                     "CHANGE THE LAYOUT"},
        {"3,5,13,10,5,0,85,54\r\n", "STUDENT CARD LAYOUT: 3 CARDS ACROSS NEED 275 MM (LEFT 10 + 3 X 85 + 2 X "
                                    "5), THE PAGE PRINTS 201.5 MM: "
                                    "CHANGE THE LAYOUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        test::dialogs().clear();
        test::printed().clear();
        write_program_file("studentcard.frm", c.layout);
        bool shown = false;
        test::on_printer_choice([&shown](kies_drukker& choice) {
            test::when_shown<card_layout_window>([&shown](card_layout_window& w) {
                shown = true;
                QTest::mouseClick(w.uitleg_ok, Qt::LeftButton);
            });
            QTest::mouseClick(choice.findChild<QPushButton*>(QStringLiteral("druk_ok")), Qt::LeftButton);
        });
        m_form->print_admin_documents();
        EXPECT_TRUE(shown) << "the layout window opens on the layout";
        EXPECT_EQ(test::dialogs().texts().filter(QStringLiteral("STUDENT CARD")),
                  QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(texts().isEmpty()) << "no card printed";
        // The window is unloaded so that the next case opens a new one on its own file, not on the
        // fields this case left.
        unload_options<card_layout_window>();
    }
}

TEST_F(StudentCards, SaveWritesTheMeasuresOneALineAndRefusesOnesThatCannotPrint)
{
    ASSERT_NE(open_form(1), nullptr);
    card_layout_window& w = student_card_layout(*m_form);
    w.show();
    const QString file = join_suite_path(program_folder, QStringLiteral("studentcard.frm"));
    // The refused value comes first, while there is no layout file. The empty bytes expected for
    // it then mean that nothing was written; after a successful save they could not be empty.
    const struct {
        const char* width;
        const char* message;
        const char* written;
    } cases[] = {
        {"-85", "STUDENT CARD LAYOUT: VALUE 7 ('-85') IS NOT VALID", nullptr},
        {"85", nullptr, "2\r\n5\r\n13\r\n10\r\n5\r\n0\r\n85\r\n54\r\n"},
    };
    const char* values[] = {"2", "5", "13", "10", "5", "0", "85", "54"};
    for (int i = 1; i <= 8; ++i)
        w.etiket_data[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(values[i - 1]));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        test::dialogs().clear();
        QLineEdit* width = w.etiket_data[7];
        // The width is typed over the selected text, because key strokes pass through the field's
        // own input handling, which setText goes round. The minus sign has to arrive for the
        // refusal to be tested.
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QString::fromLatin1(c.width));
        QTest::mouseClick(w.uitleg_stoor, Qt::LeftButton);
        EXPECT_EQ(test::dialogs().texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        EXPECT_EQ(test::file_bytes(file), c.written ? QByteArray(c.written) : QByteArray());
    }
}

TEST_F(StudentCards, WithoutALayoutFileTheWindowOffersACommonCardSheetInFullView)
{
    ASSERT_NE(open_form(1), nullptr);
    ASSERT_FALSE(file_exists(join_suite_path(program_folder, QStringLiteral("studentcard.frm"))));
    tick_learners({1001});
    QStringList offered;
    // Starts as true, so the check at the end fails if the layout window never opened.
    bool progress_shown = true;
    test::on_printer_choice([&](kies_drukker& choice) {
        test::when_shown<card_layout_window>([&](card_layout_window& w) {
            for (int i = 1; i <= 8; ++i)
                offered << w.etiket_data[static_cast<std::size_t>(i)]->text();
            progress_shown = print_progress().visible;
            QTest::mouseClick(w.uitleg_ok, Qt::LeftButton);
        });
        QTest::mouseClick(choice.findChild<QPushButton*>(QStringLiteral("druk_ok")), Qt::LeftButton);
    });
    m_form->print_admin_documents();
    // Two across and five down of 85 by 54 mm cards, centred on an A4 sheet.
    EXPECT_EQ(offered, (QStringList{"2", "5", "13.5", "15", "10", "0", "85", "54"}));
    EXPECT_FALSE(progress_shown) << "the print progress window covers the fields";
}

TEST_F(StudentCards, CardContent)
{
    // The grade and year the form is opened for: a window's grade is its own.
    working_grade = QStringLiteral("10");
    working_year = QStringLiteral("2024");
    ASSERT_NE(open_form(1), nullptr);
    change_learner(0, [](dbase_table& t) { t.set_field(u"PD_KLAS", QStringLiteral("B")); });
    // A reference to the form's own grid, so after each job it shows the text that job left there.
    const report_grid& lines = m_form->store.druk_grid[2];
    struct subjects_case {
        int codes;
        int parent_row;
    };
    // The subject codes push the parent's name down. Without codes it stands on row 7; five codes
    // fill row 7 and the name comes on row 9; thirteen reach row 9 and move it to row 10. Row 7
    // with no codes also shows that the block takes no empty lines.
    for (const subjects_case& c : {subjects_case{5, 9}, subjects_case{13, 10}, subjects_case{0, 7}}) {
        SCOPED_TRACE(c.codes);
        QList<subject_marks> subjects;
        for (int i = 1; i <= c.codes; ++i)
            subjects.append({QStringLiteral("C%1").arg(i), {}});
        // Written for every case, the one without codes too, as the learner would otherwise keep
        // the thirteen codes of the case before.
        write_subjects(1001, subjects);
        print_cards("2,5,13,10,5,0,85,54\r\n", {1001}, {4, 8, 10});
        EXPECT_EQ(lines.text(2, 0), "10/B (2024)");
        EXPECT_TRUE(lines.text(c.parent_row, 0).endsWith(QStringLiteral(" BOTHA")))
            << "the parent's name line";
        if (c.codes == 5) {
            EXPECT_EQ(lines.text(7, 0), "C1, C2, C3, C4, C5");
        }
        if (c.codes == 13) {
            EXPECT_EQ(lines.text(9, 0), "C13");
        }
    }
}

TEST_F(StudentCards, EachCardItsOwnPhotoAndADamagedOneCostsItsCardThePhotoOnly)
{
    ASSERT_NE(open_form(1), nullptr);
    // 1001 has the sample's bitmap, 1002 no photo, 1004 its JPEG in upper case.
    write_host(QStringLiteral("KORVANDIS/ADMIN/fotos/1003.jpg"), QByteArray("\xFF\xD8\xFF\xE0 damaged"));
    // Only the name changes, not the bytes: the photo must still be found when its extension is in
    // capitals.
    ASSERT_TRUE(QFile::rename(host(QStringLiteral("KORVANDIS/ADMIN/fotos/1004.bmp")),
                              host(QStringLiteral("KORVANDIS/ADMIN/fotos/1004.JPG"))));
    print_cards("2,5,13,10,5,0,85,54\r\n", {1001, 1002, 1003, 1004});
    // The cards go alphabetically (1002 second): the photos stand centred in the photo cell of
    // the first and third places, 885 twips below the card's top.
    EXPECT_EQ(calls_of(QStringLiteral("picture")), (QStringList{"picture 625 1712 1490 1862 image 120x150",
                                                                "picture 625 4773 1490 1862 image 120x150"}));
    // One message for four cards: a learner who simply has no photo is not reported, only the one
    // whose photo can't be read.
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].endsWith(
        QStringLiteral("(1003): PRINTED WITHOUT PHOTO: C:\\KORVANDIS\\ADMIN\\fotos\\1003.jpg IS NOT A READABLE PICTURE")))
        << test::dialogs().texts()[0].toStdString();
    EXPECT_EQ(frame_corners().value(0).size(), 4) << "every learner gets a card";
}

// The ticked choices share one line and do not join up. Option 11 wins over 7, and 7 over 6; with
// none of them ticked the line is empty. A cell number prints in its international form, the
// leading 0 replaced by +27.
TEST_F(StudentCards, TheContactLineIsTheLastOfItsTickedChoices)
{
    ASSERT_NE(open_form(1), nullptr);
    change_learner(0, [](dbase_table& t) {
        t.set_field(u"PX_SEL_NR", QStringLiteral("0821234567"));
        t.set_field(u"PD_S_NR", QStringLiteral("S123"));
        t.set_field(u"PD_SPAN", QStringLiteral("AFR"));
    });
    struct contact_case {
        QList<int> options;
        QString line;
    };
    for (const contact_case& c : {contact_case{{6}, QStringLiteral("+27821234567")},
                                  contact_case{{7}, QStringLiteral("S123")},
                                  contact_case{{11}, QStringLiteral("AFR")},
                                  contact_case{{6, 7}, QStringLiteral("S123")},
                                  contact_case{{6, 7, 11}, QStringLiteral("AFR")},
                                  contact_case{{9}, QString()}}) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        // The window keeps its ticks from one job to the next.
        for (int o : {6, 7, 11})
            student_card_layout(*m_form).opsie_data[static_cast<std::size_t>(o)]->setChecked(false);
        print_cards("2,5,13,10,5,0,85,54\r\n", {1001}, c.options);
        EXPECT_EQ(m_form->store.druk_grid[2].text(5, 0), c.line);
    }
}

TEST_F(StudentCards, SecondParentsCellNumberStandsInForTheFirst)
{
    ASSERT_NE(open_form(1), nullptr);
    dbase_table& t = m_form->learners();
    t.move_first();
    // The key that leads from a learner to the family record is built from three parent fields,
    // trimmed, as blanks would make a different key.
    const QString key = family_key(t.field(u"PD_O_VAN").text_or_empty().trimmed(),
                                   t.field(u"PD_O_VRLTR").text_or_empty().trimmed(),
                                   t.field(u"PD_O_TITEL").text_or_empty().trimmed());
    const int record = family_record_index(QStringLiteral("H"), key, true);
    // Records are numbered from 1, so an index of 0 or less means that no family matched and
    // nothing may be written.
    ASSERT_GT(record, 0);
    keys::GSN.record.parent1_cell_phone.set(QString());
    keys::GSN.record.parent2_cell_phone.set(QStringLiteral("082 123 4567"));
    ASSERT_TRUE(keys::GSN.write(record));
    card_layout_window& w = student_card_layout(*m_form);
    w.dr_ouer_1->setChecked(true);
    print_cards("2,5,13,10,5,0,85,54\r\n", {1001}, {8});
    // The first parent is the one chosen, but has no number. The second parent's is printed in its
    // place and marked "(2)", with its blanks dropped and the leading 0 turned into +27.
    EXPECT_EQ(m_form->store.druk_grid[2].text(7, 0), "+27821234567 (2)");
}

} // namespace
