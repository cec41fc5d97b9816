// The grade and class attendance summary over 15 weeks of a grade of 2,000 learners, beside
// a baseline of two passes that read what the summary reads: the learner table's fields row by
// row, and every attendance record.
#include "bench/bench_school.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/public_arrays.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/attendance_summary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;

class large_school {
public:
    large_school()
        : m_school({.grades = {QStringLiteral("10")}, .learners_per_grade = learners, .attendance = true})
    {
        m_school.start();
        public_arrays.valid_grades = {QString(), QStringLiteral("10")};
    }

private:
    bench_school m_school;
};

large_school& school()
{
    static large_school s;
    return s;
}

// The two passes: the fields the summary reads of every row, then every attendance record.
[[gnu::noinline]] double read_baseline()
{
    int seen = 0;
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    open_table_on_data_control(grade_year_path, ppl_dta, true);
    dbase_table& table = ppl_dta.recordset();
    for (table.move_first(); !table.eof(); table.move_next()) {
        for (const char* field : {"PD_VAN", "PD_NAME", "PD_T_NR", "PD_T_DATUM", "PD_AKTIEF", "PD_KLAS",
                                  "PD_GESLAG", "PD_TAAL", "PD_KOSHUIS"})
            seen += static_cast<int>(field_text(table.field(QLatin1String(field))).size());
    }
    ppl_dta.close_database();
    open_data_files(QStringLiteral("S_B"), grade_year_path);
    // Every attendance record, in blocks, as the summary reads them.
    std::vector<char> all(static_cast<std::size_t>(std::max<int>(keys::S_B.record_count, 0)) *
                          static_cast<std::size_t>(keys::S_B.record_length()));
    seen += read_records(keys::S_B.file_number, 1, keys::S_B.record_count, all);
    return seen;
}

void BM_AttendanceSummaryAgainstTwoReadingPasses(benchmark::State& state)
{
    school();
    attendance_summary_input input;
    input.from_text = QStringLiteral("2026.01.14");
    input.to_text = QStringLiteral("2026.04.24"); // weeks 3 to 17
    const timed_pair seconds = time_against(
        state,
        [&] {
            if (build_attendance_summary(input).learner_count == 0)
                state.SkipWithError("no learner counted");
        },
        [] { benchmark::DoNotOptimize(read_baseline()); });
    state.SetItemsProcessed(state.iterations() * learners);
    report_ratio(state, "summary / two reading passes", seconds.ratio(), "goal under 0.75");
}
BENCHMARK(BM_AttendanceSummaryAgainstTwoReadingPasses)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
