// The mark lists of a grade of 2,000 learners with fifteen subjects, each taught at eight post
// numbers, with marks in all five cycles (printed with the year and promotion marks): the whole
// run by post numbers (learners, groups, every list with its statistics, spread and closing
// lines) printed to a PDF file, beside drawing the run's own drawing calls again, kept once from
// a run, on a PDF: what the PDF engine needs for the same pages. What the run adds to that is
// gathering the data and laying it out: the goal is at most 1.15 times the drawing alone. The
// gathering is timed alone too (every list built, none printed), against printing the run's
// list grids alone with the grid printer: at most three tenths of it.
#include "bench/bench_program.h"
#include "bench/bench_school.h"
#include "bench/drawing_capture.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/task_list.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_browser/working_grade_year.h"
#include "ruvavo/mark_lists/mark_list_loop.h"
#include "ruvavo/mark_lists/series_choice.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>

#include <cstdio>
#include <vector>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;
constexpr int subjects = 15;
constexpr int posts = 8;
const int rounds = bench_rounds(steady_rounds);

// What the options dialog and the series chooser leave: every subject, by post numbers, the
// chooser's first seven rows as columns K1 to K7 (the five cycles, the year and promotion marks).
void choose_run()
{
    sk127_puntelyste_opsies& o = mark_list_options();
    if (o.vak_name->count() != subjects)
        bench_fail("the options do not list the fifteen subjects");
    for (int row = 0; row < o.vak_name->count(); ++row)
        o.vak_name->set_ticked(row, true);
    o.do_druk_p_k[0]->setChecked(true);
    clear_series_results();
    for (int row = 1; row <= 7; ++row) {
        const auto at = static_cast<std::size_t>(row);
        series_print_columns[at] = static_cast<std::int16_t>(row);
        series_print_names[at] = QStringLiteral("K%1").arg(row);
        series_percentages[at] = 100;
    }
    mark_list_cycle = 5;
}

// What a run's print step reads first: the learners, every group ticked, the averages files.
void load_run(sk127_puntelyste_prg& form)
{
    form.load_learners_and_groups();
    for (int row = 0; row < form.vgg_lys_1->count(); ++row)
        form.vgg_lys_1->set_ticked(row, true);
    open_data_files(QStringLiteral("GEMDTA"), grade_year_path);
    open_data_files(QStringLiteral("GEMPK"), grade_year_path);
}

// The print step of a run: the learners and groups, every list to the PDF, the report ended.
// With `grids`, the lists' grids are kept there as they stand before their pages print (a copy
// of every grid: only the untimed capture keeps them).
[[gnu::noinline]] pass_time print_run(sk127_puntelyste_prg& form, std::shared_ptr<print_device> device,
                                      std::vector<report_grid>* grids, int& pages)
{
    const stopwatch clock;
    form.kept_grids = grids;
    load_run(form);
    current_printer().set_device(std::move(device));
    export_to_excel = false;
    print_job_state[0] = -1;
    begin_print_job();
    form.mark_list_language = QStringLiteral("E");
    if (!print_mark_lists_for_subjects(form))
        bench_fail("a mark list was not printed");
    end_report(false);
    pages = current_printer().last_document_pages();
    form.kept_grids = nullptr;
    return clock.elapsed();
}

// The drawing calls and the list grids of a run, kept from a run on a capturing device laid
// out as the PDF.
captured_drawing capture_run(sk127_puntelyste_prg& form, const QString& pdf, std::vector<report_grid>& grids)
{
    const auto drawing = std::make_shared<captured_drawing>();
    int pages = 0;
    grids.reserve(static_cast<std::size_t>(subjects * posts));
    print_run(form, std::make_shared<capturing_device>(std::make_shared<pdf_file_device>(pdf), drawing), &grids,
              pages);
    if (grids.size() != static_cast<std::size_t>(subjects * posts))
        bench_fail("the run did not print a list for every subject and post");
    return *drawing;
}

// The run's drawing calls alone on a PDF file.
[[gnu::noinline]] pass_time drawing_alone(const captured_drawing& drawing, const QString& pdf)
{
    const stopwatch clock;
    pdf_file_device device(pdf);
    if (!drawing.replay(device))
        bench_fail("the run's drawing did not reach the PDF");
    return clock.elapsed();
}

