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
#include "platform/dbase/data_control.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/print_font.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "ruvavo/class_lists/class_list_state.h"
#include "tests/support/workbook_text.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <cmath>

namespace tavro::test {

namespace {

class ClassListPrint : public class_list_test {
protected:
    void SetUp() override
    {
        class_list_test::SetUp();
        for (int i : {0, 1, 2, 3, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        choices.column_count = 3;
        print_grade_name = QStringLiteral("8");
        working_year = QStringLiteral("2024");
        working_grade = QStringLiteral("8");
    }

    void TearDown() override
    {
        table.close_database();
        class_list_test::TearDown();
    }

    void learners(const std::vector<learner_fields>& rows)
    {
        open_learners(table, rows);
        listed.clear();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            table.recordset().move_first();
            table.recordset().move(i);
            listed.push_back({i + 1, leading_number(table.recordset().field(u"PD_T_NR").text_or_empty()),
                              QString::number(i + 1)});
        }
    }

    int build(const QString& entry, const QString& gender)
    {
        choices.grade_list = entry.isEmpty();
        return build_class_list(state, table, choices, listed, entry, gender);
    }

    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < state.druk_grid.rows(); ++r)
            texts << state.druk_grid.text(r, col);
        return texts;
    }

    static void start_job()
    {
        export_to_excel = false;
        print_job_state[0] = -1;
        begin_print_job();
    }

    // Builds and prints one list on the open job.
    void print_list(const QString& entry, const QString& gender)
    {
        if (build(entry, gender) > 0)
            print_built_class_list(state, choices, entry, gender);
    }

    // The texts the printer drew, in order.
    static QStringList printed_texts()
    {
        static const QRegularExpression text_call(QStringLiteral("^text .*\"([^\"]*)\"$"));
        QStringList texts;
        for (const QString& call : printed().calls()) {
            const QRegularExpressionMatch m = text_call.match(call);
            if (m.hasMatch())
                texts << m.captured(1);
        }
        return texts;
    }

    static int page_count() { return static_cast<int>(printed().calls().filter(QRegularExpression("^page ")).size()) + 1; }

