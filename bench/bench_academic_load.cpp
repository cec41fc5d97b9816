// The academic learner list's load on a grade of 2,000 learners with fifteen subjects each (a
// marks record for every subject, a promotion and a grade-position record for every learner):
// the year's marks tables and their indexes loaded and the list filled, as before one learner's
// sheet opens, beside the learner browser's opening of the same grade.
#include "bench/bench_school.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/marks/subject_record.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_index.h"
#include "common/services/globals.h"
#include "common/windows/learner_list_view.h"
#include "platform/dbase/data_control.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/academic_load.h"

#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;
constexpr int first_learner = 1001;
constexpr int subjects = 15;

// Five subjects after the sample's ten.
constexpr std::array<const char*, 5> more_subjects{"MUS", "KUN", "DRA", "IT", "TOER"};

template <typename Record> Record blank_filled()
{
    Record record;
    std::memset(static_cast<void*>(&record), ' ', sizeof record);
    return record;
}

QString grade_file(const char* name)
{
    return grade_year_path + u'\\' + QLatin1String(name);
}

// The subject list, allocations, marks, promotion and grade-position records of the grade.
void write_fifteen_subjects()
{
    // The sample's ten subjects, read before the five more are added.
    QStringList codes;
    for (int n = 1; n <= std::min<int>(keys::PI3.record_count, 10); ++n) {
        if (keys::PI3.read(n))
            codes.append(keys::PI3.record.pi3_v_ref.get().trimmed());
    }
    for (const char* code : more_subjects) {
        auto r = zeroed_record<subject_record>();
        blank_members(r, &subject_record::pi3_v_ref, &subject_record::pi3_v_naam, &subject_record::pi3_s_name,
                      &subject_record::pi3_v_vlak, &subject_record::PI3_V_GRP, &subject_record::PI3_V_OPS,
                      &subject_record::PI3_V_SSIN, &subject_record::PI3_V_RES);
        r.pi3_v_ref.set(QString::fromLatin1(code));
        r.pi3_v_naam.set(QString::fromLatin1(code));
        r.pi3_s_name.set(QString::fromLatin1(code));
        r.PI3_V_TOT = 100;
        r.PI3_V_OD = 100;
        r.PI3_V_GRP.set(QStringLiteral("1"));
        if (!append_file(grade_file("pi3_random.txt"), record_bytes(r)))
            bench_fail("could not add the subjects");
        codes.append(QString::fromLatin1(code));
    }
    if (codes.size() != subjects)
        bench_fail("the subject list is not complete");

    QByteArray allocations;
    QByteArray marks;
    QByteArray promotions;
    QByteArray positions;
    for (int n = 0; n < learners; ++n) {
        const auto number = static_cast<float>(first_learner + n);
        auto allocation = blank_filled<subject_allocation_record>();
        allocation.VD_T_NR = number;
        for (int s = 1; s <= subjects; ++s)
            allocation.VD_A_VAK[static_cast<std::size_t>(s)].set(codes[s - 1]);
        allocations += record_bytes(allocation);
        for (int s = 1; s <= subjects; ++s) {
            auto mark = blank_filled<marks_record>();
            mark.PD_T_NR = number;
            mark.PD_VAK_NR.set(codes[s - 1]);
            for (std::size_t slot = 1; slot <= 9; ++slot)
                mark.PD_PNT[slot].set(QString::number(40 + (n * 7 + s * 11 + static_cast<int>(slot) * 5) % 60));
            marks += record_bytes(mark);
        }
        auto promotion = zeroed_record<promotion_record>();
        blank_members(promotion, &promotion_record::system_verdict, &promotion_record::override_verdict);
        promotion.PP_T_NR = number;
        promotions += record_bytes(promotion);
        auto position = zeroed_record<grade_position_record>();
        position.PG_T_NR = number;
        for (std::size_t slot = 1; slot <= 5; ++slot) {
            position.PG_GEM.set(slot, static_cast<float>(50 + n % 40));
            position.PG_PIG.set(slot, static_cast<float>(n % learners + 1));
        }
        positions += record_bytes(position);
    }
    if (!write_file(grade_file("vak_dta_random.txt"), allocations) ||
        !write_file(grade_file("pnt_dta_random.txt"), marks) ||
        !write_file(grade_file("Ppl_prom_random.txt"), promotions) ||
        !write_file(grade_file("Ppl_pig_random.txt"), positions))
        bench_fail("could not write the marks files");
}

// The learner browser's opening of the grade: every data file by key, the learner, history and
// additional-data indexes, the list filled.
[[gnu::noinline]] void open_grade_in_browser(QTreeView& list)
{
    close_data_file(std::int16_t(close_all_files));
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    open_data_files(QStringLiteral("*"), grade_year_path);
    index_active_learners(ppl_dta, false);
    load_history_index();
    load_additional_data_index();
    open_table_on_data_control(grade_year_path, ppl_dta, true);
    const auto counts = fill_learner_list_view(&list, ppl_dta, nullptr, QString(), false, false, false);
    if (!counts || list.model()->rowCount() != learners)
        bench_fail("the browser's list is not complete");
}

// The academic list's load as it runs after the browser's academic option: the marks tables,
// their indexes and the list filled; then every data file closed as the list unloads.
[[gnu::noinline]] void load_academic_list(QTreeView& list)
{
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    academic_lists lists;
    if (!load_academic_tables(ppl_dta, lists))
        bench_fail("the academic load failed");
    const auto counts = fill_learner_list_view(&list, ppl_dta, nullptr, QString(), false, false, false);
    if (!counts || list.model()->rowCount() != learners || lists.vak_afk.size() != subjects ||
        marks_index().size() != learners * subjects || promotion_index().size() != learners ||
        grade_position_index().size() != learners)
        bench_fail("the academic load is not complete");
    ppl_dta.close_database();
    close_data_file(std::int16_t(close_all_files));
}

class large_school {
public:
    large_school()
        : m_school({.staff = true,
                    .grades = {QStringLiteral("10")},
                    .learners_per_grade = learners,
                    .grade_files = true,
                    .subjects_per_learner = 10,
                    .academic_files = true})
    {
        m_school.start();
        is_ruvavo_program = true;
        // The first open of every key creates the grade's missing files and upgrades; the
        // first academic load its one-off repairs. Neither is timed.
        open_data_files(QStringLiteral("*"), grade_year_path);
        write_fifteen_subjects();
        close_data_file(std::int16_t(close_all_files));
        QTreeView list;
        open_grade_in_browser(list);
        load_academic_list(list);
    }

private:
    bench_school m_school;
};

large_school& school()
{
    static large_school s;
    return s;
}

void BM_AcademicLoadAgainstBrowserOpening(benchmark::State& state)
{
    school();
    QTreeView browser_list;
    QTreeView academic_list;
    double load_seconds = 0;
    double browser_seconds = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        stopwatch clock;
        open_grade_in_browser(browser_list);
        const double browser = clock.lap();
        load_academic_list(academic_list);
        const double load = clock.seconds();
        peak = std::max(peak, clock.peak());
        state.SetIterationTime(load);
        load_seconds += load;
        browser_seconds += browser;
    }
    state.SetItemsProcessed(state.iterations() * learners);
    report_peak(state, peak);
    report_ratio(state, "academic load / browser opening", ratio_of(load_seconds, browser_seconds),
                 "goal at most 1.3");
}
BENCHMARK(BM_AcademicLoadAgainstBrowserOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
