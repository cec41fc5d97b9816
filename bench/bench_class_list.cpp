// A grade list of 2,000 learners, genders apart, with 15 optional columns (hostel, ages, last
// technical subject, parents' cells and e-mails, years in phase among them), printed to a PDF
// file, beside a plain pass that reads each file the list uses once from start to end and draws
// the same cell texts with QPainter on a QPdfWriter, on as many pages as the list took (a PDF
// page costs about as much to write as the texts on it).
// With a file name as its argument the bench keeps the list's PDF there.
#include "bench/bench_program.h"
#include "bench/bench_school.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/print_state.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "ruvavo/class_lists/class_list_state.h"
#include "ruvavo/class_lists/optional_columns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

void benchmark_seen(qint64 n);

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;
const int rounds = bench_rounds(3);

class_list_choices grade_list_choices()
{
    class_list_choices c;
    for (int i : {0, 1, 2, 3, 4, 10})
        c.opsie[static_cast<std::size_t>(i)] = true;
    // The heading editor's rows as the form fills them: one a ticked column, in catalogue
    // order, each with its column's heading.
    const int columns[] = {1, 2, 3, 4, 5, 6, 7, 9, 13, 14, 21, 22, 24, 25, 26};
    const auto headings = optional_column_headings(false);
    int r = 0;
    for (int i : columns) {
        c.columns[static_cast<std::size_t>(i)] = true;
        c.positions[static_cast<std::size_t>(r)] = QString::number(r + 1);
        c.headings[static_cast<std::size_t>(r)] = headings[static_cast<std::size_t>(i)];
        ++r;
    }
    c.column_count = 15;
    c.grade_list = true;
    c.opsie[5] = true;
    return c;
}

std::vector<listed_learner> table_learners(data_control& table)
{
    std::vector<listed_learner> listed;
    dbase_table& t = table.recordset();
    int position = 1;
    for (t.move_first(); !t.eof(); t.move_next(), ++position)
        listed.push_back({position, leading_number(t.field(u"PD_T_NR").text_or_empty()), QString()});
    return listed;
}

