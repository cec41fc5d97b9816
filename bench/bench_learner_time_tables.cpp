// The learner time-table print run for a grade of 2,000 learners and for one of 500, three a
// page on the recording backend, timed in the same run. Growth should be linear (a ratio near
// 4); reading the roster files again for every learner would make it near 16.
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
#include "tools/sample_school/sample_school.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace tavro;

class school_of {
public:
    explicit school_of(int learners) : m_learners(learners)
    {
        sample_school_options options;
        options.root = m_dir.path();
        options.grades = {QStringLiteral("11")};
        options.learners_per_grade = learners;
        options.families = false;
        options.timetable = true;
        if (!m_dir.isValid() || !make_sample_school(options)) {
            std::fprintf(stderr, "could not build the sample school\n");
            std::exit(1);
        }
    }

    // One print run over every learner of the grade: the roster files read, each time-table
    // printed. Gives the seconds it took.
    double run() const
    {
        set_drive_c(m_dir.path());
        use_sample_school_paths(2026, QStringLiteral("11"));
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        open_table_on_data_control(grade_year_path, ppl_dta, true);
        const std::vector<time_table_learner> learners = read_time_table_learners(ppl_dta);
        ppl_dta.close_database();
        open_timetable_files(QStringLiteral("RSTR_SKL"));
        current_printer().set_device(std::make_shared<recording_device>(a4_geometry(240, 600)));
        QElapsedTimer clock;
        clock.start();
        const learner_roster roster =
            learner_roster::read(learner_roster_folder(timetable_data_path, working_grade, working_year));
        print_job_state[0] = -1;
        begin_print_job();
        learner_time_table_run run;
        run.update_post_numbers = false;
        const int printed = print_learner_time_tables(run, learners, roster, nullptr);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (printed != m_learners) {
            std::fprintf(stderr, "printed %d of %d\n", printed, m_learners);
            std::exit(1);
        }
        return seconds;
    }

private:
    QTemporaryDir m_dir;
    int m_learners;
};

void BM_LearnerTimeTables2000Against500(benchmark::State& state)
{
    static const school_of large(2000);
    static const school_of small(500);
    double large_seconds = 0;
    double small_seconds = 0;
    for (auto _ : state) {
        const double l = large.run();
        const double s = small.run();
        state.SetIterationTime(l);
        large_seconds += l;
        small_seconds += s;
    }
    const double ratio = small_seconds > 0 ? large_seconds / small_seconds : 0;
    state.counters["ratio"] = ratio;
    state.SetItemsProcessed(state.iterations() * 2000);
    std::printf("2,000 learners / 500 learners: %.2f (goal: at most 5)\n", ratio);
}
BENCHMARK(BM_LearnerTimeTables2000Against500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
