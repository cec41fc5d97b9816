/*
 * Checks the reference letter from its options dialog to the printed page. The dialog tests cover
 * the word list kept in a text file, the letterhead that OK insists on, and the boxes the words go
 * into. The printing tests fill the shared options first, then print ticked learners and search
 * the recorded printer calls for lines, positions and headings. The last test goes through the
 * form's own button, so the dialog and the printer choice come up in their real order.
 */
#include "common/printing/letter_signature.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/records/extramural_record.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/form_helpers.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/reference_letter.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie4.h"
#include "tests/leaver_documents/leaver_test.h"
#include "tests/support/golden.h"
#include "tests/support/printer_choice_steps.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace tavro;

namespace {

// Fixture for tests that change global letter settings as well as the options dialog.
class ReferenceLetter : public test::letter_test<sk125_d1_opsie4> {
protected:
    void TearDown() override
    {
        // The signature columns and the parent-name line are globals that one test below changes.
        // They are put back before the base fixture takes down the rest, so later letters start
        // from the defaults.
        reset_letter_signature_settings();
        letter_test::TearDown();
    }

    static QString words_file()
    {
        // Worked out at every call, so the path follows general_data_path if a test points it
        // elsewhere.
        return join_suite_path(general_data_path, QStringLiteral("getuigskrif_opsies.txt"));
    }

    // Options as a run leaves them: the letterhead, dates and words.
    sk125_d1_opsie4& options(const char* quality, bool present)
    {
        // The options are one shared object that the letter reads when it prints, so they must be
        // filled before print_ticked is called. The reference returned here is to that object and
        // not to a copy.
        sk125_d1_opsie4& o = reference_letter_options();
        o.set_field(1, QStringLiteral("2026.11.30"));
        o.set_field(2, QStringLiteral("BRIEF1"));
        o.set_field(3, QString::fromUtf8(quality));
        o.set_field(4, QStringLiteral("GOOD"));
        o.druk_huidig->setChecked(present);
        // No OK is clicked on this road, so the global letterhead name is set by hand to agree
        // with field 2.
        letterhead_name = QStringLiteral("BRIEF1");
        return o;
    }
};

TEST_F(ReferenceLetter, WordsFileIsMadeOnceWithTheInterfaceLanguageFirst)
{
    for (bool afrikaans : {true, false}) {
        SCOPED_TRACE(afrikaans);
        // With the file gone, the load below has to make it again, this time in the order for the
        // language just set.
        delete_file(words_file());
        ui_language_afrikaans = afrikaans;
        auto dialog = load();
        const QByteArray made = test::file_bytes(words_file());
        // Eight lines hold four words in each language, with the interface's language first. Item
        // 4 is therefore the first word of the other language: IMMACULATE under Afrikaans,
        // UITSTEKEND under English.
        EXPECT_EQ(made.count('\n'), 8);
        EXPECT_TRUE(made.startsWith(afrikaans ? "\"W\",\"UITSTEKEND\"\r\n" : "\"W\",\"IMMACULATE\"\r\n"))
            << made.toStdString();
        ASSERT_EQ(dialog->skoolbesoek_woorde->count(), 8);
        EXPECT_EQ(dialog->skoolbesoek_woorde->item(4)->text(), afrikaans ? "IMMACULATE" : "UITSTEKEND");
        // The list grows with its words: 2145 twips high for eight, 2880 for the twelve further
        // down. twips_rect turns twips into the dialog's pixels, so the check holds at any screen
        // resolution.
        EXPECT_EQ(dialog->skoolbesoek_lys->height(), twips_rect(dialog.get(), 0, 0, 0, 2145).height());
    }
    // An existing file is only read: other kinds are passed over; twelve words reach the limit.
    QByteArray own = "\"X\",\"NOT A WORD\"\r\n";
    // Thirteen lines in all: the X line above and twelve W lines. The list must show twelve words
    // starting at WORD 1, and the file must keep its bytes.
    for (int i = 1; i <= 12; ++i)
        own += "\"W\",\"WORD " + QByteArray::number(i) + "\"\r\n";
    ASSERT_TRUE(write_file(words_file(), own));
    auto dialog = load();
    EXPECT_EQ(test::file_bytes(words_file()), own);
    EXPECT_EQ(dialog->skoolbesoek_woorde->count(), 12);
    EXPECT_EQ(dialog->skoolbesoek_woorde->item(0)->text(), "WORD 1");
    EXPECT_EQ(dialog->skoolbesoek_lys->height(), twips_rect(dialog.get(), 0, 0, 0, 2880).height());
    EXPECT_TRUE(test::dialogs().texts().isEmpty());
}

TEST_F(ReferenceLetter, MissingGeneralFolderGivesAnEmptyListAndOneMessage)
{
    // The folder is not there, so the words file can be neither read nor made. The dialog still
    // loads, with no words and a single message.
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G1999");
    auto dialog = load();
    EXPECT_EQ(dialog->skoolbesoek_woorde->count(), 0);
    EXPECT_EQ(test::dialogs().texts(),
              (QStringList{"'getuigskrif_opsies.txt' COULD NOT BE MADE IN C:\\KORVANDIS\\GENERAL\\G1999\r\n\r\n"
                           "THE FOLDER DOES NOT EXIST."}));
}

TEST_F(ReferenceLetter, OkNeedsALetterheadAndTakesTheWordListsText)
{
    auto dialog = load();
    dialog->set_field(2, QString());
    QTest::mouseClick(dialog->gr_ok, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"A LETTERHEAD MUST BE SELECTED FOR THIS REPORT ..."}));

    // A text edit takes its mouse clicks on the viewport, so a click sent to the widget itself
    // would not reach the box.
    QTest::mouseClick(static_cast<QPlainTextEdit*>(dialog->gr_data[3])->viewport(), Qt::LeftButton);
    ASSERT_TRUE(dialog->word_list_open());
    dialog->skoolbesoek_teks->setText(QStringLiteral("OUTSTANDING"));
    dialog->set_field(2, QStringLiteral("BRIEF1"));
    // With the word list open, OK takes the typed text into field 3 and closes the list, but
    // leaves the dialog up. It takes the second click below to close the dialog.
    QTest::mouseClick(dialog->gr_ok, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->word_list_open());
    EXPECT_EQ(dialog->field(3), "OUTSTANDING");
    QTest::mouseClick(dialog->gr_ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    // A word clicked in the list goes into the quality box; the attendance box's click with no
    // word current leaves the box as it is.
    auto again = load();
    again->set_field(3, QStringLiteral("KEPT"));
    QTest::mouseClick(static_cast<QPlainTextEdit*>(again->gr_data[4])->viewport(), Qt::LeftButton);
    EXPECT_EQ(again->field(3), "KEPT");
    QTest::mouseClick(static_cast<QPlainTextEdit*>(again->gr_data[3])->viewport(), Qt::LeftButton);
    QListWidget* words = again->skoolbesoek_woorde;
    // The click lands in the middle of the drawn row of item 2, which is GOOD in the English list.
    // It replaces KEPT and closes the list in one step.
    QTest::mouseClick(words->viewport(), Qt::LeftButton, {}, words->visualItemRect(words->item(2)).center());
    EXPECT_EQ(again->field(3), "GOOD");
    EXPECT_FALSE(again->word_list_open());
}

