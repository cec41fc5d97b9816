// Two programs on one data root, each on a workstation of its own: a program ended without
// closing its windows leaves its locks behind, and its user's next start, or the days after,
// release them; nothing frees a lock that is still in use on another workstation.
#include "common/records/learner_state.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/lock_presence.h"
#include "common/services/record_locks.h"
#include "platform/clock.h"
#include "platform/record_layout.h"
#include "platform/running_programs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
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

    // The main menu shown and unlocked with the user password: from then on the idle lock is armed.
    void unlock_main_menu()
    {
        write_host("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt",
                   (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                    hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                       .toLatin1());
        EXPECT_TRUE(create_folder_path(program_settings_folder));
        frame->show();
        sk9_mnu* menu = frame->show_main_menu();
        QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
        QTest::mouseClick(menu->ww_ok, Qt::LeftButton);
    }

    // Nobody touches the workstation: the idle lock comes over the open windows.
    void wait_for_idle_lock()
    {
        set_idle_clock({});
        reset_idle_clock();
        idle_timeout_seconds = 0.3;
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->is_locked(); }, 10000)) << "no idle lock";
    }

    void unlock_idle_lock()
    {
        idle_timeout_seconds = 300;
        reset_idle_clock();
        if (QPointer<idle_lock_screen> screen = frame->lock_screen()) {
            QTest::keyClicks(screen->ww_data, QStringLiteral("tulco"));
            QTest::keyClick(screen->ww_data, Qt::Key_Return);
        }
        EXPECT_FALSE(frame->is_locked());
    }

    // The mark typed into the first cell of the sheet that takes one, and Enter; the cell's
    // number as the sheet then shows it.
    static double type_mark(const QString& mark)
    {
        auto* sheet = qobject_cast<sk127_prg_punte*>(QApplication::activeModalWidget());
        if (!sheet) {
            ADD_FAILURE() << "no marks sheet";
            return -1;
        }
        QTableWidget* grid = sheet->vak_pnt_grid;
        int column = 1;
        for (; column < grid->columnCount() && !sheet->punt_raam->isVisible(); ++column) {
            typed_over() = shown_mark(column);
            grid->setCurrentCell(1, column);
            grid->setFocus();
            QTest::keyClicks(grid, mark.left(1));
        }
        if (!sheet->punt_raam->isVisible()) {
            ADD_FAILURE() << "no cell takes a mark";
            return -1;
        }
        QTest::keyClicks(sheet->punt_raam, mark.mid(1));
        QTest::keyClick(sheet->punt_raam, Qt::Key_Return);
        typed_column() = column - 1;
        return shown_mark();
    }

    // The mark the cell showed before the last one was typed.
    static double& typed_over()
    {
        static double mark = -1;
        return mark;
    }

    // The cell a mark was typed into last.
    static int& typed_column()
    {
        static int column = -1;
        return column;
    }

    static double shown_mark(int column = typed_column())
    {
        auto* sheet = qobject_cast<sk127_prg_punte*>(QApplication::activeModalWidget());
        const QTableWidgetItem* cell = sheet ? sheet->vak_pnt_grid->item(1, column) : nullptr;
        return cell ? cell->text().trimmed().toDouble() : -1;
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

// A program's locks are held for as long as it runs and go with it, however it ends: killed as
// by a crash, or ended by SIGTERM as at logout. The next user takes the record at once and is
// told whose it was; the lock file keeps its layout.
TEST_F(TwoWorkstations, TheLocksOfAProgramKilledOrEndedAtLogoutAreFreeAtOnce)
{
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "SIGKILL" : "SIGTERM");
        other_workstation anna("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
            start_program("ANNA");
            EXPECT_TRUE(in_staff_member([&] { EXPECT_TRUE(in_marks_sheet([&] { w.reached(); })); }));
        });
        ASSERT_TRUE(anna.await_reached()) << "ANNA's sheet and Smit's details are open";
        start_program("BEN");
        EXPECT_FALSE(in_marks_sheet()) << "refused while her program runs";
        if (killed)
            anna.kill();
        else
            anna.terminate();

        dialogs().clear();
        EXPECT_TRUE(in_marks_sheet()) << "free as soon as her program is gone";
        EXPECT_EQ(refusal(), "RECORD : TYPE = LEARNER, IDENTIFICATION = 10:1001 WAS STILL LOCKED BY A PROGRAM "
                             "THAT DID NOT LET GO OF IT:\r\n     USER\tANNA\r\n     SYSTEM\tTAVRO-RUVAVO\r\n     "
                             "DATE\t2026.03.02\r\n\r\nTHE LOCK IS NOW YOURS.");
        dialogs().clear();
        EXPECT_TRUE(in_staff_member()) << "each of her locks went with her program";
        EXPECT_TRUE(dialogs().calls().empty()) << refusal().toStdString();
        const QByteArray audit = file_bytes(audit_trail_file());
        EXPECT_TRUE(audit.contains("RELEASED LEARNER=10:1001 ANNA 2026.03.02"));
        EXPECT_TRUE(audit.contains("RELEASED STAFF=" + staff_lock.toLatin1() + " ANNA 2026.03.02"));
        // Her entries freed as every unlock frees one; BEN's sheet and then his staff lock took
        // the first slot, each freed as his window closed. Her presence went with them.
        EXPECT_EQ(file_bytes(lock_file()),
                  released_entry("BEN", QDate(2026, 3, 2)) + released_entry("ANNA", QDate(2026, 3, 2)));
        EXPECT_EQ(list_files(general_data_path, presence_file_prefix() + u'*').size(), 1)
            << "BEN's own presence only";
        ASSERT_TRUE(delete_file(lock_file()));
    }
}

