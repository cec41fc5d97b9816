/*
 * Drives the learner profile printout and checks what reaches the recorded printer, the closing
 * dialog or, in one test, a real PDF. A page is reached in two ways: print_rows fills in the
 * form's range and clicks OK as a user would, while begin_page_of sets the run's state by hand so
 * that one page or section can be printed directly. Both need open_form first, because the form
 * and its store are used throughout. Recorded calls and dialogs pile up in shared state, so loops
 * clear them before each case. Tests that replace a data file recount its key before they print.
 */
#include "common/datafiles/data_file_keys.h"
#include "platform/record_layout.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_page_header.h"
#include "common/printing/report_grid.h"
#include "common/printing/print_state.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/learner_profile.h"
#include "ruvavo/learner_printouts/learner_profile_driver.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "tests/learner_printouts/print_form_test.h"
#include "platform/printer/painter_device.h"
#include "tests/support/golden.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <functional>
#include <string>
#include <utility>

using namespace tavro;

namespace {

// The text helpers read the shared recording, so they see everything printed since it was last
// cleared and not just the latest page.
class LearnerProfile : public test::learner_report_test {
protected:
    void SetUp() override
    {
        // The base set-up comes first so that it can't replace the principal's name set below,
        // which SignatureLines expects by default in its first caption.
        learner_report_test::SetUp();
        principal_name = QStringLiteral("MR A B SMITH");
        install_learner_profiles();
    }

    // Prints the rows from..to of the learner list (from 1) with sk_ok(0).
    void print_rows(int from, int to) { print_rows(QString::number(from), QString::number(to)); }
    // Takes the range as typed text, so that a case can enter what an int can't hold or express,
    // such as 5.9 or 1E20.
    void print_rows(const QString& from, const QString& to)
    {
        m_form->ppl_data[3]->setText(from);
        m_form->ppl_data[4]->setText(to);
        // The answer to the printer choice is arranged before OK is clicked, because the choice
        // comes up during that click and the click doesn't return until it is dealt with.
        test::click_on_printer_choice("druk_ok");
        QTest::mouseClick(m_form->sk_ok[0], Qt::LeftButton);
    }

    // The texts printed, one a line.
    static QStringList texts()
    {
        QStringList t;
        // A recorded text call holds two quoted parts. Cut at the quote marks, piece 1 is the
        // first quoted part and piece 3 the second, which is the text printed. A quote mark inside
        // a text would end the piece early.
        for (const QString& call : test::printed().calls())
            if (call.startsWith(QStringLiteral("text ")))
                t << call.section(u'"', 3, 3);
        return t;
    }

    // The text printed in the line after the first one that reads `label`.
    static QString text_after(const QString& label)
    {
        const QStringList t = texts();
        // Only the first match counts. A missing label gives an empty string, and so does a label
        // that is the last text, because value() returns a default past the end; the caller's
        // comparison then fails instead of reading out of range.
        const qsizetype i = t.indexOf(label);
        return i < 0 ? QString() : t.value(i + 1);
    }

    // Learner n (from 0) as a run reaches it: the table on its row, the run's files begun and
    // a print job open; gives the context the page's sections print with.
    learner_page_context begin_page_of(int n)
    {
        dbase_table& t = m_form->learners();
        // Going to the first row before moving makes n a count from the top, wherever an earlier
        // page left the table.
        t.move_first();
        t.move(n);
        // Relies on the sample's row n holding learner 1001 + n: n = 1 gives 1002, BOTHA, JOHAN. A
        // sample in another order would pair one learner's row with another's number.
        current_learner_number = static_cast<float>(1001 + n);
        m_form->store.files.begin_run();
        print_job_state[0] = -1;
        begin_print_job();
        return {m_form->ppl_dta, m_form->store, false, false, {}};
    }

