// The main of the Google Benchmark programs: the windows they time need an application,
// offscreen unless a platform is named.
#include "bench/bench_school.h"
#include "platform/printer/print_font.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
