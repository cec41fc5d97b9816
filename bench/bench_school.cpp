/*
 * Gives benchmarks a sample school in a scratch folder, an environment that needs no screen and no
 * user, and the means to measure and print memory, processor time and ratios. The two environment
 * functions must run before the application object exists, as Qt reads those variables while
 * starting. The memory meters share one list, because the kernel keeps a single peak for the whole
 * process and restarting one meter resets it for them all. Setup failures end the process through
 * bench_fail, while a ratio that cannot be formed travels as NaN and is printed as "no ratio".
 */
#include "bench/bench_school.h"

#include "common/printing/output_files.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

namespace tavro {

void bench_fail(const char* what)
{
    // Exiting this way still destroys static objects, so a runtime folder made by
    // use_own_runtime_folder is removed.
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
    // A folder already named by the environment is kept; an empty value counts as unset.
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
    // Replaces whatever root the caller put in the options, so the school is built inside the
    // scratch folder.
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
    // An empty grade falls back to the school's own.
    use_sample_school_paths(m_options.year, grade.isEmpty() ? this->grade() : grade);
}

void bench_school::print_in_english() const
{
    print_grade_name = working_grade;
    ui_language_afrikaans = false;
}

// Answers at once without looking at the request, so no modal loop can hold up an unattended run.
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

namespace {

// A "Vm...:   123 kB" line of /proc/self/status in bytes; 0 where there is none.
std::int64_t status_bytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    const std::size_t length = std::strlen(field);
    char line[256];
    long long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            // The colon check above stops a field from matching a longer name that starts the
            // same. atoll skips the padding and stops at the unit: "VmRSS:   2048 kB" gives 2048,
            // returned as 2097152 bytes.
            kib = std::atoll(line + length + 1);
            break;
        }
    std::fclose(status);
    return static_cast<std::int64_t>(kib) * 1024;
}

// The meters running now, which a restart of another hands the mark so far before setting it back.
std::vector<peak_memory_meter*>& open_meters()
{
    static std::vector<peak_memory_meter*> meters;
    return meters;
}

} // namespace

std::int64_t resident_bytes()
{
    return status_bytes("VmRSS");
}

std::int64_t resident_peak_bytes()
{
    return status_bytes("VmHWM");
}

peak_memory_meter::peak_memory_meter()
{
    restart();
    open_meters().push_back(this);
}

peak_memory_meter::peak_memory_meter(const peak_memory_meter& o) : m_peak(o.peak()), m_start(o.m_start)
{
    // The copy has its own address, so it must register itself to be handed the peak when another
    // meter restarts.
    open_meters().push_back(this);
}

peak_memory_meter::~peak_memory_meter()
{
    auto& meters = open_meters();
    // A meter left in the list would be written to by the next restart after its memory is gone.
    meters.erase(std::remove(meters.begin(), meters.end(), this), meters.end());
}

// Saves the peak into every open meter before clearing it. If an outer meter has seen 300 MiB and
// an inner one starts at 100 MiB, the outer keeps 300 while the inner counts from 100.
void peak_memory_meter::restart()
{
    const std::int64_t so_far = resident_peak_bytes();
    for (peak_memory_meter* meter : open_meters())
        meter->m_peak = std::max(meter->m_peak, so_far);
    // Sets the high-water mark back to what is resident now (Linux 4.0 on).
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    m_start = resident_bytes();
    m_peak = m_start;
}

std::int64_t peak_memory_meter::peak() const
{
    // The saved part covers the time before another meter's restart, the kernel's mark the time
    // since.
    return std::max(m_peak, resident_peak_bytes());
}

std::string peak_text(std::int64_t peak, std::int64_t rise)
{
    char text[96];
    std::snprintf(text, sizeof text, "peak %.0f MiB, %.0f MiB above its start", mebibytes(peak), mebibytes(rise));
    return text;
}

void report_peak(benchmark::State& state, std::int64_t bytes)
{
    state.counters["peak"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

double processor_seconds()
{
    // Counts the processor time of all threads together, so it can exceed the elapsed time.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool bench_smoke_run()
{
    const char* smoke = std::getenv("TAVRO_BENCH_SMOKE");
    // Unset, empty and exactly "0" mean no; any other text means yes.
    return smoke && *smoke && std::strcmp(smoke, "0") != 0;
}

int bench_rounds(int usual)
{
    if (bench_smoke_run())
        return 1;
    const int asked = qEnvironmentVariableIntValue("TAVRO_BENCH_ROUNDS");
    // A positive request wins even below steady_rounds; unset, zero or unreadable values give the
    // usual count, raised to steady_rounds if lower.
    return asked > 0 ? asked : std::max(usual, steady_rounds);
}

void note_pass(double wall, double cpu)
{
    // Read once, at the first call; later changes to the variable have no effect.
    static const bool wanted = !qEnvironmentVariableIsEmpty("TAVRO_BENCH_PASSES");
    if (wanted)
        std::fprintf(stderr, "pass %.4f %.4f\n", wall, cpu);
}

double ratio_of(double a, double b)
{
    // A zero, negative or NaN divisor gives NaN, which print_ratio catches with isfinite.
    return b > 0 ? a / b : std::numeric_limits<double>::quiet_NaN();
}

void print_ratio(const char* label, double ratio, const char* goal, int decimals)
{
    if (!std::isfinite(ratio)) {
        std::printf("%s: no ratio%s%s%s\n", label, goal ? " (" : "", goal ? goal : "", goal ? ")" : "");
        return;
    }
    // With 2 decimals and no goal, 1.234 prints as "label: 1.23".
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
