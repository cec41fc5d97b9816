/*
 * Checks class lists, grade lists and photo galleries from the choice of learners to the recorded
 * print calls, the PDF or the workbook. The fixture fills a learner table and a matching list of
 * positions, builds a grid from them, and hands it to the printing code when learners were found.
 * The tests then read back the grid, the drawn texts and rules, the exported cells or the PDF's
 * words. Control runs through shared globals and one job: the job or export must be started before
 * a list is printed, and the report ended before its output is read.
 */
#include "tests/class_lists/class_list_test.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_identity.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/print_font.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "ruvavo/class_lists/class_list_state.h"
#include "common/datafiles/data_file_keys.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/family_record.h"
#include "platform/record_layout.h"
#include "ruvavo/class_lists/optional_columns.h"
#include "tests/support/paper_layout.h"
#include "tests/support/workbook_text.h"

#include <QDate>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <cmath>
#include <set>

namespace tavro::test {

namespace {

// Keeps what a list needs between calls: the learner table, the positions in it, the user's
// choices and the state that receives the grid. A printing test calls learners, start_job,
// print_list once or more, then end_report; a test of the grid alone can stop at build and look at
// state.druk_grid. Choices and state outlive a call, so a setting made for one list still holds
// for the next unless the test resets it.
class ClassListPrint : public class_list_test {
protected:
    void SetUp() override
    {
        class_list_test::SetUp();
        // With these switches on, a class list has the running number in grid column 0, the
        // admission number in 1, the name in 2 and the gender in 3, so its optional columns start
        // at 4. In a grade list column 4 holds the class instead.
        for (int i : {0, 1, 2, 3, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        // Three optional columns make seven grid columns in a class list. Those that get no
        // heading stay in the grid as blank columns.
        choices.column_count = 3;
        // Grade and year reach the report headings through globals, not through arguments: 8 and
        // 2024 give "CLASS LIST : 8/8A 2024".
        print_grade_name = QStringLiteral("8");
        working_year = QStringLiteral("2024");
        working_grade = QStringLiteral("8");
    }

    void TearDown() override
    {
        // The table is closed before the base class tears down, the reverse of the order in SetUp.
        table.close_database();
        class_list_test::TearDown();
    }

    void learners(const std::vector<learner_fields>& rows)
    {
        open_learners(table, rows);
        listed.clear();
        // The positions must match the rows just opened, which is why the list is rebuilt here.
        // move(i) counts from the current row, so without move_first the steps would add up: 0, 1,
        // 3 instead of 0, 1, 2. The stored position starts at 1, and the admission number goes
        // beside it.
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            table.recordset().move_first();
            table.recordset().move(i);
            listed.push_back({i + 1, leading_number(table.recordset().field(u"PD_T_NR").text_or_empty()),
                              QString::number(i + 1)});
        }
    }

    int build(const QString& entry, const QString& gender)
    {
        // An empty entry stands for the whole grade, so grade_list is derived on each call and a
        // value set by a test would be overwritten. The result counts learners and leaves blank
        // lines out: three learners with blank_lines at 2 give 3, though five rows follow the
        // heading.
        choices.grade_list = entry.isEmpty();
        return build_class_list(state, table, choices, listed, entry, gender);
    }

    QStringList column(int col) const
    {
        QStringList texts;
        // Row 0 holds the headings, so reading starts at 1. Added blank lines come back as empty
        // texts.
        for (int r = 1; r < state.druk_grid.rows(); ++r)
            texts << state.druk_grid.text(r, col);
        return texts;
    }

    static void start_job()
    {
        // export_workbook leaves the export switched on, so it is turned off here before the job
        // begins.
        export_to_excel = false;
        print_job_state[0] = -1;
        begin_print_job();
    }

    // Builds and prints one list on the open job.
    void print_list(const QString& entry, const QString& gender)
    {
        // A list without learners is not printed at all, so it leaves no header behind. The boys'
        // and girls' test depends on this for a class that has no boys.
        if (build(entry, gender) > 0)
            print_built_class_list(state, choices, entry, gender);
    }

    // The texts the printer drew, in order.
    static QStringList printed_texts()
    {
        // The greedy start of the pattern skips to the last quoted part of a recorded call, so
        // what stands before the drawn text is dropped. Calls that do not begin with "text " are
        // passed over.
        static const QRegularExpression text_call(QStringLiteral("^text .*\"([^\"]*)\"$"));
        QStringList texts;
        for (const QString& call : printed().calls()) {
            const QRegularExpressionMatch m = text_call.match(call);
            if (m.hasMatch())
                texts << m.captured(1);
        }
        return texts;
    }

    // The first page has no page call of its own, hence the one added: three calls mean four
    // pages. The caret is needed because filter also accepts a match in the middle of a string.
    static int page_count() { return static_cast<int>(printed().calls().filter(QRegularExpression("^page ")).size()) + 1; }

    // The class list exported as the workbook C:\EXPORT\CLASS LISTS.xlsx; gives its host path,
    // or empty text when no file was written.
    QString export_workbook(const QString& entry)
    {
        if (!create_folder_path(QStringLiteral("C:\\EXPORT")))
            return QString();
        // The export switch, folder and file name are globals that must be set before
        // start_export_workbook runs. No start_job is needed on this path, and the switch stays on
        // afterwards.
        export_to_excel = true;
        print_job_state[0] = -1;
        export_folder = QStringLiteral("C:\\EXPORT\\");
        export_file_name = QStringLiteral("CLASS LISTS");
        start_export_workbook();
        print_list(entry, QString());
        end_report(false);
        // Looked up after end_report, when the workbook should be on disk. A path that cannot be
        // mapped and a file that does not exist both give an empty text, so a caller has a single
        // failure to test for.
        const std::optional<QString> file = host_path(QStringLiteral("C:\\EXPORT\\CLASS LISTS.xlsx"));
        return file && QFile::exists(*file) ? *file : QString();
    }

    data_control table{QStringLiteral("ppl_dta")};
    class_list_state state;
    class_list_choices choices;
    std::vector<listed_learner> listed;
};

// A class entry as the user picks it: the class code before the colon, the teacher after it, the
// number of learners in brackets. Building splits it into class_filter "8A" and class_filter_text
// "MNR SMIT ". The 4 in brackets has no effect on the result; the tests use this entry with other
// numbers of learners.
const QString class_8a = QStringLiteral(" 8A : MNR SMIT (4 LRNRS)");

TEST_F(ClassListPrint, SelectionOrderAndNumbering)
{
    // Fields left out of a row take the helper's defaults, which is where the name SIPHO THABO and
    // the gender M in the expected values come from. The rows cover an empty gender, a lower-case
    // one, two empty classes that share a number, and the number 0.
    learners({{{"PD_T_NR", 100.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("A")}},
              {{"PD_T_NR", 9.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_GESLAG", QString()}, {"PD_VAN", QStringLiteral("B")}},
              {{"PD_T_NR", 10.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_GESLAG", QStringLiteral("v")}, {"PD_VAN", QStringLiteral("C")}},
              {{"PD_T_NR", 500.0}, {"PD_KLAS", QString()}, {"PD_VAN", QStringLiteral("D")}},
              {{"PD_T_NR", 500.0}, {"PD_KLAS", QString()}, {"PD_VAN", QStringLiteral("E")}},
              {{"PD_T_NR", 0.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("F")}}});
    // In 8A the boys' list takes 100 by its default M and 9 by its empty gender. The girls' list
    // takes 9 again and 10, whose "v" matches VF in spite of its case. Number 0 is in neither.
    EXPECT_EQ(build(class_8a, QStringLiteral("M")), 2);
    EXPECT_EQ(column(1), (QStringList{"100", "9"})) << "an empty gender stands in both lists";
    EXPECT_EQ(build(class_8a, QStringLiteral("VF")), 2);
    EXPECT_EQ(column(1), (QStringList{"9", "10"}));
    EXPECT_EQ(class_filter, "8A");
    EXPECT_EQ(class_filter_text, "MNR SMIT ");

    // Sorted as text, 9 would come last, after 10 and 100; numeric order puts it first. The
    // running numbers follow the new order, and the two blank lines get none.
    choices.numeric_order = true;
    choices.blank_lines = 2;
    EXPECT_EQ(build(class_8a, QString()), 3);
    EXPECT_EQ(column(1), (QStringList{"9", "10", "100", "", ""}));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "", ""}));
    EXPECT_EQ(column(2).first(), "B, SIPHO THABO");

    EXPECT_EQ(build(QStringLiteral("  ? : NO CLASS"), QString()), 2) << "an empty class counts as ?";
    // Both learners have the number 500, so rows must be fetched by position: a search by number
    // would find the first one twice. blank_lines is still 2 here, which is why just the first two
    // names are compared.
    EXPECT_EQ(column(2).mid(0, 2), (QStringList{"D, SIPHO THABO", "E, SIPHO THABO"})) << "both learners of 500";
    EXPECT_EQ(build(QStringLiteral("    : SOMETHING"), QString()), 0);
    EXPECT_EQ(class_filter, "???");
    EXPECT_EQ(build(QString(), QString()), 5) << "the whole grade; number 0 is left out";
    EXPECT_EQ(state.druk_grid.text(0, 4), "CLS");
}

TEST_F(ClassListPrint, TitlesAndTheAgeSubtitle)
{
    learners({{{"PD_T_NR", 1.0}, {"PD_KLAS", QStringLiteral("8A")}}});
    ui_language_afrikaans = true;
    start_job();
    // The heading is set while the list is built, so it can be checked without printing. A class
    // list names grade, class and year, a grade list just grade and year.
    build(class_8a, QString());
    EXPECT_EQ(report_heading, "KLASLYS : 8/8A 2024");
    build(QString(), QString());
    EXPECT_EQ(report_heading, "GRAADLYS : 8/2024");
    choices.opsie[8] = true;
    build(class_8a, QString());
    EXPECT_EQ(report_heading, "KLASLYS : 8/8A 2024   [OUDSTES]");
    // Switch 8 alone adds the [OUDSTES] suffix; with 9 on as well the suffix goes away again. Both
    // are cleared before the printed part, so the heading is plain there.
    choices.opsie[9] = true;
    build(class_8a, QString());
    EXPECT_EQ(report_heading, "KLASLYS : 8/8A 2024");
    choices.opsie[8] = choices.opsie[9] = false;

    // The age column brings the reference date into the line with the teacher's name, so the date
    // has to be set before the list is built and printed. 1 March 2024 prints as 2024.03.01.
    choices.columns[13] = true;
    state.age_reference_date = serial_of_date(QDate(2024, 3, 1));
    print_list(class_8a, QString());
    end_report(false);
    EXPECT_TRUE(printed_texts().contains("KLASLYS : 8/8A 2024")) << printed().text().toStdString();
    EXPECT_TRUE(printed_texts().contains("MNR SMIT  (OUDERDOM OP 2024.03.01)")) << printed().text().toStdString();
}

TEST_F(ClassListPrint, HeadedColumnsTakeTheirHeadingsWidthAndBlankColumnsShareTheRest)
{
    learners({{{"PD_T_NR", 1.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_SPAN", QStringLiteral("R1")}}});
    choices.columns[3] = true;
    choices.positions[0] = QStringLiteral("1");
    choices.headings[0] = QStringLiteral("S.TEAM");
    start_job();
    build(class_8a, QString());
    printer& p = current_printer();
    // The scale has to be in characters before scale_width is read, since the width is worked out
    // as characters less 2, times 120 twips. A sixteenth of that is the unit for the leading
    // columns.
    p.set_scale(scale_mode::characters);
    const double page = (p.scale_width() - 2) * 120;
    const double u = page / 16;
    const print_font list_font{QStringLiteral("Lucida Console"), 8};
    // A headed column is as wide as its heading with a space on either side, measured in the
    // list's own font. Another font or size here would give a different width.
    const double heading = std::round(text_width_twips(list_font, QStringLiteral(" S.TEAM ")));
    EXPECT_EQ(state.druk_grid.text(0, 4), "S.TEAM");
    EXPECT_EQ(state.druk_grid.col_width(4), heading);
    // The four leading columns take 1/2, 1, 6 and 1/3 units, rounded one by one. On a page of
    // 11520 twips the unit is 720 and they take 360 + 720 + 4320 + 240 = 5640. With a heading of
    // 840 and margins of 7 * 120 = 840, 4200 twips remain, so the two blank columns get 2100 each.
    const double fixed = std::round(u / 2) + std::round(u) + std::round(6 * u) + std::round(u / 3);
    // Every column takes its two cell margins (60 twips each on a portrait page) as well.
    const double share = std::floor((page - fixed - heading - 7 * 120) / 2);
    EXPECT_EQ(state.druk_grid.col_width(5), share);
    EXPECT_EQ(state.druk_grid.col_width(6), share);
    EXPECT_EQ(state.druk_grid.text(1, 4), "R1");

    // Vertical headings keep their marker for the grid printer.
    choices.horizontal_headings = false;
    build(class_8a, QString());
    EXPECT_EQ(state.druk_grid.text(0, 1), "~~R~~ADM. NUMBER");
    EXPECT_EQ(state.druk_grid.text(0, 4), "~~R~~S.TEAM");
}

TEST_F(ClassListPrint, CopiesAndPagesEachStartWithTheHeader)
{
    std::vector<learner_fields> rows;
    // Numbers run from 1001 to 1070. Seventy rows are enough to push one copy onto a second page,
    // and the last number, 1070, shows whether a copy was printed to its end.
    for (int n = 1; n <= 70; ++n)
        rows.push_back({{"PD_T_NR", 1000.0 + n}, {"PD_KLAS", QStringLiteral("8A")}});
    learners(rows);
    choices.copies = 2;
    start_job();
    print_list(class_8a, QString());
    end_report(false);
    const QStringList texts = printed_texts();
    EXPECT_EQ(texts.count("CLASS LIST : 8/8A 2024"), page_count()) << "every page has the header";
    EXPECT_GE(page_count(), 4) << "two copies of at least two pages";
    // The marks count the job's pages: each copy's first page ends in one.
    EXPECT_EQ(texts.count("2.../"), 1);
    // With two pages a copy, the second copy starts on page 3 of the job, so its first page ends
    // in "4.../". If the count began again for each copy, "2.../" would appear twice and this mark
    // would be missing.
    EXPECT_EQ(texts.count("4.../"), 1);
    EXPECT_EQ(texts.count("1070"), 2);
    // After the mark comes the next page with its header.
    const QStringList calls = printed().calls();
    // indexOf with a regular expression wants the whole string to match, hence the leading ".*"
    // before the quoted mark.
    const qsizetype mark = calls.indexOf(QRegularExpression(".*\"2\\.\\.\\./\"$"));
    ASSERT_GE(mark, 0);
    EXPECT_TRUE(calls[mark + 1].startsWith("page ")) << calls[mark + 1].toStdString();
}

TEST_F(ClassListPrint, TheGirlsListRunsOnBelowTheBoysListOrStartsItsOwn)
{
    learners({{{"PD_T_NR", 1.0}, {"PD_KLAS", QStringLiteral("8A")}},
              {{"PD_T_NR", 2.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_GESLAG", QStringLiteral("F")}},
              {{"PD_T_NR", 3.0}, {"PD_KLAS", QStringLiteral("8B")}, {"PD_GESLAG", QStringLiteral("V")}}});
    start_job();
    // 8A prints a boy and then a girl, so the second list goes on under the first. 8B builds no
    // boys' list, and its girl is the first thing printed for that class, so she must bring the
    // header and a new page: two pages in all.
    for (const QString& entry : {class_8a, QStringLiteral(" 8B : ME NKOSI (1 LRNRS)")}) {
        print_list(entry, QStringLiteral("M"));
        print_list(entry, QStringLiteral("VF"));
    }
    end_report(false);
    const QStringList texts = printed_texts();
    EXPECT_EQ(texts.count("CLASS LIST : 8/8A 2024"), 1) << "the girls of 8A run on under the boys";
    EXPECT_EQ(texts.count("CLASS LIST : 8/8B 2024"), 1) << "8B has no boys: its girls get the header";
    EXPECT_TRUE(texts.contains("ME NKOSI")) << texts.join(u'|').toStdString();
    EXPECT_EQ(page_count(), 2);
}

TEST_F(ClassListPrint, AnExportedListHoldsTheHeadingsAndTheLearners)
{
    learners({{{"PD_T_NR", 501.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("BOTHA")}},
              {{"PD_T_NR", 502.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("NKOSI")}}});
    const QString file = export_workbook(class_8a);
    ASSERT_FALSE(file.isEmpty()) << "no workbook written";
    const QString rows = workbook_text(file);
    // Headings and values of a row are compared joined by "|". This shows their order and that no
    // other cell comes between them, but not whether a value is text or a number.
    EXPECT_TRUE(rows.contains(QStringLiteral("NO|A.NO|LEARNER|G"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("1|501|BOTHA, SIPHO THABO|M"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("2|502|NKOSI, SIPHO THABO|M"))) << rows.toStdString();
}

// Three learners of one family with long values: a 13-digit identity number, cell numbers, the
// parents' e-mail addresses; the first with a portrait photo, the second with a landscape one.
void write_long_values_school()
{
    // The family file is closed before it is replaced, so that the next use has to open it again.
    // The ASSERT macros return from this helper alone: after a failure here the calling test goes
    // on.
    close_data_file(keys::GSN.file_number);
    auto f = zeroed_record<family_record>();
    f.surname.set(QStringLiteral("VAN DER MERWE-BOTHMA"));
    f.initials.set(QStringLiteral("JP"));
    f.title.set(QStringLiteral("DR"));
    f.parent1_cell_phone.set(QStringLiteral("082 555 0101"));
    f.parent2_cell_phone.set(QStringLiteral("+27 83 555 0202"));
    f.parent1_email.set(QStringLiteral("jp.vandermerwe-bothma@landbou.example.co.za"));
    f.parent2_email.set(QStringLiteral("marietjie.vandermerwe@skool.example.co.za"));
    ASSERT_TRUE(write_file(family_data_path + QStringLiteral("\\Gsn_Cmp_random.txt"), record_bytes(f)));
    const QString photos = admin_data_path + QStringLiteral("\\fotos");
    ASSERT_TRUE(create_folder_path(photos));
    // Photos are found by admission number, so learners 801 and 802 get one and any other number
    // has none. The shapes, 2:3 and 2:1, differ enough that stretching either into a common box
    // would show.
    QImage portrait(120, 180, QImage::Format_RGB32);
    portrait.fill(Qt::darkCyan);
    ASSERT_TRUE(portrait.save(*host_path(photos + QStringLiteral("\\801.jpg")), "JPG"));
    QImage landscape(200, 100, QImage::Format_RGB32);
    landscape.fill(Qt::darkYellow);
    ASSERT_TRUE(landscape.save(*host_path(photos + QStringLiteral("\\802.jpg")), "JPG"));
}

// The headings the column editor offers for the ticked columns, as a user keeps them.
void head_ticked_columns(class_list_choices& c)
{
    const auto headings = optional_column_headings(ui_language_afrikaans);
    int r = 0;
    // Goes through the catalogue by column number from 1, so the headings come out in that order
    // whatever order the columns were ticked in. With 2, 15 and 24 ticked and a column_count of 4,
    // slots 0 to 2 get the positions "1" to "3" and the fourth column stays blank. Ticked columns
    // beyond column_count, or beyond 15, get no heading.
    for (int i = 1; i <= optional_column_total && r < std::min(c.column_count, 15); ++i) {
        if (!c.columns[static_cast<std::size_t>(i)])
            continue;
        c.positions[static_cast<std::size_t>(r)] = QString::number(r + 1);
        c.headings[static_cast<std::size_t>(r)] = headings[static_cast<std::size_t>(i)];
        ++r;
    }
}

TEST_F(ClassListPrint, ValuesPrintWholeInsideTheirColumnsAndThePage)
{
    const std::vector<learner_fields> family{
        {{"PD_T_NR", 801.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("VAN DER MERWE-BOTHMA")},
         {"PD_NAME", QStringLiteral("JOHANNES PETRUS ALBERTUS")}, {"PD_G_DATUM", value(date_value{serial_of_date(QDate(2008, 1, 1))})}, {"PD_ID_NR", QStringLiteral("5000087")},
         {"PX_SEL_NR", QStringLiteral("072 555 0303")}, {"PD_O_VAN", QStringLiteral("VAN DER MERWE-BOTHMA")},
         {"PD_O_VRLTR", QStringLiteral("JP")}, {"PD_O_TITEL", QStringLiteral("DR")}},
        {{"PD_T_NR", 802.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_G_DATUM", value(date_value{serial_of_date(QDate(2009, 5, 25))})}, {"PD_ID_NR", QStringLiteral("0123081")},
         {"PD_O_VAN", QStringLiteral("VAN DER MERWE-BOTHMA")}, {"PD_O_VRLTR", QStringLiteral("JP")},
         {"PD_O_TITEL", QStringLiteral("DR")}},
        {{"PD_T_NR", 803.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_G_DATUM", value(date_value{serial_of_date(QDate(2010, 2, 3))})}, {"PD_ID_NR", QStringLiteral("5800086")}},
    };
    // n is the column_count of the case. Where it is larger than the number of ticked columns, as
    // in the second case with three ticked and n at 4, the difference becomes blank columns.
    const struct {
        const char* name;
        bool landscape;
        bool vertical;
        std::vector<int> columns;
        int n;
    } cases[] = {
        {"identity, cell and e-mail", false, false, {2, 23, 24}, 3},
        {"the photo between headed columns, a blank column after", false, false, {2, 15, 24}, 4},
        {"the photo in the last column", false, false, {2, 13, 15}, 3},
        {"both e-mails and the parents' cells", true, false, {2, 15, 21, 22, 24, 25}, 6},
        {"fifteen columns turned", true, true, {1, 2, 3, 4, 5, 6, 7, 9, 13, 14, 21, 22, 24, 25, 26}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        learners(family);
        write_long_values_school();
        // Clearing the choices also drops what SetUp ticked, so the five basic switches are set
        // again. Without this, columns and headings of the case before would stay in place.
        choices = {};
        for (int i : {0, 1, 2, 3, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        choices.opsie[5] = c.landscape;
        choices.horizontal_headings = !c.vertical;
        for (int i : c.columns)
            choices.columns[static_cast<std::size_t>(i)] = true;
        choices.column_count = c.n;
        head_ticked_columns(choices);
        // Calls of the case before must go, or its texts and rules would be measured along with
        // this one's.
        printed().clear();
        start_job();
        // Set before build, because the column widths are worked out from the width of the page.
        current_printer().set_orientation(c.landscape ? page_orientation::landscape : page_orientation::portrait);
        ASSERT_EQ(build(class_8a, QString()), 3);
        // A copy taken between building and printing, so the drawn texts are compared with the
        // grid as it was built, whatever printing does to state.
        const report_grid built = state.druk_grid;
        print_built_class_list(state, choices, class_8a, QString());
        end_report(false);

        const drawing d = read_drawing(printed().calls());
        const double page_width = printed().geometry(c.landscape ? page_orientation::landscape
                                                                  : page_orientation::portrait)
                                      .printable_width;
        for (int r = 1; r < built.rows(); ++r) {
            for (int col = 0; col < built.cols(); ++col) {
                const QString value = built.text(r, col).trimmed();
                // Column 2, the name, is not held to printing whole, and an empty cell has no text
                // to look for.
                if (value.isEmpty() || col == 2)
                    continue;
                const std::vector<drawn_text> drawn = d.find(value);
                EXPECT_FALSE(drawn.empty()) << "cut: " << value.toStdString();
                for (const drawn_text& t : drawn) {
                    // A point is 20 twips, so font.size * 10 is half the height of the text: 80
                    // twips for 8 points. Looking for rules at that height finds the ones beside
                    // the text. The first rule right of its start is then the column's edge, which
                    // needs the rules in ascending order.
                    const std::vector<double> rules = d.columns_at(t.page, t.at.y() + t.font.size * 10);
                    const auto right = std::find_if(rules.begin(), rules.end(), [&](double x) { return x > t.at.x(); });
                    if (right == rules.end()) {
                        ADD_FAILURE() << value.toStdString() << " has no column rule on its right";
                        continue;
                    }
                    EXPECT_LE(t.at.x() + t.width, *right + 1) << value.toStdString() << " runs over its column";
                }
            }
        }
        for (const drawn_line& l : d.lines)
            EXPECT_LE(std::max(l.line.x1(), l.line.x2()), page_width) << "a rule runs off the page";
        for (const drawn_text& t : d.texts)
            EXPECT_LE(t.box().right(), page_width + 1) << t.text.toStdString() << " runs off the page";
        // The grid's horizontal rules all span its frame.
        std::set<std::pair<long, long>> spans;
        for (const drawn_line& l : d.lines)
            if (l.line.y1() == l.line.y2() && std::min(l.line.x1(), l.line.x2()) >= 100) // the page frame stands left of the grid
                spans.insert({std::lround(std::min(l.line.x1(), l.line.x2())), std::lround(std::max(l.line.x1(), l.line.x2()))});
        EXPECT_EQ(spans.size(), 1u) << printed().text().toStdString();
        // The rows stand evenly, photo or none, and each photo inside its row.
        std::vector<double> rules;
        for (const drawn_line& l : d.lines)
            if (l.line.y1() == l.line.y2() && std::min(l.line.x1(), l.line.x2()) >= 100)
                rules.push_back(l.line.y1());
        std::sort(rules.begin(), rules.end());
        rules.erase(std::unique(rules.begin(), rules.end()), rules.end());
        // Rule 0 is the top of the heading row and rule 1 its bottom, so rules 1 and 2 enclose the
        // first learner. With rules at 1000, 1400, 2000 and 2600 the row height is 600 and the
        // heading's 400 is left out, as turned headings may need a taller row. Writing i + 1 <
        // size, not i < size - 1, keeps an empty list from wrapping round.
        for (std::size_t i = 2; i + 1 < rules.size(); ++i)
            EXPECT_NEAR(rules[i + 1] - rules[i], rules[2] - rules[1], 1) << "row " << i;
        // Turned headings stand inside the heading row, each between its column's rules.
        for (const drawn_text& t : d.texts) {
            if (!t.turned)
                continue;
            const QRectF box = t.box();
            EXPECT_GE(box.top(), rules.front()) << t.text.toStdString() << " runs above its row";
            // One twip below the top rule lies inside the heading row, where the column rules are
            // met. upper_bound gives the first one to the right of the text's left edge.
            const std::vector<double> sides = d.columns_at(t.page, rules.front() + 1);
            const auto right = std::upper_bound(sides.begin(), sides.end(), box.left());
            ASSERT_NE(right, sides.end()) << t.text.toStdString();
            EXPECT_LE(box.right(), *right + 1) << t.text.toStdString() << " runs over its column";
        }
        for (const drawn_picture& pic : d.pictures) {
            // The tolerance is 2% of the photo's own ratio: pixels of 200 by 100 give 2 with 0.04
            // allowed either way. Both divisions start from a double, since whole numbers would
            // turn a portrait ratio into 0.
            EXPECT_NEAR(pic.rect.width() / pic.rect.height(), double(pic.pixels.width()) / pic.pixels.height(),
                        0.02 * pic.pixels.width() / pic.pixels.height())
                << "a photo out of shape";
            // The first rule below the photo's top edge is the bottom of its row. If there is none
            // the test stops, because the iterator could not be read.
            const auto below = std::upper_bound(rules.begin(), rules.end(), pic.rect.top());
            ASSERT_NE(below, rules.end());
            EXPECT_LE(pic.rect.bottom(), *below) << "a photo runs over its row's rule";
        }
    }
}

// The family and subject-allocation files are read once a list: a family or a learner's
// subjects changed after one list show in the next, whether or not the file was opened again.
TEST_F(ClassListPrint, EachListReadsTheFamiliesAndSubjectsAsTheyStandWhenItIsBuilt)
{
    const auto write_family = [](const char* cell, bool close_first) {
        auto f = zeroed_record<family_record>();
        f.surname.set(QStringLiteral("BOTHA"));
        f.initials.set(QStringLiteral("JP"));
        f.title.set(QStringLiteral("DR"));
        f.parent1_cell_phone.set(QString::fromLatin1(cell));
        if (close_first)
            close_data_file(keys::GSN.file_number);
        // ReadWrite does not empty the file, so the record is overwritten in place from the start.
        // The QFile closes at the end of the lambda, which puts the bytes on disk before the next
        // list is built.
        QFile file(*host_path(family_data_path + QStringLiteral("\\Gsn_Cmp_random.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(record_bytes(f));
    };
    auto& subjects = keys::VAKDTA;
    const auto write_subject = [&subjects](const char* code, int n) {
        subjects.record = blank_subject_allocation_record();
        subjects.record.VD_T_NR = 801.0F;
        subjects.record.VD_A_VAK[3].set(QString::fromLatin1(code));
        // With n at 0 the record is appended and its new number comes back; otherwise record n is
        // overwritten and n itself comes back, or 0 when the write fails.
        return n == 0 ? subjects.append() : (subjects.write(n) ? n : 0);
    };
    learners({{{"PD_T_NR", 801.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_O_VAN", QStringLiteral("BOTHA")},
               {"PD_O_VRLTR", QStringLiteral("JP")}, {"PD_O_TITEL", QStringLiteral("DR")}}});
    open_data_files(QStringLiteral("VAKDTA"), grade_year_path);
    const int subject = write_subject("WISK", 0);
    ASSERT_GT(subject, 0);
    // The index leads from the admission number to the number of the subject record. It is filled
    // once, as the later writes keep that number and change just the contents, so the new subject
    // can show only if the record is read again.
    state.vak_tnr_lys.insert(QStringLiteral("801"), subject);
    choices.columns[14] = true;
    choices.columns[21] = true;
    choices.column_count = 2;
    // Headings go in by column number: 14, the subject, lands in grid column 4 and 21, the
    // parents' cell numbers, in grid column 5.
    head_ticked_columns(choices);
    for (const bool close_first : {true, false}) {
        SCOPED_TRACE(close_first ? "family file opened again" : "family file left open");
        // Each pass starts from the same family and subject with the family file closed. In the
        // second pass the file is then changed without closing it, so whatever the first list left
        // open is still open when the second is built.
        write_family("082 555 0101", true);
        ASSERT_EQ(write_subject("WISK", subject), subject);
        ASSERT_EQ(build(class_8a, QString()), 1);
        EXPECT_EQ(state.druk_grid.text(1, 4).trimmed(), "WISK");
        EXPECT_TRUE(state.druk_grid.text(1, 5).contains(QStringLiteral("5550101")));
        write_family("083 555 0909", close_first);
        ASSERT_EQ(write_subject("FIS", subject), subject);
        ASSERT_EQ(build(class_8a, QString()), 1);
        EXPECT_EQ(state.druk_grid.text(1, 4).trimmed(), "FIS");
        EXPECT_TRUE(state.druk_grid.text(1, 5).contains(QStringLiteral("5550909")))
            << state.druk_grid.text(1, 5).toStdString();
    }
}

TEST_F(ClassListPrint, GalleryPhotosKeepTheirShape)
{
    // A learner without a photo, a portrait photo of a learner with a short name, then a wide
    // one in the same block.
    learners({{{"PD_T_NR", 800.0}, {"PD_KLAS", QStringLiteral("8A")}},
              {{"PD_T_NR", 801.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("NG")},
               {"PD_NAME", QStringLiteral("LI")}},
              {{"PD_T_NR", 802.0}, {"PD_KLAS", QStringLiteral("8A")}}});
    write_long_values_school();
    choices.opsie[6] = true;
    start_job();
    print_list(class_8a, QString());
    end_report(false);
    const drawing d = read_drawing(printed().calls());
    // The count must be right before the photos are read by index. Learner 800 adds no picture, so
    // index 0 is the portrait of 801 and index 1 the wide photo of 802.
    ASSERT_EQ(d.pictures.size(), 2u) << printed().text().toStdString();
    const double file_aspects[] = {120.0 / 180, 200.0 / 100};
    for (std::size_t i = 0; i < 2; ++i) {
        const QRectF& r = d.pictures[i].rect;
        EXPECT_NEAR(r.width() / r.height(), file_aspects[i], 0.02 * file_aspects[i]) << "photo " << i;
    }
    EXPECT_GT(d.pictures[0].rect.height(), d.pictures[1].rect.height())
        << "the portrait photo keeps its height beside the wide one";
    EXPECT_GT(d.pictures[0].rect.height(), 1200) << "as high as the block's photo line allows";
}

TEST_F(ClassListPrint, AnExportedListKeepsIdentifiersAsTextAndAmountsAsNumbers)
{
    learners({{{"PD_T_NR", 501.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("BOTHA")},
               {"PD_G_DATUM", value(date_value{serial_of_date(QDate(2008, 1, 1))})},
               {"PD_ID_NR", QStringLiteral("5000080")}, {"PX_KILOS", 12.5},
               {"PX_SEL_NR", QStringLiteral("083 123 4567")}},
              {{"PD_T_NR", 502.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("NKOSI")},
               {"PD_G_DATUM", value(date_value{serial_of_date(QDate(1999, 12, 31))})},
               {"PD_ID_NR", QStringLiteral("5009087")}, {"PX_KILOS", 3.0}}});
    // The identity number, the kilometres and the learner's cell number, in that order.
    const int columns[] = {2, 19, 23};
    // The slots are filled directly, in the order of the array, with English headings. Three
    // headings for a column_count of 3 leave no blank column in the row.
    for (std::size_t i = 0; i < 3; ++i) {
        choices.columns[static_cast<std::size_t>(columns[i])] = true;
        choices.positions[i] = QString::number(i + 1);
        choices.headings[i] = optional_column_headings(false)[static_cast<std::size_t>(columns[i])];
    }
    const QString file = export_workbook(class_8a);
    ASSERT_FALSE(file.isEmpty()) << "no workbook written";

    // Each learner's row as a spreadsheet reads it: every value with its kind.
    QProcess python;
    // repr shows the kind of each value: text stands in quotes, a number does not. Reading starts
    // at row 7, where the learners begin, and empty cells are left out.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(min_row=7, "
                                 "values_only=True):\n"
                                 "    print('|'.join(repr(v) for v in row if v is not None))\n"),
                  file});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList rows = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 2) << rows.join(u'\n').toStdString();
    // The birth date 080101 and 5000080 join to a 13-digit identity number, which would lose its
    // leading 0 as a number. The cell number drops its spaces and has +27 for the first 0.
    // Kilometres stay numbers, so 12.5 and 3 have no quotes.
    EXPECT_EQ(rows[0], QStringLiteral("1|'501'|'BOTHA, SIPHO THABO'|'M'|'0801015000080'|12.5|'+27831234567'"));
    EXPECT_EQ(rows[1], QStringLiteral("2|'502'|'NKOSI, SIPHO THABO'|'M'|'9912315009087'|3"));
}

// The sample school's lists on paper in both languages: TAVRO_KEEP_PDF=<folder> keeps
// lists-en.pdf and lists-af.pdf there to be looked at.
TEST_F(ClassListPrint, SampleSchoolListsAndAGalleryPrintToPdf)
{
    if (!pdf_tools_installed())
        GTEST_SKIP() << "pdftotext is not installed";
    sample_school_options o;
    o.grade_files = true;
    o.learner_details = true;
    o.learners_per_grade = 12;
    make_school(o);
    use_sample_school_paths(2026, QStringLiteral("11"));
    print_grade_name = QStringLiteral("11");
    working_grade = QStringLiteral("11");
    working_year = QStringLiteral("2026");
    // The table is turned from the test rows to the sample school's grade file; refresh comes
    // after both the database and the source are set.
    table.set_database_name(grade_year_path);
    table.set_record_source(QStringLiteral("ppl_cmp"));
    table.refresh();
    for (const char* key : {"PPLADD", "VAKDTA", "KHDTA"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_history_index();
    load_additional_data_index();
    listed.clear();
    QStringList id_numbers;
    for (int i = 0; i < table.recordset().record_count(); ++i) {
        table.recordset().move_first();
        table.recordset().move(i);
        listed.push_back({i + 1, leading_number(table.recordset().field(u"PD_T_NR").text_or_empty()), QString()});
        // Read while the table stands on this learner, since learner_id_number takes the current
        // row. Filled fields in PD_AKTIEF keep a learner out of the expected numbers but not out
        // of listed, so the leaving out is up to build.
        if (table.recordset().field(u"PD_AKTIEF").text_or_empty().trimmed().isEmpty())
            id_numbers << learner_id_number(table); // the lists hold the active learners
    }
    QTemporaryDir dir;
    const struct {
        bool afrikaans;
        const char* file;
        const char* grade_list;
        const char* gallery;
    } languages[] = {{false, "lists-en.pdf", "GRADE LIST : 11/2026", "PHOTO GALLERY 11/2026"},
                     {true, "lists-af.pdf", "GRAADLYS : 11/2026", "FOTO GALLERY 11/2026"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.file);
        ui_language_afrikaans = l.afrikaans;
        const QString pdf = paper_file(dir, QLatin1String(l.file));
        // The device is set before the job starts, so that the whole job goes into this language's
        // file.
        current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
        start_job();

        // A grade list, vertical headings, genders apart, with the hostel and both age columns.
        choices = {};
        for (int i : {0, 1, 2, 3, 4, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        for (int i : {4, 13, 26})
            choices.columns[static_cast<std::size_t>(i)] = true;
        choices.horizontal_headings = false;
        // Three headed columns out of five leave two blank ones beside them.
        choices.column_count = 5;
        state.age_reference_date = serial_of_date(QDate(2026, 3, 1));
        head_ticked_columns(choices);
        print_list(QString(), QStringLiteral("M"));
        print_list(QString(), QStringLiteral("VF"));

        // A class list with the photo column, its rows high enough to show the photos.
        choices = {};
        for (int i : {0, 1, 2, 3, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        choices.columns[1] = choices.columns[15] = true;
        choices.column_count = 3;
        head_ticked_columns(choices);
        choices.line_height = 600;
        print_list(QStringLiteral("11A : MNR J. SMIT (6 LRNRS)"), QString());

        // Every optional column on a landscape page, the headings as the editor offers them.
        choices = {};
        for (int i : {0, 1, 2, 3, 5, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        for (int i = 1; i <= optional_column_total; ++i)
            choices.columns[static_cast<std::size_t>(i)] = true;
        // More columns are ticked than the 15 that fit, so the headings go to the first 15 by
        // number. Column 2, the identity number, is among them, and the check on the numbers below
        // depends on this list.
        choices.column_count = 15;
        head_ticked_columns(choices);
        print_list(QString(), QString());

        // The gallery of the grade.
        choices.opsie[6] = true;
        print_list(QString(), QString());
        end_report(false);

        const pdf_text paper = read_pdf_text(pdf);
        const QString text = paper.text();
        EXPECT_TRUE(text.contains(QLatin1String(l.grade_list))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(l.gallery)));
        EXPECT_TRUE(text.contains(QStringLiteral("NOORD/")) || text.contains(QStringLiteral("SUID/")));
        // Each number must be found as a piece in the PDF, so one cut off at the edge of its
        // column fails.
        for (const QString& id : id_numbers)
            EXPECT_FALSE(paper.find(id).empty()) << "cut: " << id.toStdString();
        for (const pdf_word& w : paper.words) {
            // Pages are counted from 0 and looked up with at, so a word with a wrong page number
            // throws an exception. The message adds 1 to give the page as a reader counts it.
            const QRectF& sheet = paper.pages.at(static_cast<std::size_t>(w.page));
            EXPECT_TRUE(sheet.contains(w.box)) << w.text.toStdString() << " runs off page " << w.page + 1;
        }
    }
}

} // namespace

} // namespace tavro::test
