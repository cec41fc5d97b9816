// The main of the Google Benchmark programs: the windows they time need an application,
// offscreen unless a platform is named.
#include "bench/bench_school.h"
#include "platform/printer/print_font.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    tavro::use_offscreen_unless_named();
    QApplication app(argc, argv);
    tavro::substitute_windows_faces();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
