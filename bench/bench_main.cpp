// The main of the Google Benchmark programs: the windows they time need an application,
// offscreen unless a platform is named.
#include "bench/bench_school.h"
#include "platform/printer/print_font.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The console's report with each benchmark's peak memory beside its time: the one the benchmark
// kept (report_peak), else the process's peak since the benchmark before it was reported.
class peak_reporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal, as the library's own console report.
    peak_reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        std::vector<Run> runs = reports;
        for (Run& run : runs)
            if (!run.counters.count("peak"))
                run.counters["peak"] = benchmark::Counter(static_cast<double>(m_since_last.peak()),
                                                          benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
        ConsoleReporter::ReportRuns(runs);
        m_since_last.restart();
    }

private:
    tavro::peak_memory_meter m_since_last;
};

} // namespace

int main(int argc, char** argv)
{
    tavro::use_offscreen_unless_named();
    tavro::use_own_runtime_folder();
    QApplication app(argc, argv);
    tavro::substitute_windows_faces();
    // A smoke run takes the first iteration of a benchmark that finds its own count; those of a
    // fixed count take theirs from bench_rounds. An argument given still decides.
    static char smoke_min_time[] = "--benchmark_min_time=0.000001";
    std::vector<char*> arguments(argv, argv + argc);
    if (tavro::bench_smoke_run())
        arguments.insert(arguments.begin() + 1, smoke_min_time);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    // Another output format named keeps its own reporter, without the added peak.
    bool console = true;
    for (int i = 1; i < count; ++i)
        if (std::strncmp(arguments[static_cast<std::size_t>(i)], "--benchmark_format", 18) == 0 &&
            std::strcmp(arguments[static_cast<std::size_t>(i)], "--benchmark_format=console") != 0)
            console = false;
    if (console) {
        peak_reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
