// The census: every file the three programs read to start or to open a grade, each damaged five
// ways (random bytes, cut in its first record, saved as UTF-16, emptied, one header or key byte
// off), on a workstation that stored either language, each cell on a fresh copy of a small
// school. A cell is judged by what the school can do afterwards, not by a window reached:
// TAVRO-RUVAVO's user logs in, chooses grade 12 of 2026 and sees its learners (where the damaged
// file still holds them); TAVRO-BACKUP offers the school's grades; QUORIN-LINK shows its data
// paths. That holds at the run over the damaged file and at the next start, which says nothing
// more of the file; and the data root keeps every byte but what a repair changed with a true copy
// aside and named, or what an empty file received. TAVRO_CENSUS_TABLE=1 prints every cell.
#include "tests/look_tour/damage_walk.h"

#include "backup/backup_mnu.h"
#include "backup/startup.h"
#include "common/windows/check_list_box.h"
#include "platform/clock.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"
#include "tests/sweep/window_sweep.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QtEndian>

#include <iostream>
#include <memory>

namespace tavro::test {

namespace {

// The programs whose start or grade opening reads a file.
enum program : int { ruvavo = 1, backup = 2, setup = 4 };

enum class file_kind { records, table, memo, text };

struct census_file {
    const char* label;
    const char* file; // below the root, "/"-separated
    file_kind kind;
    int record_length; // a file of fixed records; 0 otherwise
    int programs;
    bool learner_table = false; // the learners themselves
};

const census_file census_files[] = {
    {"PasswordFile", "Program Files (x86)/TAVRO-RUVAVO/password.txt", file_kind::text, 0, ruvavo},
    {"NetworkFile", "ProgramData/KORVANDIS/network.dta", file_kind::text, 0, ruvavo | backup | setup},
    {"ProductSetupFile", "ProgramData/KORVANDIS/setup.txt", file_kind::text, 0, ruvavo | backup | setup},
    {"SetupDtaFile", "ProgramData/KORVANDIS/setup.dta", file_kind::text, 0, ruvavo},
    {"GradeYearFile", "ProgramData/KORVANDIS/graad_jaar.txt", file_kind::text, 0, ruvavo},
    {"BackupPathsFile", "ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt", file_kind::text, 0,
     backup | setup},
    {"SchoolFile", "KORVANDIS/GENERAL/G2026/skl_dta_random.txt", file_kind::records, 1119,
     ruvavo | backup | setup},
    {"SchoolMailFile", "KORVANDIS/GENERAL/G2026/skl_epos_random.txt", file_kind::records, 1922, backup},
    {"PromotionSettings", "KORVANDIS/GENERAL/G2026/prm_prom_random.txt", file_kind::records, 10, ruvavo},
    {"PromotionMessages", "KORVANDIS/ADMIN/L1226/promosie_boodskappe.txt", file_kind::text, 0, ruvavo},
    {"LearnerTable", "KORVANDIS/ADMIN/L1226/ppl_cmp.dbf", file_kind::table, 0, ruvavo, true},
    {"LearnerMemos", "KORVANDIS/ADMIN/L1226/ppl_cmp.dbt", file_kind::memo, 0, ruvavo},
    {"GradeSettingsTable", "KORVANDIS/ADMIN/L1226/pi1_dta.dbf", file_kind::table, 0, ruvavo},
    {"RatingScaleTable", "KORVANDIS/ADMIN/L1226/pi2_dta.dbf", file_kind::table, 0, ruvavo},
};

// ---- The five damages.

struct census_damage {
    const char* label;
    QByteArray (*make)(const QByteArray& bytes, const census_file& file);
};

int header_length(const QByteArray& t)
{
    return qFromLittleEndian<quint16>(t.constData() + 8);
}

int table_record_length(const QByteArray& t)
{
    return qFromLittleEndian<quint16>(t.constData() + 10);
}

QByteArray cut_in_first_record(const QByteArray& bytes, const census_file& f)
{
    switch (f.kind) {
    case file_kind::table:
        return bytes.left(header_length(bytes) + table_record_length(bytes) / 2);
    case file_kind::memo:
        return bytes.left(512 + 20); // inside the first memo block after the header block
    case file_kind::records:
        return bytes.left(f.record_length / 2);
    case file_kind::text:
        break;
    }
    const qsizetype line_end = bytes.indexOf('\n');
    return bytes.left((line_end < 0 ? bytes.size() : line_end) / 2);
}

// The byte that says what the rest is: a table's version, a memo file's next free block, a
// record's first key byte, a text's first character.
QByteArray one_byte_off(const QByteArray& bytes, const census_file& f)
{
    QByteArray b = bytes;
    if (b.isEmpty())
        return b;
    b[0] = char(f.kind == file_kind::table ? uchar(b[0]) ^ 0x08 : uchar(b[0]) + 1);
    return b;
}

const census_damage census_damages[] = {
    {"random bytes",
     [](const QByteArray& b, const census_file&) {
         return seeded_random_bytes(std::max<qsizetype>(b.size(), 600), 151);
     }},
    {"cut in its first record", cut_in_first_record},
    {"UTF-16",
     [](const QByteArray& b, const census_file&) {
         const QString text = decode_1252(b);
         return QByteArray("\xFF\xFE") +
                QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
     }},
    {"empty", [](const QByteArray&, const census_file&) { return QByteArray(); }},
    {"one header or key byte off", one_byte_off},
};

// ---- The user of a walk.

// Answers what a road asks as the school's user does: types the school's name where it is asked,
// and presses Enter at every other question (its default button, its default text). The scripted
// dialogs record every text.
class census_user : public dialog_backend {
public:
    dialog_reply show(const dialog_request& r) override
    {
        dialogs().show(r);
        dialog_reply reply;
        reply.accepted = true;
        switch (r.kind) {
        case dialog_kind::input:
            reply.answer = dialog_answer::ok;
            reply.text =
                r.text.contains(u"SCHOOL'S OFFICIAL NAME") || r.text.contains(u"SKOOL SE AMPTELIKE NAAM")
                    ? QStringLiteral("HOËRSKOOL KORVANDIS")
                    : r.start;
            break;
        case dialog_kind::message:
            reply.answer =
                r.default_answer != dialog_answer::none ? r.default_answer : first_button(r.buttons);
            break;
        default:
            reply.answer = dialog_answer::cancel;
            reply.accepted = false;
        }
        return reply;
    }

private:
    static dialog_answer first_button(dialog_buttons buttons)
    {
        switch (buttons) {
        case dialog_buttons::ok:
        case dialog_buttons::ok_cancel:
            return dialog_answer::ok;
        case dialog_buttons::abort_retry_ignore:
            return dialog_answer::abort;
        case dialog_buttons::yes_no_cancel:
        case dialog_buttons::yes_no:
            return dialog_answer::yes;
        case dialog_buttons::retry_cancel:
            return dialog_answer::retry;
        }
        return dialog_answer::ok;
    }
};

// ---- The walks, each in a copy of the test process.

// TAVRO-RUVAVO: the language clicked on the splash, the user password, LEARNER DETAILS, grade 12 of
// 2026; what the school could do goes to `shown`.
void walk_ruvavo(bool afrikaans, walk_report& report)
{
    modal_keeper keeper(report);
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    auto frame = std::make_unique<startup>();
    frame->show();
    frame->Form_Load();
    auto* splash = frame->findChild<ruvavo_splash*>();
    if (!splash)
        return;
    report.reached = QStringLiteral("splash");
    click(splash->chk_lang[afrikaans ? 1 : 2]);
    sk9_mnu* menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = frame->findChild<sk9_mnu*>()) != nullptr; }, 3000))
        return;
    report.reached = QStringLiteral("menu");
    QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
    click(menu->ww_ok);
    if (menu->is_locked())
        return;
    report.shown << QStringLiteral("logged in");
    keeper.expect("tavro::graad_jaar", [&report](QWidget& w) {
        auto& chooser = static_cast<graad_jaar&>(w);
        QStringList offered;
        for (int row = 0; row < chooser.graad_lys->count(); ++row)
            offered << chooser.graad_lys->item(row)->text();
        report.shown << QStringLiteral("grades ") + offered.join(u' ');
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
        chooser.gj_data[2]->selectAll();
        QTest::keyClicks(chooser.gj_data[2], QStringLiteral("2026"));
        click(chooser.gj_ok);
        if (!chooser.isVisible())
            report.shown << QStringLiteral("grade opened");
    });
    click(menu->sk9_menu[1]);
    if (auto* browser = static_cast<sk91_prg*>(wait_for_shown("tavro::sk91_prg", 2000))) {
        report.shown << QStringLiteral("learners %1").arg(browser->ppl_grid->model()->rowCount());
        click(browser->admin_exit);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void walk_backup(walk_report& report)
{
    modal_keeper keeper(report);
    std::unique_ptr<backup::startup> frame;
    backup::backup_mnu* window = walk_to_backup_menu(frame, report);
    if (!window)
        return;
    QStringList grades;
    for (int row = 0; row < window->graad_lys->count(); ++row)
        grades << window->graad_lys->item(row)->text();
    report.shown << QStringLiteral("backup grades ") + grades.join(u' ');
    click(window->zip_exit);
}

// One program's walk in a copy of this process, with its user; what it could do and what it was
// told, or the fault ("hung", "crashed ..."). `set_paths`: QUORIN-LINK's OK with the paths it
// shows, as the user does where a program sent them there.
walk_report walk_program(program p, bool afrikaans, bool set_paths = false)
{
    QString fault;
    const auto report = walk_in_copy(
        [&](walk_report& r) {
            static census_user user;
            if (set_paths) {
                // The OK's questions as the damage table's QUORIN-LINK road answers them.
                walk_quorin_link(true, QStringLiteral("N"), r, afrikaans);
                return;
            }
            set_dialog_backend(&user);
            if (p == ruvavo)
                walk_ruvavo(afrikaans, r);
            else if (p == backup)
                walk_backup(r);
            else
                walk_quorin_link(false, QStringLiteral("N"), r, afrikaans);
        },
        fault);
    if (report)
        return *report;
    walk_report failed;
    failed.reached = fault;
    failed.ended = true;
    failed.code = -1;
    return failed;
}

// What the program's user could not do, empty when the school could do all of it. Learners are
// looked for where the damaged file still holds them.
QString stranded(program p, const walk_report& r, bool learners_readable)
{
    if (r.code == -1)
        return r.reached;
    if (p == ruvavo) {
        if (!r.shown.contains(u"logged in"))
            return r.reached == u"menu" ? QStringLiteral("no log-in") : QStringLiteral("no menu");
        const QStringList grades = r.shown.filter(QStringLiteral("grades "));
        if (grades.isEmpty() || !grades[0].split(u' ').contains(u"12"))
            return QStringLiteral("no grade 12 to choose");
        if (!r.shown.contains(u"grade opened"))
            return QStringLiteral("grade 12 not opened");
        const QStringList learners = r.shown.filter(QStringLiteral("learners "));
        if (learners_readable && (learners.isEmpty() || learners[0] == u"learners 0"))
            return QStringLiteral("no learners");
        return QString();
    }
    if (p == backup) {
        const QStringList grades = r.shown.filter(QStringLiteral("backup grades "));
        if (grades.isEmpty())
            return QStringLiteral("no backup window");
        return grades[0] == u"backup grades " ? QStringLiteral("no grades to back up") : QString();
    }
    return r.reached == u"data paths" ? QString() : QStringLiteral("no data paths");
}

const char* program_name(program p)
{
    return p == ruvavo ? "TAVRO-RUVAVO" : p == backup ? "TAVRO-BACKUP" : "QUORIN-LINK";
}

// Cells in which the school is stranded, loses data or is told again today, a line each: a file,
// or a file and a damage (both languages). They are mended by the work on the files they name; a
// cell that fails and is not here fails the test, and one here that passes is reported, to be
// taken off.
//
// A network file whose first path names another drive (C: becomes D:) is whole: nothing tells it
// from a school's network drive that is not there today, and the program says the folder is not
// available and to call the network administrator, who sets the path with QUORIN-LINK.
const char* const known_stranded = "NetworkFile: one header or key byte off\n";

QString language_name(bool afrikaans)
{
    return afrikaans ? QStringLiteral("Afrikaans") : QStringLiteral("English");
}

std::vector<program> programs_of(const census_file& f)
{
    std::vector<program> all;
    for (const program p : {ruvavo, backup, setup})
        if (f.programs & p)
            all.push_back(p);
    return all;
}

// The walks of the programs, one after the other on the same root: their texts together, and the
// first thing a program's user could not do.
struct census_run {
    walk_report joined;
    QString stranded;
    bool paths_set = false; // the user set the data paths with QUORIN-LINK on the way
};

census_run run_programs(const std::vector<program>& programs, bool afrikaans, bool learners_readable = true)
{
    census_run run;
    for (const program p : programs) {
        walk_report r = walk_program(p, afrikaans);
        // A network file that gives no path sends the user to QUORIN-LINK, which the program
        // starts: the user sets the paths there and starts the program again.
        if (p != setup && !stranded(p, r, learners_readable).isEmpty() &&
            (r.texts.join(u' ').contains(u"SET THE DATA PATHS AGAIN WITH QUORIN-LINK") ||
             r.texts.join(u' ').contains(u"STEL DIE DATAPAAIE WEER MET QUORIN-LINK"))) {
            run.joined.texts << r.texts;
            const walk_report paths = walk_program(setup, afrikaans, true);
            run.joined.texts << paths.texts;
            if (paths.reached != u"stored") {
                run.stranded = QStringLiteral("QUORIN-LINK: paths not stored (") + paths.reached + u')';
                break;
            }
            run.paths_set = true;
            r = walk_program(p, afrikaans);
        }
        run.joined.texts << r.texts;
        run.joined.shown << r.shown;
        // The first program that strands the school decides the cell.
        if (const QString what = stranded(p, r, learners_readable); !what.isEmpty()) {
            run.stranded = QLatin1String(program_name(p)) + QStringLiteral(": ") + what;
            break;
        }
    }
    return run;
}

// A learner table whose bytes hold no whole learner record any more (random bytes, emptied, cut
// in its first record, every byte made two): no program can show its learners.
bool learners_readable(const census_file& f, const census_damage& d)
{
    return !f.learner_table || d.make == one_byte_off;
}

// The smallest school whose files are those of the census: grade 12 with its settled settings,
// the school's five grades in its record.
sample_school_options census_school()
{
    sample_school_options o;
    o.year = 2026;
    o.settings_files = true;
    o.settled = true;
    o.grades = {QStringLiteral("12")};
    return o;
}

class DamageCensus : public damage_walk_test {
protected:
    static void SetUpTestSuite()
    {
        make_master(census_school());
        for (const bool afrikaans : {false, true}) {
            // As a workstation with the three programs installed that started them before, in its
            // language: their settings files are there.
            auto master = std::make_unique<QTemporaryDir>();
            fresh_root(master->path());
            ASSERT_TRUE(QDir().mkpath(master->filePath(QStringLiteral("Program Files (x86)/TAVRO-BACKUP"))));
            ASSERT_TRUE(QDir().mkpath(master->filePath(QStringLiteral("Program Files (x86)/TAVRO-SETUP"))));
            QFile quorin_link(
                master->filePath(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK")));
            ASSERT_TRUE(quorin_link.open(QIODevice::WriteOnly));
            quorin_link.write("#!/bin/sh\n");
            quorin_link.close();
            ASSERT_TRUE(quorin_link.setPermissions(quorin_link.permissions() | QFileDevice::ExeOwner));
            if (afrikaans) {
                QFile setup(master->filePath(QStringLiteral("ProgramData/KORVANDIS/setup.txt")));
                ASSERT_TRUE(setup.open(QIODevice::ReadWrite));
                const QByteArray bytes = setup.readAll().replace("#FALSE#", "#TRUE#");
                setup.resize(0);
                setup.write(bytes);
            }
            // Each program's first start (TAVRO-RUVAVO's first look on a new workstation aside).
            for (const program p : {ruvavo, backup, setup})
                walk_program(p, afrikaans);
            ASSERT_TRUE(QFileInfo::exists(
                master->filePath(QStringLiteral("ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt"))));
            s_masters[afrikaans] = std::move(master);
        }
    }
    static void TearDownTestSuite()
    {
        for (auto& master : s_masters)
            master.reset();
        s_baselines.clear();
        damage_walk_test::TearDownTestSuite();
    }

    struct baseline {
        data_root_snapshot before;
        data_root_snapshot after;
    };
    // The same walks on the undamaged school: what they write there they may write on a damaged one.
    static const baseline& baseline_of(int programs, bool afrikaans)
    {
        const int key = programs * 2 + (afrikaans ? 1 : 0);
        if (auto it = s_baselines.find(key); it != s_baselines.end())
            return it->second;
        QTemporaryDir dir;
        fresh_root(dir.path(), s_masters[afrikaans]->path());
        baseline b;
        b.before = data_root_snapshot::take(dir.path());
        std::vector<program> all;
        for (const program p : {ruvavo, backup, setup})
            if (programs & p)
                all.push_back(p);
        run_programs(all, afrikaans);
        b.after = data_root_snapshot::take(dir.path());
        return s_baselines.emplace(key, std::move(b)).first->second;
    }

    // The cell: the file damaged on a fresh copy of the school, its programs walked, and the next
    // start where the walk changed anything.
    static QString try_cell(const census_file& f, const census_damage& d, bool afrikaans, bool& stranded_here)
    {
        const baseline& base = baseline_of(f.programs, afrikaans);
        QTemporaryDir dir;
        dir.setAutoRemove(!qEnvironmentVariableIsSet("TAVRO_DAMAGE_KEEP"));
        fresh_root(dir.path(), s_masters[afrikaans]->path());
        const QString path = dir.filePath(QLatin1String(f.file));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no such file in the school");
        const QByteArray bytes = file.readAll();
        file.close();
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(d.make(bytes, f)) < 0)
            return QStringLiteral("not damaged");
        out.close();

        const auto before = data_root_snapshot::take(dir.path());
        const census_run first = run_programs(programs_of(f), afrikaans, learners_readable(f, d));
        const auto after = data_root_snapshot::take(dir.path());
        const QString damaged = QLatin1String(f.file);
        damage_case c{damaged,
                      [&](const QString& name) {
                          // A table and its memo file are one.
                          return (f.kind == file_kind::table || f.kind == file_kind::memo) &&
                                 name.left(name.size() - 4) == damaged.left(damaged.size() - 4);
                      },
                      &before,
                      &after,
                      &first.joined,
                      &base.before,
                      &base.after};
        // The data paths set with QUORIN-LINK get their folders, empty; they hold nothing to lose.
        if (first.paths_set)
            for (const QString& folder : after.folders())
                if (!before.folders().contains(folder))
                    c.ignored << folder;
        const damage_judgement judged = judge_damage(c);
        if (qEnvironmentVariableIsSet("TAVRO_DAMAGE_TEXTS"))
            std::cerr << f.label << " / " << d.label << " / " << language_name(afrikaans).toStdString()
                      << " in " << dir.path().toStdString() << ":\n    "
                      << first.joined.shown.join(u'|').toStdString() << "\n    "
                      << first.joined.texts.join(QStringLiteral("\n    ")).toStdString() << std::endl;
        stranded_here = true;
        if (!first.stranded.isEmpty())
            return QStringLiteral("stranded (") + first.stranded + u')';
        if (!judged.faults.isEmpty())
            return QStringLiteral("loses data (") + judged.faults.join(QStringLiteral("; ")) + u')';
        // A walk that changed nothing meets the same files at the next start.
        if (!changed_names(before, after).isEmpty()) {
            const census_run next = run_programs(programs_of(f), afrikaans, learners_readable(f, d));
            if (!next.stranded.isEmpty())
                return QStringLiteral("stranded at the next start (") + next.stranded + u')';
            QStringList texts = next.joined.texts;
            // The part of a record a file of fixed records ends in is named once a run until an
            // append writes over it.
            texts.removeIf([](const QString& t) {
                return t.contains(u"ENDS IN AN INCOMPLETE RECORD") ||
                       t.contains(u"EINDIG MET 'N ONVOLLEDIGE REKORD");
            });
            if (names_file(texts, damaged))
                return QStringLiteral("told again at the next start: ") + texts.join(u'|');
        }
        stranded_here = false;
        const bool named = names_file(first.joined.texts, damaged);
        if (judged.repaired)
            return QStringLiteral("works, repaired with a true copy");
        if (judged.stored || judged.changed)
            return named ? QStringLiteral("works, filled, told") : QStringLiteral("works, filled");
        return named ? QStringLiteral("works, told") : QStringLiteral("works, left");
    }

    static inline std::unique_ptr<QTemporaryDir> s_masters[2];
    static inline std::map<int, baseline> s_baselines;
};

// One process for the whole census, each cell on a root of its own: the school is made once.
TEST_F(DamageCensus, NoDamageStrandsTheSchoolOrLosesAByte)
{
    const QStringList known = QString::fromLatin1(known_stranded).split(u'\n', Qt::SkipEmptyParts);
    QElapsedTimer clock;
    clock.start();
    int cells = 0;
    // TAVRO_CENSUS_ONLY=<label> walks one file's cells.
    const QString only = qEnvironmentVariable("TAVRO_CENSUS_ONLY");
    for (const census_file& f : census_files) {
        if (!only.isEmpty() && only != QLatin1String(f.label))
            continue;
        for (const bool afrikaans : {false, true}) {
            for (const census_damage& d : census_damages) {
                bool stranded_here = false;
                const QString outcome = try_cell(f, d, afrikaans, stranded_here);
                ++cells;
                const QString file_damage =
                    QLatin1String(f.label) + QStringLiteral(": ") + QLatin1String(d.label);
                const QString cell = file_damage + QStringLiteral(", ") + language_name(afrikaans);
                if (qEnvironmentVariableIsSet("TAVRO_CENSUS_TABLE"))
                    std::cout << "| " << f.file << " | " << d.label << " | "
                              << language_name(afrikaans).toStdString() << " | " << outcome.toStdString()
                              << " |" << std::endl;
                if (known.contains(QLatin1String(f.label)) || known.contains(file_damage)) {
                    if (!stranded_here)
                        std::cout << cell.toStdString()
                                  << ": no longer strands the school, take it off the list" << std::endl;
                    continue;
                }
                EXPECT_FALSE(stranded_here) << cell.toStdString() << ": " << outcome.toStdString();
            }
        }
    }
    std::cout << cells << " cells in " << clock.elapsed() << " ms" << std::endl;
}

} // namespace

} // namespace tavro::test