    // A page of one learner straight from the form's context.
    void print_page_of(int n)
    {
        learner_page_context c = begin_page_of(n);
        print_learner_profile_page(c);
    }
};

// The sample school's profiles on paper, an Afrikaans and an English learner: TAVRO_KEEP_PDF=
// <folder> keeps profiles.pdf there to be looked at.
TEST_F(LearnerProfile, ProfilesOnPaper)
{
    // The pages are checked by reading the PDF back as text, so without the tool the test is
    // skipped and not failed.
    if (!test::pdf_tools_installed())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NE(open_form(2), nullptr);
    grid_shade_colour = 0xE0E0E0; // as the program shades
    QTemporaryDir dir;
    const QString pdf = test::paper_file(dir, QStringLiteral("profiles.pdf"));
    // The device has to be in place before the rows are printed, or the pages would not reach the
    // PDF that is read below.
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    // 1003's photo is damaged: its profile prints without it, and the run's end says so.
    write_host(QStringLiteral("KORVANDIS/ADMIN/fotos/1003.jpg"), QByteArray("\xFF\xD8\xFF\xE0 damaged"));
    print_rows(1, 6);
    const test::pdf_text paper = test::read_pdf_text(pdf);
    // The six rows hold learners of both languages, so headings of both must turn up in the one
    // PDF.
    for (const char* heading : {"LEERDERPROFIEL", "LEARNER", "GESINSOPMERKINGS", "FAMILY"})
        EXPECT_FALSE(paper.find(QLatin1String(heading)).empty()) << heading;
    // Only the end of the message is compared, which leaves the wording and page count ahead of it
    // free to change with the layout.
    EXPECT_TRUE(test::dialogs().texts().value(0).endsWith(
        "\r\n\r\nPLEASE NOTE:\r\nVAN DER MERWE, THANDI (1003): PRINTED WITHOUT "
        "PHOTO: C:\\KORVANDIS\\ADMIN\\fotos\\1003.jpg IS NOT A READABLE PICTURE"))
        << test::dialogs().texts().value(0).toStdString();
}

// The subjects' shaded heading row stays inside its grid, and the grid inside the page's frame,
// with the margins the page's other grids keep.
TEST_F(LearnerProfile, TheShadedSubjectsHeadingStaysInsideItsGridAndThePage)
{
    ASSERT_NE(open_form(2), nullptr);
    grid_shade_colour = 0xE0E0E0;
    for (const int learner : {0, 2}) {
        SCOPED_TRACE(learner);
        test::printed().clear();
        print_page_of(learner);
        const test::drawing d = test::read_drawing(test::printed().calls());
        // The heading is sought in Afrikaans and then in English, so the check works whichever
        // language the page was printed in.
        std::vector<test::drawn_text> heading = d.find(QStringLiteral("SAAMTELLEND"));
        if (heading.empty())
            heading = d.find(QStringLiteral("COMBINED"));
        ASSERT_GE(heading.size(), 1u) << test::printed().text().toStdString();
        const test::drawn_text& h = heading[0];
        // The page frame's sides and the subjects grid's outer rules on the heading's line.
        const std::vector<double> rules = d.columns_at(h.page, h.at.y() + 60);
        // Taken from left to right, the outermost rules are the frame and the next ones inwards
        // the grid. With six rules, 0 and 5 are the frame and 1 and 4 the grid. Fewer than four
        // would make the two pairs overlap.
        ASSERT_GE(rules.size(), 4u);
        const double frame_left = rules.front();
        const double frame_right = rules.back();
        const double grid_left = rules[1];
        const double grid_right = rules[rules.size() - 2];
        for (const test::drawn_fill& f : d.fills) {
            // Keeps only shading that touches the band from the heading's top to 240 below it.
            // With the heading at 1000, a fill from 900 to 990 is passed over and one from 990 to
            // 1200 is checked.
            if (f.page != h.page || f.rect.bottom() < h.at.y() || f.rect.top() > h.at.y() + 240)
                continue;
            // One unit of tolerance on either side lets a fill reach just onto the rule without
            // failing.
            EXPECT_GE(f.rect.left(), grid_left - 1) << "the shading runs out of the grid on the left";
            EXPECT_LE(f.rect.right(), grid_right + 1) << "the shading runs out of the grid on the right";
        }
        // The family block above keeps the same margins to the frame.
        EXPECT_GE(grid_left - frame_left, 60);
        EXPECT_GE(frame_right - grid_right, 60);
    }
}

TEST_F(LearnerProfile, TheRemarksHeadingStandsClearOfTheGridAbove)
{
    ASSERT_NE(open_form(2), nullptr);
    print_page_of(0);
    const test::drawing d = test::read_drawing(test::printed().calls());
    const std::vector<test::drawn_text> heading = d.find(QStringLiteral("FAMILY REMARKS"));
    ASSERT_EQ(heading.size(), 1u);
    const test::drawn_text& h = heading[0];
    // Ends as the lowest horizontal rule on the heading's page that is not below the heading.
    // Rules at 800 and 1000 with a heading at 1130 leave 1000, a gap of 130, which passes; a
    // heading at 1100 would fail.
    double grid_bottom = 0;
    for (const test::drawn_line& l : d.lines)
        if (l.page == h.page && l.line.y1() == l.line.y2() && l.line.y1() <= h.at.y())
            grid_bottom = std::max(grid_bottom, l.line.y1());
    EXPECT_GE(h.at.y() - grid_bottom, 120) << "the heading stands on the grid's bottom rule";
}

// The range is read as whole numbers (the fraction dropped); an end far past the list reaches
// its last row.
TEST_F(LearnerProfile, RunOfTwoLearners)
{
    // All three ranges are compared with one golden file, so each has to print exactly what rows 5
    // and 6 print.
    for (const auto& [from, to] : {std::pair{"5", "6"}, {"5.9", "6"}, {"5", "1E20"}}) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        test::printed().clear();
        test::dialogs().clear();
        ASSERT_NE(open_form(2), nullptr);
        print_rows(QString::fromLatin1(from), QString::fromLatin1(to));
        EXPECT_TRUE(test::matches_golden(test::printed().text(), QStringLiteral("learner_printouts/profile_run.txt")));
        const QStringList t = texts();
        EXPECT_TRUE(t.contains(QStringLiteral("LEERDERPROFIEL")));
        EXPECT_TRUE(t.contains(QStringLiteral("LEARNER PROFILE")));
        // Eighteen characters take in the space after COMPLETE and stop before the page count. A
        // message beginning PRINTING INCOMPLETE already differs at the tenth.
        EXPECT_EQ(test::dialogs().texts().value(0).left(18), "PRINTING COMPLETE ");
        EXPECT_TRUE(m_form->admin_titel->text().isEmpty());
    }
}

