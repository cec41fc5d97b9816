// The first start of a new school year, on the programs as `cmake --install` lays them out and
// the demo school of the year before: whichever program a school starts first in January
// (TAVRO-RUVAVO, TAVRO-BACKUP, QUORIN-LINK, or TAVRO-RUVAVO on two workstations at once),
// TAVRO-RUVAVO then starts in its language without asking for the school, the new year's general
// folder holds the year before's settings, and a grade of the new year and of the year before
// can be chosen. The same after a gap of years, and over a year folder left half made.
#include "tests/look_tour/damage_walk.h"
#include "tests/look_tour/look_tour.h"

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/startup.h"
#include "common/datafiles/school_record.h"
#include "common/records/learner_index.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/clock.h"
#include "platform/record_layout.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"
#include "tests/support/other_workstation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tavro::test {

namespace {

enum class first_start { ruvavo, backup, quorin_link, two_ruvavo };

struct new_year_case {
    first_start first;
    bool afrikaans;
    QDate day;
};

std::string case_name(const ::testing::TestParamInfo<new_year_case>& info)
{
    const char* first[] = {"RuvavoFirst", "BackupFirst", "QuorinLinkFirst", "TwoRuvavoAtOnce"};
    return std::string(info.param.afrikaans ? "Afrikaans" : "English") + first[int(info.param.first)] +
           (info.param.day.day() == 1 ? "OnNewYearsDay" : "OnTheFirstSchoolDay");
}

void PrintTo(const new_year_case& c, std::ostream* out)
{
    *out << case_name(::testing::TestParamInfo<new_year_case>(c, 0));
}

std::vector<new_year_case> new_year_cases()
{
    std::vector<new_year_case> cases;
    for (const first_start first :
         {first_start::ruvavo, first_start::backup, first_start::quorin_link, first_start::two_ruvavo})
        for (const bool afrikaans : {false, true})
            for (const QDate& day : {QDate(2027, 1, 1), QDate(2027, 1, 13)})
                cases.push_back({first, afrikaans, day});
    return cases;
}

// What the user saw of one choice in the grade and year chooser.
struct choice_seen {
    QStringList offered_grades;
    bool browser_shown = false;
};

// What the tours of a year's first start share: the demo school of 2026 as the school left it in
// November, the programs installed over it, each started as its user starts it in the tour's
// language.
class year_start_tour : public look_tour_test {
protected:
    tour_case where() const override { return {afrikaans(), true, QDate(2026, 11, 12)}; }
    virtual bool afrikaans() const = 0;

    void SetUp() override
    {
        look_tour_test::SetUp();
        install_ruvavo_windows();
        ASSERT_TRUE(m_runtime.isValid());
    }

    void TearDown() override
    {
        m_frame.reset();
        look_tour_test::TearDown();
    }

    QString question(const QString& grade_year) const
    {
        return afrikaans() ? QStringLiteral("GRAAD ") + grade_year +
                                 QStringLiteral(" BESTAAN NIE !\r\n\r\nMOET DIE GRAAD GESKEP WORD?")
                           : QStringLiteral("GRADE ") + grade_year +
                                 QStringLiteral(" DOES NOT EXIST !\r\n\r\nMUST THE GRADE BE CREATED?");
    }

    // In English the user waits for the splash's timer (the stored language), in Afrikaans
    // clicks its button.
    template <typename Splash> void choose_language(Splash& splash) const
    {
        if (afrikaans()) {
            click(splash.chk_lang[1]);
        } else {
            splash.Timer1->setInterval(10);
            splash.Timer1->start();
        }
    }

