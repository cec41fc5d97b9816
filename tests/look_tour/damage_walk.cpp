/*
 * Walks the suite's programs through their windows on a damaged copy of a sample school and
 * judges, file by file, what the run did to the data. The suite keeps one master school, which
 * fresh_root copies and mounts as drive C. walk_in_copy runs a walk in a forked child, so that a
 * crash, a hang or a program end costs only that child, and gets the walk_report back through a
 * pipe. judge_damage then compares snapshots taken before and after the run with those of a run on
 * the undamaged school.
 */
#include "tests/look_tour/damage_walk.h"

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/startup.h"
#include "common/services/desktop_environment.h"
#include "common/services/passwords.h"
#include "platform/clock.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"
#include "ruvavo/program_windows.h"
#include "tests/support/test_support.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"
#include "tests/sweep/window_sweep.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace tavro::test {

namespace {

// Writes the fields in the order report_of reads them. The stream carries no field names, so a
// field added to one must be added to the other at the same place.
QByteArray bytes_of(const walk_report& r)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << r.reached << r.texts << r.ended << r.code << r.closed_modals << r.shown;
    return b;
}

walk_report report_of(const QByteArray& b)
{
    walk_report r;
    QDataStream s(b);
    s >> r.reached >> r.texts >> r.ended >> r.code >> r.closed_modals >> r.shown;
    return r;
}

// Sends the length as four bytes in the machine's own order, then the report, which is the layout
// walk_in_copy takes apart. _exit leaves without running destructors or exit handlers, which in a
// forked child would work on state copied from the parent.
[[noreturn]] void send_and_leave(int out, const walk_report& r)
{
    const QByteArray b = bytes_of(r);
    const quint32 size = quint32(b.size());
    [[maybe_unused]] const auto a = ::write(out, &size, sizeof size);
    [[maybe_unused]] const auto c = ::write(out, b.constData(), b.size());
    ::_exit(0);
}

// The conversion is unanchored, so a wildcard may match anywhere inside the name and needs no
// leading star for the folders. An empty list matches nothing.
bool matches_any(const QString& name, const QStringList& wildcards)
{
    return std::any_of(wildcards.begin(), wildcards.end(), [&](const QString& w) {
        return QRegularExpression::fromWildcard(w, Qt::CaseSensitive,
                                                QRegularExpression::UnanchoredWildcardConversion)
            .match(name)
            .hasMatch();
    });
}

// The audit trail, and the numbered files it continues in once one is full.
bool is_audit_trail(const QString& name)
{
    // Accepts Audit_Trail.txt and Audit_Trail.2.txt in any folder, but not Audit_Trail.old.txt, as
    // only digits may stand between the dots. It is built once and kept, because judge_damage asks
    // for many names.
    static const QRegularExpression trail(QStringLiteral("Audit_Trail(\\.\\d+)?\\.txt$"));
    return trail.match(name).hasMatch();
}

// The slash on both sides makes this a test for a whole folder name: a/save/x.txt counts,
// a/saved/x.txt does not.
bool is_kept_copy(const QString& name)
{
    return name.contains(u"/save/") || name.contains(u"/temp/");
}

// The side record a mark-file repair writes beside the grade's files: the learners whose marks it
// took, written before its first change.
bool is_repair_side_record(const QString& name)
{
    return name.endsWith(u"/herstelde_punte.txt", Qt::CaseInsensitive);
}

} // namespace

// Shared by the tests of the suite and meant to stay unchanged after make_master; runs work on the
// copies that fresh_root makes.
std::unique_ptr<QTemporaryDir> damage_walk_test::s_master;
int damage_walk_test::s_year = 0;

// Takes the options by value because it puts its own temporary folder in as the root. The year is
// kept for SetUp, which sets the date inside it. A failed assertion leaves this function only, so
// the second step is skipped when the school could not be made.
void damage_walk_test::make_master(sample_school_options options)
{
    s_master = std::make_unique<QTemporaryDir>();
    s_year = options.year;
    options.root = s_master->path();
    ASSERT_TRUE(make_sample_school(options));
    ASSERT_TRUE(ready_for_walks(s_master->path()));
}

