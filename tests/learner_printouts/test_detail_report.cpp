/*
 * Runs the learner detail report, kind 3, on the sample school and checks the recorded print
 * calls: page placement, grid cells, language, the parent's confirmation and the general remarks
 * file. printed_texts turns the recording into pages, positions, sizes and texts, and the other
 * helpers filter that list. A test opens the form first, then prints through the form's buttons
 * with print_rows or one learner's block directly with print_page_of. The recording goes on over
 * several runs, so a test clears it before looking at a later run alone. Positions count 240 units
 * to a line.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/end_report.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/detail_report.h"
#include "ruvavo/learner_printouts/detail_report_driver.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "tests/learner_printouts/print_form_test.h"
#include "tests/support/golden.h"
#include "tests/support/printer_choice_steps.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <functional>
#include <map>

using namespace tavro;

namespace {

// A text call of the recording: page, position, size and text.
struct printed_text {
    int page = 1;
    int x = 0;
    int y = 0;
    // Font size in points. Tests tell texts apart by it: 12 is a learner's heading, 8 a text of
    // the details grid.
    double size = 0;
    QString text;
};

std::vector<printed_text> printed_texts()
{
    // Takes x, y, the size and the last quoted text, and skips the first quoted field and whatever
    // stands after the size. The last group is greedy up to the closing quote at the end, so
    // quotes inside the text stay in it. A call such as text 240 480 "F" 12 0 "A" gives x 240, y
    // 480, size 12 and text A.
    static const QRegularExpression text_call(QStringLiteral(R"re(^text (-?\d+) (-?\d+) "[^"]*" ([\d.]+) .*? "(.*)"$)re"));
    std::vector<printed_text> texts;
    int page = 1;
    // A text call does not name its page, so the last page call before it decides; texts before
    // the first page call count as page 1.
    for (const QString& call : test::printed().calls()) {
        if (call.startsWith(QStringLiteral("page ")))
            page = call.section(u' ', 1, 1).toInt();
        const QRegularExpressionMatch m = text_call.match(call);
        if (m.hasMatch())
            texts.push_back({page, m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toDouble(),
                             m.captured(4)});
    }
    return texts;
}

QStringList texts_only()
{
    QStringList t;
    for (const printed_text& p : printed_texts())
        t << p.text;
    return t;
}

// The learner heading lines (12 points) of a run.
std::vector<printed_text> learner_lines()
{
    std::vector<printed_text> lines;
    for (const printed_text& p : printed_texts())
        if (p.size == 12)
            lines.push_back(p);
    return lines;
}

// The page's height in lines.
double page_lines()
{
    // Leaves the printer in character units, which a later scale_width in the same test relies on.
    // The height need not be a whole number.
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    return p.scale_height();
}

class DetailReport : public test::learner_report_test {
protected:
    void SetUp() override
    {
        learner_report_test::SetUp();
        document_language_afrikaans = false;
        // Comes after the base SetUp, which resets the report roads and would wipe out anything
        // installed there earlier.
        install_detail_reports();
    }

    // Prints rows from..to of the learner list (from 1) through sk_ok(0) and the frame's OK,
    // with the frame's boxes set by `options`.
    // Prints the rows; `heading_at_end`, when given, receives the job's heading as its last page
    // ends.
    void print_rows(int from, int to, const std::function<void(sk125_d1_prg&)>& options = {},
                    QString* heading_at_end = nullptr)
    {
        // The two boxes take the first and last row of the list as shown, by surname, not learner
        // numbers: row 3 is learner 1005.
        m_form->ppl_data[3]->setText(QString::number(from));
        m_form->ppl_data[4]->setText(QString::number(to));
        QTest::mouseClick(m_form->sk_ok[0], Qt::LeftButton);
        // A failure here returns from print_rows only; the test that called it goes on.
        ASSERT_TRUE(m_form->dv_raam->isVisible());
        // Boxes keep their state from one run to the next on the same form, so the options of a
        // later run also have to untick what it does not want.
        if (options)
            options(*m_form);
        // Set up before the frame's OK is clicked, because the printer choice is answered while
        // that click is still being handled.
        test::on_printer_choice([heading_at_end](kies_drukker& d) {
            // The listener writes through the caller's pointer when the report ends, so that
            // string has to live until the job is over.
            if (heading_at_end)
                set_report_end_listener([heading_at_end] { *heading_at_end = report_heading; });
            QTest::mouseClick(d.druk_ok, Qt::LeftButton);
        });
        QTest::mouseClick(m_form->dv_ok, Qt::LeftButton);
    }

    // One learner's block (n from 0) straight from a page context, at the top of a page or at
    // the line given.
    void print_page_of(int n, const detail_report_options& options, double at_line = -1)
    {
        dbase_table& t = m_form->learners();
        t.move_first();
        t.move(n);
        // Row n of the table is learner 1001 + n, and the number has to agree with the row just
        // moved to. This is the table's order, not the list's: n = 2 is learner 1003, while the
        // third row of the list is 1005.
        current_learner_number = static_cast<float>(1001 + n);
        m_form->store.files.begin_run();
        detail_page_context c{m_form->ppl_dta, m_form->store, options, {}};
        print_job_state[0] = -1;
        begin_print_job();
        QString title;
        print_page_header(title);
        // Done after the page header, which would otherwise move the position again. A negative
        // line keeps the place where the header ended.
        if (at_line >= 0)
            current_printer().set_current_y(at_line);
        print_detail_report_page(c);
    }

    static QString general_remarks_file()
    {
        return join_suite_path(grade_year_path, QStringLiteral("detailverslag_opmerkings.txt"));
    }

    static QString text_after(const QString& label)
    {
        const QStringList t = texts_only();
        const qsizetype i = t.indexOf(label);
        return i < 0 ? QStringLiteral("<none>") : t.value(i + 1);
    }
};

void tick(std::initializer_list<QCheckBox*> boxes)
{
    // Sets the box and does not toggle it, so a box that is already ticked stays ticked.
    for (QCheckBox* box : boxes)
        box->setChecked(true);
}

// The list by surname: BOTHA, ANNA MARIE (1001) and JOHAN (1002), NKOSI, LERATO (1005,
// inactive) and SIPHO (1006), VAN DER MERWE, THANDI (1003) and PIETER JACOBUS (1004).
TEST_F(DetailReport, PlacementOfLearners)
{
    ASSERT_NE(open_form(3), nullptr);
    const double lines = page_lines();

    // DETAIL: a learner follows below the one before while 22 lines are left under it.
    print_rows(1, 6);
    std::vector<printed_text> heads = learner_lines();
    // Six rows give five headings, because the inactive learner 1005 is passed over.
    ASSERT_EQ(heads.size(), 5U);
    for (std::size_t i = 1; i < heads.size(); ++i) {
        SCOPED_TRACE(i);
        // The previous learner's last line, and the next one's heading a line below the
        // position it left.
        int bottom = 0;
        // The lowest text on the previous learner's page. When the next learner is on that same
        // page only texts above its heading count; otherwise 1 << 30 stands for no limit.
        for (const printed_text& p : printed_texts())
            if (p.page == heads[i - 1].page && p.y > bottom && p.y < (heads[i].page == heads[i - 1].page ? heads[i].y : 1 << 30))
                bottom = p.y;
        const bool room = bottom / 240.0 + 1.5 <= lines - 22;
        EXPECT_EQ(heads[i].page == heads[i - 1].page, room) << bottom;
    }
    EXPECT_EQ((std::vector<int>{heads[0].page, heads[1].page, heads[2].page, heads[3].page, heads[4].page}),
              (std::vector<int>{1, 1, 1, 2, 2}));

    // Family details: every learner starts a page, and no page break follows the last.
    test::printed().clear();
    // Rows 1 to 4 are learners 1001, 1002, 1005 and 1006, of whom 1005 is inactive, hence three
    // pages.
    print_rows(1, 4, [](sk125_d1_prg& f) { tick({f.dv_gesin}); });
    heads = learner_lines();
    ASSERT_EQ(heads.size(), 3U);
    EXPECT_EQ((std::vector<int>{heads[0].page, heads[1].page, heads[2].page}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(heads[2].y, heads[0].y);
    EXPECT_EQ(printed_texts().back().page, 3);
    EXPECT_EQ(test::printed().calls().last(), "end 3 pages");

    // SUMMARY: two learners to a page, the second 2 lines below the middle (its heading a line
    // further down).
    test::printed().clear();
    print_rows(1, 6, [](sk125_d1_prg& f) {
        // Still ticked from the run before, and it would put each learner on a page of its own.
        f.dv_gesin->setChecked(false);
        f.dv_do[1]->setChecked(true);
    });
    heads = learner_lines();
    ASSERT_EQ(heads.size(), 5U);
    EXPECT_EQ((std::vector<int>{heads[0].page, heads[1].page, heads[2].page, heads[3].page}),
              (std::vector<int>{1, 1, 2, 2}));
    const int lower = static_cast<int>((lines / 2 + 3) * 240);
    EXPECT_NEAR(heads[1].y, lower, 1);
    EXPECT_NEAR(heads[3].y, lower, 1);
    EXPECT_EQ(heads[0].y, heads[2].y);
    EXPECT_EQ(heads[4].page, 3);
}

// Both classes of the grade chosen, the learner ticked in one of them: the other class has no
// page of its own, not even one with only its header, and the pages counted are the learner's.
TEST_F(DetailReport, AClassWithoutTickedLearnersPrintsNoPage)
{
    // OK without the whole-grade button leaves the two classes apart, which gives the run a class
    // line for each.
    ASSERT_NE(open_form(3, [](druk_klas_kies& d) { QTest::mouseClick(d.dkk_ok, Qt::LeftButton); }), nullptr);
    ASSERT_EQ(m_form->class_lines().size(), 2);
    // Rows 1 and 2 are learners 1001 of 11A and 1002 of 11B, so the class left without a learner
    // is once the last and once the first.
    const struct {
        int row;
        const char* learner;
        bool summary;
    } cases[] = {{1, "1001", false}, {2, "1002", false}, {1, "1001", true}, {2, "1002", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "learner " << c.learner << (c.summary ? ", summary" : ", detail"));
        test::printed().clear();
        test::dialogs().clear();
        // Index 0 is detail and 1 summary. One of them is set in each case because the form keeps
        // the choice of the case before.
        print_rows(c.row, c.row, [&c](sk125_d1_prg& f) { f.dv_do[c.summary ? 1 : 0]->setChecked(true); });
        const std::vector<printed_text> heads = learner_lines();
        ASSERT_EQ(heads.size(), 1U);
        EXPECT_TRUE(heads[0].text.contains(QLatin1String(c.learner))) << heads[0].text.toStdString();
        for (const printed_text& t : printed_texts())
            EXPECT_EQ(t.page, 1) << "printed on page " << t.page << ": " << t.text.toStdString();
        EXPECT_EQ(test::printed().calls().last(), "end 1 pages");
        EXPECT_EQ(test::dialogs().texts(), QStringList{QStringLiteral("PRINTING COMPLETE (1 pages)")});
    }
}

TEST_F(DetailReport, SummaryLearnerEndingLowStartsAPage)
{
    ASSERT_NE(open_form(3), nullptr);
    // With subjects and a long general remark the summary block of the first learner ends
    // more than 10 lines below the middle.
    QByteArray remark;
    // Makes a remark of 1310 characters, enough to wrap over many lines.
    for (int i = 0; i < 40; ++i)
        remark += "ALGEMENE OPMERKING " + QByteArray::number(i) + " VIR ALMAL. ";
    ASSERT_TRUE(write_file(general_remarks_file(), '"' + remark + "\"\r\n\"\"\r\n"));
    print_rows(1, 2, [](sk125_d1_prg& f) {
        f.dv_do[1]->click();
        tick({f.dv_vakke, f.dv_alg_opmerkings});
    });
    const std::vector<printed_text> heads = learner_lines();
    ASSERT_EQ(heads.size(), 2U);
    int bottom = 0;
    for (const printed_text& p : printed_texts()) {
        // Stops at the second learner's heading, so that the second block does not count towards
        // the end of the first.
        if (p.text == heads[1].text)
            break;
        bottom = std::max(bottom, p.y);
    }
    ASSERT_GT(bottom / 240.0, page_lines() / 2 + 10);
    EXPECT_EQ(heads[1].page, 2);
}

TEST_F(DetailReport, DetailsGrid)
{
    ASSERT_NE(open_form(3), nullptr);
    // Learner 1002 loses both the admission date and the grade, so only the separator between them
    // is left to print.
    change_learner(1, [](dbase_table& t) {
        t.set_field(u"PD_T_DATUM", QString());
        t.set_field(u"PD_T_GRAAD", QString());
    });

    // Without IQ's row 9 holds only the previous school; row 10 the cell number.
    detail_report_options options;
    print_page_of(1, options);
    QStringList t = texts_only();
    EXPECT_FALSE(t.contains(QStringLiteral("IQ")));
    EXPECT_FALSE(t.contains(QStringLiteral("//")));
    EXPECT_TRUE(t.contains(QStringLiteral("PREVIOUS SCHOOL")));
    EXPECT_TRUE(t.contains(QStringLiteral("CELL NUMBER")));
    EXPECT_EQ(text_after(QStringLiteral("ADMISSION DATE/GRADE")), " / ");
    std::map<int, int> rows;
    // Leaves out the top seven lines of the page (7 * 240 = 1680). Cells of one row share a y, so
    // the number of keys is the number of rows.
    for (const printed_text& p : printed_texts())
        if (p.size == 8 && p.y > 1680)
            ++rows[p.y];
    EXPECT_EQ(rows.size(), 10U);

    options.iq = true;
    test::printed().clear();
    print_page_of(1, options);
    // Three empty values joined by slashes. Seen only with the option on, which is why the run
    // before may not contain it.
    EXPECT_EQ(text_after(QStringLiteral("IQ")), "//");
}

TEST_F(DetailReport, LanguageOfTheDocument)
{
    ASSERT_NE(open_form(3), nullptr);
    ASSERT_TRUE(write_file(general_remarks_file(), "\"AFRIKAANSE OPMERKING\"\r\n\"ENGLISH REMARK\"\r\n"));
    // Row 1 is BOTHA, ANNA MARIE, an Afrikaans learner.
    struct language_case {
        bool all_english;
        const char* label;
        const char* heading;
        const char* remark;
    };
    // In the first case the learner's own language decides; in the second the English box
    // overrides it for labels, headings and remark alike.
    for (const language_case& c : {language_case{false, "TOELATINGSDATUM/-GRAAD", "AKADEMIES", "AFRIKAANSE OPMERKING"},
                                   language_case{true, "ADMISSION DATE/GRADE", "ACADEMIC", "ENGLISH REMARK"}}) {
        SCOPED_TRACE(c.label);
        test::printed().clear();
        QString heading;
        print_rows(
            1, 1,
            [&c](sk125_d1_prg& f) {
                tick({f.dv_vakke, f.dv_alg_opmerkings});
                f.druk_in_engels->setChecked(c.all_english);
            },
            &heading);
        const QStringList t = texts_only();
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.label)));
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.heading)));
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.remark))) << t.join(u'|').toStdString();
        EXPECT_EQ(heading, c.all_english ? "DETAIL REPORT" : "DETAILVERSLAG");
    }
}

TEST_F(DetailReport, TwelveThreeAndTwoSubjects)
{
    ASSERT_NE(open_form(3), nullptr);
    auto r = zeroed_record<subject_allocation_record>();
    blank_members(r, &subject_allocation_record::VD_A_VAK, &subject_allocation_record::VD_A_POS,
                  &subject_allocation_record::VD_A_KMB, &subject_allocation_record::VD_S_VAK,
                  &subject_allocation_record::VD_S_POS, &subject_allocation_record::VD_S_KMB,
                  &subject_allocation_record::VD_N_VAK, &subject_allocation_record::VD_N_POS,
                  &subject_allocation_record::VD_N_KMB);
    r.VD_T_NR = 1002;
    print_form_store& s = m_form->store;
    // V01 to V12 go to places 1 to 12 of the first array, V13 to V15 to places 1 to 3 of the
    // second, V16 and V17 to places 1 and 2 of the third; place 0 stays unused. The three name
    // lists grow together, so one index finds a code and both its names.
    for (int i = 1; i <= 17; ++i) {
        const QString code = QStringLiteral("V%1").arg(i, 2, 10, QChar(u'0'));
        s.vak_afk << code;
        s.vak_name << QStringLiteral("VAK %1").arg(code);
        s.sbj_name << QStringLiteral("SUBJECT %1").arg(code);
        if (i <= 12)
            r.VD_A_VAK[static_cast<std::size_t>(i)].set(code);
        else if (i <= 15)
            r.VD_S_VAK[static_cast<std::size_t>(i - 12)].set(code);
        else
            r.VD_N_VAK[static_cast<std::size_t>(i - 15)].set(code);
    }
    ASSERT_TRUE(write_file(join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt")), record_bytes(r)));
    // The file was written after the form was opened, so its records are counted again before the
    // page looks for learner 1002.
    keys::VAKDTA.recount();
    detail_report_options options;
    options.subjects = true;
    print_page_of(1, options);
    // Cells by row: columns 0, 2 and 4 filled in rows 1 and 2, 0 and 2 in row 3, 0 alone after.
    std::map<int, QStringList> rows;
    for (const printed_text& p : printed_texts())
        if (p.text.startsWith(QStringLiteral("SUBJECT V")))
            rows[p.y] << p.text.left(12);
    ASSERT_EQ(rows.size(), 12U);
    std::vector<qsizetype> counts;
    for (const auto& [y, cells] : rows)
        counts.push_back(cells.size());
    // Adds up to the 17 subjects: 3 + 3 + 2 and nine rows of one. The map is ordered by y, so its
    // first entry is the top row, with the first subject of each array.
    EXPECT_EQ(counts, (std::vector<qsizetype>{3, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(rows.begin()->second, (QStringList{"SUBJECT V01 ", "SUBJECT V13 ", "SUBJECT V16 "}));
    EXPECT_TRUE(texts_only().contains(QStringLiteral("NON ACADEMIC")));
}

TEST_F(DetailReport, ParentConfirmation)
{
    ASSERT_NE(open_form(3), nullptr);
    // Ticked while family details were unticked after it: it still prints.
    print_rows(1, 1, [](sk125_d1_prg& f) {
        // The clicks toggle: this one ticks family details, the confirmation is ticked while they
        // are on, and the second click takes them off again.
        QTest::mouseClick(f.dv_gesin, Qt::LeftButton);
        tick({f.dv_bevestiging});
        QTest::mouseClick(f.dv_gesin, Qt::LeftButton);
        f.druk_in_engels->setChecked(true);
    });
    const double lines = page_lines();
    const std::vector<printed_text> texts = printed_texts();
    const auto at = std::find_if(texts.begin(), texts.end(), [](const printed_text& p) {
        return p.text.startsWith(QStringLiteral("-----"));
    });
    ASSERT_NE(at, texts.end());
    EXPECT_NEAR(at->y, (lines - 8.5) * 240, 1);
    EXPECT_EQ(at->text.size(), static_cast<qsizetype>(round_half_even(current_printer().scale_width() - 4)));
    // The dashes and the four texts after them are read by index below, so they have to exist.
    ASSERT_GE(texts.end() - at, 5);
    EXPECT_EQ(at[1].text, "I, MEV AB BOTHA parent/guardian of ANNA MARIE BOTHA in grade 11/11A hereby confirm "
                          "that the above");
    EXPECT_EQ(at[2].text, "information is correct.");
    // The line to sign on is as long as the name under it: MEV AB BOTHA has 12 characters.
    EXPECT_EQ(at[3].text, QString(12, u'_'));
    EXPECT_EQ(at[4].text, "MEV AB BOTHA");
    EXPECT_GT(at[3].y - at[2].y, 3 * 240);

    // Blank parent fields: two blanks for the name, an underline of 2.
    change_learner(1, [](dbase_table& t) {
        // Title, initials and surname are joined with a blank between each, so three empty fields
        // still leave two blanks. With the blanks on either side of the name the sentence shows
        // four after the comma.
        for (const char16_t* field : {u"PD_O_TITEL", u"PD_O_VRLTR", u"PD_O_VAN"})
            t.set_field(QStringView(field), QString());
    });
    test::printed().clear();
    detail_report_options options;
    options.confirmation = true;
    print_page_of(1, options);
    const QStringList t = texts_only();
    const qsizetype i = t.indexOf(QStringLiteral("information is correct."));
    ASSERT_GE(i, 1);
    EXPECT_EQ(t[i - 1], "I,    parent/guardian of JOHAN BOTHA in grade 11/11B hereby confirm that the above");
    EXPECT_EQ(t.value(i + 1), "__");
    EXPECT_EQ(t.value(i + 2), "  ");
}

TEST_F(DetailReport, ConfirmationNeverPrintsOverContent)
{
    ASSERT_NE(open_form(3), nullptr);
    detail_report_options options;
    options.confirmation = true;
    const double lines = page_lines();
    // The block starts so low that its grid reaches the confirmation's place.
    print_page_of(0, options, lines - 24);
    const std::vector<printed_text> texts = printed_texts();
    const auto at = std::find_if(texts.begin(), texts.end(), [](const printed_text& p) {
        return p.text.startsWith(QStringLiteral("-----"));
    });
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(at->page, 2);
    EXPECT_NEAR(at->y, (lines - 8.5) * 240, 1);
    int lowest = 0;
    for (const printed_text& p : texts)
        if (p.page == 1)
            lowest = std::max(lowest, p.y);
    // Shows that the first page was really printed below the confirmation's height, so that
    // staying there would have overlapped.
    EXPECT_GT(lowest, at->y);
}

TEST_F(DetailReport, GeneralRemarksFile)
{
    ASSERT_NE(open_form(3), nullptr);
    const QString path = general_remarks_file();
    ASSERT_FALSE(file_exists(path));
    // The old text has to disappear even though there is no file to read a new one from.
    set_general_remarks_text(m_form->store.opmerkings_taal1, QStringLiteral("OLD"));
    const auto with_remarks = [](sk125_d1_prg& f) { tick({f.dv_alg_opmerkings}); };

    // No file: both texts empty and the file made with two empty values.
    print_rows(1, 1, with_remarks);
    EXPECT_TRUE(m_form->store.opmerkings_taal1.toPlainText().isEmpty());
    EXPECT_TRUE(m_form->store.opmerkings_taal2.toPlainText().isEmpty());
    EXPECT_EQ(read_file(path).value_or("<none>"), "\"\"\r\n\"\"\r\n");

    // An existing file is only read, also when it holds what a rewrite would change.
    const QByteArray stored = "\"EERSTE, MET KOMMA\"\r\n\"SECOND\"  \r\n\"EXTRA\"\r\n";
    ASSERT_TRUE(write_file(path, stored));
    print_rows(1, 1, with_remarks);
    EXPECT_EQ(read_file(path).value_or("<none>"), stored);
    EXPECT_EQ(m_form->store.opmerkings_taal1.toPlainText(), "EERSTE, MET KOMMA");
    EXPECT_EQ(m_form->store.opmerkings_taal2.toPlainText(), "SECOND");
    EXPECT_TRUE(texts_only().contains(QStringLiteral("EERSTE, MET KOMMA")));

    // Unticked: the boxes keep their texts and the file is not read.
    ASSERT_TRUE(write_file(path, "\"NUUT\"\r\n\"NEW\"\r\n"));
    print_rows(1, 1, [](sk125_d1_prg& f) { f.dv_alg_opmerkings->setChecked(false); });
    EXPECT_EQ(m_form->store.opmerkings_taal1.toPlainText(), "EERSTE, MET KOMMA");
}

TEST_F(DetailReport, FullDetailRun)
{
    ASSERT_NE(open_form(3), nullptr);
    ASSERT_TRUE(write_file(general_remarks_file(), "\"ALGEMENE OPMERKING\"\r\n\"GENERAL REMARK\"\r\n"));
    // Row 3 is the inactive learner 1005, so the run covers learners 1001 and 1002, one from each
    // class.
    print_rows(1, 3, [](sk125_d1_prg& f) {
        QTest::mouseClick(f.dv_gesin, Qt::LeftButton);
        tick({f.dv_vakke, f.dv_ik, f.dv_opmerkings, f.dv_leerders, f.dv_bevestiging, f.dv_alg_opmerkings});
    });
    EXPECT_TRUE(test::matches_golden(test::printed().text(), QStringLiteral("learner_printouts/detail_run.txt")));
    // Compares the 18 characters before the page count, which the recording already fixes. With no
    // message at all, value(0) gives an empty string and the check fails without reading past the
    // list.
    EXPECT_EQ(test::dialogs().texts().value(0).left(18), "PRINTING COMPLETE ");
}

TEST_F(DetailReport, SummaryRun)
{
    ASSERT_NE(open_form(3), nullptr);
    print_rows(1, 6, [](sk125_d1_prg& f) {
        f.dv_do[1]->setChecked(true);
        tick({f.dv_alg_opmerkings});
    });
    EXPECT_TRUE(test::matches_golden(test::printed().text(), QStringLiteral("learner_printouts/summary_run.txt")));
}

// The sample school's detail and summary pages on paper: TAVRO_KEEP_PDF=<folder> keeps both
// files there to be looked at.
TEST_F(DetailReport, SampleSchoolPagesPrintToPdf)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NE(open_form(3), nullptr);
    ASSERT_TRUE(write_file(general_remarks_file(), "\"ALGEMENE OPMERKING\"\r\n\"GENERAL REMARK\"\r\n"));
    // The folder is removed with everything in it when the test ends, so the files last only if
    // the variable names another folder.
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("TAVRO_KEEP_PDF");
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    struct layout_case {
        const char* file;
        bool summary;
        const char* expected;
    };
    for (const layout_case& c : {layout_case{"detail.pdf", false, "information is correct."},
                                 layout_case{"summary.pdf", true, "CELL NUMBER"}}) {
        SCOPED_TRACE(c.file);
        const QString pdf = folder + u'/' + QLatin1String(c.file);
        // Each case prints to a file of its own, so the checks read the file's text and not the
        // recording.
        current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
        print_rows(1, 4, [&c](sk125_d1_prg& f) {
            // Every box that differs between the cases is set both ways, because the summary runs
            // on the form the detail case has just used.
            f.dv_do[c.summary ? 1 : 0]->setChecked(true);
            f.dv_gesin->setChecked(!c.summary);
            f.dv_leerders->setChecked(!c.summary);
            f.dv_bevestiging->setChecked(!c.summary);
            f.dv_ik->setChecked(!c.summary);
            f.dv_opmerkings->setChecked(!c.summary);
            tick({f.dv_vakke, f.dv_alg_opmerkings});
        });
        QProcess text;
        // The final dash makes the tool write the text to its standard output, where it is read
        // below.
        text.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits 30 seconds at most; if the tool fails or takes longer, the text is missing or cut
        // short and the checks below report it.
        text.waitForFinished(30000);
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QLatin1String(c.expected))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("BOTHA, ANNA MARIE")));
    }
}

} // namespace