    // TAVRO-BACKUP started as its user starts it, left by EXIT, which ends it; the grades its
    // main window offers are what the walk saw.
    void start_backup_first(walk_report& report) const
    {
        modal_keeper keeper(report);
        init_suite_paths(host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/TAVRO-BACKUP")));
        auto frame = std::make_unique<backup::startup>();
        frame->Form_Load();
        auto* splash = frame->findChild<backup::backup_splash*>();
        if (!splash)
            return;
        choose_language(*splash);
        backup::backup_mnu* window = nullptr;
        if (!QTest::qWaitFor([&] { return (window = frame->findChild<backup::backup_mnu*>()) != nullptr; },
                             3000))
            return;
        report.reached = QStringLiteral("backup menu");
        for (int row = 0; row < window->graad_lys->count(); ++row)
            report.shown.append(window->graad_lys->item(row)->text());
        click(window->zip_exit);
    }

    // QUORIN-LINK started as its user starts it, the network set-up kept, and its paths confirmed
    // with OK: the print declined, the change confirmed, the mail declined, which ends it.
    void start_quorin_link_first(walk_report& report) const
    {
        modal_keeper keeper(report);
        init_suite_paths(host(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK")));
        set_default_dialog_title(QStringLiteral("QUORIN-LINK"));
        auto frame = std::make_unique<setup::startup>();
        frame->show();
        frame->Form_Load();
        auto* splash = frame->findChild<setup::briskel_splash*>();
        if (!splash)
            return;
        dialogs().answer_text(QStringLiteral("N"));
        choose_language(*splash);
        setup::netwerk_data_gidse* window = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (window = frame->findChild<setup::netwerk_data_gidse*>()) != nullptr; }, 3000))
            return;
        report.reached = QStringLiteral("data paths");
        dialogs().answer(dialog_answer::no);
        dialogs().answer(dialog_answer::yes);
        dialogs().answer(dialog_answer::no);
        click(window->sk_ok);
    }

    // Another workstation: a drive C: of its own with the programs installed and the settings
    // of this one, its learner path on drive F:, which is this workstation's data root.
    QString other_workstation_drive_c() const
    {
        const QString drive_c = m_runtime.filePath(QStringLiteral("ANNA-C"));
        for (const char* folder : {"Program Files (x86)", "ProgramData"}) {
            QDirIterator it(host(QLatin1String(folder)), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                const QString to = drive_c + u'/' + QDir(root()).relativeFilePath(file);
                QDir().mkpath(QFileInfo(to).path());
                QFile::copy(file, to);
                QFile::setPermissions(to, QFile::permissions(file));
            }
        }
        QFile network(drive_c + QStringLiteral("/ProgramData/KORVANDIS/network.dta"));
        network.open(QIODevice::ReadOnly);
        const QByteArray paths = network.readAll().replace("C:\\KORVANDIS", "F:\\KORVANDIS");
        network.close();
        network.open(QIODevice::WriteOnly | QIODevice::Truncate);
        network.write(paths);
        QFile drives(drive_c + u'/' + QLatin1String(drive_table_file_name));
        drives.open(QIODevice::WriteOnly);
        drives.write((QStringLiteral("F: ") + root() + u'\n').toUtf8());
        return drive_c;
    }

    // TAVRO-RUVAVO from its splash to the unlocked main menu; null when it did not get there.
    sk9_mnu* start_ruvavo(std::unique_ptr<startup>& frame, const QString& drive_c = QString()) const
    {
        init_suite_paths((drive_c.isEmpty() ? root() : drive_c) +
                         QStringLiteral("/Program Files (x86)/TAVRO-RUVAVO/TAVRO-RUVAVO"));
        frame = std::make_unique<startup>();
        frame->show();
        frame->Form_Load();
        auto* splash = frame->findChild<ruvavo_splash*>();
        if (!splash)
            return nullptr;
        choose_language(*splash);
        if (!QTest::qWaitFor([&] { return frame->findChild<sk9_mnu*>() != nullptr; }, 3000))
            return nullptr;
        auto* menu = frame->findChild<sk9_mnu*>();
        QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
        click(menu->ww_ok);
        return menu;
    }

    // LEARNER DETAILS, the grade and year typed into the chooser and OK; the browser, once shown,
    // left by its exit.
    static choice_seen choose(sk9_mnu& menu, const QString& grade, const QString& year, bool learners = true)
    {
        choice_seen seen;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            for (int row = 0; row < chooser->graad_lys->count(); ++row)
                seen.offered_grades.append(chooser->graad_lys->item(row)->text());
            chooser->gj_data[1]->selectAll();
            QTest::keyClicks(chooser->gj_data[1], grade);
            chooser->gj_data[2]->selectAll();
            QTest::keyClicks(chooser->gj_data[2], year);
            click(chooser->gj_ok);
            // A chooser that refused the grade stays: it is left as the user leaves it.
            if (QApplication::activeModalWidget() == chooser)
                QTest::keyClick(chooser, Qt::Key_Escape);
        });
        click(menu.sk9_menu[1]);
        // A grade without learners shows no browser: it is not waited for long.
        if (auto* browser =
                static_cast<sk91_prg*>(wait_for_shown("tavro::sk91_prg", learners ? 2000 : 300))) {
            seen.browser_shown = true;
            click(browser->admin_exit);
        }
        return seen;
    }

    // Every file of the year before's general folder, but its locks, is in the year's, and its
    // school record is the year before's.
    void expect_general_folder_carried(int year) const
    {
        const QDir before(host("KORVANDIS/GENERAL/G2026"));
        const QDir made(host(QStringLiteral("KORVANDIS/GENERAL/G%1").arg(year)));
        QStringList lacking;
        for (const QString& name : before.entryList(QDir::Files))
            if (name.compare(QStringLiteral("user_lock_record.txt"), Qt::CaseInsensitive) != 0 &&
                !name.startsWith(QStringLiteral("lock_holder_")) &&
                !made.entryList(QDir::Files).contains(name, Qt::CaseInsensitive))
                lacking.append(name);
        EXPECT_EQ(lacking, QStringList{});
        EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/GENERAL/G%1/skl_dta_random.txt").arg(year)),
                  read_host("KORVANDIS/GENERAL/G2026/skl_dta_random.txt"));
        EXPECT_TRUE(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("*.new*")}).isEmpty());
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<startup> m_frame;
};

