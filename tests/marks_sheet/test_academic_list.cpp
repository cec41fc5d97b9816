#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/table_templates.h"
#include "common/marks/promotion_decision_pre_2014.h"
#include "common/marks/subject_allocation_record.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_state.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/report_list_model.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/learner_detail_panel.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/marks_sheet/subject_allocation_check.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/support/golden.h"
#include "tests/support/other_workstation.h"
#include "tests/support/printer_choice_steps.h"
#include "tests/support/window_system.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <chrono>
#include <cmath>
#include <thread>

namespace tavro::test {
namespace {

// Adds to the shared fixture the edits of lock, cycle and allocation files that these tests need.
// They write straight to disk, so they belong before the code under test reads the file.
class AcademicList : public marks_sheet_test {
protected:
    static QString grade_file(const char* name) { return grade_year_path + u'\\' + QLatin1String(name); }

    // Another workstation's entry in the lock file.
    static void lock_held_by(const char* user, const char* type, const char* identification)
    {
        lock_entry e = zeroed_record<lock_entry>();
        e.user.set(QString::fromLatin1(user));
        e.date = serial_of_date(today()); // a lock held now
        e.program.set(QStringLiteral("TAVRO-ADMIN"));
        e.lock_type.set(QString::fromLatin1(type));
        e.working_year = 2025;
        e.identification.set(QString::fromLatin1(identification));
        // The entry becomes the whole lock file, replacing whatever it held, so a test sees
        // exactly one foreign lock.
        ASSERT_TRUE(write_file(lock_file(), record_bytes(e)));
    }

    // Reads the file anew at each call, so after a load it shows what was really stored and not
    // what the program holds in memory.
    static cycle_definition_record cycle_record()
    {
        return record_from_bytes<cycle_definition_record>(file_bytes(grade_file("pi11_random.txt")));
    }

    // Changes the subject allocation of the learner at a position (from 1) of the grade.
    static void change_allocation(int position, const std::function<void(subject_allocation_record&)>& change)
    {
        QByteArray file = file_bytes(grade_file("vak_dta_random.txt"));
        // The learner's record must already exist, as nothing is padded here. In the sample grade,
        // position 3 is learner 1003.
        const qsizetype at = (position - 1) * qsizetype(sizeof(subject_allocation_record));
        auto r =
            record_from_bytes<subject_allocation_record>(file.mid(at, sizeof(subject_allocation_record)));
        change(r);
        file.replace(at, sizeof r, record_bytes(r));
        ASSERT_TRUE(write_file(grade_file("vak_dta_random.txt"), file));
    }

    // Clears the whole array before filling it from slot 1, so an empty list leaves the learner
    // without any academic subject.
    static void set_academic_subjects(subject_allocation_record& r, std::initializer_list<const char*> codes)
    {
        for (auto& code : r.VD_A_VAK)
            code.fill(' ');
        std::size_t slot = 1;
        for (const char* code : codes)
            r.VD_A_VAK[slot++].set(QString::fromLatin1(code));
    }

    static report_list_model* rows_of(const sk127_prg* list) { return report_list_of(list->ppl_grid); }

    // Reads the model and not the painted view, so the result is the rows left by the current
    // filter, in model order.
    static QStringList column_of(const sk127_prg* list, int column)
    {
        QStringList texts;
        for (int r = 0; r < rows_of(list)->rowCount(); ++r)
            texts << rows_of(list)->text(r, column);
        return texts;
    }

