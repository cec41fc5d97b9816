#include "tests/mark_lists/mark_list_test.h"

#include "common/marks/averages_record.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/record_layout.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/mark_lists/mark_list_loop.h"
#include "ruvavo/mark_lists/series_choice.h"
#include "tests/support/paper_layout.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <utility>

namespace tavro::test {

namespace {

// Whole runs through the window: options, series, printer choice and the real print step.
class MarkListRun : public mark_list_test {
protected:
    void SetUp() override
    {
        mark_list_test::SetUp();
        // What the program's start and the grade choice set.
        print_grade_name = QStringLiteral("10");
        grid_shade_colour = 0xE0E0E0;
        sk127_puntelyste_prg::print_mark_lists_for_subjects = [](sk127_puntelyste_prg& form) {
            return tavro::print_mark_lists_for_subjects(form);
        };
    }

    // One run of the subjects of the rows for the entire grade with the options ticked (their
    // numbers), cycles 1 and 2 as columns "AK1" and "AK2", the printer choice's button pressed;
    // then the window is left.
    static void run_whole_grade(std::vector<int> subject_rows, const char* printer_button,
                                std::vector<int> ticks = {})
    {
        const bool one_subject = subject_rows.size() == 1;
        set_options_next(std::move(subject_rows), [ticks = std::move(ticks)](sk127_puntelyste_opsies& o) {
            o.do_druk_p_k[2]->setChecked(true);
            for (int t : ticks)
                o.do_opsie[static_cast<std::size_t>(t)]->setChecked(true);
        });
        set_series_next([](kies_siklusse_data& chooser) {
            choose_series_row(chooser, 1, QStringLiteral("AK1"));
            choose_series_row(chooser, 2, QStringLiteral("AK2"));
        });
        press_on_printer_choice(printer_button);
        sk127_puntelyste_prg* form = nullptr;
        if (one_subject) {
            // One subject: its groups are offered, and their OK prints.
            form = sk127_puntelyste_prg::show_form();
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->vak_name_ok->isVisible());
            set_options_next({});
            QTest::mouseClick(form->vak_name_ok, Qt::LeftButton);
        } else {
            set_options_next({});
            form = sk127_puntelyste_prg::show_form();
            ASSERT_NE(form, nullptr);
        }
        QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    }
};

// Each worksheet of a workbook: its name, then its rows, empty cells blank and trailing ones cut.
QString workbook_rows(const QString& host_file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:\n"
                                 "    print('SHEET ' + ws.title)\n"
                                 "    for row in ws.iter_rows(values_only=True):\n"
                                 "        print('|'.join('' if v is None else str(v) for v in row).rstrip('|'))\n"),
                  host_file});
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()) + QString::fromUtf8(python.readAllStandardError());
}

TEST_F(MarkListRun, AnExportedRunOfTwoSubjectsIsOneWorkbookWithASheetAList)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    dialogs().answer_text(QStringLiteral("C:\\EXPORT\\MARK LISTS"));
    run_whole_grade({0, 2}, "kies_excel");
    EXPECT_FALSE(export_to_excel);
    EXPECT_TRUE(printed().calls().isEmpty()) << "nothing reaches the printer";
    ASSERT_FALSE(dialogs().texts().isEmpty());
    EXPECT_EQ(dialogs().texts().filter(QStringLiteral("COMPLETE")).size(), 1)
        << "the report ends once: " << dialogs().texts().join(u'|').toStdString();
    const std::optional<QString> file = host_path(QStringLiteral("C:\\EXPORT\\MARK LISTS.xlsx"));
    ASSERT_TRUE(file && QFile::exists(*file)) << dialogs().texts().join(u'|').toStdString();

    const QStringList rows = workbook_rows(*file).split(u'\n');
    const QStringList sheets = rows.filter(QRegularExpression(QStringLiteral("^SHEET ")));
    ASSERT_EQ(sheets.size(), 2) << rows.join(u'\n').toStdString();
    EXPECT_NE(sheets[0], sheets[1]);
    const qsizetype second = rows.indexOf(sheets[1]);
    const QStringList first_sheet = rows.mid(0, second);
    const QStringList second_sheet = rows.mid(second);
    const auto has = [](const QStringList& sheet, const QString& pattern) {
        return !sheet.filter(QRegularExpression(pattern)).isEmpty();
    };
    // The header's title with the list's subtitle, the headings (the gender column empty),
    // the grade's first learner in the list's order with marks of cycles 1 and 2.
    const std::array<std::pair<QStringList, QString>, 2> lists{
        {{first_sheet, QStringLiteral("AFRIKAANS HOME LANGUAGE")}, {second_sheet, QStringLiteral("MATHEMATICS")}}};
    for (const auto& [sheet, subject] : lists) {
        const std::string text = sheet.join(u'\n').toStdString();
        EXPECT_TRUE(has(sheet, QStringLiteral("MARK LIST : 10/2015 \\[") + subject + QStringLiteral(" \\(100\\)  :  \\*\\]")))
            << text;
        EXPECT_TRUE(has(sheet, QStringLiteral("^NO\\|A\\.NO\\|LEARNER\\|PST\\|\\|AK1\\|AK2\\|"))) << text;
        EXPECT_TRUE(has(sheet, QStringLiteral("^1\\|1007\\|BOTHA, ANNA M\\|\\d+\\|\\|\\d+\\|\\d+$"))) << text;
        EXPECT_TRUE(has(sheet, QStringLiteral("^5\\|1009\\|VAN DER MERWE, THANDI\\|"))) << text;
        // The symbol spread under the list: a row a printed column, five learners counted.
        EXPECT_TRUE(has(sheet, QStringLiteral("^ AK2 \\|.*\\|5\\|\\d+\\.\\d\\|"))) << text;
    }
}

