// A typed mark on the marks sheet of a learner in a grade of 2,000 learners: the store and
// the sheet's rebuild beside the opening of that sheet through the academic list. A store
// reads and writes one record; it must not read whole files per keystroke.
#include "bench/bench_school.h"
#include "common/marks/promotion_messages.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/school_details.h"
#include "platform/dialogs.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/marks_sheet/typed_marks.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;
constexpr int stores_per_opening = 20;

// Besides the files on disk, the constructor sets program-wide globals (counts, menu flag,
// promotion messages), so it must finish before a list or sheet is opened.
class large_grade {
public:
    large_grade()
        : m_school({.year = 2025,
                    .staff = true,
                    .grades = {QStringLiteral("10")},
                    .learners_per_grade = learners,
                    .grade_files = true,
                    .learner_details = true,
                    .academic_files = true,
                    .settings_files = true})
    {
        m_school.start();
        is_ruvavo_program = true;
        qputenv("USER", "BENCH");
        load_school_details();
        cycle_count = 5;
        test_count = 15;
        slot_count = 20;
        hide_admin_menu = true;
        write_promotion_messages_template(program_folder);
        load_promotion_messages(grade_year_path);
    }

private:
    bench_school m_school;
};

void BM_TypedMarkAgainstSheetOpening(benchmark::State& state)
{
    // Static, so the school is built once and outside the timed loop.
    static large_grade grade;
    double opening_seconds = 0;
    double store_seconds = 0;
    int stores = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const stopwatch clock;
        double opening = 0;
        double stored = 0;
        // The sheet's work runs inside this handler, during show_list below. It captures this
        // iteration's locals by reference, so it has to be assigned again on each pass.
        sk127_prg::marks_sheet = [&](sk127_prg& list) {
            sk127_prg_punte sheet(list);
            sheet.Form_Load();
            // The clock started before show_list, so the opening covers the academic list as well
            // as the sheet; it is read here, ahead of the stores, to leave them out.
            opening = clock.seconds();
            for (int k = 0; k < stores_per_opening; ++k) {
                const stopwatch one;
                // The marks run from 40 to 59, so each store writes a value different from the one
                // before, also when the next opening starts again at 40.
                const auto result = store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 2,
                                                     QString::number(40 + k), 1001, QStringLiteral("AFR"));
                if (result.status != typed_mark_status::stored)
                    state.SkipWithError("the mark was not stored");
                sheet.refresh();
                stored += one.seconds();
                peak = std::max(peak, one.peak());
            }
        };
        sk127_prg::show_list(1001);
        // Only the opening is reported as the iteration's time; the stores count in the ratio
        // alone.
        state.SetIterationTime(opening);
        opening_seconds += opening;
        store_seconds += stored;
        stores += stores_per_opening;
    }
    report_peak(state, peak);
    // Mean of one store over mean of one opening: 60 stores in 0.6 s and 3 openings in 1.5 s give
    // 0.01 / 0.5 = 0.02. With no store made, the division by zero is avoided.
    const double ratio =
        stores > 0 ? ratio_of(store_seconds / stores, opening_seconds / state.iterations()) : ratio_of(0, 0);
    report_ratio(state, "typed mark and rebuild / sheet opening", ratio, "goal under 0.05", 3);
}
// The count is fixed because the twenty stores of an iteration are not in its manual time, and the
// library would not see them when choosing a count itself.
BENCHMARK(BM_TypedMarkAgainstSheetOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_rounds(3));

} // namespace