void open_grade(data_control& table)
{
    open_table_on_data_control(grade_year_path, table, true);
    for (const char* key : {"PPLADD", "VAKDTA", "KHDTA"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_history_index();
    load_additional_data_index();
}

// Builds the VAKDTA lookup as the form's option step does.
void build_subject_lookup(class_list_state& state)
{
    auto& subjects = keys::VAKDTA;
    subjects.recount();
    for (int n = 1; n <= subjects.record_count; ++n) {
        if (subjects.read(n) && subjects.record.VD_T_NR > 0)
            state.vak_tnr_lys.insert(QString::number(static_cast<double>(subjects.record.VD_T_NR), 'f', 0), n);
    }
}

// The class lists' road: both gender groups built and printed to a PDF. Keeps the built grids'
// texts for the plain pass.
[[gnu::noinline]] pass_time print_grade_list(const QString& pdf, std::vector<QStringList>& texts, int& pages)
{
    const stopwatch clock;
    data_control table(QStringLiteral("ppl_dta"));
    open_grade(table);
    const std::vector<listed_learner> listed = table_learners(table);
    class_list_state state;
    state.age_reference_date = serial_of_date(QDate(2026, 3, 1));
    build_subject_lookup(state);
    const class_list_choices choices = grade_list_choices();
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    export_to_excel = false;
    print_job_state[0] = -1;
    begin_print_job(QStringLiteral("A4_landscape"));
    texts.clear();
    for (const QString& gender : {QStringLiteral("M"), QStringLiteral("VF")}) {
        if (build_class_list(state, table, choices, listed, QString(), gender) == 0)
            continue;
        for (int r = 0; r < state.druk_grid.rows(); ++r) {
            QStringList row;
            for (int c = 0; c < state.druk_grid.cols(); ++c)
                row << state.druk_grid.text(r, c);
            texts.push_back(row);
        }
        print_built_class_list(state, choices, QString(), gender);
    }
    end_report(false);
    pages = current_printer().last_document_pages();
    table.close_database();
    return clock.elapsed();
}

// Each file once from start to end, and the same texts drawn on a PDF.
[[gnu::noinline]] pass_time plain_pass(const QString& pdf, const std::vector<QStringList>& texts, int pages)
{
    const stopwatch clock;
    qint64 seen = 0;
    data_control table(QStringLiteral("ppl_dta"));
    open_table_on_data_control(grade_year_path, table, true);
    dbase_table& t = table.recordset();
    for (t.move_first(); !t.eof(); t.move_next()) {
        for (const char* field : {"PD_VAN", "PD_NAME", "PD_T_NR", "PD_AKTIEF", "PD_GESLAG", "PD_KLAS", "PD_TAAL",
                                  "PD_G_DATUM", "PD_ID_NR", "PD_SPAN", "PD_S_NR", "PX_RAS_1", "PX_RAS_2",
                                  "PD_JRE_ST", "PD_O_VAN", "PD_O_VRLTR", "PD_O_TITEL", "PX_LSN", "pd_koshuis"})
            seen += field_text(t.field(QLatin1String(field))).size();
    }
    table.close_database();
    const auto read_all = [&seen](random_file& file, const QString& folder) {
        open_data_files(QLatin1String(file.key()), folder);
        file.recount();
        for (int n = 1; n <= file.record_count; ++n)
            seen += file.read(n) ? 1 : 0;
    };
    read_all(keys::KHDTA, grade_year_path);
    read_all(keys::VAKDTA, grade_year_path);
    read_all(keys::PPLHST, grade_year_path);
    read_all(keys::PPLADD, grade_year_path);
    read_all(keys::GSN, family_data_path);

    QPdfWriter writer(pdf);
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(1440);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Mono"), 8));
    const int page_rows = std::max<int>(1, (static_cast<int>(texts.size()) + pages - 1) / std::max(pages, 1));
    const int pitch = 11000 / page_rows;
    int row = 0;
    for (const QStringList& cells : texts) {
        if (row == page_rows) {
            writer.newPage();
            row = 0;
        }
        int x = 0;
        for (const QString& text : cells) {
            painter.drawText(x, 300 + row * pitch, text);
            x += 900;
        }
        ++row;
    }
    painter.end();
    benchmark_seen(seen);
    return clock.elapsed();
}

} // namespace

namespace {
volatile qint64 sink = 0;
}
void benchmark_seen(qint64 n)
{
    sink = sink + n;
}

int main(int argc, char** argv)
{
    const bench_program program(argc, argv);
    const bench_school school({.grades = {QStringLiteral("10")},
                               .learners_per_grade = learners,
                               .grade_files = true,
                               .learner_details = true});
    school.start();
    school.print_in_english();

    pass_time list;
    pass_time plain;
    std::vector<QStringList> texts;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        list += print_grade_list(school.file(QStringLiteral("list.pdf")), texts, pages);
        plain += plain_pass(school.file(QStringLiteral("plain.pdf")), texts, pages);
    }
    std::printf("grade list of %d learners, 15 columns, %d pages: %.3f s a run (processor %.3f s; %s)\n",
                learners, pages, list.wall / rounds, list.cpu / rounds, list.peak_text().c_str());
    std::printf("plain pass: %.3f s a run (processor %.3f s; %s)\n", plain.wall / rounds, plain.cpu / rounds,
                plain.peak_text().c_str());
    print_ratio("processor time, class list / plain pass", ratio_of(list.cpu, plain.cpu));
    print_ratio("class list / plain pass", ratio_of(list.wall, plain.wall), "goal at most 1.45");
    if (argc > 1) {
        QFile::remove(QString::fromLocal8Bit(argv[1]));
        QFile::copy(school.file(QStringLiteral("list.pdf")), QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
