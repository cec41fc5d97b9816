// The round trips to the data root of five things a user does on the demo school: the first
// start to the password panel, grade 12 opened in the learner browser, a learner's marks sheet
// opened, one typed mark stored and one class list printed. Schools keep the data root on a
// network share, where every open, stat, access check, read and write of it is a round trip.
//
// The program runs itself under strace, which lists every system call of the process; the
// copy that is traced (--walk) does the five actions as a user does them, with the windows
// driven by clicks and keys, and marks where each begins and ends with an access check of a
// name outside every drive. The calls between two marks that name a file or folder of the data
// root, by its path or through a handle open on it, are the action's round trips: every kind
// but lseek, which asks the server nothing.
#include "bench/bench_program.h"
#include "bench/bench_school.h"
#include "common/marks/promotion_messages.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/printer_choice.h"
#include "common/services/passwords.h"
#include "common/windows/check_list_box.h"
#include "platform/clock.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"
#include "ruvavo/class_lists/sk125_d2_opsies.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/support/modal_wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace tavro;

constexpr int school_year = 2026;
// The marks live outside every drive, so that no action's count takes them in.
const char* const mark_folder = "/tavro-round-trip-mark";

// Each action with its count before the calls were cut (main 0cbc592) and its goal: at most
// half of that.
struct action {
    const char* name;
    const char* label;
    int today;
};
constexpr std::array<action, 5> actions{{
    {"start", "first start to the password panel", 163},
    {"grade", "grade 12 opened in the learner browser", 1308},
    {"sheet", "a learner's marks sheet opened", 1618},
    {"mark", "one typed mark stored", 1114},
    {"list", "one class list printed", 373},
}};

// ---- The walk, in the traced copy.

void mark(const char* action_name, const char* edge)
{
    const std::string name = std::string(mark_folder) + '/' + action_name + '/' + edge;
    [[maybe_unused]] const int ignored = ::access(name.c_str(), F_OK);
}

// The peak of an action, printed for the traced copy's caller.
void say_peak(const char* action_name, const peak_memory_meter& meter)
{
    std::printf("peak %s %lld\n", action_name, static_cast<long long>(meter.peak()));
    std::fflush(stdout);
}

void on_modal(const char* class_name, std::function<void(QWidget&)> steps)
{
    test::when_modal_shows(class_name, std::move(steps), [class_name] { bench_fail(class_name); });
}

void click(QAbstractButton* button)
{
    if (!button)
        bench_fail("a button the walk needs is missing");
    QTest::mouseClick(button, Qt::LeftButton);
}

template <typename Window> Window* shown_window()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<Window*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// A mark typed into the first cell of the sheet that takes one, stored with Enter.
void type_first_mark(sk127_prg_punte& sheet)
{
    QTableWidget* grid = sheet.vak_pnt_grid;
    for (int column = 1; column < grid->columnCount() && !sheet.punt_raam->isVisible(); ++column) {
        grid->setCurrentCell(1, column);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_5);
    }
    if (!sheet.punt_raam->isVisible())
        bench_fail("no cell of the marks sheet takes a mark");
    QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
}