TEST_F(LearnerProfile, DetailsTable)
{
    struct details_case {
        const char* gender;
        const char* language;
        const char* gender_text;
        const char* medium;
    };
    ASSERT_NE(open_form(2), nullptr);
    // Only F and V give FEMALE; an empty code, M and a lower-case v all give MALE, so case
    // matters. For the medium only A gives AFRIKAANS, while an empty or unknown code gives
    // ENGLISH.
    for (const details_case& c : {details_case{"", "E", "MALE", "ENGLISH"}, details_case{"M", "", "MALE", "ENGLISH"},
                                  details_case{"v", "X", "MALE", "ENGLISH"}, details_case{"F", "A", "FEMALE", "AFRIKAANS"},
                                  details_case{"V", "E", "FEMALE", "ENGLISH"}}) {
        SCOPED_TRACE(c.gender);
        test::printed().clear();
        change_learner(1, [&c](dbase_table& t) {
            t.set_field(u"PD_GESLAG", QString::fromLatin1(c.gender));
            t.set_field(u"PD_TAAL", QString::fromLatin1(c.language));
        });
        // A page printed directly takes its labels from this flag and not from the learner's own
        // language. That is why GENDER is still found in English for the case whose language is A.
        document_language_afrikaans = false;
        print_page_of(1);
        EXPECT_EQ(text_after(QStringLiteral("GENDER")), c.gender_text);
        EXPECT_EQ(text_after(QStringLiteral("LANGUAGE MEDIUM")), c.medium);
        EXPECT_EQ(text_after(QStringLiteral("IQ")), "//");
    }
}