class NewYearTour : public year_start_tour, public ::testing::WithParamInterface<new_year_case> {
protected:
    bool afrikaans() const override { return GetParam().afrikaans; }

    void SetUp() override
    {
        year_start_tour::SetUp();
        set_fixed_today(GetParam().day);
    }

    // The new year's grade made (or found made) and chosen, and the year before's grade chosen
    // with its learners.
    void expect_new_and_old_grade_chosen(sk9_mnu& menu, bool grade_made_here) const
    {
        if (grade_made_here)
            dialogs().answer(dialog_answer::yes);
        const choice_seen made = choose(menu, QStringLiteral("12"), QStringLiteral("2027"), false);
        EXPECT_TRUE(made.offered_grades.contains(QStringLiteral("12")))
            << made.offered_grades.join(u' ').toStdString();
        // The new grade holds no learners yet: the browser has nothing to show and closes.
        EXPECT_TRUE(grade_year_chosen);
        EXPECT_EQ(working_year, "2027");
        EXPECT_TRUE(QFileInfo::exists(host("KORVANDIS/ADMIN/L1227/pi3_random.txt")));

        const choice_seen before = choose(menu, QStringLiteral("12"), QStringLiteral("2026"));
        EXPECT_TRUE(before.browser_shown);
        EXPECT_EQ(working_year, "2026");
        EXPECT_GT(learner_index().size(), 0u) << "the learners of 2026";
    }

    // The program in its language, the school as the year before named it, and the only question
    // the one of the new grade, where this user makes it.
    void expect_started_as_before(sk9_mnu* menu, bool grade_made_here = true) const
    {
        ASSERT_NE(menu, nullptr) << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(ui_language_afrikaans, afrikaans());
        EXPECT_EQ(menu->sk9_menu[1]->text(), afrikaans() ? "LEERDERBESONDERHEDE" : "LEARNER DETAILS");
        EXPECT_EQ(school_name, QString::fromUtf8("HOËRSKOOL KORVANDIS"));
        expect_new_and_old_grade_chosen(*menu, grade_made_here);
        EXPECT_EQ(dialogs().texts(),
                  grade_made_here ? QStringList{question(QStringLiteral("12/2027"))} : QStringList{});
    }
};

TEST_P(NewYearTour, TheYearBeforesSettingsCarryIntoTheNewYear)
{
    const first_start first = GetParam().first;
    if (first == first_start::backup || first == first_start::quorin_link) {
        QString fault;
        const std::optional<walk_report> report = walk_in_copy(
            [&](walk_report& r) {
                first == first_start::backup ? start_backup_first(r) : start_quorin_link_first(r);
            },
            fault);
        ASSERT_TRUE(report) << fault.toStdString();
        EXPECT_TRUE(report->ended) << "reached " << report->reached.toStdString();
        EXPECT_EQ(report->texts.filter(QStringLiteral("2027")), QStringList{})
            << report->texts.join(u'|').toStdString();
    }

    if (first == first_start::two_ruvavo) {
        // Both start at the same moment, each workstation on a drive C: of its own; the other user
        // chooses the new grade once it is made here.
        const QString anna_drive_c = other_workstation_drive_c();
        other_workstation anna("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
            std::unique_ptr<startup> frame;
            w.reached();
            sk9_mnu* menu = start_ruvavo(frame, anna_drive_c);
            w.reached();
            expect_started_as_before(menu, false);
        });
        ASSERT_TRUE(anna.await_reached());
        anna.go_on();
        sk9_mnu* menu = start_ruvavo(m_frame);
        ASSERT_TRUE(anna.await_reached());
        expect_started_as_before(menu);
        // The windows closed here let go of the learner table the other user opens next.
        m_frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(anna.finished()) << "the other workstation's start";
    } else {
        expect_started_as_before(start_ruvavo(m_frame));
    }
    expect_general_folder_carried(2027);
}

