#include "bench/bench_school.h"

#include "common/printing/output_files.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

namespace tavro {

void bench_fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void use_offscreen_unless_named()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void use_own_runtime_folder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // Removed when the program ends; made readable by its owner alone, as Qt wants it.
    static const QTemporaryDir folder;
    if (!folder.isValid())
        bench_fail("could not make a runtime folder");
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
}

bench_school::bench_school(sample_school_options options) : m_options(std::move(options))
{
    m_options.root = m_dir.path();
    if (!m_dir.isValid() || !make_sample_school(m_options))
        bench_fail("could not build the sample school");
    // CI runs the benchmarks beside other work: nothing they do may reach the user's desktop,
    // documents or running-program registry.
    set_desktop_folder(m_dir.filePath(QStringLiteral("user/Desktop")));
    set_documents_folder(m_dir.filePath(QStringLiteral("user/Documents")));
    set_running_programs_folder(m_dir.filePath(QStringLiteral("user/run")));
}

void bench_school::start(const char* program, const QString& grade) const
{
    const QString name = QString::fromLatin1(program);
    set_program(QStringLiteral("C:\\Program Files (x86)\\") + name, name);
    use_sample_school_paths(m_options.year, grade.isEmpty() ? this->grade() : grade);
}

void bench_school::print_in_english() const
{
    print_grade_name = working_grade;
    ui_language_afrikaans = false;
}

dialog_reply quiet_dialogs::show(const dialog_request&)
{
    dialog_reply reply;
    reply.answer = dialog_answer::ok;
    reply.accepted = true;
    return reply;
}

double timed_pair::ratio() const
{
    return ratio_of(timed, baseline);
}

double processor_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool bench_smoke_run()
{
    const char* smoke = std::getenv("TAVRO_BENCH_SMOKE");
    return smoke && *smoke && std::strcmp(smoke, "0") != 0;
}

int bench_rounds(int usual)
{
    return bench_smoke_run() ? 1 : usual;
}

double ratio_of(double a, double b)
{
    return b > 0 ? a / b : std::numeric_limits<double>::quiet_NaN();
}

void print_ratio(const char* label, double ratio, const char* goal, int decimals)
{
    if (!std::isfinite(ratio)) {
        std::printf("%s: no ratio%s%s%s\n", label, goal ? " (" : "", goal ? goal : "", goal ? ")" : "");
        return;
    }
    if (goal)
        std::printf("%s: %.*f (%s)\n", label, decimals, ratio, goal);
    else
        std::printf("%s: %.*f\n", label, decimals, ratio);
}

void report_ratio(benchmark::State& state, const char* label, double ratio, const char* goal, int decimals)
{
    state.counters["ratio"] = ratio;
    print_ratio(label, ratio, goal, decimals);
}

} // namespace tavro