// Dropping the QTemporaryDir deletes the master school from the disk now, not at static
// destruction.
void damage_walk_test::TearDownTestSuite()
{
    s_master.reset();
}

// Points the run and Desktop folders into m_user, so that a walk does not touch those of the
// person running the tests, and fixes the date at 2 March of the sample year so that runs can be
// compared.
void damage_walk_test::SetUp()
{
    ASSERT_TRUE(m_user.isValid());
    install_ruvavo_windows();
    set_fixed_today(QDate(s_year, 3, 2));
    set_running_programs_folder(m_user.filePath(QStringLiteral("run")));
    set_desktop_folder(m_user.filePath(QStringLiteral("Desktop")));
    // Damage is expected to raise messages, so here an unplanned dialog is no failure; its text
    // still reaches the report through dialogs().texts(). TearDown puts back a handler that fails
    // the test.
    dialogs().set_unexpected_handler([](const dialog_request&) {});
}

void damage_walk_test::TearDown()
{
    dialogs().set_unexpected_handler(
        [](const dialog_request& r) { ADD_FAILURE() << "unexpected dialog: " << r.text.toStdString(); });
}

// Copies the master, or the folder given in from, to root and makes that drive C. No overwrite
// option is passed, so the copy throws if a file it brings is already there: each run needs a root
// of its own.
void damage_walk_test::fresh_root(const QString& root, const QString& from)
{
    std::filesystem::copy((from.isEmpty() ? s_master->path() : from).toStdString(), root.toStdString(),
                          std::filesystem::copy_options::recursive);
    set_drive_c(root);
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
}

// Adds the files the walks need beyond the sample school. A false result means one could not be
// opened or written, and make_master asserts on it.
bool ready_for_walks(const QString& root)
{
    QFile last(root + QStringLiteral("/ProgramData/KORVANDIS/graad_jaar.txt"));
    if (!last.open(QIODevice::WriteOnly) || last.write("\"12\"\r\n\"2026\"\r\n") < 0)
        return false;
    QFile setup_dta(root + QStringLiteral("/ProgramData/KORVANDIS/setup.dta"));
    if (!setup_dta.open(QIODevice::WriteOnly))
        return false;
    // The byte CB is a Latin-1 letter, one byte and not UTF-8. The escape ends by itself before
    // the R, which is no hexadecimal digit.
    setup_dta.write("\"HO\xCBRSKOOL KORVANDIS\",\"GP\"\r\n#FALSE#\r\n\"\",\"\"\r\n");
    for (const char* product : {"TAVRO-ADMIN", "TAVRO-FUNDS", "TAVRO-STOCK", "TAVRO-STAFF", "TAVRO-BOOKS",
                                "TAVRO-ROSTR", "TAVRO-MEDIA", "TAVRO-BUDGT", "TAVRO-MARKS", "TAVRO-MBOOK"})
        setup_dta.write(QByteArray("\"") + product + "\",\"0\"\r\n");
    // The backup program's path list, as its first start leaves it (before the data paths are read).
    QDir().mkpath(root + QStringLiteral("/ProgramData/KORVANDIS/TAVRO-BACKUP"));
    QFile path_list(root + QStringLiteral("/ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt"));
    if (!path_list.open(QIODevice::WriteOnly) || path_list.write(QByteArray("\"\"\r\n").repeated(11)) < 0)
        return false;
    QFile passwords(root + QStringLiteral("/Program Files (x86)/TAVRO-RUVAVO/password.txt"));
    // The first line is the hash of the word that walk_to_menu types at the menu, so the two must
    // change together.
    return passwords.open(QIODevice::WriteOnly) &&
           passwords.write((hash_password(QStringLiteral("tulco"), 1) + QStringLiteral("\r\n") +
                            hash_password(QStringLiteral("$lanket$ow"), 1) + QStringLiteral("\r\n300\r\n"))
                               .toLatin1()) > 0;
}

bool walk_in_afrikaans = false;