    data_control table{QStringLiteral("ppl_dta")};
    class_list_state state;
    class_list_choices choices;
    std::vector<listed_learner> listed;
};

const QString class_8a = QStringLiteral(" 8A : MNR SMIT (4 LRNRS)");

TEST_F(ClassListPrint, SelectionOrderAndNumbering)
{
    learners({{{"PD_T_NR", 100.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("A")}},
              {{"PD_T_NR", 9.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_GESLAG", QString()}, {"PD_VAN", QStringLiteral("B")}},
              {{"PD_T_NR", 10.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_GESLAG", QStringLiteral("v")}, {"PD_VAN", QStringLiteral("C")}},
              {{"PD_T_NR", 500.0}, {"PD_KLAS", QString()}, {"PD_VAN", QStringLiteral("D")}},
              {{"PD_T_NR", 500.0}, {"PD_KLAS", QString()}, {"PD_VAN", QStringLiteral("E")}},
              {{"PD_T_NR", 0.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("F")}}});
    EXPECT_EQ(build(class_8a, QStringLiteral("M")), 2);
    EXPECT_EQ(column(1), (QStringList{"100", "9"})) << "an empty gender stands in both lists";
    EXPECT_EQ(build(class_8a, QStringLiteral("VF")), 2);
    EXPECT_EQ(column(1), (QStringList{"9", "10"}));
    EXPECT_EQ(class_filter, "8A");
    EXPECT_EQ(class_filter_text, "MNR SMIT ");

    choices.numeric_order = true;
    choices.blank_lines = 2;
    EXPECT_EQ(build(class_8a, QString()), 3);
    EXPECT_EQ(column(1), (QStringList{"9", "10", "100", "", ""}));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "", ""}));
    EXPECT_EQ(column(2).first(), "B, SIPHO THABO");

    EXPECT_EQ(build(QStringLiteral("  ? : NO CLASS"), QString()), 2) << "an empty class counts as ?";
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
    build(class_8a, QString());
    EXPECT_EQ(report_heading, "KLASLYS : 8/8A 2024");
    build(QString(), QString());
    EXPECT_EQ(report_heading, "GRAADLYS : 8/ 2024");
    choices.opsie[8] = true;
    build(class_8a, QString());
    EXPECT_EQ(report_heading, "KLASLYS : 8/8A 2024   [OUDSTES]");
    choices.opsie[9] = true;
    build(class_8a, QString());
    EXPECT_EQ(report_heading, "KLASLYS : 8/8A 2024");
    choices.opsie[8] = choices.opsie[9] = false;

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
    p.set_scale(scale_mode::characters);
    const double page = (p.scale_width() - 2) * 120;
    const double u = page / 16;
    const print_font list_font{QStringLiteral("Lucida Console"), 8};
    const double heading = std::round(text_width_twips(list_font, QStringLiteral(" S.TEAM ")));
    EXPECT_EQ(state.druk_grid.text(0, 4), "S.TEAM");
    EXPECT_EQ(state.druk_grid.col_width(4), heading);
    const double fixed = std::round(u / 2) + std::round(u) + std::round(6 * u) + std::round(u / 3);
    const double share = std::max(std::floor((page - fixed - heading - 300) / 2), 100.0);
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
    EXPECT_EQ(texts.count("4.../"), 1);
    EXPECT_EQ(texts.count("1070"), 2);
    // After the mark comes the next page with its header.
    const QStringList calls = printed().calls();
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
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    export_to_excel = true;
    print_job_state[0] = -1;
    export_folder = QStringLiteral("C:\\EXPORT\\");
    report_title = QStringLiteral("CLASS LISTS");
    start_export_workbook();
    print_list(class_8a, QString());
    end_report(false);
    const std::optional<QString> file = host_path(QStringLiteral("C:\\EXPORT\\CLASS LISTS.xlsx"));
    ASSERT_TRUE(file && QFile::exists(*file));
    const QString rows = workbook_text(*file);
    EXPECT_TRUE(rows.contains(QStringLiteral("NO|A.NO|LEARNER|G"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("1|501|BOTHA, SIPHO THABO|M"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("2|502|NKOSI, SIPHO THABO|M"))) << rows.toStdString();
}

TEST_F(ClassListPrint, SampleSchoolListsAndAGalleryPrintToPdf)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")))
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
    table.set_database_name(grade_year_path);
    table.set_record_source(QStringLiteral("ppl_cmp"));
    table.refresh();
    for (const char* key : {"PPLADD", "VAKDTA", "KHDTA"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_history_index();
    load_additional_data_index();
    listed.clear();
    for (int i = 0; i < table.recordset().record_count(); ++i) {
        table.recordset().move_first();
        table.recordset().move(i);
        listed.push_back({i + 1, leading_number(table.recordset().field(u"PD_T_NR").text_or_empty()), QString()});
    }
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("TAVRO_KEEP_PDF");
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("lists.pdf")) : keep;
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    start_job();

    // A grade list, vertical headings, genders apart, with the hostel and both age columns.
    for (int i : {4, 13, 26})
        choices.columns[static_cast<std::size_t>(i)] = true;
    choices.opsie[4] = true;
    choices.horizontal_headings = false;
    choices.column_count = 5;
    state.age_reference_date = serial_of_date(QDate(2026, 3, 1));
    const std::array<const char*, 3> headings{"HST/RM/LND", "YY.MM", "YIP"};
    for (int r = 0; r < 3; ++r) {
        choices.positions[static_cast<std::size_t>(r)] = QString::number(r + 1);
        choices.headings[static_cast<std::size_t>(r)] = QString::fromLatin1(headings[static_cast<std::size_t>(r)]);
    }
    print_list(QString(), QStringLiteral("M"));
    print_list(QString(), QStringLiteral("VF"));

    // A class list with the photo column.
    choices = {};
    for (int i : {0, 1, 2, 3, 10})
        choices.opsie[static_cast<std::size_t>(i)] = true;
    choices.columns[1] = choices.columns[15] = true;
    choices.column_count = 3;
    choices.positions[0] = QStringLiteral("1");
    choices.positions[1] = QStringLiteral("2");
    choices.headings[0] = QStringLiteral("BIRTH DATE");
    choices.line_height = 400;
    print_list(QStringLiteral("11A : MNR J. SMIT (6 LRNRS)"), QString());

    // The gallery of the grade.
    choices.opsie[6] = true;
    print_list(QString(), QString());
    end_report(false);

    QProcess text;
    text.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("GRADE LIST : 11/ 2026"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("CLASS LIST : 11/11A 2026")));
    EXPECT_TRUE(out.contains(QStringLiteral("PHOTO GALLERY 11/2026")));
    EXPECT_TRUE(out.contains(QStringLiteral("NOORD/")) || out.contains(QStringLiteral("SUID/")));
}

} // namespace

} // namespace tavro::test