// Every list of the run built from the data, none printed.
[[gnu::noinline]] pass_time gather_lists(sk127_puntelyste_prg& form, std::size_t& lists)
{
    const stopwatch clock;
    lists = 0;
    form.kept_grids = nullptr;
    load_run(form);
    form.mark_list_language = QStringLiteral("E");
    mark_list_run run = start_mark_list_run(form);
    for (const planned_list& planned : plan_of_run(form, run)) {
        if (const std::optional<list_group> g = enter_planned_list(run, form, planned)) {
            if (build_mark_list(run, g->group, g->combination).learner_rows > 0)
                ++lists;
        }
    }
    return clock.elapsed();
}

// The kept grids again, each from a new page below where the page header ends.
[[gnu::noinline]] pass_time print_grids(const QString& pdf, const std::vector<report_grid>& grids, int& pages)
{
    const stopwatch clock;
    printer& p = current_printer();
    p.set_device(std::make_shared<pdf_file_device>(pdf));
    print_job_state[0] = -1;
    begin_print_job();
    grid_print_options options;
    options.centre = true;
    for (const report_grid& kept : grids) {
        report_grid grid = kept;
        if (p.page_has_output())
            p.new_page();
        p.set_current_y(6);
        while (!print_grid(grid, options)) {
            p.new_page();
            p.set_current_y(6);
        }
    }
    pages = p.end_doc();
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    const bench_program program(argc, argv);
    const bench_school school({.staff = true,
                               .grades = {QStringLiteral("10")},
                               .learners_per_grade = learners,
                               .grade_files = true,
                               .subjects_per_learner = subjects,
                               .subject_posts = true,
                               .posts_per_subject = posts,
                               .academic_files = true});
    school.start();
    school.print_in_english();
    is_ruvavo_program = true;
    apply_year_counts(working_year);
    grid_shade_colour = 0xE0E0E0;

    sk127_puntelyste_prg form;
    // The first open of the grade's files creates the missing ones; not timed.
    open_data_files(QStringLiteral("*"), grade_year_path);
    if (!form.load_grade_files())
        bench_fail("the learner table did not open");
    choose_run();

    std::vector<report_grid> grids;
    const captured_drawing drawing = capture_run(form, school.file(QStringLiteral("run.pdf")), grids);
    pass_time run;
    pass_time alone;
    pass_time grid;
    pass_time gathering;
    std::size_t gathered = 0;
    int run_pages = 0;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        run += print_run(form, std::make_shared<pdf_file_device>(school.file(QStringLiteral("run.pdf"))), nullptr,
                         run_pages);
        alone += drawing_alone(drawing, school.file(QStringLiteral("drawing.pdf")));
        grid += print_grids(school.file(QStringLiteral("grids.pdf")), grids, pages);
        gathering += gather_lists(form, gathered);
    }
    // The run's PDF kept for comparing its pages with another build's.
    if (const QString keep = qEnvironmentVariable("TAVRO_BENCH_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        if (!QFile::copy(school.file(QStringLiteral("run.pdf")), keep))
            bench_fail("the run's PDF was not kept");
    }
    std::printf("mark lists of %d learners, %d subjects at %d posts, %zu lists, %d pages: %.3f s a run "
                "(processor %.3f s; %s)\n",
                learners, subjects, posts, grids.size(), run_pages, run.wall / rounds, run.cpu / rounds,
                run.peak_text().c_str());
    std::printf("the run's drawing alone: %.3f s (processor %.3f s; %s)\n", alone.wall / rounds,
                alone.cpu / rounds, alone.peak_text().c_str());
    std::printf("the run's grids alone, %d pages: %.3f s (processor %.3f s; %s)\n", pages, grid.wall / rounds,
                grid.cpu / rounds, grid.peak_text().c_str());
    if (gathered != grids.size())
        bench_fail("the gathering did not build every list");
    std::printf("the same lists gathered alone: %.3f s (processor %.3f s; %s)\n", gathering.wall / rounds,
                gathering.cpu / rounds, gathering.peak_text().c_str());
    print_ratio("processor time, mark list run / its drawing alone", ratio_of(run.cpu, alone.cpu));
    print_ratio("mark list run / its drawing alone", ratio_of(run.wall, alone.wall), "goal at most 1.15");
    print_ratio("gathering / grid printing", ratio_of(gathering.wall, grid.wall), "goal at most 0.3");
    return 0;
}