// A school may give several workstations one Windows user. The user's program on one of them
// keeps the same user on another out of the record while it runs, as it keeps any other user out.
TEST_F(TwoWorkstations, TheSameUserOnAnotherWorkstationIsKeptOutWhileTheProgramRuns)
{
    // Workstation B, whose list of the locks it holds lies on its own disk.
    other_workstation b("SCHOOL", m_runtime.filePath(QStringLiteral("B")), [&](other_workstation& w) {
        start_program("SCHOOL", QStringLiteral("B"));
        program_data_folder = QStringLiteral("C:\\ProgramData\\WORKSTATION-B");
        EXPECT_TRUE(create_folder_path(program_data_folder));
        EXPECT_TRUE(in_marks_sheet([&] { w.reached(); }));
    });
    ASSERT_TRUE(b.await_reached()) << "B's sheet is open";

    start_program("SCHOOL");
    EXPECT_FALSE(in_marks_sheet()) << "the same user on workstation A";
    EXPECT_TRUE(refusal().contains(QStringLiteral("IS CURRENTLY IN USE!\r\n     USER\tSCHOOL")))
        << refusal().toStdString();
    start_program("CARL");
    EXPECT_FALSE(in_marks_sheet());

    EXPECT_TRUE(b.finished()) << "B closed its sheet";
    start_program("SCHOOL");
    dialogs().clear();
    EXPECT_TRUE(in_marks_sheet()) << "no one holds the sheet now";
    EXPECT_TRUE(dialogs().calls().empty()) << refusal().toStdString();
}