// Goes from the splash to the menu and signs in. The stage reached is written down after each step
// succeeds, so a program that ends inside the click on OK is still reported at "splash". Gives
// nullptr if the splash is missing or the menu does not come within three seconds.
sk9_mnu* walk_to_menu(startup& frame, walk_report& report)
{
    frame.show();
    frame.Form_Load();
    auto* splash = frame.findChild<ruvavo_splash*>();
    if (!splash)
        return nullptr;
    report.reached = QStringLiteral("splash");
    // Index 1 picks Afrikaans, index 2 the other language; walk_quorin_link uses the same indexes.
    click(splash->chk_lang[walk_in_afrikaans ? 1 : 2]);
    if (!QTest::qWaitFor([&] { return frame.findChild<sk9_mnu*>() != nullptr; }, 3000))
        return nullptr;
    auto* menu = frame.findChild<sk9_mnu*>();
    QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
    click(menu->ww_ok);
    // The rightful password opens the menu, or the school is stranded before it.
    report.reached = menu->is_locked() ? QStringLiteral("menu, locked") : QStringLiteral("menu");
    return menu;
}

// The caller passes in the pointer that owns the frame, because the menu returned is a child of
// that frame and lives no longer than it does.
backup::backup_mnu* walk_to_backup_menu(std::unique_ptr<backup::startup>& frame, walk_report& report)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"), QStringLiteral("TAVRO-BACKUP"));
    frame = std::make_unique<backup::startup>();
    frame->Form_Load();
    auto* splash = frame->findChild<backup::backup_splash*>();
    if (!splash)
        return nullptr;
    report.reached = QStringLiteral("splash");
    // This splash is left by its timer and not by a click, so the interval is cut to 10 ms to keep
    // the walk short.
    splash->Timer1->setInterval(10);
    splash->Timer1->start();
    backup::backup_mnu* window = nullptr;
    if (!QTest::qWaitFor([&] { return (window = frame->findChild<backup::backup_mnu*>()) != nullptr; }, 3000))
        return nullptr;
    report.reached = QStringLiteral("backup menu");
    return window;
}

QString host_on_drive_c(const QString& relative)
{
    return QDir(host_path(QStringLiteral("C:\\")).value_or(QString())).filePath(relative);
}