TEST_F(ReferenceLetter, QualityLineFollowsGenderTenseAndLanguage)
{
    // Gender picks HIS or HER, present picks IS or WAS, and the learner's own language picks the
    // sentence. The gender is compared exactly: a small "m" prints HER. A full stop is added
    // unless the text already ends in one, so "GOOD" and "GOOD." print alike, and an empty text
    // leaves "WAS ." standing.
    struct quality_case {
        int learner;
        const char* gender;
        const char* quality;
        bool present;
        const char* line;
    };
    // 1003 is English, 1001 Afrikaans.
    const quality_case cases[] = {
        {1003, "V", "GOOD", false, "THE QUALITY OF HER SCHOOL WORK WAS GOOD."},
        {1001, "M", "GOED", true, "DIE GEHALTE VAN SY SKOOLWERK IS GOED."},
        {1003, "m", "GOOD.", true, "THE QUALITY OF HER SCHOOL WORK IS GOOD."},
        {1003, "M", "", false, "THE QUALITY OF HIS SCHOOL WORK WAS ."},
    };
    ASSERT_NE(open_form(4), nullptr);
    for (const quality_case& c : cases) {
        SCOPED_TRACE(c.line);
        // The printed calls pile up from case to case, and the count of 1 below is meant for this
        // letter alone.
        test::printed().clear();
        test::dialogs().clear();
        // Rows count from 0 and learner 1001, so 1003 is row 2.
        change_learner(c.learner - 1001,
                       [&c](dbase_table& t) { t.set_field(u"PD_GESLAG", QString::fromLatin1(c.gender)); });
        options(c.quality, c.present);
        print_ticked({c.learner});
        EXPECT_EQ(count_of(QString::fromUtf8(c.line)), 1) << texts().join(u'|').toStdString();
    }
}

