#pragma once
// What the benchmarks share: a sample school in a temporary folder, the program started on it,
// a clock in seconds and the ratio each benchmark prints.
#include "platform/dialogs.h"
#include "tools/sample_school/sample_school.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace tavro {

// The programs a benchmark runs as.
inline constexpr const char* ruvavo_program = "TAVRO-RUVAVO";
inline constexpr const char* funds_program = "TAVRO-FUNDS";

// The learners of the large grade most benchmarks time.
inline constexpr int large_grade_learners = 2000;

// Says what went wrong and ends the program: a benchmark on a half-built school means nothing.
[[noreturn]] void bench_fail(const char* what);

// The windows the benchmarks open need an application, offscreen unless a platform is named.
void use_offscreen_unless_named();

// Gives the process a runtime folder of its own unless one is named: without it Qt takes one
// fixed name in the system's temporary folder, which every run on the machine shares.
void use_own_runtime_folder();

// A sample school built in its own temporary folder (drive C:), removed when it goes. Name the
// options in place: bench_school school({.grades = {"10"}, .learners_per_grade = 2000});
class bench_school {
public:
    // Builds it (options.root is this school's folder); ends the program when it cannot.
    explicit bench_school(sample_school_options options);
    bench_school(const bench_school&) = delete;
    bench_school& operator=(const bench_school&) = delete;

    // Starts a program on the school as the start-up and the grade and year chooser would:
    // the program folder, the data paths of the school's year and the grade (by default the
    // first it was built with).
    void start(const char* program = ruvavo_program, const QString& grade = QString()) const;
    // After start: the started grade's print name on the print-outs, their captions in English.
    void print_in_english() const;

    // The host folder that is drive C:, and a file in it (for print-outs to PDF).
    QString root() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    const sample_school_options& options() const { return m_options; }
    QString grade() const { return m_options.grades.value(0); }

private:
    QTemporaryDir m_dir;
    sample_school_options m_options;
};

// Answers every dialog with OK, so that a timed run never waits for one.
class quiet_dialogs : public dialog_backend {
public:
    dialog_reply show(const dialog_request&) override;
};

// The peak memory of a stretch of the run: the process's resident high-water mark (VmHWM),
// set back to what is resident now when the stretch starts (writing "5" to
// /proc/self/clear_refs), so that each pass of a program that runs several gets its own. Meters
// may nest: one that starts inside another first hands the mark so far to every open meter.
// Where the mark cannot be set back it is the process's peak so far.
class peak_memory_meter {
public:
    peak_memory_meter();
    ~peak_memory_meter();
    peak_memory_meter(const peak_memory_meter& o);
    peak_memory_meter& operator=(const peak_memory_meter&) = delete;

    // Starts again from what is resident now.
    void restart();
    // The highest resident bytes since the start, and how far that is above what was resident
    // at the start.
    std::int64_t peak() const;
    std::int64_t rise() const { return peak() - m_start; }

private:
    std::int64_t m_peak = 0;
    std::int64_t m_start = 0;
};