// Walks the link program from its splash to the data paths window and, with ok set, on through its
// OK button. The keeper is made first so that it watches over modal windows during the whole walk.
void walk_quorin_link(bool ok, const QString& network_answer, walk_report& report, bool afrikaans)
{
    modal_keeper keeper(report);
    // Installed, as where the user could start it.
    const QString program = host_on_drive_c(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
    if (!QFileInfo::exists(program)) {
        QDir().mkpath(QFileInfo(program).path());
        QFile file(program);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
    }
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-SETUP"), QStringLiteral("QUORIN-LINK"));
    set_default_dialog_title(QStringLiteral("QUORIN-LINK"));
    auto frame = std::make_unique<setup::startup>();
    frame->show();
    frame->Form_Load();
    auto* splash = frame->findChild<setup::briskel_splash*>();
    if (!splash)
        return;
    report.reached = QStringLiteral("splash");
    // Queued before the click, since the question may come up while the click is still being
    // handled.
    dialogs().answer_text(network_answer);
    click(splash->chk_lang[afrikaans ? 1 : 2]);
    setup::netwerk_data_gidse* window = nullptr;
    if (!QTest::qWaitFor([&] { return (window = frame->findChild<setup::netwerk_data_gidse*>()) != nullptr; },
                         3000))
        return;
    report.reached = QStringLiteral("data paths");
    if (ok) {
        // The three answers are used up in this order by the dialogs that OK raises, so they must
        // be queued before the click and in the order the questions come.
        dialogs().answer(dialog_answer::no);
        dialogs().answer(dialog_answer::yes);
        dialogs().answer(dialog_answer::no);
        // Set before the click because a successful OK may end the program inside it, and the end
        // handler then sends the report as it stands. If the click returns, the stage is set back
        // below.
        report.reached = QStringLiteral("stored");
        click(window->sk_ok);
        // A path the window refused keeps it open.
        report.reached = QStringLiteral("data paths");
    }
    window->close();
}

// Forks, runs the walk in the child and reads its report from the pipe. Without a report the
// result is nullopt and fault says why: no pipe, hung or crashed.
std::optional<walk_report> walk_in_copy(const std::function<void(walk_report&)>& walk, QString& fault)
{
    int ends[2];
    if (::pipe(ends) != 0) {
        fault = QStringLiteral("no pipe");
        return std::nullopt;
    }
    const pid_t pid = fork_test_copy();
    if (pid == 0) {
        ::close(ends[0]);
        walk_report report;
        // A program that ends itself is a proper outcome, not a crash: the handler records the
        // code and the dialog texts and sends the report from there. It must be set before the
        // walk starts.
        set_program_end_handler([&](int code) {
            report.ended = true;
            report.code = code;
            report.texts = dialogs().texts();
            send_and_leave(ends[1], report);
        });
        walk(report);
        report.texts = dialogs().texts();
        // Does not return, so the child cannot run on into the parent's half of the function.
        send_and_leave(ends[1], report);
    }
    ::close(ends[1]);
    // The parent's write end had to be closed first: while any write end is open, read would wait
    // for more and not report the end of the data.
    QByteArray got;
    bool hung = false;
    for (;;) {
        // The wait starts afresh on each round, so 60000 ms limits the silence and not the total.
        // As the child writes only when it is done, this is in effect the limit for the walk.
        pollfd ready{ends[0], POLLIN, 0};
        // A walk over a file of 32,768 records takes some seconds, many more on a machine that
        // builds beside the tests; a hang is still found, only later.
        if (::poll(&ready, 1, 60000) == 0) {
            hung = true;
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    ::close(ends[0]);
    int status = 0;
    // Collects the child in every case, also after the kill, so that no zombie stays behind. A
    // signal that interrupts the wait only repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        fault = QStringLiteral("hung");
        return std::nullopt;
    }
    // Fewer than 4 bytes means that not even the length arrived. The status shown is the raw wait
    // status: on Linux 139 is 128 for a core dump plus signal 11, and an exit with code 1 shows as
    // 256.
    if (!WIFEXITED(status) || got.size() < 4) {
        fault = QStringLiteral("crashed (status %1)").arg(status);
        return std::nullopt;
    }
    // The length is read without assuming alignment, and in native byte order, since both ends are
    // the same program on one machine.
    const quint32 size = qFromUnaligned<quint32>(got.constData());
    return report_of(got.mid(4, size));
}

// A modal window runs its own event loop, in which this timer keeps firing; that is how look can
// act while the walk is stuck inside the call that opened the window. The timer is a member, so
// the watching ends with the keeper.
modal_keeper::modal_keeper(walk_report& report) : m_report(report)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
    m_timer.start(10);
}

// Called every 10 ms. A newly seen modal window gets the steps registered for its class, if there
// are any; otherwise, or if it is still there after its steps, it is closed.
void modal_keeper::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window opened later at the address of one closed is another window.
    if (!modal)
        m_last = nullptr;
    // A window whose steps are under way is theirs to close.
    if (!modal || m_running.contains(modal))
        return;
    const QString name = QString::fromLatin1(modal->metaObject()->className());
    if (modal != m_last) {
        m_last = modal;
        m_tries = 0;
        // The steps run outside this timer's call, so that a window they open is looked after too.
        const auto run = [this, modal](std::function<void(QWidget&)> steps) {
            // Marked before the steps are scheduled, or the next tick would take the window for
            // one that stayed and close it. With the window as context, Qt drops the call if the
            // window is destroyed first.
            m_running.insert(modal);
            QTimer::singleShot(0, modal, [this, modal, steps] {
                steps(*modal);
                m_running.remove(modal);
            });
        };
        // Steps for one time go before the standing ones and are used up, so a second window of
        // the class falls through to m_always or is closed.
        if (const auto it = m_once.find(name); it != m_once.end()) {
            run(it->second);
            m_once.erase(it);
            return;
        }
        if (const auto it = m_always.find(name); it != m_always.end()) {
            run(it->second);
            return;
        }
    }
    // A window the walk does not wait for, or one that stayed after its steps: left as a user
    // leaves it, with Esc, then its close button.
    if (m_tries == 0)
        m_report.closed_modals << name;
    // Even tries send Esc and odd tries call close: try 0 is Esc, try 1 close, try 2 Esc again. A
    // window that ignores one way is thus still offered the other, and its name is reported only
    // on try 0.
    if (m_tries++ % 2 == 0)
        close_by_escape(*modal);
    else
        modal->close();
}