TEST_F(LearnerProfile, LanguageOfEachLearner)
{
    ASSERT_NE(open_form(2), nullptr);
    // Rows 1 and 2: BOTHA, ANNA MARIE (1001) and BOTHA, JOHAN (1002).
    struct language_case {
        const char* first;
        const char* second;
        QStringList headings;
    };
    // An empty language keeps the one in force. When the first learner's is empty, the flag reset
    // to English below decides; when the second's is empty, the first learner's language carries
    // over, so A followed by nothing prints both in Afrikaans.
    for (const language_case& c :
         {language_case{"", "A", {"LEARNER PROFILE", "LEERDERPROFIEL"}},
          language_case{"A", "", {"LEERDERPROFIEL", "LEERDERPROFIEL"}},
          language_case{"E", "", {"LEARNER PROFILE", "LEARNER PROFILE"}}}) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second);
        test::printed().clear();
        test::dialogs().clear();
        document_language_afrikaans = false;
        change_learner(0, [&c](dbase_table& t) { t.set_field(u"PD_TAAL", QString::fromLatin1(c.first)); });
        change_learner(1, [&c](dbase_table& t) { t.set_field(u"PD_TAAL", QString::fromLatin1(c.second)); });
        print_rows(1, 2);
        QStringList headings;
        for (const QString& text : texts())
            if (text == u"LEARNER PROFILE" || text == u"LEERDERPROFIEL")
                headings << text;
        // A heading may be printed more than once for a learner. Dropping repeats keeps the order
        // of first appearance, so two languages leave two entries and a shared language leaves
        // one.
        headings.removeDuplicates();
        if (c.headings[0] != c.headings[1])
            EXPECT_EQ(headings, c.headings);
        else
            EXPECT_EQ(headings, QStringList{c.headings[0]});
    }
}

TEST_F(LearnerProfile, SignatureLines)
{
    ASSERT_NE(open_form(2), nullptr);
    for (const auto& [principal, caption] :
         {std::pair{"MR A B SMITH", "MR A B SMITH (PRINCIPAL)"}, std::pair{"", "SIGNATURE OF PRINCIPAL"}}) {
        SCOPED_TRACE(caption);
        test::printed().clear();
        principal_name = QString::fromLatin1(principal);
        document_language_afrikaans = false;
        print_page_of(1);
        const QStringList calls = test::printed().calls();
        // Keeps the last call that ends in the caption. The checks below read two calls before it
        // and one after, which is why at least 2 is required.
        qsizetype at = -1;
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].endsWith(u'"' + QString::fromLatin1(caption) + u'"'))
                at = i;
        ASSERT_GE(at, 2);
        // The signature line is made of underlined spaces, as many as the caption has characters:
        // 24 for the named principal and 22 for SIGNATURE OF PRINCIPAL. The calls must come in the
        // order signature line, 17 spaces for the date line, caption, DATE.
        const QString line = u'"' + QString(static_cast<qsizetype>(qstrlen(caption)), u' ') + u'"';
        EXPECT_TRUE(calls[at - 2].endsWith(line)) << calls[at - 2].toStdString();
        EXPECT_TRUE(calls[at - 2].contains(QStringLiteral("underline"))) << calls[at - 2].toStdString();
        EXPECT_TRUE(calls[at - 1].endsWith(u'"' + QString(17, u' ') + u'"')) << calls[at - 1].toStdString();
        EXPECT_TRUE(calls[at + 1].endsWith(QStringLiteral("\"DATE\""))) << calls[at + 1].toStdString();
    }
}

} // namespace

