// One debtor's account and transactions read as the debtor account window's load reads them,
// on a fees folder of 2,000 accounts and 32,000 transactions, beside one pass over the account
// and transaction files; and a rebuild of the account once its indexes are built.
#include "bench/bench_school.h"
#include "common/datafiles/fees_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/fees/debtor_account_load.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/funds_routines.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace tavro;

constexpr int debtors = 2000;
constexpr int transactions_each = 16;

QString debtor_number(int d)
{
    return QStringLiteral("D%1").arg(d, 4, 10, QLatin1Char('0'));
}

class large_fees_folder {
public:
    large_fees_folder() : m_school({.fees = true})
    {
        m_school.start(funds_program, QStringLiteral("10"));
        fee_month_count = 12;
        QByteArray accounts;
        QByteArray transactions;
        for (int d = 1; d <= debtors; ++d) {
            auto a = zeroed_record<debtor_account_record>();
            a.DA_MST_NR.set(debtor_number(d));
            a.DA_ACC_NR = 1;
            a.DA_BTL_TPE.set(u"EF");
            for (std::size_t m = 1; m <= 12; ++m)
                a.DP_BGN_.set(m, 1000);
            accounts += record_bytes(a);
        }
        // Interleaved as a year of bookings comes in: each debtor's transactions spread over the file.
        for (int k = 0; k < transactions_each; ++k) {
            for (int d = 1; d <= debtors; ++d) {
                auto t = zeroed_record<debtor_transaction_record>();
                t.DT_MST_NR.set(debtor_number(d));
                t.DT_ACC_NR = 1;
                t.DT_DATUM = serial_of_date(QDate(2026, 1 + k % 12, 1 + d % 28));
                t.DT_TIPE.set(k == 0 ? u"D" : u"P");
                t.DT_BEDRAG = k == 0 ? 12000.0 : 650.25;
                t.DT_DOKUMNT.set(QStringLiteral("R%1").arg(k));
                t.DT_BESK.set(u"SCHOOL FEES");
                t.DT_BGN_MND = 1;
                t.DT_MAANDE = k == 0 ? 12 : 1;
                transactions += record_bytes(t);
            }
        }
        const QString folder = funds_data_path;
        if (!write_file(join_suite_path(folder, QStringLiteral("dbt_acc_random.txt")), accounts) ||
            !write_file(join_suite_path(folder, QStringLiteral("dbt_trn_random.txt")), transactions))
            bench_fail("could not write the fees files");
    }

private:
    bench_school m_school;
};

large_fees_folder& folder()
{
    static large_fees_folder f;
    return f;
}

const QString shown_debtor = debtor_number(debtors * 3 / 4);

// The load: the account by a pass from the first record, its panel and month grid, and the
// debtor's transactions from the whole transaction file.
std::size_t load_account()
{
    open_fees_files(QStringLiteral("DBTACC"), funds_data_path);
    open_fees_files(QStringLiteral("DBTTRN"), funds_data_path);
    if (find_account_record(shown_debtor) == 0)
        return 0;
    const account_totals totals = totals_of(keys::DBTACC.record);
    const month_grid grid = month_grid_of(keys::DBTACC.record);
    benchmark::DoNotOptimize(totals);
    benchmark::DoNotOptimize(grid);
    return debtor_transaction_rows(shown_debtor).size();
}

// One pass over the account and transaction files, every record read whole.
int read_baseline()
{
    open_fees_files(QStringLiteral("DBTACC"), funds_data_path);
    open_fees_files(QStringLiteral("DBTTRN"), funds_data_path);
    int seen = 0;
    for (int n = 1; n <= keys::DBTACC.record_count; ++n)
        seen += keys::DBTACC.read(n) ? keys::DBTACC.record.DA_ACC_NR : 0;
    for (int n = 1; n <= keys::DBTTRN.record_count; ++n)
        seen += keys::DBTTRN.read(n) ? keys::DBTTRN.record.DT_ACC_NR : 0;
    return seen;
}

void BM_AccountLoadAgainstOnePass(benchmark::State& state)
{
    folder();
    const timed_pair seconds = time_against(
        state,
        [&] {
            if (load_account() != transactions_each)
                state.SkipWithError("the debtor's transactions were not all listed");
        },
        [] { benchmark::DoNotOptimize(read_baseline()); });
    report_ratio(state, "account load / one pass over the account and transaction files", seconds.ratio(),
                 "goal at most 1.3");
}
BENCHMARK(BM_AccountLoadAgainstOnePass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RebuildAfterTheFirstAgainstOnePass(benchmark::State& state)
{
    folder();
    open_fees_files(QStringLiteral("DBTACC"), funds_data_path);
    open_fees_files(QStringLiteral("DBTTRN"), funds_data_path);
    transaction_index index;
    rebuild_debtor_account(shown_debtor, 1, index); // builds both indexes
    double rebuild_seconds = 0;
    double baseline_seconds = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        stopwatch clock;
        if (!rebuild_debtor_account(shown_debtor, 1, index))
            state.SkipWithError("the account was not rebuilt");
        const double rebuild = clock.seconds();
        peak = std::max(peak, clock.peak());
        clock.lap();
        benchmark::DoNotOptimize(read_baseline());
        const double baseline = clock.seconds();
        state.SetIterationTime(rebuild);
        rebuild_seconds += rebuild;
        baseline_seconds += baseline;
        open_fees_files(QStringLiteral("DBTTRN"), funds_data_path);
    }
    report_peak(state, peak);
    report_ratio(state, "rebuild after the first / one pass", ratio_of(rebuild_seconds, baseline_seconds),
                 "goal under 0.1", 3);
}
// Each iteration also reads the uncounted baseline, many times longer than the rebuild: left to
// itself the library would iterate until the rebuilds alone fill its minimum time.
BENCHMARK(BM_RebuildAfterTheFirstAgainstOnePass)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench_rounds(20));

} // namespace