// Returns the window, or nullptr if none of that class is shown within ms.
QWidget* wait_for_shown(const char* class_name, int ms)
{
    QWidget* found = nullptr;
    return QTest::qWaitFor([&] { return (found = shown_window(class_name)) != nullptr; }, ms) ? found
                                                                                              : nullptr;
}

// Compares without regard to case and returns the first row that fits, or -1. An empty text fits
// the first row.
int row_beginning(QAbstractItemView* view, int column, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString().startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

// Tables are looked for without their extension, text and .dta files with it: x/LEARNERS.DBF is
// found by "learners", x/marks.txt only by "marks.txt".
bool names_file(const QStringList& texts, const QString& name)
{
    QString base = suite_file_name(QString(name).replace(u'/', u'\\'));
    if (base.contains(u'.') && !base.endsWith(u".txt", Qt::CaseInsensitive) &&
        !base.endsWith(u".dta", Qt::CaseInsensitive))
        base = base.left(base.lastIndexOf(u'.'));
    for (const QString& t : texts)
        if (t.contains(base, Qt::CaseInsensitive))
            return true;
    return false;
}

// For marks.txt, save/marks.3.txt below the root counts, but marks.txt.3 and marks.old.txt do not.
// A name without a dot, or with only a leading one, is all stem, so its number comes last. The
// folder of the original is not compared.
bool is_numbered_copy_of(const QString& copy, const QString& file)
{
    if (!is_kept_copy(copy))
        return false;
    const QString name = file.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot <= 0 ? name : name.left(dot);
    const QString extension = dot <= 0 ? QString() : name.mid(dot);
    const QRegularExpression numbered(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(stem) + QStringLiteral("\\.\\d+") +
                                            QRegularExpression::escape(extension)),
        QRegularExpression::CaseInsensitiveOption);
    return numbered.match(copy.section(u'/', -1)).hasMatch();
}

// Collects the files that a message says were left alone. The phrase must be in capitals, the file
// name may be in either case, and kept copies are passed over because they share names with their
// originals.
QStringList said_left_as_it_is(const QStringList& texts, const data_root_snapshot& files)
{
    static const QRegularExpression left(QStringLiteral("LEFT AS (IT IS|THEY ARE)"));
    QStringList said;
    for (const QString& text : texts) {
        if (!left.match(text).hasMatch())
            continue;
        for (const auto& [name, bytes] : files.files()) {
            // By its whole name; a table as the table messages name it.
            QString file = name.section(u'/', -1);
            if (file.endsWith(u".dbf", Qt::CaseInsensitive) || file.endsWith(u".dbt", Qt::CaseInsensitive))
                file.chop(4);
            if (!is_kept_copy(name) && !said.contains(name) && text.contains(file, Qt::CaseInsensitive))
                said << name;
        }
    }
    return said;
}

