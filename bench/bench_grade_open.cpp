// Opening a grade of 2,000 learners as the grade and year chooser does: every data file of the
// grade by key, the learner, history and additional-data indexes, and the learner list filled.
// The list's fill walks the learner table and puts the rows into the view: what the list adds
// to the walk, (fill - walk) / walk, is at most 0.4.
#include "bench/bench_school.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_index.h"
#include "common/records/learner_list.h"
#include "common/services/globals.h"
#include "common/windows/learner_list_view.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_path.h"

#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;

// The sample school, built once for every benchmark: grade 10 of 2026 with its families,
// subjects, marks, history and additional data.
class large_school {
public:
    large_school()
        : m_school({.grades = {QStringLiteral("10")}, .learners_per_grade = learners, .grade_files = true})
    {
        m_school.start();
        // The first open of every key creates the grade's missing files; that is not timed.
        open_data_files(QStringLiteral("*"), grade_year_path);
        close_data_file(std::int16_t(close_all_files));
    }

private:
    bench_school m_school;
};

large_school& school()
{
    static large_school s;
    return s;
}

void open_grade(data_control& ppl_dta)
{
    close_data_file(std::int16_t(close_all_files));
    open_data_files(QStringLiteral("*"), grade_year_path);
    index_active_learners(ppl_dta, false);
    load_history_index();
    load_additional_data_index();
}

void BM_OpenGradeWithIndexesAndList(benchmark::State& state)
{
    school();
    QTreeView list;
    for (auto _ : state) {
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        open_grade(ppl_dta);
        open_table_on_data_control(grade_year_path, ppl_dta, true);
        const auto counts = fill_learner_list_view(&list, ppl_dta, nullptr, QString(), false, false, false);
        if (!counts || list.model()->rowCount() != learners)
            state.SkipWithError("the list is not complete");
    }
    state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(BM_OpenGradeWithIndexesAndList)->Unit(benchmark::kMillisecond);

void BM_OpenGradeWithIndexes(benchmark::State& state)
{
    school();
    for (auto _ : state) {
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        open_grade(ppl_dta);
        if (learner_index().size() != learners || history_index().size() != learners ||
            additional_data_index().size() != learners)
            state.SkipWithError("an index is not complete");
    }
    state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(BM_OpenGradeWithIndexes)->Unit(benchmark::kMillisecond);

void BM_IndexActiveLearners(benchmark::State& state)
{
    school();
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    for (auto _ : state)
        index_active_learners(ppl_dta, false);
    state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(BM_IndexActiveLearners)->Unit(benchmark::kMillisecond);

void BM_WalkLearnerTable(benchmark::State& state)
{
    school();
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    open_table_on_data_control(grade_year_path, ppl_dta, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(walk_learner_table(ppl_dta, QString(), false, false));
    state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(BM_WalkLearnerTable)->Unit(benchmark::kMillisecond);

void BM_FillLearnerListView(benchmark::State& state)
{
    school();
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    open_table_on_data_control(grade_year_path, ppl_dta, true);
    QTreeView list;
    for (auto _ : state)
        fill_learner_list_view(&list, ppl_dta, nullptr, QString(), false, false, false);
    state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(BM_FillLearnerListView)->Unit(benchmark::kMillisecond);

void BM_ListWorkAgainstTableWalk(benchmark::State& state)
{
    school();
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    open_table_on_data_control(grade_year_path, ppl_dta, true);
    QTreeView list;
    const timed_pair seconds = time_against(
        state, [&] { fill_learner_list_view(&list, ppl_dta, nullptr, QString(), false, false, false); },
        [&] { benchmark::DoNotOptimize(walk_learner_table(ppl_dta, QString(), false, false)); });
    report_ratio(state, "the list's own work, (fill - walk) / walk",
                 ratio_of(seconds.timed - seconds.baseline, seconds.baseline), "goal at most 0.4");
}
BENCHMARK(BM_ListWorkAgainstTableWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
