// Two programs on one data root, each on a workstation of its own: a program ended without
// closing its windows leaves its locks behind, and its user's next start, or the days after,
// release them; nothing frees a lock that is still in use on another workstation.
#include "common/records/learner_state.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "common/services/record_locks.h"
#include "platform/clock.h"
#include "platform/record_layout.h"
#include "platform/running_programs.h"
#include "platform/suite_files.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "tests/services/start_up_test.h"
#include "tests/support/other_workstation.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace tavro::test {
namespace {

const QString learner_lock = QStringLiteral("10:1001");
const QString staff_lock = QStringLiteral("8001015009087"); // Smit's identity number

class TwoWorkstations : public start_up_test {
protected:
    void SetUp() override
    {
        start_up_test::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        m_saved_user = qgetenv("USER");
        set_fixed_today(QDate(2026, 3, 2));
        sample_school_options options;
        options.settings_files = true;
        options.grades = {QStringLiteral("10")};
        options.grade_files = true;
        options.academic_files = true;
        options.staff = true;
        make_school(options);
        install_ruvavo_windows();
    }

    void TearDown() override
    {
        delete m_staff.data();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("USER", m_saved_user);
        start_up_test::TearDown();
    }

    // The program started by the user on a workstation (by default the user's own), up to the
    // splash's checks; then grade 10 of 2026 chosen, as the learner browser leaves it.
    void start_program(const QByteArray& user, const QString& workstation = QString())
    {
        // This process's program before, if any, has ended.
        unregister_running_program();
        qputenv("USER", user);
        set_running_programs_folder(
            m_runtime.filePath(workstation.isEmpty() ? QString::fromLatin1(user) : workstation));
        frame = std::make_unique<startup>();
        frame->Form_Load();
        if (auto* splash = frame->findChild<ruvavo_splash*>())
            splash->Timer1->stop();
        use_sample_school_paths(2026, QStringLiteral("10"));
        on_shared_drive();
        cycle_count = 5;
        test_count = 15;
        slot_count = 20;
    }

    // The data root as workstations share it: a network drive, whose tables open shared (under
    // C:\KORVANDIS\ADMIN they open exclusively, so two programs could not both have them open).
    void on_shared_drive()
    {
        map_drive(QStringLiteral("F:"), QStringLiteral("."));
        for (QString* path : {&admin_data_path, &general_data_path, &school_record_folder, &staff_data_path,
                              &family_data_path, &grade_year_path})
            if (path->startsWith(QLatin1String("C:\\KORVANDIS\\")))
                path->replace(0, 2, QStringLiteral("F:"));
    }

    // Runs `while_open` in the modal window of the class once `open` shows it, then closes it;
    // False when none showed.
    template <typename Window>
    static bool in_window(const std::function<void()>& open, const std::function<void()>& while_open)
    {
        bool shown = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<Window*>(QApplication::activeModalWidget())) {
                watch.stop();
                shown = true;
                while_open();
                w->close();
            }
        });
        watch.start();
        open();
        return shown;
    }

    // Learner 1001's marks sheet, through the academic list.
    static bool in_marks_sheet(const std::function<void()>& while_open = [] {})
    {
        return in_window<sk127_prg_punte>([] { sk127_prg::show_list(1001); }, while_open);
    }

    // Smit's general details, by a double-click in the staff browser.
    bool in_staff_member(const std::function<void()>& while_open = [] {})
    {
        if (!m_staff)
            m_staff = sk411_prg::open(nullptr);
        QTreeWidget* grid = m_staff->prs_grid;
        const auto found = grid->findItems(QStringLiteral("Smit"), Qt::MatchExactly, 3);
        if (found.isEmpty()) {
            ADD_FAILURE() << "Smit is not listed";
            return false;
        }
        const QPoint at = grid->visualItemRect(found.front()).center();
        return in_window<sk411_inlees>(
            [&] {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            },
            while_open);
    }

    // The user's program on the user's workstation (ANNA's by default), killed while the window
    // is open.
    void killed_with_open(const std::function<bool(other_workstation&)>& open_window,
                          const QByteArray& user = "ANNA")
    {
        other_workstation anna(user, m_runtime.filePath(QString::fromLatin1(user)),
                               [&](other_workstation& w) {
                                   start_program(user);
                                   EXPECT_TRUE(open_window(w));
                               });
        ASSERT_TRUE(anna.await_reached());
        anna.kill();
    }

    QString refusal() const { return dialogs().calls().empty() ? QString() : dialogs().calls().back().text; }

    std::unique_ptr<startup> frame;
    QTemporaryDir m_runtime;

private:
    QByteArray m_saved_user;
    QPointer<sk411_prg> m_staff;
};

// A released entry as the lock file keeps it: the taker's user, day, program and year.
QByteArray released_entry(const char* user, QDate taken)
{
    lock_entry e = zeroed_record<lock_entry>();
    e.user.set(QString::fromLatin1(user));
    e.date = serial_of_date(taken);
    e.program.set(QStringLiteral("TAVRO-RUVAVO"));
    e.lock_type.set(QString());
    e.working_year = 2026;
    e.identification.set(QString());
    return record_bytes(e);
}