namespace {

// Starts from a zeroed record so that the fields not set here have known contents. The date 46100
// is the one printed as 2026.03.19.
QByteArray behaviour_entry(float learner, float reason, float result)
{
    auto r = zeroed_record<behaviour_record>();
    r.hd_t_nr = learner;
    r.hd_datum = 46100;
    r.hd_rede = reason;
    r.hd_uitslag = result;
    return record_bytes(r);
}

// The initialiser follows the record's field order, so reordering the fields would change the
// entry. The byte array copies the record's bytes and may outlive the local record.
QByteArray extramural_entry(float learner, float activity, float level)
{
    const extramural_record r{learner, 46100, activity, level};
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST_F(LearnerProfile, PointCellsAndTotals)
{
    ASSERT_NE(open_form(2), nullptr);
    // Behaviour codes of the sample: 1 gives 5 and 2 points, 2 gives -2 and -1.
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\hw_random.txt"),
                           behaviour_entry(1002, 1, 0) + behaviour_entry(1002, 2, 2)));
    // The file now holds two entries, and the key must count them before the page looks them up.
    keys::H_W.recount();
    // Extra-mural codes of the sample: activity 4 is worth 3 points, level 3 is worth 6.
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\bm_random.txt"), extramural_entry(1002, 4, 3)));
    keys::B_M.recount();
    document_language_afrikaans = false;
    print_page_of(1);
    const QStringList t = texts();
    const qsizetype merits = t.indexOf(QStringLiteral("MERIT/DEMERIT INFORMATION"));
    ASSERT_GE(merits, 0);
    // Empty cells record no text. The first entry has result 0, so its 5 points are followed at
    // once by the row total 5. The second continues below with its result: -2 and -1 make -3, a
    // total for the row and not a running one.
    EXPECT_EQ(t.mid(merits + 1, 7),
              (QStringList{"2026.03.19", "GOEIE GEDRAG", "5", "5", "2026.03.19", "LAAT VIR KLAS", "-2"}));
    EXPECT_EQ(t.mid(merits + 8, 3), (QStringList{"WAARSKUWING", "-1", "-3"}));
    const qsizetype activities = t.indexOf(QStringLiteral("EXTRA-MURAL INFORMATION"));
    ASSERT_GE(activities, 0);
    // The row total adds both parts: 3 for the activity and 6 for the level make 9.
    EXPECT_EQ(t.mid(activities + 1, 6), (QStringList{"2026.03.19", "DEBATING", "3", "PROVINCIAL", "6", "9"}));
}

} // namespace

namespace {

TEST_F(LearnerProfile, LearnerWithoutSubjects)
{
    ASSERT_NE(open_form(2), nullptr);
    // The subject file without learner 1002's allocation.
    ASSERT_TRUE(write_file(join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt")), QByteArray()));
    keys::VAKDTA.recount();
    document_language_afrikaans = false;
    learner_page_context c = begin_page_of(1);
    QString title = QStringLiteral("LEARNER PROFILE");
    print_page_header(title);
    // Only the page header and this section are printed, so the grid inspected below still holds
    // the subjects and their heading is the last text recorded.
    print_profile_subjects(c);
    // The heading and one empty row: no column headings, no shading.
    const report_grid& grid = m_form->store.druk_grid[0];
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.fixed_rows(), 0);
    for (int col = 0; col < grid.cols(); ++col) {
        EXPECT_TRUE(grid.text(0, col).isEmpty());
        EXPECT_EQ(grid.cell(0, col).back_colour, 0);
    }
    const QStringList t_after = texts();
    ASSERT_FALSE(t_after.isEmpty());
    EXPECT_EQ(t_after.last(), "SUBJECTS OFFERED");
    EXPECT_FALSE(t_after.contains(QStringLiteral("ACADEMIC")));
    EXPECT_EQ(current_printer().page(), 1);
}

TEST_F(LearnerProfile, PageRoomAfterASection)
{
    ASSERT_NE(open_form(2), nullptr);
    // No absences: the attendance section is the page-room check alone.
    ASSERT_TRUE(write_file(join_suite_path(grade_year_path, QStringLiteral("sb_random.txt")), QByteArray()));
    keys::S_B.recount();
    document_language_afrikaans = false;
    // Pins the limit from both sides: exactly 5 lines left is enough to stay on the page, and 4.9
    // is not.
    for (const auto& [left, new_page] : {std::pair{5.0, false}, std::pair{4.9, true}}) {
        SCOPED_TRACE(left);
        test::printed().clear();
        learner_page_context c = begin_page_of(1);
        QString title = QStringLiteral("LEARNER PROFILE");
        print_page_header(title);
        printer& p = current_printer();
        // The scale must be set before the height is read, because the room left is measured in
        // character lines.
        p.set_scale(scale_mode::characters);
        p.set_current_y(p.scale_height() - left);
        print_profile_attendance(c);
        EXPECT_EQ(p.page(), new_page ? 2 : 1);
        // A new page carries the header and the learner heading.
        EXPECT_EQ(texts().contains(QStringLiteral("1002  BOTHA, JOHAN")), new_page);
        // Closes this case's job so that the next one starts with its own first page.
        current_printer().end_doc();
    }
}

} // namespace