// The process's resident bytes now (VmRSS) and its high-water mark (VmHWM); 0 where unknown.
std::int64_t resident_bytes();
std::int64_t resident_peak_bytes();
// Bytes in mebibytes, for printing.
inline double mebibytes(std::int64_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

// "peak 412 MiB, 35 MiB above its start": a pass's peak memory for the printed lines.
std::string peak_text(std::int64_t peak, std::int64_t rise);

// Wall-clock and processor seconds of a pass. On a machine busy with other work the wall clock
// counts the waits for a processor too; the processor time is steadier.
// With them the pass's peak memory and its rise above what was resident when it started; summed
// passes keep the highest of each.
struct pass_time {
    double wall = 0;
    double cpu = 0;
    std::int64_t peak = 0;
    std::int64_t rise = 0;
    pass_time& operator+=(const pass_time& o)
    {
        wall += o.wall;
        cpu += o.cpu;
        peak = std::max(peak, o.peak);
        rise = std::max(rise, o.rise);
        return *this;
    }
    std::string peak_text() const { return tavro::peak_text(peak, rise); }
};

// The process's processor seconds so far.
double processor_seconds();

// With TAVRO_BENCH_PASSES set, every pass a stopwatch ends prints its times on the error
// output, for judging how the passes spread.
void note_pass(double wall, double cpu);

// A running clock that gives seconds, and the peak memory since it started (the meter is set
// before the clock starts, and read after it stops).
class stopwatch {
public:
    stopwatch() : m_cpu(processor_seconds()) { m_clock.start(); }
    double seconds() const { return m_clock.nsecsElapsed() / 1e9; }
    // The seconds so far, and the clock started again.
    double lap()
    {
        const double s = seconds();
        m_memory.restart();
        m_clock.restart();
        m_cpu = processor_seconds();
        return s;
    }
    // Wall-clock and processor seconds since the start, with the peak memory.
    pass_time elapsed() const
    {
        const double wall = seconds();
        const double cpu = processor_seconds() - m_cpu;
        note_pass(wall, cpu);
        return {wall, cpu, m_memory.peak(), m_memory.rise()};
    }
    // The peak memory since the start.
    std::int64_t peak() const { return m_memory.peak(); }

private:
    peak_memory_meter m_memory;
    QElapsedTimer m_clock;
    double m_cpu;
};

// The seconds of the timed part and of its baseline, summed over a benchmark's iterations, with
// the peak memory of each (the highest of the iterations).
struct timed_pair {
    double timed = 0;
    double baseline = 0;
    std::int64_t timed_peak = 0;
    std::int64_t baseline_peak = 0;
    // The timed part against the baseline; not a number when the baseline took no time.
    double ratio() const;
};

// Keeps a benchmark's peak memory as its "peak" counter, which the console prints beside its
// time; a benchmark that keeps none is given the process's peak since the one before it ended.
void report_peak(benchmark::State& state, std::int64_t bytes);

// Runs `timed` then `baseline` once an iteration; the iteration's time is the timed part's
// (use with UseManualTime). The timed part's peak memory is the benchmark's "peak", the
// baseline's its "baseline_peak".
template <typename Timed, typename Baseline>
timed_pair time_against(benchmark::State& state, Timed&& timed, Baseline&& baseline)
{
    timed_pair sums;
    for (auto _ : state) {
        stopwatch clock;
        timed();
        const double t = clock.seconds();
        sums.timed_peak = std::max(sums.timed_peak, clock.peak());
        clock.lap();
        baseline();
        const double b = clock.seconds();
        sums.baseline_peak = std::max(sums.baseline_peak, clock.peak());
        state.SetIterationTime(t);
        sums.timed += t;
        sums.baseline += b;
    }
    report_peak(state, sums.timed_peak);
    state.counters["baseline_peak"] =
        benchmark::Counter(static_cast<double>(sums.baseline_peak), benchmark::Counter::kDefaults,
                           benchmark::Counter::kIs1024);
    return sums;
}

// A smoke run (TAVRO_BENCH_SMOKE=1, as scripts/bench-smoke runs them) checks that a benchmark runs
// to its end and prints its ratio: every timed pass once, its figures meaning nothing.
bool bench_smoke_run();
// The fewest rounds a benchmark that times its passes in rounds sums: on shared processors one
// pass of the same work takes from 0.85 to 1.4 times another, and three rounds left a run's
// ratio as wide as the gaps to the goals; nine narrow it by more than half (bench/README.md).
inline constexpr int steady_rounds = 9;
// How many times a benchmark repeats its timed passes: `usual`, at least steady_rounds; once in
// a smoke run; TAVRO_BENCH_ROUNDS sets another count.
int bench_rounds(int usual);

// a / b, or NaN when b is not above 0.
double ratio_of(double a, double b);
// Prints "<label>: <ratio> (<goal>)", without the goal when there is none; a ratio that is not a
// number (its baseline took no time) prints as "no ratio", which the smoke run refuses. A
// difference ratio may be below 0 in a single noisy pass, and prints as it is.
void print_ratio(const char* label, double ratio, const char* goal = nullptr, int decimals = 2);
// Prints the ratio and keeps it as the benchmark's "ratio" counter.
void report_ratio(benchmark::State& state, const char* label, double ratio, const char* goal = nullptr,
                  int decimals = 2);

} // namespace tavro
