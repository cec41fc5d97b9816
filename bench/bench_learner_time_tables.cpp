// The learner time-table print run for a grade of 2,000 learners and for one of 500, three a
// page on the recording backend, timed in the same run. Growth should be linear (a ratio near
// 4); reading the roster files again for every learner would make it near 16.
#include "bench/bench_school.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/timetable_files.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"
#include "platform/printer/recording_device.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/learner_roster.h"
#include "ruvavo/timetables/learner_time_tables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace tavro;

class school_of {
public:
    explicit school_of(int learners)
        : m_school({.families = false,
                    .grades = {QStringLiteral("11")},
                    .learners_per_grade = learners,
                    .timetable = true}),
          m_learners(learners)
    {
    }

    // One print run over every learner of the grade: the roster files read, each time-table
    // printed. Gives the seconds it took and its peak memory.
    pass_time run() const
    {
        set_drive_c(m_school.root());
        use_sample_school_paths(2026, QStringLiteral("11"));
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        open_table_on_data_control(grade_year_path, ppl_dta, true);
        const std::vector<time_table_learner> learners = read_time_table_learners(ppl_dta);
        ppl_dta.close_database();
        open_timetable_files(QStringLiteral("RSTR_SKL"));
        current_printer().set_device(std::make_shared<recording_device>(a4_geometry(240, 600)));
        const stopwatch clock;
        const learner_roster roster =
            learner_roster::read(learner_roster_folder(timetable_data_path, working_grade, working_year));
        print_job_state[0] = -1;
        begin_print_job();
        learner_time_table_run run;
        run.update_post_numbers = false;
        const int printed = print_learner_time_tables(run, learners, roster, nullptr);
        const pass_time seconds = clock.elapsed();
        if (printed != m_learners)
            bench_fail(qPrintable(QStringLiteral("printed %1 of %2").arg(printed).arg(m_learners)));
        return seconds;
    }

private:
    bench_school m_school;
    int m_learners;
};

void BM_LearnerTimeTables2000Against500(benchmark::State& state)
{
    static const school_of large(2000);
    static const school_of small(500);
    // A first run of each, untimed: what the first run of a program pays once (faces loaded,
    // the heap grown to a run's size) is no part of the growth with learners, and would fall on
    // the large school alone, which runs first.
    static const bool warmed = (large.run(), small.run(), true);
    (void)warmed;
    double large_seconds = 0;
    double small_seconds = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const pass_time large_run = large.run();
        const double l = large_run.wall;
        const double s = small.run().wall;
        peak = std::max(peak, large_run.peak);
        state.SetIterationTime(l);
        large_seconds += l;
        small_seconds += s;
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    report_peak(state, peak);
    report_ratio(state, "2,000 learners / 500 learners", ratio_of(large_seconds, small_seconds),
                 "goal at most 5");
}
BENCHMARK(BM_LearnerTimeTables2000Against500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_rounds(3));

} // namespace