TEST_F(ReferenceLetter, EnglishGirlWhoLeftWithSubjectsAndRemarks)
{
    ASSERT_NE(open_form(4), nullptr);
    change_learner(2, [](dbase_table& t) { t.set_field(u"PD_GESLAG", QStringLiteral("V")); });
    write_subjects(1003,
                   {{QStringLiteral("WIS"), {}}, {QStringLiteral("ENG"), {}}, {QStringLiteral("LO"), {}}});
    sk125_d1_opsie4& o = options("GOOD", false);
    o.druk_vakke->setChecked(true);
    o.gs_opmerkings->setHtml(QStringLiteral("<p><b>A KEEN</b> DEBATER.</p><p>SECOND PARAGRAPH.</p>"));
    print_ticked({1003});
    EXPECT_TRUE(test::matches_golden(test::printed().text(),
                                     QStringLiteral("leaver_documents/reference_letter.txt")));
    const QStringList t = texts();
    EXPECT_TRUE(t.contains(QStringLiteral("SHE HAS OFFERED THE FOLLOWING SUBJECTS ")));
    // Three subjects: the last row's second column stays empty.
    const report_grid& subjects = m_form->store.druk_grid[0];
    // Subjects are laid out two to a row, so three of them need two rows.
    ASSERT_EQ(subjects.rows(), 2);
    EXPECT_EQ(subjects.text(1, 2), "");
    // The remarks stand inside the letter's width, the first words bold.
    bool bold = false;
    // A recorded text call has its x in twips as the second word, which is compared with the left
    // edge of 240. The bold flag gathers over the calls, since the remarks print in several pieces
    // and the second paragraph is not bold.
    for (const QString& call : calls_of(QStringLiteral("text"))) {
        if (call.contains(QStringLiteral("A KEEN")) || call.contains(QStringLiteral("SECOND PARAGRAPH"))) {
            EXPECT_GE(call.section(u' ', 1, 1).toDouble(), 240);
            bold = bold || call.contains(QStringLiteral(" bold "));
        }
    }
    EXPECT_TRUE(bold);
    EXPECT_TRUE(test::printed().text().contains(QStringLiteral("SECOND PARAGRAPH")));
}

TEST_F(ReferenceLetter, ActivitiesGoOnUnderTheLearnersHeadingAgain)
{
    ASSERT_NE(open_form(4), nullptr);
    QByteArray extramurals;
    // Seventy activities are more than one page holds, which forces the list to go on. The
    // activity and level codes run 1, 2, 3, 4 and start again, so k = 5 gives 2.
    for (int k = 0; k < 70; ++k) {
        extramural_record r{};
        r.learner_number = 1003;
        r.date = 46060.0;
        r.activity_code = static_cast<float>(k % 4 + 1);
        r.level_code = static_cast<float>(k % 4 + 1);
        // The file is the records' bytes end to end, so the memory layout of extramural_record is
        // the file format. The braces at its declaration zero the fields that are not set here.
        extramurals += QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    }
    ASSERT_TRUE(write_file(join_suite_path(grade_year_path, QStringLiteral("bm_random.txt")), extramurals));
    options("GOOD", true).druk_buitemuurs->setChecked(true);
    print_ticked({1003});
    const QStringList t = texts();
    EXPECT_EQ(t.count(QStringLiteral("EXTRA-CURRICULAR ACTIVITIES")), 2);
    // The mark .../2 is the foot of the first page, and what is printed after it belongs to the
    // second.
    const qsizetype mark = t.indexOf(QStringLiteral(".../2"));
    ASSERT_GE(mark, 0);
    // After the mark: the learner's heading line, then the activities' heading again.
    const qsizetype again = t.lastIndexOf(QStringLiteral("EXTRA-CURRICULAR ACTIVITIES"));
    // More than one place apart means that something stands between the mark and the repeated
    // heading. The texts strictly between them, again - mark - 1 in number, must then name learner
    // 1003.
    EXPECT_GT(again, mark + 1);
    EXPECT_TRUE(t.mid(mark + 1, again - mark - 1).join(u' ').contains(QStringLiteral("1003")));
}

TEST_F(ReferenceLetter, ThirdBlockNamesEachLearnersOwnParent)
{
    // Of the four entries only index 3 is switched on, and with the parent-name line that block
    // prints the parent's name.
    letter_signature_columns = {0, 0, 0, 1};
    letter_parent_name_line = true;
    ASSERT_NE(open_form(4), nullptr);
    options("GOOD", true);
    print_ticked({1001, 1003});
    const QStringList t = texts();
    // Learners 1001 and 1003 belong to different families.
    EXPECT_EQ(t.filter(QStringLiteral("BOTHA")).filter(QStringLiteral("MNR")).size() +
                  t.filter(QStringLiteral("BOTHA")).filter(QStringLiteral("MEV")).size(),
              1)
        << t.join(u'|').toStdString();
    EXPECT_EQ(t.filter(QStringLiteral("MR BB VAN DER MERWE")).size(), 1) << "titles in the letter's language";
}

TEST_F(ReferenceLetter, DispatcherRunsKindFour)
{
    ASSERT_NE(open_form(4), nullptr);
    // A range of 1 to 1 meets the first learner alone, the Afrikaans 1001, hence one GETUIGSKRIF.
    m_form->ppl_data[3]->setText(QStringLiteral("1"));
    m_form->ppl_data[4]->setText(QStringLiteral("1"));
    test::when_shown<sk125_d1_opsie4>([](sk125_d1_opsie4& dialog) {
        dialog.set_field(2, QStringLiteral("BRIEF1"));
        // Set up inside the dialog's answer and before its OK, because the printer choice follows
        // from that click.
        test::click_on_printer_choice("druk_ok");
        QTest::mouseClick(dialog.gr_ok, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->sk_ok[0], Qt::LeftButton);
    EXPECT_EQ(count_of(QStringLiteral("GETUIGSKRIF")), 1);
    // The run lets go of the options when it ends, so a reference to them must not be kept past
    // it.
    EXPECT_FALSE(loaded_options_slot<sk125_d1_opsie4>());
}

} // namespace