// A program that keeps no presence (the suite's other programs) has its entry taken only once it
// has surely been held longer than a day and the idle time-out, whatever either clock says.
TEST_F(TwoWorkstations, AnEntryOfAProgramWithoutPresenceIsTakenOnlyOnceSurelyLeftBehind)
{
    lock_entry e = zeroed_record<lock_entry>();
    e.user.set(QStringLiteral("ANNA"));
    e.date = serial_of_date(QDate(2026, 3, 2));
    e.program.set(QStringLiteral("TAVRO-ADMIN"));
    e.lock_type.set(QStringLiteral("LEARNER"));
    e.working_year = 2026;
    e.identification.set(learner_lock);
    start_program("BEN");
    ASSERT_TRUE(write_file(lock_file(), record_bytes(e)));
    struct try_at {
        QDate day;
        QTime time;
        bool taken;
    };
    const try_at tries[] = {
        {QDate(2026, 3, 3), QTime(9, 0), false},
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
    EXPECT_TRUE(refusal().contains(QStringLiteral("THE LOCK IS NOW YOURS."))) << refusal().toStdString();
}

// The weekend road: ANNA's marks sheet waits behind her idle lock from Friday to Monday. BEN is
// refused on Monday, as her program still runs; she unlocks and types 44, which the file keeps.
TEST_F(TwoWorkstations, AProgramBehindItsIdleLockKeepsItsRecordOverTheWeekend)
{
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        other_workstation anna("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
            start_program("ANNA");
            ui_language_afrikaans = afrikaans;
            set_fixed_today(QDate(2026, 2, 27)); // Friday
            unlock_main_menu();
            EXPECT_TRUE(in_marks_sheet([&] {
                wait_for_idle_lock();
                w.reached(); // the weekend
                unlock_idle_lock();
                EXPECT_EQ(type_mark(QStringLiteral("44")), 44);
            }));
        });
        ASSERT_TRUE(anna.await_reached()) << "ANNA's sheet is behind her idle lock";

        start_program("BEN");
        ui_language_afrikaans = afrikaans;
        set_fixed_today(QDate(2026, 3, 2)); // Monday
        set_fixed_time(QTime(7, 30));
        dialogs().clear();
        EXPECT_FALSE(in_marks_sheet()) << "taken from a program that is still open";
        EXPECT_TRUE(refusal().contains(afrikaans ? QStringLiteral("IS REEDS IN GEBRUIK!\r\n     GEBRUIKER\tANNA")
                                                 : QStringLiteral("IS CURRENTLY IN USE!\r\n     USER\tANNA")))
            << refusal().toStdString();
        EXPECT_TRUE(anna.finished()) << "ANNA typed 44 and closed her sheet";
        EXPECT_TRUE(in_marks_sheet([&] {
            EXPECT_EQ(type_mark(QStringLiteral("4")), 4);
            EXPECT_EQ(typed_over(), 44) << "the file kept ANNA's 44";
        })) << "her sheet closed, the record is BEN's";
        ASSERT_TRUE(delete_file(lock_file()));
    }
}

// A lock lost anyway: ANNA's presence is gone (removed by hand or by a tool), so on Monday BEN
// takes her entry as left behind and types 33. ANNA's sheet, back from the idle lock, stores
// nothing over it: her 44 is refused with a message saying why, and her sheet shows the 33 that
// the file holds.
TEST_F(TwoWorkstations, AWindowWhoseLockWasTakenWritesNothingMore)
{
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        other_workstation anna("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
            start_program("ANNA");
            ui_language_afrikaans = afrikaans;
            set_fixed_today(QDate(2026, 2, 27));
            unlock_main_menu();
            EXPECT_TRUE(in_marks_sheet([&] {
                wait_for_idle_lock();
                w.reached();
                unlock_idle_lock();
                dialogs().clear();
                EXPECT_EQ(type_mark(QStringLiteral("44")), 33) << "the sheet shows what the file holds";
                EXPECT_TRUE(refusal().contains(afrikaans ? QStringLiteral("DIE SLOT VAN DIE REKORD GENEEM")
                                                         : QStringLiteral("HAS TAKEN THE RECORD'S LOCK")))
                    << refusal().toStdString();
                auto* sheet = qobject_cast<sk127_prg_punte*>(QApplication::activeModalWidget());
                ASSERT_NE(sheet, nullptr);
                EXPECT_EQ(sheet->punt_raam->text(), QStringLiteral("44")) << "what she typed stays to be seen";
                QTest::keyClick(sheet->punt_raam, Qt::Key_Return);
                EXPECT_EQ(shown_mark(), 33) << "nor at the next try";
            }));
        });
        ASSERT_TRUE(anna.await_reached());
        start_program("BEN");
        for (const QString& name : list_files(general_data_path, presence_file_prefix() + u'*'))
            ASSERT_TRUE(delete_file(join_suite_path(general_data_path, name)));

        ui_language_afrikaans = afrikaans;
        set_fixed_today(QDate(2026, 3, 2));
        set_fixed_time(QTime(7, 30));
        dialogs().clear();
        EXPECT_TRUE(in_marks_sheet([&] { EXPECT_EQ(type_mark(QStringLiteral("33")), 33); }));
        EXPECT_TRUE(anna.finished());
        EXPECT_TRUE(in_marks_sheet([&] { EXPECT_EQ(shown_mark(), 33); })) << "the file holds BEN's 33";
        ASSERT_TRUE(delete_file(lock_file()));
    }
}

} // namespace
} // namespace tavro::test
