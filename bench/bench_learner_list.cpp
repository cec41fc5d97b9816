// The learner list load of the administration window on a grade of 2,000 learners, 300 of
// them in the hostel, with nothing left to correct, beside one pass over the learner table that
// reads the fields the load reads.
#include "bench/bench_school.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_admin/grade_learner_list.h"
#include "ruvavo/learner_admin/hostel_file.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;
constexpr int hostel_learners = 300;

// Built once through grade() and shared by the timed runs. The constructor ends in a state where a
// further load has nothing left to write, so the timed loads do like work.
class large_grade {
public:
    large_grade() : m_school({.grades = {QStringLiteral("10")}, .learners_per_grade = learners})
    {
        m_school.start();
        is_ruvavo_program = true;
        const auto table = dbase_table::open(join_suite_path(grade_year_path, QStringLiteral("ppl_cmp.dbf")),
                                             dbase_open_mode::exclusive);
        // Puts the first 300 records of the table in the hostel. The loop has no end-of-table
        // test, so hostel_learners must stay at or below the number of learners.
        for (int n = 0; n < hostel_learners; ++n, table->move_next()) {
            table->edit();
            table->set_field(QStringLiteral("PD_KOSHUIS"), value("NOORD"));
            table->update();
        }
        // The first load makes the corrections and the hostel records; the timed ones find
        // nothing left to do.
        load();
    }

    // One whole load from a fresh data control: the table and the hostel file are opened, the
    // hostel index is filled, and only then is the list loaded, since it takes the lists holding
    // that index.
    [[gnu::noinline]] grade_learner_list load()
    {
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        open_table_on_data_control(grade_year_path, ppl_dta, true);
        open_data_files(QStringLiteral("KHDTA"), grade_year_path);
        learner_admin_lists lists;
        load_hostel_index(lists.k_h_lys);
        grade_learner_list list = load_grade_learner_list(ppl_dta, lists);
        ppl_dta.close_database();
        return list;
    }

private:
    bench_school m_school;
};

large_grade& grade()
{
    // Built on the first call only; the library may enter a benchmark function more than once, and
    // the later entries reuse the same school.
    static large_grade g;
    return g;
}

// Returns the summed length of the texts read, which gives the caller a result to keep so the
// reads can't be dropped as unused.
[[gnu::noinline]] double read_baseline()
{
    int seen = 0;
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    open_table_on_data_control(grade_year_path, ppl_dta, true);
    dbase_table& table = ppl_dta.recordset();
    for (table.move_first(); !table.eof(); table.move_next()) {
        // Sixteen fields looked up by name on every record, so 2,000 learners make 32,000 field
        // reads. The ratio means something only while this list matches what the load reads: a
        // field missing here makes the load look slower.
        for (const char* field : {"PD_T_NR", "PD_VAN", "PD_NAME", "PD_AKTIEF", "PD_TAAL", "PX_PRF_LNG",
                                  "PD_GESLAG", "PD_G_DATUM", "PD_KLAS", "PD_JRE_ST", "PX_RAS_1", "PX_RAS_2",
                                  "PX_PROV", "PD_RIGTING", "PX_LSN", "PD_KOSHUIS"})
            seen += static_cast<int>(field_text(table.field(QLatin1String(field))).size());
    }
    ppl_dta.close_database();
    return seen;
}

void BM_LearnerListLoadAgainstOneTablePass(benchmark::State& state)
{
    // Fetched before the timing starts, so building the school is not counted.
    large_grade& g = grade();
    const timed_pair seconds = time_against(
        state,
        [&] {
            // Checks only that some learner was listed, not that all were.
            if (g.load().rows.empty())
                state.SkipWithError("no learner listed");
        },
        [] { benchmark::DoNotOptimize(read_baseline()); });
    state.SetItemsProcessed(state.iterations() * learners);
    report_ratio(state, "list load / one table pass", seconds.ratio(), "goal under 3");
}
BENCHMARK(BM_LearnerListLoadAgainstOneTablePass)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
