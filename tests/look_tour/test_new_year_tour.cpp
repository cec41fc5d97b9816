// The first start of a new school year, on the programs as `cmake --install` lays them out and
// the demo school of the year before: whichever program a school starts first in January
// (TAVRO-RUVAVO, TAVRO-BACKUP, QUORIN-LINK, or TAVRO-RUVAVO on two workstations at once),
// TAVRO-RUVAVO then starts in its language without asking for the school, the new year's general
// folder holds the year before's settings, and a grade of the new year and of the year before
// can be chosen.
#include "tests/look_tour/damage_walk.h"
#include "tests/look_tour/look_tour.h"

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/startup.h"
#include "common/records/learner_index.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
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

const QString new_grade_question =
    QStringLiteral("GRADE 12/2027 DOES NOT EXIST !\r\n\r\nMUST THE GRADE BE CREATED?");
const QString new_grade_question_afrikaans =
    QStringLiteral("GRAAD 12/2027 BESTAAN NIE !\r\n\r\nMOET DIE GRAAD GESKEP WORD?");

// What the user saw of one choice in the grade and year chooser.
struct choice_seen {
    QStringList offered_grades;
    bool browser_shown = false;
};

class NewYearTour : public look_tour_test, public ::testing::WithParamInterface<new_year_case> {
protected:
    // The demo school of 2026 as the school left it in December, the programs installed over it.
    tour_case where() const override { return {GetParam().afrikaans, true, QDate(2026, 11, 12)}; }

    void SetUp() override
    {
        look_tour_test::SetUp();
        set_fixed_today(GetParam().day);
        install_ruvavo_windows();
        ASSERT_TRUE(m_runtime.isValid());
    }

    void TearDown() override
    {
        m_frame.reset();
        look_tour_test::TearDown();
    }

    bool afrikaans() const { return GetParam().afrikaans; }
    QString question() const { return afrikaans() ? new_grade_question_afrikaans : new_grade_question; }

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

    // TAVRO-BACKUP started as its user starts it, left by EXIT, which ends it.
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
    static choice_seen choose(sk9_mnu& menu, const QString& grade, const QString& year)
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
        if (auto* browser = static_cast<sk91_prg*>(wait_for_shown("tavro::sk91_prg", 2000))) {
            seen.browser_shown = true;
            click(browser->admin_exit);
        }
        return seen;
    }

    // The new year's grade made (or found made) and chosen, and the year before's grade chosen
    // with its learners.
    void expect_new_and_old_grade_chosen(sk9_mnu& menu, bool grade_made_here) const
    {
        if (grade_made_here)
            dialogs().answer(dialog_answer::yes);
        const choice_seen made = choose(menu, QStringLiteral("12"), QStringLiteral("2027"));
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
        EXPECT_EQ(dialogs().texts(), grade_made_here ? QStringList{question()} : QStringList{});
    }

    // Every file of the year before's general folder, but its locks, is in the new year's.
    void expect_general_folder_carried() const
    {
        const QDir before(host("KORVANDIS/GENERAL/G2026"));
        const QDir made(host("KORVANDIS/GENERAL/G2027"));
        QStringList lacking;
        for (const QString& name : before.entryList(QDir::Files))
            if (name.compare(QStringLiteral("user_lock_record.txt"), Qt::CaseInsensitive) != 0 &&
                !name.startsWith(QStringLiteral("lock_holder_")) &&
                !made.entryList(QDir::Files).contains(name, Qt::CaseInsensitive))
                lacking.append(name);
        EXPECT_EQ(lacking, QStringList{});
        EXPECT_EQ(read_host("KORVANDIS/GENERAL/G2027/skl_dta_random.txt"),
                  read_host("KORVANDIS/GENERAL/G2026/skl_dta_random.txt"));
        EXPECT_TRUE(QDir(host("KORVANDIS/GENERAL")).entryList({QStringLiteral("*.new*")}).isEmpty());
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<startup> m_frame;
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
    expect_general_folder_carried();
}

INSTANTIATE_TEST_SUITE_P(Starts, NewYearTour, ::testing::ValuesIn(new_year_cases()), case_name);

} // namespace

} // namespace tavro::test