int walk(const QString& root)
{
    set_drive_c(root);
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    set_fixed_today(QDate(school_year, 11, 20));
    graad_jaar::note_pause_ms = 10;
    install_ruvavo_windows();
    current_printer().set_device(std::make_shared<pdf_file_device>(QDir(root).filePath(QStringLiteral("list.pdf"))));
    set_printer_presence([] { return true; });

    // The first start: the splash, the language button, the main menu behind its password panel.
    auto frame = std::make_unique<startup>();
    {
        const peak_memory_meter meter;
        mark("start", "begin");
        frame->show();
        frame->Form_Load();
        auto* splash = frame->findChild<ruvavo_splash*>();
        if (!splash)
            bench_fail("no splash");
        click(splash->chk_lang[2]);
        if (!QTest::qWaitFor([&] { return frame->findChild<sk9_mnu*>() != nullptr; }, 3000))
            bench_fail("no main menu");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mark("start", "end");
        say_peak("start", meter);
    }
    auto* menu = frame->findChild<sk9_mnu*>();
    QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
    click(menu->ww_ok);

    // LEARNER DETAILS, grade 12 typed into the chooser and OK: from OK to the browser's list.
    {
        const peak_memory_meter meter;
        on_modal("tavro::graad_jaar", [](QWidget& w) {
            auto& chooser = static_cast<graad_jaar&>(w);
            chooser.gj_data[1]->selectAll();
            QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
            mark("grade", "begin");
            click(chooser.gj_ok);
        });
        click(menu->sk9_menu[1]);
        mark("grade", "end");
        say_peak("grade", meter);
    }
    auto* browser = shown_window<sk91_prg>();
    if (!browser)
        bench_fail("no learner browser");

    // The list's first learner shown (not counted), then the marks sheet of that learner, then a
    // mark typed into it and stored.
    {
        QTreeView* list = browser->ppl_grid;
        const QRect first = list->visualRect(list->model()->index(0, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    }
    {
        auto meter = std::make_unique<peak_memory_meter>();
        on_modal("tavro::sk127_prg_punte", [&meter](QWidget& w) {
            mark("sheet", "end");
            say_peak("sheet", *meter);
            meter = std::make_unique<peak_memory_meter>();
            mark("mark", "begin");
            type_first_mark(static_cast<sk127_prg_punte&>(w));
            mark("mark", "end");
            say_peak("mark", *meter);
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        mark("sheet", "begin");
        click(browser->alg_opsies[3]);
    }

    // The class list of the grade's first class, printed.
    {
        const peak_memory_meter meter;
        mark("list", "begin");
        on_modal("tavro::druk_klas_kies", [](QWidget& w) {
            auto& choice = static_cast<druk_klas_kies&>(w);
            if (choice.klas_lys_0->count() == 0)
                bench_fail("the grade has no class");
            choice.klas_lys_0->set_ticked(0, true);
            on_modal("tavro::sk125_d2_opsies",
                     [](QWidget& options) { click(static_cast<sk125_d2_opsies&>(options).or_ok); });
            click(choice.dkk_ok);
        });
        click(browser->task_options[5]);
        auto* reports = shown_window<l_ruvavo_kies_druk>();
        if (!reports)
            bench_fail("no report chooser");
        click(reports->dr_opsie[8]);
        auto* form = shown_window<sk125_d2_prg>();
        if (!form)
            bench_fail("no class list form");
        on_modal("tavro::kies_drukker", [](QWidget& choice) {
            click(choice.findChild<QPushButton*>(QStringLiteral("druk_ok")));
        });
        click(form->kor_ok);
        mark("list", "end");
        say_peak("list", meter);
        if (form->isVisible())
            click(form->admin_exit);
    }
    if (current_printer().last_document_pages() < 1)
        bench_fail("the class list printed no page");
    click(browser->admin_exit);
    frame.reset();
    return 0;
}

// ---- The count, in the program that runs the traced copy.

struct counts {
    int opens = 0;
    int stats = 0;
    int access_checks = 0;
    int reads = 0;
    int writes = 0;
    int others = 0;
    int total() const { return opens + stats + access_checks + reads + writes + others; }
};

// The kind of a system call, as a round trip to a file server goes.
int* kind_of(counts& c, const std::string& call)
{
    static const std::map<std::string, int counts::*> kinds{
        {"open", &counts::opens},         {"openat", &counts::opens},          {"openat2", &counts::opens},
        {"creat", &counts::opens},        {"stat", &counts::stats},            {"lstat", &counts::stats},
        {"fstat", &counts::stats},        {"newfstatat", &counts::stats},      {"statx", &counts::stats},
        {"statfs", &counts::stats},       {"fstatfs", &counts::stats},         {"access", &counts::access_checks},
        {"faccessat", &counts::access_checks}, {"faccessat2", &counts::access_checks},
        {"read", &counts::reads},         {"pread64", &counts::reads},         {"readv", &counts::reads},
        {"preadv", &counts::reads},       {"getdents64", &counts::reads},      {"readlink", &counts::reads},
        {"readlinkat", &counts::reads},   {"write", &counts::writes},          {"pwrite64", &counts::writes},
        {"writev", &counts::writes},      {"pwritev", &counts::writes},        {"ftruncate", &counts::writes},
        {"fsync", &counts::writes},       {"fdatasync", &counts::writes},
    };
    const auto it = kinds.find(call);
    return it == kinds.end() ? &c.others : &(c.*(it->second));
}

// The counts of each action from the trace: the calls between its marks whose arguments name a
// path of the data root (strace -y writes the path of every handle beside it).
std::map<std::string, counts> count_trace(const QString& log_path, const QList<QByteArray>& data_root)
{
    std::map<std::string, counts> found;
    QFile log(log_path);
    if (!log.open(QIODevice::ReadOnly))
        bench_fail("the trace could not be read");
    const QByteArray marks = QByteArray(mark_folder) + '/';
    std::string in_action;
    while (!log.atEnd()) {
        QByteArray line = log.readLine();
        // "<pid> call(arguments) = result"; a call another thread interrupted is counted where
        // it starts, not where it resumes.
        qsizetype at = 0;
        while (at < line.size() && (std::isdigit(static_cast<unsigned char>(line[at])) || line[at] == ' '))
            ++at;
        const qsizetype paren = line.indexOf('(', at);
        if (paren < 0 || line.mid(at, 4) == "<..." || line.startsWith("+++") || line.startsWith("---"))
            continue;
        const std::string call = line.mid(at, paren - at).toStdString();
        const qsizetype result = line.lastIndexOf(") = ");
        const QByteArray arguments = line.mid(paren, result < 0 ? -1 : result - paren);
        if (const qsizetype m = arguments.indexOf(marks); m >= 0) {
            const QByteArray step = arguments.mid(m + marks.size()).split('"').value(0);
            const QList<QByteArray> parts = step.split('/');
            in_action = parts.value(1) == "begin" ? parts.value(0).toStdString() : std::string();
            if (!in_action.empty())
                found[in_action];
            continue;
        }
        const bool on_data_root = std::any_of(data_root.begin(), data_root.end(), [&arguments](const QByteArray& path) {
            // The folder itself or a path inside it, quoted or beside a handle.
            for (qsizetype at = arguments.indexOf(path); at >= 0; at = arguments.indexOf(path, at + 1)) {
                const qsizetype after = at + path.size();
                const char next = after < arguments.size() ? arguments[after] : '\0';
                if (next == '/' || next == '"' || next == '>')
                    return true;
            }
            return false;
        });
        if (in_action.empty() || call == "lseek" || !on_data_root)
            continue;
        ++*kind_of(found[in_action], call);
    }
    return found;
}

// The demo school of the year as scripts/demo makes it, with the user's passwords and what the
// install step leaves in the program folder besides the table templates.
void make_demo_school(const QString& root)
{
    sample_school_options options = demo_school_options(root, school_year);
    set_fixed_today(QDate(school_year, 1, 10));
    if (!make_sample_school(options))
        bench_fail("could not build the demo school");
    const QString settings = QDir(root).filePath(QStringLiteral("ProgramData/KORVANDIS/TAVRO-RUVAVO"));
    QDir().mkpath(settings);
    QFile passwords(settings + QStringLiteral("/default_passwords.txt"));
    if (!passwords.open(QIODevice::WriteOnly) ||
        passwords.write((hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                         hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                            .toLatin1()) < 0)
        bench_fail("could not write the passwords");
    passwords.close();
    set_drive_c(root);
    if (!write_promotion_messages_template(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO")))
        bench_fail("could not write the promotion messages");
}

int count(const char* self)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        bench_fail("strace is needed to count the calls (scripts/install-deps installs it)");
    QTemporaryDir dir;
    if (!dir.isValid())
        bench_fail("no scratch folder");
    const QString root = dir.filePath(QStringLiteral("C"));
    QDir().mkpath(root);
    make_demo_school(root);
    const QString log = dir.filePath(QStringLiteral("trace.txt"));
    QProcess traced;
    traced.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    traced.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
                          QStringLiteral("512"), QStringLiteral("-e"), QStringLiteral("trace=%file,%desc"),
                          QStringLiteral("-o"), log, QString::fromLocal8Bit(self), QStringLiteral("--walk"), root});
    if (!traced.waitForFinished(-1) || traced.exitStatus() != QProcess::NormalExit || traced.exitCode() != 0) {
        std::fputs(traced.readAllStandardOutput().constData(), stderr);
        bench_fail("the traced walk failed");
    }
    // TAVRO_ROUND_TRIPS_TRACE=<file> keeps the trace, to see which calls an action makes.
    if (const QString kept = qEnvironmentVariable("TAVRO_ROUND_TRIPS_TRACE"); !kept.isEmpty()) {
        QFile::remove(kept);
        QFile::copy(log, kept);
    }
    std::map<std::string, long long> peaks;
    for (const QByteArray& line : traced.readAllStandardOutput().split('\n'))
        if (line.startsWith("peak "))
            peaks[line.split(' ').value(1).toStdString()] = line.split(' ').value(2).toLongLong();

    // The data root as the programs name it, and as it is on the disk where a link leads to it.
    const QFileInfo korvandis(root + QStringLiteral("/KORVANDIS"));
    QList<QByteArray> data_root{QDir::cleanPath(korvandis.absoluteFilePath()).toLocal8Bit()};
    if (const QByteArray real = korvandis.canonicalFilePath().toLocal8Bit(); real != data_root.front())
        data_root.append(real);
    const std::map<std::string, counts> found = count_trace(log, data_root);
    for (const action& a : actions) {
        const auto it = found.find(a.name);
        if (it == found.end())
            bench_fail("an action left no mark in the trace");
        const counts& c = it->second;
        std::printf("  %s: %d opens, %d stats, %d access checks, %d reads, %d writes, %d others; peak %.0f MiB\n",
                    a.label, c.opens, c.stats, c.access_checks, c.reads, c.writes, c.others,
                    static_cast<double>(peaks[a.name]) / (1024.0 * 1024.0));
    }
    for (const action& a : actions) {
        const int total = found.at(a.name).total();
        char label[160];
        std::snprintf(label, sizeof label, "round trips to the data root, %s", a.label);
        char goal[96];
        if (a.today > 0)
            std::snprintf(goal, sizeof goal, "goal at most %d, half of %d", a.today / 2, a.today);
        else
            std::snprintf(goal, sizeof goal, "goal not set");
        print_ratio(label, total, goal, 0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench_program program(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--walk") == 0)
        return walk(QString::fromLocal8Bit(argv[2]));
    return count(argv[0]);
}