// The spread's grade average is the averages file's, for each printed column's own slot: the
// window opens the grade's files as it loads, and the click on the groups' OK that prints keeps
// them open. In both languages ("GG %" / "GA %").
TEST_F(MarkListRun, TheSpreadPrintsTheGradeAverageOfTheAveragesFile)
{
    write_rating_scale();
    // AFR for the whole grade: 8 learners with 397 marks in cycle 1 and 404 in cycle 2; a
    // class's record of the subject counts for nothing here.
    const auto averages = [](const char* type, float first, float second) {
        auto r = zeroed_record<averages_record>();
        r.GD_VAK_NR.set(QStringLiteral("AFR"));
        r.GD_TIPE.set(QString::fromLatin1(type));
        r.GD_PPL.set(1, 8);
        r.GD_PNT.set(1, first);
        r.GD_PPL.set(2, 8);
        r.GD_PNT.set(2, second);
        return record_bytes(r);
    };
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\gem_dta_random.txt"),
                           averages("K", 100, 100) + averages("T", 397, 404)));
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // The chooser as the first run of the grade finds it.
        unload_series_chooser();
        delete_file(grade_year_path + QStringLiteral("\\ks_opsies.10"));
        printed().clear();
        run_whole_grade({0}, "druk_ok", {13});
        const drawing d = read_drawing(printed().calls());
        ASSERT_FALSE(d.find(QLatin1String(afrikaans ? "GG %" : "GA %")).empty()) << printed().text().toStdString();
        // Each column's label stands on the spread's row with its grade average.
        for (const auto& [label, average] : {std::pair{"AK1", "49.6"}, std::pair{"AK2", "50.5"}}) {
            const std::vector<drawn_text> found = d.find(QLatin1String(average));
            ASSERT_EQ(found.size(), 1u) << average << "\n" << printed().text().toStdString();
            bool on_its_row = false;
            for (const drawn_text& t : d.texts)
                on_its_row = on_its_row || (t.text.trimmed() == QLatin1String(label) && t.page == found[0].page &&
                                            std::abs(t.at.y() - found[0].at.y()) < 1);
            EXPECT_TRUE(on_its_row) << label << " " << average;
        }
    }
    ui_language_afrikaans = false;
}

TEST_F(MarkListRun, ATwoPageListWithStatisticsAndSpreadPrintsToPdf)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    sample_school_options o;
    o.year = 2016;
    o.grades = {QStringLiteral("10")};
    o.grade_files = true;
    o.subject_posts = true;
    o.academic_files = true;
    o.learners_per_grade = 70;
    make_school(o);
    choose_grade(QStringLiteral("10"), 2016);
    write_rating_scale();
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("TAVRO_KEEP_PDF");
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("list.pdf")) : keep;
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    // Statistics lines, curriculum lines and the symbol spread.
    run_whole_grade({0}, "druk_ok", {7, 11, 13});
    EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("NOT PRINTED")).isEmpty())
        << dialogs().texts().join(u'|').toStdString();

    QProcess text;
    text.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n----\n")).toStdString();
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("MARK LIST : 10/2016"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("AFRIKAANS HOME LANGUAGE \\(100\\) +: +\\*"))))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("NO +A\\.NO +LEARNER +PST +AK1 +AK2"))))
            << page.toStdString();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral(".../2")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral(".../")));
    for (const char* closing : {"CURRICULUM % TAUGHT", "AVE %", "GA %", "TOTAL : LEARNERS"})
        EXPECT_TRUE(pages[1].contains(QLatin1String(closing))) << closing << "\n" << pages[1].toStdString();
}

} // namespace

} // namespace tavro::test
