// A typed mark on the marks sheet of a learner in a grade of 2,000 learners: the store and
// the sheet's rebuild beside the opening of that sheet through the academic list. A store
// reads and writes one record; it must not read whole files per keystroke.
#include "common/marks/promotion_messages.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/school_details.h"
#include "platform/dialogs.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/marks_sheet/typed_marks.h"
#include "tools/sample_school/sample_school.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace tavro;

constexpr int learners = 2000;
constexpr int stores_per_opening = 20;

class large_grade {
public:
    large_grade()
    {
        sample_school_options options;
        options.root = m_dir.path();
        options.year = 2025;
        options.grades = {QStringLiteral("10")};
        options.learners_per_grade = learners;
        options.grade_files = true;
        options.academic_files = true;
        options.learner_details = true;
        options.staff = true;
        options.settings_files = true;
        if (!m_dir.isValid() || !make_sample_school(options)) {
            std::fprintf(stderr, "could not build the sample school\n");
            std::exit(1);
        }
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
        is_ruvavo_program = true;
        qputenv("USER", "BENCH");
        use_sample_school_paths(2025, QStringLiteral("10"));
        load_school_details();
        cycle_count = 5;
        test_count = 15;
        slot_count = 20;
        hide_admin_menu = true;
        write_promotion_messages_template(program_folder);
        load_promotion_messages(grade_year_path);
    }

private:
    QTemporaryDir m_dir;
};

void BM_TypedMarkAgainstSheetOpening(benchmark::State& state)
{
    static large_grade grade;
    double opening_seconds = 0;
    double store_seconds = 0;
    int stores = 0;
    for (auto _ : state) {
        current_learner_number = 1001;
        QElapsedTimer clock;
        clock.start();
        double opening = 0;
        double stored = 0;
        sk127_prg::marks_sheet = [&](sk127_prg& list) {
            sk127_prg_punte sheet(list);
            sheet.Form_Load();
            opening = clock.nsecsElapsed() / 1e9;
            for (int k = 0; k < stores_per_opening; ++k) {
                QElapsedTimer one;
                one.start();
                const auto result = store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 2,
                                                     QString::number(40 + k), 1001, QStringLiteral("AFR"));
                if (result.status != typed_mark_status::stored)
                    state.SkipWithError("the mark was not stored");
                sheet.refresh();
                stored += one.nsecsElapsed() / 1e9;
            }
        };
        sk127_prg::show_list();
        state.SetIterationTime(opening);
        opening_seconds += opening;
        store_seconds += stored;
        stores += stores_per_opening;
    }
    const double ratio = opening_seconds > 0 && stores > 0 ? (store_seconds / stores) / (opening_seconds / state.iterations()) : 0;
    state.counters["ratio"] = ratio;
    std::printf("typed mark and rebuild / sheet opening: %.3f (goal at most 0.1)\n", ratio);
}
BENCHMARK(BM_TypedMarkAgainstSheetOpening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