INSTANTIATE_TEST_SUITE_P(Starts, NewYearTour, ::testing::ValuesIn(new_year_cases()), case_name);

// How the year stood before the first start of it: no folder of it nor of the year or two before
// (nothing of the suite started for a year or more, or a workstation's clock years ahead), or a
// folder of it that is half made.
enum class year_state { gap, empty_folder, cut_school_file, no_school_file, no_settings, name_typed_in };

struct gap_case {
    const char* name;
    QDate day;
    year_state state;
    bool afrikaans;
    // The school's year is still 2026: a workstation whose clock is right goes on there.
    bool clock_ahead = false;
};

const gap_case gap_cases[] = {
    {"EnglishTwoYearsAfter", QDate(2028, 1, 13), year_state::gap, false},
    {"AfrikaansThreeYearsAfter", QDate(2029, 1, 13), year_state::gap, true},
    {"EnglishClockTwoYearsAhead", QDate(2028, 3, 2), year_state::gap, false, true},
    {"AfrikaansEmptyFolder", QDate(2027, 1, 13), year_state::empty_folder, true},
    {"EnglishCutSchoolFile", QDate(2027, 1, 13), year_state::cut_school_file, false},
    {"AfrikaansCutSchoolFile", QDate(2027, 1, 13), year_state::cut_school_file, true},
    {"EnglishNoSchoolFile", QDate(2027, 1, 13), year_state::no_school_file, false},
    {"AfrikaansNoSettingsFiles", QDate(2027, 1, 13), year_state::no_settings, true},
    // As the first start two years after left it before: the folder made empty and the name typed.
    {"EnglishNameTypedIntoAnEmptyYear", QDate(2028, 1, 13), year_state::name_typed_in, false},
};

void PrintTo(const gap_case& c, std::ostream* out)
{
    *out << c.name;
}

class YearGapTour : public year_start_tour, public ::testing::WithParamInterface<gap_case> {
protected:
    bool afrikaans() const override { return GetParam().afrikaans; }
    int year() const { return GetParam().day.year(); }
    QString general(int y) const { return QStringLiteral("KORVANDIS/GENERAL/G%1").arg(y); }

    void SetUp() override
    {
        year_start_tour::SetUp();
        set_fixed_today(GetParam().day);
    }

    // The year's folder as the case finds it, on a workstation that stored the case's language
    // (messages before the splash's language step come in it).
    void leave_year_as_found()
    {
        if (afrikaans()) {
            const QString setup = QStringLiteral("ProgramData/KORVANDIS/setup.txt");
            write_host(setup, read_host(setup).replace("#FALSE#", "#TRUE#"));
        }
        const QString school = read_host(general(2026) + QStringLiteral("/skl_dta_random.txt"));
        const QString folder = host(general(year()));
        const auto copy_year_before = [&] {
            ASSERT_TRUE(QDir().mkpath(folder));
            for (const QString& name : QDir(host(general(2026))).entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(host(general(2026)) + u'/' + name, folder + u'/' + name));
        };
        switch (GetParam().state) {
        case year_state::gap:
            break;
        case year_state::empty_folder:
            ASSERT_TRUE(QDir().mkpath(folder));
            break;
        case year_state::cut_school_file:
            copy_year_before();
            write_host(general(year()) + QStringLiteral("/skl_dta_random.txt"), school_bytes().left(559));
            break;
        case year_state::no_school_file:
            copy_year_before();
            ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/skl_dta_random.txt")));
            break;
        case year_state::no_settings:
            write_host(general(year()) + QStringLiteral("/skl_dta_random.txt"), school_bytes());
            break;
        case year_state::name_typed_in: {
            auto record = zeroed_record<school_record>();
            record.SD_SKOOL.set(u"HOëRSKOOL KORVANDIS");
            write_host(general(year()) + QStringLiteral("/skl_dta_random.txt"), record_bytes(record));
            break;
        }
        }
    }

    QByteArray school_bytes() const
    {
        return read_host(general(2026) + QStringLiteral("/skl_dta_random.txt"));
    }