// Sorts each changed file into one of two groups: the damaged file with those that belong to it,
// which may change if their old bytes were kept or nothing was lost, and the rest, which may
// change only as on the undamaged school or by a listed exception. What fits neither becomes a
// fault. With byte_for_byte set the tests are stricter.
damage_judgement judge_damage(const damage_case& c)
{
    damage_judgement j;
    const data_root_snapshot& before = *c.before;
    const data_root_snapshot& after = *c.after;
    // One answer for the whole run: the message must name c.damaged, even when the file repaired
    // is another that belongs with it.
    const bool named = names_file(c.report->texts, c.damaged);
    const QStringList baseline_changes = changed_names(*c.baseline_before, *c.baseline_after);
    const QStringList changed = changed_names(before, after);
    // Held back until the loop is over, because the repair that justifies a new file may be found
    // under a later name.
    QStringList made_anew;
    for (const QString& name : changed) {
        const QByteArray* old = before.bytes(name);
        const QByteArray* now = after.bytes(name);
        if (name == c.damaged || (c.belongs && c.belongs(name))) {
            if (c.byte_for_byte && old && now && *old == *now) {
                // The same bytes written again: a change to the backup and sync tools only.
                j.faults << name + QStringLiteral(" written again with the bytes it held");
                continue;
            }
            j.changed = true;
            if (old && now)
                j.changed_files << name;
            // A true copy: made by this run, of this file, holding what the file held when the
            // run began. Any other copy (of what the run had already changed, of another file)
            // keeps nothing of what was lost.
            const bool copied =
                old && std::any_of(after.files().begin(), after.files().end(), [&](const auto& f) {
                    // The copy must be new in this run and equal to the old bytes. The strict mode
                    // also asks for a numbered name made from this file's own; otherwise any file
                    // in a save or temp folder will do.
                    return !before.bytes(f.first) && f.second == *old &&
                           (c.byte_for_byte ? is_numbered_copy_of(f.first, name)
                                            : f.first != name && is_kept_copy(f.first));
                });
            if (copied) {
                if (!named)
                    j.faults << name + QStringLiteral(" repaired without a message naming it");
                j.repaired = true;
                j.repaired_files << name;
                continue;
            }
            // Outside the strict mode, a file that ends with the same bytes as after the undamaged
            // run is accepted without a copy. The strict mode goes on and asks for one.
            if (!c.byte_for_byte && now && c.baseline_after->bytes(name) &&
                *now == *c.baseline_after->bytes(name))
                continue;
            // A file that held nothing loses nothing to the records the walk stores into it
            // (a look stores a learner's missing record where it finds none).
            if (now && ((old && old->isEmpty()) || (c.stores && c.stores(old, *now)))) {
                j.stored = true;
                continue;
            }
            // An empty file that the walk's cleaning of its folder deleted held nothing to lose.
            if (!now && old && old->isEmpty())
                continue;
            // A missing file made anew belongs to the repair of the file it goes with.
            if (old) {
                j.changed_without_copy = true;
                const QByteArray* undamaged = c.baseline_after->bytes(name);
                // A size of -1 stands for a file that is gone: "120 bytes, then -1" is a deletion,
                // while 0 is a file left empty.
                j.faults << name + (now && undamaged && *now == *undamaged
                                        ? QStringLiteral(
                                              " rewritten into its undamaged state without a copy aside")
                                        : QStringLiteral(" changed without a copy aside (%1 bytes, then %2)")
                                              .arg(old->size())
                                              .arg(now ? now->size() : -1));
            } else {
                made_anew << name;
            }
            continue;
        }
        if (!before.bytes(name) && (is_kept_copy(name) || is_repair_side_record(name)))
            continue; // a copy aside, checked above, or the repair's side record
        if (is_audit_trail(name) || name.contains(u"user_lock_record.txt") || matches_any(name, c.ignored))
            continue;
        // What the run writes on the undamaged school, and nothing else: a value that rests on
        // what the damage took is not stored.
        const QByteArray* undamaged = c.baseline_after->bytes(name);
        // Outside the strict mode it is enough that the undamaged run changed this file too. In
        // the strict mode the outcome must be equal: if that run turned a 7 into an 8 and this one
        // wrote a 9, it is a fault, and a deleted file must be absent there as well.
        if (baseline_changes.contains(name) &&
            (!c.byte_for_byte || (now ? undamaged && *now == *undamaged : !undamaged)))
            continue;
        // Asked only when the file existed both before and after, so a file made or deleted cannot
        // pass as filled.
        if (c.fills_other && old && now && c.fills_other(name, *old, *now)) {
            j.others_filled = true;
            continue;
        }
        j.faults << name + QStringLiteral(" changed (%1 bytes, then %2)")
                               .arg(old ? old->size() : -1)
                               .arg(now ? now->size() : -1);
    }
    for (const QString& name : std::as_const(made_anew))
        if (!j.repaired)
            j.faults << name + QStringLiteral(" made without a repair");
    // A later store of the run may write over such a file once its true copy is kept.
    if (c.byte_for_byte)
        for (const QString& name : said_left_as_it_is(c.report->texts, before))
            if (changed.contains(name) && !j.repaired_files.contains(name) &&
                (!after.bytes(name) || *after.bytes(name) != *before.bytes(name)))
                j.faults << name + QStringLiteral(" said to be left as it is, but changed");
    return j;
}

} // namespace tavro::test