TEST_F(TwoWorkstations, LocksOfAKilledProgramGoAtItsUsersNextStartOrOnceSurelyLeftBehind)
{
    killed_with_open([this](other_workstation& w) { return in_marks_sheet([&] { w.reached(); }); });

    start_program("BEN");
    EXPECT_FALSE(in_marks_sheet()) << "refused at once";
    EXPECT_TRUE(refusal().startsWith(QStringLiteral("RECORD : TYPE = LEARNER, IDENTIFICATION = 10:1001 IS "
                                                    "CURRENTLY IN USE!\r\n     USER\tANNA\r\n")))
        << refusal().toStdString();
    EXPECT_TRUE(refusal().contains(QStringLiteral("DATE\t2026.03.02"))) << refusal().toStdString();

    // ANNA starts her program again, opens Smit's details, and it is killed once more.
    killed_with_open([this](other_workstation& w) { return in_staff_member([&] { w.reached(); }); });
    dialogs().clear();
    EXPECT_TRUE(in_marks_sheet()) << "ANNA's start released the sheet's lock";
    EXPECT_FALSE(in_staff_member());
    EXPECT_TRUE(refusal().contains(QStringLiteral("IDENTIFICATION = ") + staff_lock))
        << refusal().toStdString();

    // Two days and the idle time-out after the day her lock was taken.
    set_fixed_today(QDate(2026, 3, 5));
    set_fixed_time(QTime(0, 6));
    dialogs().clear();
    EXPECT_TRUE(in_staff_member()) << "a lock left behind keeps no one out for good";
    EXPECT_TRUE(
        refusal().contains(QStringLiteral("IDENTIFICATION = ") + staff_lock +
                           QStringLiteral(" WAS STILL LOCKED BY A PROGRAM THAT DID NOT LET GO OF IT")))
        << refusal().toStdString();
    const QByteArray audit = file_bytes(audit_trail_file());
    EXPECT_TRUE(audit.contains("RELEASED STAFF=" + staff_lock.toLatin1() + " ANNA 2026.03.02"));

    // ANNA's sheet took slot 1; her start released it and her staff lock took it again; BEN's
    // sheet took slot 2 and his staff lock slot 1 later, each released as it closed.
    EXPECT_EQ(file_bytes(lock_file()),
              released_entry("BEN", QDate(2026, 3, 5)) + released_entry("BEN", QDate(2026, 3, 2)));
}

// A school may give several workstations one Windows user. Each workstation's start and unlock
// free only the entries it took, so another user stays out while the sheet is open anywhere.
TEST_F(TwoWorkstations, TheSameUserOnTwoWorkstationsFreesOnlyTheLocksOfEach)
{
    // Workstation B, whose list of the locks it holds lies on its own disk.
    other_workstation b("SCHOOL", m_runtime.filePath(QStringLiteral("B")), [&](other_workstation& w) {
        start_program("SCHOOL", QStringLiteral("B"));
        program_data_folder = QStringLiteral("C:\\ProgramData\\WORKSTATION-B");
        EXPECT_TRUE(create_folder_path(program_data_folder));
        EXPECT_TRUE(in_marks_sheet([&] { w.reached(); }));
    });
    ASSERT_TRUE(b.await_reached()) << "B's sheet is open";

    // Workstation A: the same user opens the same sheet, and the program is killed.
    killed_with_open([this](other_workstation& w) { return in_marks_sheet([&] { w.reached(); }); }, "SCHOOL");
    start_program("SCHOOL");
    start_program("CARL");
    EXPECT_FALSE(in_marks_sheet()) << "A's start let go of A's lock only";
    EXPECT_TRUE(refusal().contains(QStringLiteral("USER\tSCHOOL"))) << refusal().toStdString();

    // A opens the sheet again and closes it.
    start_program("SCHOOL");
    dialogs().clear();
    EXPECT_TRUE(in_marks_sheet());
    start_program("CARL");
    EXPECT_FALSE(in_marks_sheet()) << "A's unlock let go of A's lock only";

    EXPECT_TRUE(b.finished()) << "B closed its sheet";
    dialogs().clear();
    EXPECT_TRUE(in_marks_sheet()) << "no one holds the sheet now";
    EXPECT_TRUE(dialogs().calls().empty());
}

// ANNA's workstation dates her lock by its clock; BEN's clock runs a day ahead of hers. Her open
// sheet keeps him out. Once her program is gone, he takes her lock only when it has surely been
// held longer than a day and the idle time-out, and he is told whose it was and since when.
TEST_F(TwoWorkstations, AClockADayAheadTakesNoLockInUse)
{
    other_workstation anna("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
        start_program("ANNA");
        EXPECT_TRUE(in_marks_sheet([&] { w.reached(); }));
    });
    ASSERT_TRUE(anna.await_reached()) << "ANNA's sheet is open";
    start_program("BEN");
    set_fixed_today(QDate(2026, 3, 3));
    set_fixed_time(QTime(9, 0));
    EXPECT_FALSE(in_marks_sheet()) << "her lock of the day before his clock's";
    anna.kill();

    struct try_at {
        QDate day;
        QTime time;
        bool taken;
    };
    const try_at tries[] = {
        {QDate(2026, 3, 4), QTime(23, 59), false},
        {QDate(2026, 3, 5), QTime(0, 4), false}, // within the idle time-out of 300 seconds
        {QDate(2026, 3, 5), QTime(0, 6), true},
    };
    for (const try_at& t : tries) {
        SCOPED_TRACE(t.day.toString(Qt::ISODate).toStdString() + " " + t.time.toString().toStdString());
        set_fixed_today(t.day);
        set_fixed_time(t.time);
        dialogs().clear();
        EXPECT_EQ(in_marks_sheet(), t.taken);
    }
    ASSERT_EQ(refusal(),
              "RECORD : TYPE = LEARNER, IDENTIFICATION = 10:1001 WAS STILL LOCKED BY A PROGRAM THAT DID "
              "NOT LET GO OF IT:\r\n     USER\tANNA\r\n     SYSTEM TAVRO-RUVAVO\r\n     DATE\t2026.03.02"
              "\r\n\r\nTHE LOCK IS NOW YOURS.");
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::information);
}

} // namespace
} // namespace tavro::test