    // TAVRO-BACKUP's grades, started in a copy of this process (its EXIT ends it).
    QStringList backup_grades() const
    {
        QString fault;
        const auto report = walk_in_copy([&](walk_report& r) { start_backup_first(r); }, fault);
        EXPECT_TRUE(report) << fault.toStdString();
        return report ? report->shown : QStringList{};
    }
};

// The first start of a year after a gap, or over a year left half made: TAVRO-RUVAVO starts
// without asking for the school, its grades are offered, a grade of the year is made with the
// settings of the newest year that has it and one of 2026 shows its learners; a school file that
// was cut is kept aside byte for byte and said in the language; the year is made from 2026 whole,
// a missing year in between is made from it later, and TAVRO-BACKUP offers the school's grades.
TEST_P(YearGapTour, TheNewestWholeYearMakesTheYear)
{
    const gap_case& c = GetParam();
    leave_year_as_found();
    const QByteArray found = read_host(general(year()) + QStringLiteral("/skl_dta_random.txt"));
    const QString y = QString::number(year());

    sk9_mnu* menu = start_ruvavo(m_frame);
    ASSERT_NE(menu, nullptr) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(school_name, QString::fromUtf8("HOËRSKOOL KORVANDIS"));
    QStringList told = dialogs().texts();
    const bool kept_aside = c.state == year_state::cut_school_file || c.state == year_state::name_typed_in;
    if (kept_aside) {
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        const QString copy = general(year()) + QStringLiteral("/save/skl_dta_random.1.txt");
        EXPECT_EQ(read_host(copy), found) << "the school file as found, byte for byte";
        EXPECT_TRUE(
            told[0].startsWith(afrikaans() ? QStringLiteral("DIE LÊER '") : QStringLiteral("THE FILE '")))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("G%1\\save\\skl_dta_random.1.txt").arg(year())));
    } else {
        EXPECT_EQ(told, QStringList{});
    }
    dialogs().clear();

    dialogs().answer(dialog_answer::yes);
    const choice_seen made = choose(*menu, QStringLiteral("12"), y, false);
    EXPECT_EQ(made.offered_grades, (QStringList{"12", "11", "10", "9", "8"}));
    EXPECT_EQ(working_year, y);
    EXPECT_TRUE(
        QFileInfo::exists(host(QStringLiteral("KORVANDIS/ADMIN/L12%1/pi3_random.txt").arg(y.right(2)))))
        << "the settings of grade 12 of 2026";
    const choice_seen before = choose(*menu, QStringLiteral("12"), QStringLiteral("2026"));
    EXPECT_TRUE(before.browser_shown);
    EXPECT_GT(learner_index().size(), 0u) << "the learners of 2026";
    EXPECT_EQ(dialogs().texts(), QStringList{question(QStringLiteral("12/") + y)});
    expect_general_folder_carried(year());

    // The year between, made now, is made from 2026 too.
    if (year() > 2027) {
        dialogs().clear();
        dialogs().answer(dialog_answer::yes);
        choose(*menu, QStringLiteral("12"), QStringLiteral("2027"), false);
        EXPECT_EQ(working_year, "2027");
        EXPECT_EQ(dialogs().texts(), QStringList{question(QStringLiteral("12/2027"))});
        expect_general_folder_carried(2027);
    }
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregister_running_program();

    EXPECT_EQ(backup_grades(), (QStringList{"8", "9", "10", "11", "12"}));

    // The workstations whose clocks are right go on in 2026 as before.
    if (c.clock_ahead) {
        set_fixed_today(QDate(2026, 3, 2));
        dialogs().clear();
        QString fault;
        const auto report = walk_in_copy(
            [&](walk_report& r) {
                std::unique_ptr<startup> frame;
                if (sk9_mnu* m = start_ruvavo(frame)) {
                    const choice_seen seen = choose(*m, QStringLiteral("12"), QStringLiteral("2026"));
                    r.shown << (seen.browser_shown ? QStringLiteral("learners")
                                                   : QStringLiteral("no learners"));
                }
            },
            fault);
        ASSERT_TRUE(report) << fault.toStdString();
        EXPECT_EQ(report->shown, QStringList{"learners"});
        EXPECT_EQ(report->texts, QStringList{});
    }
}

INSTANTIATE_TEST_SUITE_P(Years, YearGapTour, ::testing::ValuesIn(gap_cases),
                         [](const ::testing::TestParamInfo<gap_case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace tavro::test