    // The list in list mode, loaded on grade 10.
    static sk127_prg* list_mode()
    {
        // SetUp has set hide_admin_menu to true for the tests that choose a learner, so it is
        // turned back before the list is shown on its own.
        hide_admin_menu = false;
        return sk127_prg::show_list(0);
    }
};

TEST_F(AcademicList, BrowserOptionOpensTheSheetUnderTheLearnersLock)
{
    sk127_prg::attach_to_learner_browser();
    QStringList locks_while_open;
    float sheet_learner = 0;
    QString title;
    sheet_runs([&](sk127_prg& list) {
        sheet_learner = current_learner_number;
        locks_while_open = lock_entries();
        title = list.admin_titel->text();
    });
    // The answer is prepared before show_browser, which would otherwise wait for someone to choose
    // a grade.
    choose_in_next_chooser(QStringLiteral("10"));
    sk91_prg* browser = sk91_prg::show_browser();
    ASSERT_NE(browser, nullptr);
    report_list_model* rows = report_list_of(browser->ppl_grid);
    int row = -1;
    // Column 2 holds the learner number; the row is looked up by it so that the test does not
    // depend on how the list is sorted.
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->text(r, 2) == u"1004")
            row = r;
    ASSERT_GE(row, 0);
    const QRect rect = browser->ppl_grid->visualRect(rows->index(row, 1));
    QTest::mouseClick(browser->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(browser->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseClick(browser->alg_opsies[3], Qt::LeftButton);

    EXPECT_EQ(sheet_learner, 1004);
    EXPECT_EQ(title, "VAN DER MERWE PIETER J (1004)");
    // An entry reads user, type, then grade and learner number joined by a colon, so learner 1004
    // of grade 10 is "10:1004".
    EXPECT_EQ(locks_while_open, QStringList{"ANNA|LEARNER|10:1004"});
    EXPECT_TRUE(lock_entries().isEmpty()) << "released when the sheet closed";
    // An object given to deleteLater dies only when its event is delivered, so the event is sent
    // here before looking for leftover lists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browser->findChild<sk127_prg*>(), nullptr);
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<sk127_prg*>(w), nullptr) << "the list closed with the sheet";
}

// The road a user takes: LEARNER DETAILS, a grade, a learner, the marks button, and the sheet
// closed in each of its ways. On a real display the frame is activated again as the sheet goes,
// and whatever the activation gives the focus to is where the next key lands.
TEST_F(AcademicList, ClosingTheSheetLeavesTheBrowsersListInFrontWithTheKeys)
{
    struct closing {
        const char* label;
        std::function<void(sk127_prg_punte&)> close;
    };
    // Esc goes to whichever widget has the focus, as a real key press does, while the other two
    // ways address the sheet directly.
    const closing closings[] = {
        {"Esc", [](sk127_prg_punte&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"exit button", [](sk127_prg_punte& sheet) { QTest::mouseClick(sheet.pnt_ok, Qt::LeftButton); }},
        {"close box", [](sk127_prg_punte& sheet) { close_from_window_system(&sheet); }},
    };
    sk127_prg::attach_to_learner_browser();
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        // The language is set before the frame and its menu are built, so that both passes start
        // with fresh windows in their own language.
        ui_language_afrikaans = afrikaans;
        startup frame;
        sk9_mnu* menu = unlocked_main_menu(frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        choose_in_next_chooser(QStringLiteral("10"));
        QTest::mouseClick(menu->sk9_menu[1], Qt::LeftButton);
        auto* browser = frame.findChild<sk91_prg*>();
        ASSERT_NE(browser, nullptr);
        report_list_model* rows = report_list_of(browser->ppl_grid);
        const auto double_click = [browser, rows](const char* number) {
            for (int r = 0; r < rows->rowCount(); ++r) {
                if (rows->text(r, 2) != QLatin1String(number))
                    continue;
                const QRect rect = browser->ppl_grid->visualRect(rows->index(r, 1));
                QTest::mouseClick(browser->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(browser->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
            }
        };
        for (const closing& c : closings) {
            SCOPED_TRACE(c.label);
            double_click("1004");
            ASSERT_TRUE(browser->data_raam->isVisible());
            bool sheet_seen = false;
            // The click on the marks button does not return until the sheet has closed, so this
            // timer is started first and fires inside the sheet's event loop. An ASSERT in the
            // lambda leaves only the lambda; sheet_seen tells the test itself that the steps got
            // as far as closing the sheet.
            QTimer::singleShot(0, [&sheet_seen, &c] {
                auto* sheet = qobject_cast<sk127_prg_punte*>(QApplication::activeModalWidget());
                ASSERT_NE(sheet, nullptr);
                ASSERT_TRUE(wait_until_active(sheet));
                sheet_seen = true;
                c.close(*sheet);
            });
            QTest::mouseClick(browser->alg_opsies[3], Qt::LeftButton);
            ASSERT_TRUE(sheet_seen);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

            // In stacking order the topmost window comes last, which is why last() is compared
            // with the browser.
            const QList<QMdiSubWindow*> stacked = frame.mdi_area->subWindowList(QMdiArea::StackingOrder);
            ASSERT_FALSE(stacked.isEmpty());
            EXPECT_EQ(stacked.last()->widget(), browser) << "the browser stands in front of the main menu";
            EXPECT_EQ(frame.mdi_area->activeSubWindow(), stacked.last());
            EXPECT_TRUE(browser->ppl_grid->isVisible());
            EXPECT_FALSE(browser->data_raam->isVisible()) << "the detail panel no longer covers the list";
            EXPECT_FALSE(browser->foto_raam->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), browser->ppl_grid)
                << "the keys move along the list, not from "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "");
            // The row is read before the key press and compared after it, so the check needs at
            // least one row below the current learner.
            const int row = browser->ppl_grid->currentIndex().row();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(browser->ppl_grid->currentIndex().row(), row + 1) << "Down walks the list";
        }
        // The list serves the next learner at once.
        double_click("1002");
        EXPECT_EQ(current_learner_number, 1002);
        EXPECT_TRUE(browser->data_raam->isVisible());
        close_windows();
    }
    // This static hook outlives the test, so it is cleared for whatever runs next in the same
    // process.
    sk9_mnu::learner_browser = nullptr;
}

TEST_F(AcademicList, SheetClosedFromOutsideReleasesTheLockAndEveryFile)
{
    bool shown = false;
    sk127_prg::marks_sheet = [&](sk127_prg&) {
        QDialog sheet;
        // The idle lock closes the modal window in front first.
        QTimer::singleShot(0, [&] {
            // Runs inside exec(), the only time the lock can be seen as held. Closing from here
            // rejects the dialog instead of accepting it, and the cleanup expected below must not
            // depend on that result.
            shown = true;
            EXPECT_EQ(lock_entries(), QStringList{"ANNA|LEARNER|10:1002"});
            QApplication::activeModalWidget()->close();
        });
        sheet.exec();
    };
    EXPECT_EQ(sk127_prg::show_list(1002), nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(learner_language, "A");
    EXPECT_TRUE(lock_entries().isEmpty());
    EXPECT_EQ(open_data_files_left(), QStringList());
}

TEST_F(AcademicList, LockOfAnotherUserRefusesTheSheetInEitherLanguage)
{
    struct row {
        const char* label;
        const char* user;
        const char* type;
        bool refused;
    };
    // What decides is the user's name, not the workstation: ANNA passes her own entry, BEN's
    // refuses her. LEERDER and LEARNER count as the same type, and the message shows LEARNER for
    // both.
    const row rows[] = {
        {"another user, English entry", "BEN", "LEARNER", true},
        {"another user, Afrikaans entry", "BEN", "LEERDER", true},
        {"the same user on another workstation", "ANNA", "LEARNER", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        dialogs().clear();
        lock_held_by(r.user, r.type, "10:1003");
        bool shown = false;
        sheet_runs([&](sk127_prg&) { shown = true; });
        EXPECT_EQ(sk127_prg::show_list(1003), nullptr);
        EXPECT_EQ(shown, !r.refused);
        if (r.refused) {
            ASSERT_EQ(dialogs().calls().size(), 1u);
            EXPECT_TRUE(dialogs().calls()[0].text.startsWith(
                QStringLiteral("RECORD : TYPE = LEARNER, IDENTIFICATION = 10:1003 IS CURRENTLY IN USE!")))
                << dialogs().calls()[0].text.toStdString();
        }
        // Holds for both outcomes: a refused sheet must give back its files just like one that was
        // opened and closed.
        EXPECT_EQ(open_data_files_left(), QStringList());
        delete_file(lock_file());
    }
}

TEST_F(AcademicList, ChosenLearnerNotListedOpensNothing)
{
    // Learner 1005 is inactive, so this filter keeps the number out of the list and show_list
    // finds no row for which to open a sheet.
    active_learners_only = true;
    bool shown = false;
    sheet_runs([&](sk127_prg&) { shown = true; });
    EXPECT_EQ(sk127_prg::show_list(1005), nullptr); // inactive
    EXPECT_FALSE(shown);
    EXPECT_EQ(open_data_files_left(), QStringList());
}

TEST_F(AcademicList, GradeWithoutLearnerRowsSaysSoAndUnloads)
{
    // Creates the table again with its fields but no rows, so the file exists and opens, yet holds
    // no learners.
    create_dbase_table(learner_table_of(QStringLiteral("10")), learner_table_fields());
    bool shown = false;
    sheet_runs([&](sk127_prg&) { shown = true; });
    EXPECT_EQ(sk127_prg::show_list(1001), nullptr);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialogs().texts(), QStringList{"No Pupil records for this grade/year ..."});
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_EQ(open_data_files_left(), QStringList());
}

// Test t sits in slot cycle_count + t, here 5 + t: test 3 with target 5 is checked at slot 8, test
// 6 at slot 11. Targets outside 1 to 5 must become 0 both in the file and in slot_target_cycles.
TEST_F(AcademicList, TestTargetsPastTheCyclesAreStoredAsZeroOnce)
{
    auto r = cycle_record();
    r.PI1_TN[5].set(u"T5");
    r.pi1_tf.set(5, 50);
    r.PI1_TR.set(1, 6);  // past the five cycles
    r.PI1_TR.set(2, -1); // before the first
    r.PI1_TR.set(3, 5);  // the last cycle stays
    r.PI1_TR.set(4, 3);
    r.PI1_TR.set(5, 3); // a second test feeding cycle 3
    r.pi1_tf.set(6, 0);
    r.PI1_TR.set(6, 2);             // no factor: feeds nothing
    // NaN compares false with both bounds of a range, and 1e30 fits no integer type, so neither
    // value may simply be converted to a cycle number.
    r.PI1_TR.set(7, std::nanf("")); // a damaged record's
    r.PI1_TR.set(8, 1e30f);         // beyond any integer
    r.pi1_tf.set(7, 50);
    r.pi1_tf.set(8, 50);
    ASSERT_TRUE(write_file(grade_file("pi11_random.txt"), record_bytes(r)));

    sk127_prg list;
    academic_lists& lists = list.lists;
    ASSERT_TRUE(load_academic_tables(list.ppl_dta, lists));
    const auto stored = cycle_record();
    EXPECT_EQ(stored.PI1_TR[1], 0);
    EXPECT_EQ(stored.PI1_TR[2], 0);
    EXPECT_EQ(stored.PI1_TR[3], 5);
    EXPECT_EQ(stored.PI1_TR[7], 0);
    EXPECT_EQ(stored.PI1_TR[8], 0);
    EXPECT_EQ(slot_target_cycles[6], 0);
    EXPECT_EQ(slot_target_cycles[7], 0);
    EXPECT_EQ(slot_target_cycles[8], 5);
    EXPECT_EQ(slot_target_cycles[9], 3);
    EXPECT_EQ(slot_target_cycles[11], 2);
    EXPECT_EQ(slot_target_cycles[12], 0);
    EXPECT_EQ(slot_target_cycles[13], 0);
    // Each cycle that a test feeds is listed once: test 3 gives 5, test 4 gives 3, test 5 repeats
    // 3 and adds nothing, and test 6 has factor 0, so its cycle 2 stays out although its slot
    // target is kept.
    EXPECT_EQ(lists.siklusse_nie_edit, (QStringList{"5", "3"}));
    EXPECT_EQ(cycle_names[1], "SK1");
    EXPECT_EQ(cycle_names[8], "T3");
    EXPECT_EQ(cycle_factors[5], 60);
    EXPECT_TRUE(dialogs().calls().empty());
}

// The targets are repaired in the cycle record as it is under its lock: another workstation's
// store of another test's name between the sheet's read and its repair stays.
TEST_F(AcademicList, AnotherWorkstationsStoreDuringTheTargetsRepairStays)
{
    auto r = cycle_record();
    r.PI1_TR.set(1, 6); // past the five cycles
    ASSERT_TRUE(write_file(grade_file("pi11_random.txt"), record_bytes(r)));
    QTemporaryDir runtime;
    // The other side reports that it is ready and then makes its store once go_on() is called,
    // which happens in the middle of the repair. Were the repair to write back a whole record read
    // earlier, the name T9 would be lost; were the other to do so, target 6 would return. The
    // final checks need both changes in the file.
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        self.reached();
        random_file_of<cycle_definition_record> key{"OTHER_PI11"};
        key.file_number = next_free_file_number(false);
        EXPECT_TRUE(open_random_file(key.file_number, grade_file("pi11_random.txt"), key.record_length()));
        EXPECT_TRUE(change_record(key, 1, [&](std::span<char>) { key.record.PI1_TN[9].set(u"T9"); }));
        key.close();
    });
    ASSERT_TRUE(other.await_reached());
    clear_write_fault();
    // The repair's write, after the lock file's.
    before_write(2, [&] {
        other.go_on();
        // Time for the other's store to land, were it not kept waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    sk127_prg list;
    ASSERT_TRUE(load_academic_tables(list.ppl_dta, list.lists));
    close_data_file(keys::PI11.file_number);
    EXPECT_TRUE(other.finished());
    clear_write_fault();
    const auto stored = cycle_record();
    EXPECT_EQ(stored.PI1_TR[1], 0);
    EXPECT_EQ(stored.PI1_TN[9].get().trimmed(), QStringLiteral("T9"));
}

TEST_F(AcademicList, EarlierYearsReadTheOldCycleFileAndNeverWriteIt)
{
    // With four cycles and eight tests in 2012, test t sits in slot 4 + t, so the three targets
    // changed below are read back at slots 5, 6 and 7. The 7 is past the last cycle but stays as
    // it is, unlike in the newer file.
    use_school_of(2012, QStringLiteral("10"));
    QByteArray file = file_bytes(grade_file("pi1_random.txt"));
    auto r = record_from_bytes<cycle_definition_record_pi1>(file);
    r.PI1_TR.set(1, 7);
    r.PI1_TR.set(2, std::nanf(""));
    r.PI1_TR.set(3, -1e30f);
    // The written bytes are kept as the expected content, so any store by the load, even of one
    // repaired target, shows in the comparison.
    file = record_bytes(r);
    ASSERT_TRUE(write_file(grade_file("pi1_random.txt"), file));

    sk127_prg list;
    ASSERT_TRUE(load_academic_tables(list.ppl_dta, list.lists));
    EXPECT_EQ(file_bytes(grade_file("pi1_random.txt")), file);
    EXPECT_EQ(cycle_names[4], "SK4");
    EXPECT_EQ(cycle_names[5], "T1") << "test 1 is slot 5 before 2014";
    EXPECT_EQ(slot_target_cycles[5], 7);
    EXPECT_EQ(slot_target_cycles[6], 0) << "no number: no cycle";
    EXPECT_EQ(slot_target_cycles[7], 0);
}

TEST_F(AcademicList, SubjectAndLevelListsStayParallel)
{
    QByteArray subjects = file_bytes(grade_file("pi3_random.txt"));
    // Subject records are 250 bytes long, so offset 250 is the code at the start of the second
    // one. That subject must be left out of every parallel list alike: index 1 then holds WIS
    // together with its own names, total and level. A list that kept the blank entry would be
    // shifted by one against the others.
    subjects.replace(250, 5, "     "); // the second subject's code blank
    ASSERT_TRUE(write_file(grade_file("pi3_random.txt"), subjects));
    sk127_prg list;
    academic_lists& lists = list.lists;
    ASSERT_TRUE(load_academic_tables(list.ppl_dta, lists));
    ASSERT_EQ(lists.vak_afk.size(), 9);
    EXPECT_EQ(lists.vak_afk.mid(0, 3), (QStringList{"AFR", "WIS", "NWT"}));
    EXPECT_EQ(lists.vak_name[1], "WISKUNDE");
    EXPECT_EQ(lists.sbj_name[1], "MATHEMATICS");
    EXPECT_EQ(lists.vak_tot[1], "100");
    EXPECT_EQ(lists.vak_vlakke[1], "*");
    EXPECT_EQ(lists.vak_groepe.size(), 9);
    EXPECT_EQ(lists.p_s_lys.back(), "7 (80 - 100)");
    EXPECT_TRUE(more_than_four_levels);

    // Four levels are not more than four.
    ASSERT_TRUE(
        write_file(grade_file("psmb_random.txt"), file_bytes(grade_file("psmb_random.txt")).left(4 * 218)));
    // Closes the data files so that the level list is loaded from the shortened file of four
    // 218-byte records. The size of 4 also shows that loading replaces the earlier entries instead
    // of adding to them.
    close_data_file(std::int16_t{close_all_files});
    load_level_list(lists);
    EXPECT_EQ(lists.p_s_lys.size(), 4);
    EXPECT_FALSE(more_than_four_levels);
}

TEST_F(AcademicList, DailyResortDateIsRewrittenOnlyWhenTheFileHoldsAnotherDay)
{
    // An empty "before" means that the file is absent, an empty "after" that it must not be
    // created. Text that is no date counts as another day and is replaced by today's.
    struct row {
        const char* label;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };
    const row rows[] = {
        {"yesterday", QByteArray("#2026-03-01#\r\n"), QByteArray("#2026-03-02#\r\n")},
        {"today", QByteArray("#2026-03-02#\r\n"), QByteArray("#2026-03-02#\r\n")},
        {"no date", QByteArray("rubbish\r\n"), QByteArray("#2026-03-02#\r\n")},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        const QString path = grade_file("sorteer_vakke.txt");
        delete_file(path);
        if (r.before) {
            ASSERT_TRUE(write_file(path, *r.before));
        }
        resort_subjects_daily();
        EXPECT_EQ(file_exists(path), r.after.has_value());
        if (r.after) {
            EXPECT_EQ(file_bytes(path), *r.after);
        }
    }
}

TEST_F(AcademicList, ListModeFiltersOneClassAndCounts)
{
    sk127_prg* list = list_mode();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->aktief_teller->text(), "5");
    EXPECT_EQ(list->onaktief_teller->text(), "1");
    EXPECT_EQ(list->totaal_teller->text(), "6");
    EXPECT_FALSE(list->keuse_raam->isHidden());
    EXPECT_FALSE(list->task_options[1]->isEnabled());

    // The answer is queued first because the right click opens the question and waits for it. Only
    // the part before the colon, 10A, is the class.
    dialogs().answer_text(QStringLiteral("10A:Mr X"));
    QTest::mouseClick(list->ppl_grid->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs().calls().back().text, "CLASS NUMBER");
    EXPECT_EQ(column_of(list, 6), (QStringList{"10A", "10A", "10A"}));

    // Clicking a counter replaces the class filter instead of narrowing it: the inactive learner
    // 1005 appears alone, then all five active ones, while the total stays at 6.
    QTest::mouseClick(list->onaktief_teller, Qt::LeftButton);
    EXPECT_EQ(column_of(list, 2), QStringList{"1005"});
    QTest::mouseClick(list->aktief_teller, Qt::LeftButton);
    EXPECT_EQ(rows_of(list)->rowCount(), 5);
    EXPECT_EQ(list->totaal_teller->text(), "6");

    bool shown = false;
    sheet_runs([&](sk127_prg&) { shown = true; });
    // Return opens the sheet for the current row, so a row has to be made current first. In list
    // mode the list remains after the sheet closes and can still take the Esc below.
    list->ppl_grid->setCurrentIndex(rows_of(list)->index(0, 0));
    QTest::keyClick(list->ppl_grid, Qt::Key_Return);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(lock_entries().isEmpty());

    // Esc leads to the list's deletion, after which the plain pointer would dangle; QPointer turns
    // null by itself and can be tested.
    QPointer<sk127_prg> alive(list);
    QTest::keyClick(list, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(open_data_files_left(), QStringList());
}

TEST_F(AcademicList, AllocationBoxesReportByTheirConditions)
{
    // Counts are given as academic, combined, non-academic, and each kind has three boxes in the
    // order >, =, <. Box 5 is thus combined < and box 7 is non-academic =. A count of 0 is
    // reported by the academic < box, but never by the < boxes of the other two kinds, even where
    // 0 < 9 holds.
    struct row {
        const char* label;
        subject_counts counts;
        allocation_boxes boxes;
        bool reported;
    };
    const auto boxes = [](std::initializer_list<std::pair<int, const char*>> set) {
        allocation_boxes b;
        for (const auto& [i, text] : set)
            b[static_cast<std::size_t>(i)] = QLatin1String(text);
        return b;
    };
    const row rows[] = {
        {"every box empty", {7, 0, 0}, {}, false},
        {"an = box of 0 takes no part", {0, 0, 0}, boxes({{1, "0"}}), false},
        {"academic < 1 finds no academic subject", {0, 0, 0}, boxes({{2, "1"}}), true},
        {"6.5 in > reports 7", {7, 0, 0}, boxes({{0, "6.5"}}), true},
        {"6.5 in > leaves 6", {6, 0, 0}, boxes({{0, "6.5"}}), false},
        {"letters count as empty", {7, 0, 0}, boxes({{0, "abc"}}), false},
        {"combined < never reports without a combined subject", {7, 0, 0}, boxes({{5, "3"}}), false},
        {"combined < with one", {7, 1, 0}, boxes({{5, "3"}}), true},
        {"non-academic = 2", {7, 0, 2}, boxes({{7, "2"}}), true},
        {"non-academic < never reports without one", {7, 0, 0}, boxes({{8, "9"}}), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(reported_by_boxes(r.counts, r.boxes), r.reported);
    }
}

TEST_F(AcademicList, SubjectAllocationCheckPrintsTheReportedLearners)
{
    // Two learners are made to meet one condition each: 1003 has no academic subject, for box 2
    // (academic < 1), and 1002 has two non-academic ones, for box 7 (= 2). One matching box is
    // enough to be reported.
    change_allocation(3, [](subject_allocation_record& r) { set_academic_subjects(r, {}); });
    change_allocation(2, [](subject_allocation_record& r) {
        r.VD_S_VAK[1].set(u"MUS");
        r.VD_N_VAK[1].set(u"SPT");
        r.VD_N_VAK[2].set(u"KUN");
    });
    // The time and the system name are fixed because the printout is compared as a whole with a
    // stored text, which must not vary by clock or machine.
    set_fixed_time(QTime(9, 15, 0));
    windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    sk127_prg* list = list_mode();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->kontroleer_vakke, Qt::LeftButton);
    EXPECT_TRUE(list->kv_raam->isVisible());
    QTest::keyClicks(list->vak_info[2], QStringLiteral("1"));
    QTest::keyClicks(list->vak_info[7], QStringLiteral("2"));
    // Prepared before the OK click, since the printer choice opens during that click and waits for
    // an answer.
    click_on_printer_choice("druk_ok");
    QTest::mouseClick(list->kv_ok, Qt::LeftButton);
    EXPECT_FALSE(list->kv_raam->isVisible());
    EXPECT_TRUE(printed().text().contains(QStringLiteral("LEARNER SUBJECT ALLOCATION")))
        << "headed by its title";
    const QString text = printed().text();
    EXPECT_TRUE(text.contains(QStringLiteral("\"VAN DER MERWE THANDI, 1003\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"BOTHA JOHAN, 1002\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("1001\"")));
    EXPECT_TRUE(matches_golden(text, QStringLiteral("marks_sheet/subject_allocation.txt")));
    EXPECT_EQ(list->vak_info[2]->text(), "1") << "the boxes keep their numbers";

    // Nothing reported: no printer choice, no print.
    printed().clear();
    // Taken after the clear, so the comparison below catches any print made by the second check.
    // The boxes are emptied by hand because they keep their numbers between openings.
    const QString before = printed().text();
    dialogs().clear();
    list->vak_info[2]->clear();
    list->vak_info[7]->clear();
    QTest::mouseClick(list->kontroleer_vakke, Qt::LeftButton);
    QTest::mouseClick(list->kv_ok, Qt::LeftButton);
    EXPECT_EQ(printed().text(), before);
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(AcademicList, PackageCountGivesDiplomaBeforeDegree)
{
    // Learner 1001: four "*" and four "#" subjects; the others take the sample's four "*" and
    // two "#" subjects; 1005 is inactive.
    change_allocation(1, [](subject_allocation_record& r) {
        set_academic_subjects(r, {"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "REK", "EBW"});
    });
    sk127_prg* list = list_mode();
    ASSERT_NE(list, nullptr);
    // The right button opens the package count, the left one the allocation check. The five active
    // learners are each counted once: 1002, 1003, 1004 and 1006 make the 4 in box 15, and 1001
    // with its four "#" subjects makes the 1 in box 16 without also adding to box 15.
    QTest::mouseClick(list->kontroleer_vakke, Qt::RightButton);
    EXPECT_TRUE(list->gd_raam->isVisible());
    EXPECT_EQ(list->vak_info[15]->text(), "4");
    EXPECT_EQ(list->vak_info[16]->text(), "1");
    QTest::mouseClick(list->gd_ok, Qt::LeftButton);
    EXPECT_FALSE(list->gd_raam->isVisible());
}

} // namespace
} // namespace tavro::test
