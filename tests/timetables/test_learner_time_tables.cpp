/*
 * Drives the learner time-table window as a user would and checks the recorded printer calls, the
 * messages shown and the subject file. A test usually opens the window with a class choice,
 * presses one of the selection buttons to reach the print options, then presses their OK, which
 * leads to the printer choice. The dialogs on that path are modal, so the answer to one has to be
 * queued before the call that shows it. Other tests call the print and grid functions directly,
 * with learners built by hand, to check places on the page. Fixture and tests share program
 * globals such as the school name, the folder paths, the language and the print job state.
 */
#include "tests/timetables/timetable_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/timetable_files.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/learner_post_numbers.h"
#include "ruvavo/timetables/learner_roster.h"
#include "ruvavo/timetables/learner_time_tables.h"
#include "ruvavo/timetables/sk125_rooster.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"
#include "tools/sample_school/sample_areas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tavro::test {

namespace {

// Grade 11 of the sample school: learners 1001 to 1006 in classes 11A (1001, 1003, 1005) and
// 11B, 1005 inactive, all in the roster files.
class LearnerTimeTables : public timetable_test {
protected:
    void SetUp() override
    {
        // The base set-up runs before any sample file is written or any global is set, so the
        // values below are laid over its starting state.
        timetable_test::SetUp();
        sample_school_options o;
        ASSERT_TRUE(write_grade_roster(o, QStringLiteral("11"), 1001));
        ASSERT_TRUE(write_grade_classes(o, QStringLiteral("11")));
        use_sample_school_paths(2026, QStringLiteral("11"));
        // titles() finds a time-table by this name at the head of its title, so the two texts must
        // stay the same.
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    }

    void TearDown() override
    {
        // The window goes before the base class takes down the surroundings it was opened in.
        // After this the plain window pointer no longer points to a live object.
        owned.reset();
        timetable_test::TearDown();
    }

    // The window, the class dialog answered with the classes given (none: the whole grade).
    sk125_rooster* open_window(const QStringList& classes = {})
    {
        // Form_Load does not return while the class dialog is up, so the answer is queued here and
        // runs from the dialog's own event loop.
        QTimer::singleShot(0, [classes] {
            auto* dialog = qobject_cast<druk_klas_kies*>(QApplication::activeModalWidget());
            // The cast gives null when no modal window is up or when it is of another type, as may
            // happen when Form_Load refuses the grade. The callback then does nothing.
            if (!dialog)
                return;
            for (int r = 0; r < dialog->klas_lys_0->count(); ++r) {
                const QString item = dialog->klas_lys_0->item(r)->text().trimmed();
                // Rows that match no class are unticked as well, so the result does not depend on
                // what the dialog ticked beforehand. The blank after the class name keeps "11A"
                // from matching a longer name that begins the same way.
                dialog->klas_lys_0->set_ticked(
                    r, std::any_of(classes.begin(), classes.end(),
                                   [&item](const QString& c) { return item.startsWith(c + u' '); }));
            }
            QTest::mouseClick(dialog->dkk_ok, Qt::LeftButton);
        });
        // A test may open several windows in turn. The new one is built before the assignment
        // destroys the one held until now, so both exist for a moment.
        owned = std::make_unique<sk125_rooster>();
        window = owned.get();
        // A refused load returns null, which tests use as the sign of refusal; the window object
        // itself stays in owned until the next opening or TearDown.
        if (!window->Form_Load())
            return nullptr;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // In these tests button 0 takes the From and To range straight to the print options, while
    // button 1 first shows the dialog in which learners are ticked.
    void press_sk_ok(int index) { QTest::mouseClick(window->sk_ok[static_cast<std::size_t>(index)], Qt::LeftButton); }

    void print()
    {
        // The answer to the printer choice is arranged first, because the click on do_ok is what
        // brings that choice up. Tests that expect no printer choice click do_ok themselves
        // instead of calling this.
        click_on_printer_choice("druk_ok");
        QTest::mouseClick(window->do_ok, Qt::LeftButton);
    }

    // The titles printed, each with its page and position.
    static QStringList titles()
    {
        // An entry reads "page x y title", so a call that starts "text 300 450" on page 2 becomes
        // "2 300 450 " and the title without the school name. Callers split on blanks: sections 0
        // to 2 are the numbers and the title runs from section 3.
        QStringList found;
        int page = 1;
        static const QRegularExpression text(QStringLiteral(R"re(^text (\d+) (\d+) .*"HOëRSKOOL KORVANDIS (.*)"$)re"));
        for (const QString& call : printed().calls()) {
            if (call.startsWith(QStringLiteral("page ")))
                page = call.section(u' ', 1, 1).toInt();
            // Page numbers start again with a new document, so titles from two class documents can
            // both carry page 1.
            if (call.startsWith(QStringLiteral("document ")))
                page = 1;
            const auto m = text.match(call);
            // The three captured texts go in with a single arg call, so a percent sign in a
            // learner's title would not be taken for a place marker.
            if (m.hasMatch())
                found << QStringLiteral("%1 %2 %3 %4").arg(page).arg(m.captured(1), m.captured(2), m.captured(3).trimmed());
        }
        return found;
    }

    // Owns the window under test; window below is a plain pointer to the same object and is set
    // again whenever this is.
    std::unique_ptr<sk125_rooster> owned;
    sk125_rooster* window = nullptr;
};

// A class list job cancelled before leaves its heading: the time-tables show their own in the
// printer choice.
TEST_F(LearnerTimeTables, TheJobShowsItsOwnHeadingAfterACancelledJob)
{
    // Stands in for what the cancelled class list job left in the globals. The classes and year
    // equal those of the time-table job, so just the words before the colon tell the two headings
    // apart.
    report_heading = QStringLiteral("CLASS LISTS : 11/11A 11B 2026");
    print_grade_name = QStringLiteral("11");
    ASSERT_NE(open_window({QStringLiteral("11A"), QStringLiteral("11B")}), nullptr);
    QString shown;
    // The heading is read while the choice is on screen, and druk_stop then cancels it, so the
    // test needs no printed output.
    on_printer_choice([&shown](kies_drukker& choice) {
        shown = choice.drukwerk_naam->text();
        QTest::mouseClick(choice.findChild<QPushButton*>(QStringLiteral("druk_stop")), Qt::LeftButton);
    });
    press_sk_ok(0);
    QTest::mouseClick(window->do_ok, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("PUPIL TIME TABLES : 11/11A 11B 2026"));
}

// With no printer, each class's document offers its PDF under that class alone.
TEST_F(LearnerTimeTables, EachClassDocumentIsProposedUnderItsClass)
{
    print_grade_name = QStringLiteral("11");
    printed().set_refuse(true);
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        dialogs().clear();
        ASSERT_NE(open_window({QStringLiteral("11A"), QStringLiteral("11B")}), nullptr);
        press_sk_ok(0);
        // Two classes make two documents, so two save offers have to be answered.
        decline_pdf_saves(2);
        print();
        const QString kind =
            afrikaans ? QStringLiteral("LEERDERROOSTERS") : QStringLiteral("PUPIL TIME TABLES");
        // The name carries the heading's words without its colon and slash, and one class in place
        // of the whole choice: "11/11A 11B 2026" becomes "11 11A 2026" and "11 11B 2026".
        EXPECT_EQ(proposed_files(), QStringList({kind + QStringLiteral(" 11 11A 2026.pdf"),
                                                 kind + QStringLiteral(" 11 11B 2026.pdf")}));
    }

    // A run stopped before its first page (no school record) leaves no name for the next document.
    ASSERT_NE(open_window({QStringLiteral("11A"), QStringLiteral("11B")}), nullptr);
    // The file is emptied after the window has opened, so it is the print run that meets the
    // missing school record. The language is still Afrikaans from the loop's second pass, which is
    // why the message below is expected in that language.
    ASSERT_TRUE(write_file(timetable_file(QStringLiteral("skl_dta_random.txt")), {}));
    press_sk_ok(0);
    print();
    EXPECT_TRUE(dialogs().texts().last().startsWith(QStringLiteral("GEEN DAGROOSTERS OPGESTEL NIE")));
    EXPECT_EQ(current_printer().document_name(), QString());
}

// The grade is changed after SetUp has prepared grade 11, so the refusal comes from the grade
// itself. One message and a false Form_Load are the whole outcome.
TEST_F(LearnerTimeTables, OnlyGradesTenToTwelve)
{
    working_grade = QStringLiteral("9");
    EXPECT_FALSE(open_window());
    EXPECT_EQ(dialogs().texts(), QStringList{"GRADE 9 NOT VALID FOR THIS FUNCTION ..."});
}

// Follows one plain run of the whole grade from range to paper, and checks the title's form, the
// day and period headings and one cell.
TEST_F(LearnerTimeTables, ATitleNamesTheLearnerAndTheGridIsHeadedByDaysAndPeriods)
{
    ASSERT_TRUE(open_window());
    press_sk_ok(0);
    EXPECT_TRUE(window->druk_opsies->isVisible());
    print();
    const QStringList printed_titles = titles();
    // The roster has six learners and 1005 is inactive; the status choice the window starts with
    // leaves that one out.
    ASSERT_EQ(printed_titles.size(), 5) << "the active learners";
    // Two blanks stand on either side of the learner number, then grade, class and year in
    // brackets. Section 3 onward of the entry is matched, since the page and position come before
    // it.
    static const QRegularExpression title(QStringLiteral(R"(^\S.* \S+,  1001  \[11,11A/2026\]$)"));
    EXPECT_TRUE(printed_titles.filter(QStringLiteral("1001")).first().section(u' ', 3).contains(title))
        << printed_titles.join(u'\n').toStdString();
    EXPECT_TRUE(printed().text().contains(QStringLiteral("\"D1\"")));
    EXPECT_TRUE(printed().text().contains(QStringLiteral("\"P1\"")));
    EXPECT_TRUE(printed().text().contains(QStringLiteral("\"ENG:11:11A\"")));
}

// A window waiting at its print options prints from the time-table folder of its own year,
// though another year's window has pointed the program's folder at that year since.
TEST_F(LearnerTimeTables, AWaitingWindowPrintsFromTheFolderOfItsYear)
{
    ASSERT_TRUE(open_window());
    press_sk_ok(0);
    // The folder path ends in its four-digit year, so this swaps 2026 for 2027 in the global after
    // the window has reached its options. No roster is written for 2027 here, so finding the cell
    // below shows that the window kept its own folder.
    timetable_data_path.chop(4);
    timetable_data_path += QStringLiteral("2027");
    print();
    EXPECT_TRUE(printed().text().contains(QStringLiteral("\"ENG:11:11A\"")));
}

// A typed range is read as whole numbers (the fraction dropped); one far past the list, either
// way, reaches its ends.
TEST_F(LearnerTimeTables, TheRangeAndTheStatusChooseTheLearners)
{
    // With "4.9" the range ends at 4 and prints 1001 to 1004. The value 1E20 lies far beyond a
    // 64-bit integer and 1E400 beyond a double, so converting either without a limit could not
    // give a usable position.
    const struct {
        const char* from;
        const char* to;
        qsizetype printed;
    } cases[] = {
        {"1", "6", 6}, {"1", "4.9", 4}, {"1", "1E20", 6}, {"-1E20", "6", 6}, {"-1E20", "1E400", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        printed().clear();
        ASSERT_TRUE(open_window());
        window->ppl_data[3]->setText(QString::fromLatin1(c.from));
        window->ppl_data[4]->setText(QString::fromLatin1(c.to));
        // "*" ticks every learner of the range.
        QListWidget* status = window->aov_wyser;
        // An item view takes its mouse events through its viewport, so the click goes there, at
        // the centre of the third row. With that status the inactive 1005 counts too, which is why
        // the full range gives 6 and not 5.
        QTest::mouseClick(status->viewport(), Qt::LeftButton, {}, status->visualItemRect(status->item(2)).center());
        press_sk_ok(0);
        print();
        EXPECT_EQ(titles().size(), c.printed);
    }
}

// The print options take the keys at their first choice, and the layouts answer Tab and Space.
TEST_F(LearnerTimeTables, ThePrintOptionsTakeTheKeysAndTheLayoutsAnswerSpace)
{
    ASSERT_TRUE(open_window());
    press_sk_ok(0);
    ASSERT_TRUE(window->druk_opsies->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window->druk_roosters);
    // The limit of four Tabs ends the loop if the layout cannot be reached, and the assertion
    // after it then reports the failure.
    for (int presses = 0; presses < 4 && QApplication::focusWidget() != window->opsie2; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->opsie2);
    QTest::keyClick(window->opsie2, Qt::Key_Space);
    EXPECT_EQ(window->per_page(), 2);
    QTest::keyClick(window->opsie2, Qt::Key_Tab);
    // The focus widget is asked for again because the first Tab has moved on: one other stop lies
    // between opsie2 and opsie4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->opsie4);
    QTest::keyClick(window->opsie4, Qt::Key_Return);
    EXPECT_EQ(window->per_page(), 4);
}

// The ticking has no cancel (its Esc is OK): a run that meets no learner stops there, before the
// print options and the printer choice, and updates no post number.
TEST_F(LearnerTimeTables, NoLearnerChosenStopsBeforeTheOptions)
{
    // One way to end up with no learner: the classes, the range, the selection button, and the
    // numbers to tick when that button shows the ticking dialog.
    struct chosen_case {
        const char* label;
        QStringList classes;
        int from, to, button;
        QList<double> ticked;
    };
    // The first case is an empty range, 4 to 2. The last ticks 1001 and 1003, both in 11A, while
    // 11B is the class chosen, so ticks and class have no learner in common.
    const chosen_case cases[] = {
        {"From after To", {}, 4, 2, 0, {}},
        {"Esc with none ticked", {}, 1, 6, 1, {}},
        {"none of the class chosen", {QStringLiteral("11B")}, 1, 6, 1, {1001, 1003}},
    };
    const QString subjects = join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt"));
    // The bytes are taken once, before any window opens, and compared after all the runs, so a
    // post number written by any of them would show.
    const QByteArray before = file_bytes(subjects);
    const auto tick_and_escape = [](const QList<double>& ticked) {
        QTimer::singleShot(0, [ticked] {
            auto* ticking = qobject_cast<sk1_merk_leerders*>(QApplication::activeModalWidget());
            // A failed assertion in here leaves just the callback. The failure is recorded, but
            // the test body carries on.
            ASSERT_NE(ticking, nullptr) << "MARK LEARNERS did not show";
            // A row ends with the learner number in brackets. The numbers are doubles, but arg
            // writes a whole one without decimals, so 1001 is looked for as "(1001)".
            for (int row = 0; row < ticking->ppl_lys->count(); ++row)
                for (double number : ticked)
                    if (ticking->ppl_lys->item(row)->text().endsWith(QStringLiteral("(%1)").arg(number)))
                        ticking->ppl_lys->set_ticked(row, true);
            QTest::keyClick(ticking, Qt::Key_Escape);
        });
    };
    for (const chosen_case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(open_window(c.classes));
        window->ppl_data[3]->setText(QString::number(c.from));
        window->ppl_data[4]->setText(QString::number(c.to));
        if (c.button == 1)
            tick_and_escape(c.ticked);
        press_sk_ok(c.button);
        EXPECT_FALSE(window->druk_opsies->isVisible());
    }

    // Nor when the class is changed under the options shown: their OK offers no printer.
    ASSERT_TRUE(open_window());
    // The whole grade is open this time, so the two 11A learners are valid choices and the options
    // do appear. The class is changed to 11B only afterwards.
    tick_and_escape({1001, 1003});
    press_sk_ok(1);
    ASSERT_TRUE(window->druk_opsies->isVisible());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<druk_klas_kies*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int r = 0; r < dialog->klas_lys_0->count(); ++r)
            dialog->klas_lys_0->set_ticked(r, dialog->klas_lys_0->item(r)->text().contains(u"11B"));
        QTest::mouseClick(dialog->dkk_ok, Qt::LeftButton);
    });
    QTest::mouseClick(window->nuwe_graad_klas, Qt::LeftButton);
    ASSERT_EQ(window->chosen_classes().size(), 1);
    bool printer_shown = false;
    // The printer choice is not expected. If it does come up, the callback notes it and cancels
    // it, so the test fails at the check below instead of waiting in a modal dialog.
    QTimer::singleShot(0, [&printer_shown] {
        if (auto* choice = qobject_cast<kies_drukker*>(QApplication::activeModalWidget())) {
            printer_shown = true;
            QTest::mouseClick(choice->findChild<QPushButton*>(QStringLiteral("druk_stop")), Qt::LeftButton);
        }
    });
    QTest::mouseClick(window->do_ok, Qt::LeftButton);
    EXPECT_FALSE(printer_shown);
    EXPECT_TRUE(printed().calls().isEmpty());
    EXPECT_EQ(file_bytes(subjects), before);
}

// The class dialog only hides on its EXIT as on its OK: the classes ticked in it are taken.
TEST_F(LearnerTimeTables, TheClassChoiceLeftByExitKeepsItsTicks)
{
    // This test opens its window by hand because open_window leaves the class dialog with its OK
    // button, and here it has to be left with EXIT.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<druk_klas_kies*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int r = 0; r < dialog->klas_lys_0->count(); ++r)
            dialog->klas_lys_0->set_ticked(r, r == 0);
        QTest::mouseClick(dialog->admin_exit, Qt::LeftButton);
    });
    owned = std::make_unique<sk125_rooster>();
    window = owned.get();
    ASSERT_TRUE(window->Form_Load());
    ASSERT_EQ(window->chosen_classes().size(), 1) << "not the whole grade";
    EXPECT_TRUE(window->chosen_classes().first().trimmed().startsWith(QStringLiteral("11A ")));
}

// With two classes chosen, the learners come out grouped by class and not in number order, and
// each class has its own document start and end.
TEST_F(LearnerTimeTables, EachClassIsARunOfItsOwn)
{
    ASSERT_TRUE(open_window({QStringLiteral("11A"), QStringLiteral("11B")}));
    ASSERT_EQ(window->chosen_classes().size(), 2);
    press_sk_ok(0);
    print();
    const QStringList calls = printed().calls();
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^document "))).size(), 2);
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^end "))).size(), 2);
    const QStringList printed_titles = titles();
    // Class 11A gives 1001 and 1003, since 1005 is inactive, and 11B gives 1002, 1004 and 1006.
    // The slash in the search text ties the match to the "[11,11A/2026]" part of the title.
    ASSERT_EQ(printed_titles.size(), 5);
    EXPECT_EQ(printed_titles.filter(QStringLiteral("11A/")).size(), 2) << "1001, 1003";
    EXPECT_TRUE(printed_titles[0].contains(QStringLiteral("11A/")));
    EXPECT_TRUE(printed_titles.last().contains(QStringLiteral("11B/")));
}

// Printing and updating are separate ticks. With both off, OK does nothing to paper or file; with
// the update alone, it writes the subject file and still prints nothing.
TEST_F(LearnerTimeTables, UnTickedUpdateLeavesTheSubjectFileAsItWas)
{
    ASSERT_TRUE(open_window());
    const QString subjects = join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt"));
    const QByteArray before = file_bytes(subjects);
    window->posnrs_opdateer->setChecked(false);
    window->druk_roosters->setChecked(false);
    press_sk_ok(0);
    QTest::mouseClick(window->do_ok, Qt::LeftButton);
    EXPECT_EQ(file_bytes(subjects), before);
    EXPECT_TRUE(printed().calls().isEmpty()) << "no printer choice, no report";

    // druk_roosters stays unticked, so no printer choice is due and do_ok is again clicked
    // directly.
    window->posnrs_opdateer->setChecked(true);
    press_sk_ok(0);
    QTest::mouseClick(window->do_ok, Qt::LeftButton);
    // Five active learners at 692 bytes a record make 3460 bytes; a sixth record for 1005 would
    // give 4152.
    EXPECT_EQ(file_bytes(subjects).size(), 5 * 692) << "a record for each learner handled";
}

// The places of the time-tables on their pages, from the logic directly.
TEST_F(LearnerTimeTables, LayoutsFillTheirPagesInOrder)
{
    // The time-table files are opened before the roster is read, as no window is there to do it.
    open_timetable_files(QStringLiteral("RSTR_SKL"));
    const learner_roster roster = learner_roster::read(
        learner_roster_folder(timetable_data_path, QStringLiteral("11"), QStringLiteral("2026")));
    std::vector<time_table_learner> learners;
    for (int n = 0; n < 5; ++n)
        learners.push_back({n, 1001.0 + n, QStringLiteral("S%1").arg(n), QStringLiteral("N"), QStringLiteral("11A"), false});

    // Three a page, four learners: the fourth at the top of page 2.
    begin_print_job();
    learner_time_table_run run;
    // Switched off so that this run concerns places on the page and leaves the subject file alone.
    run.update_post_numbers = false;
    EXPECT_EQ(print_learner_time_tables(run, {learners.begin(), learners.begin() + 4}, roster, nullptr), 4);
    QStringList at = titles();
    ASSERT_EQ(at.size(), 4);
    const auto page_and_y = [](const QString& t) { return t.section(u' ', 0, 0) + u' ' + t.section(u' ', 2, 2); };
    // Page and height are compared without the x position. If the first title is at "1 450", the
    // fourth must be at "2 450": the same height with the page digit replaced.
    EXPECT_EQ(page_and_y(at[3]), page_and_y(at[0]).replace(0, 1, u'2'));
    EXPECT_LT(at[0].section(u' ', 2, 2).toInt(), at[1].section(u' ', 2, 2).toInt());

    // Four a page, five learners: top left, top right, bottom left, bottom right, then top left.
    printed().clear();
    print_job_state[0] = -1;
    // The paper is named when the job begins, apart from the layout in per_page, so the two have
    // to be set to suit each other. The run object is used again and keeps its update switched
    // off.
    begin_print_job(QStringLiteral("A4_landscape"));
    run.per_page = 4;
    EXPECT_EQ(print_learner_time_tables(run, learners, roster, nullptr), 5);
    at = titles();
    ASSERT_EQ(at.size(), 5);
    // Positions are compared with one another and not with fixed numbers, so margins may change as
    // long as the order holds: learners 0 and 1 share a height, 0 and 2 share a left edge, and
    // learner 4 repeats learner 0's place on page 2.
    const auto x = [&](int i) { return at[i].section(u' ', 1, 1).toInt(); };
    const auto y = [&](int i) { return at[i].section(u' ', 2, 2).toInt(); };
    EXPECT_EQ(y(0), y(1));
    EXPECT_LT(x(0), x(1));
    EXPECT_EQ(x(2), x(0));
    EXPECT_GT(y(2), y(0));
    EXPECT_EQ(y(3), y(2));
    EXPECT_EQ(x(3), x(1));
    EXPECT_EQ(at[4].section(u' ', 0, 0), "2");
    EXPECT_EQ(x(4), x(0));
    EXPECT_EQ(y(4), y(0));
    EXPECT_TRUE(printed().calls().first().contains(QStringLiteral("landscape")));
}

// A cell holds the subject, the grade and the class, "AFRHT:11:11A": it prints whole inside its
// column and its time-table's part of the page, two, three and four a page.
TEST_F(LearnerTimeTables, EveryCellPrintsWholeInsideItsColumnInEachLayout)
{
    // Eight subjects of five letters each, so every cell text is twelve characters long, such as
    // "MATHS:11:11A".
    const QStringList subjects{"AFRHT", "ENGEA", "ENGHT", "AFREA", "MATHS", "LIFEO", "PHYSC", "ACCNT"};
    QByteArray grids;
    for (int n = 1001; n <= 1005; ++n) {
        QStringList days;
        for (int day = 0; day < 5; ++day) {
            QStringList cells;
            for (int period = 0; period < 8; ++period)
                cells << subjects[(day + period) % 8] + QStringLiteral(":11:11A");
            // Starting one subject further on each day puts all eight subjects in every day once,
            // in a different column from day to day.
            days << cells.join(u'\t');
        }
        // One learner's entry is the number and a comma, a line break, then the grid in quotes
        // with tabs between periods and line breaks between days. The file has to be written
        // before learner_roster::read below.
        grids += QByteArray::number(n) + ",\r\n\"" + days.join(QStringLiteral("\r\n")).toLatin1() + "\"\r\n";
    }
    const QString folder = learner_roster_folder(timetable_data_path, QStringLiteral("11"), QStringLiteral("2026"));
    ASSERT_TRUE(write_file(join_suite_path(folder, QStringLiteral("ppl_roster.admin")), grids));
    open_timetable_files(QStringLiteral("RSTR_SKL"));
    const learner_roster roster = learner_roster::read(folder);
    std::vector<time_table_learner> learners;
    for (int n = 0; n < 5; ++n)
        learners.push_back({n, 1001.0 + n, QStringLiteral("S%1").arg(n), QStringLiteral("N"), QStringLiteral("11A"), false});

    for (int per_page : {2, 3, 4}) {
        SCOPED_TRACE(per_page);
        printed().clear();
        print_job_state[0] = -1;
        const bool landscape = per_page == 4;
        begin_print_job(landscape ? QStringLiteral("A4_landscape") : QStringLiteral("A4_portrait"));
        learner_time_table_run run;
        run.update_post_numbers = false;
        run.per_page = per_page;
        EXPECT_EQ(print_learner_time_tables(run, learners, roster, nullptr), 5);
        const drawing d = read_drawing(printed().calls());
        const double page_width =
            printed().geometry(landscape ? page_orientation::landscape : page_orientation::portrait).printable_width;
        for (const QString& subject : subjects) {
            const QString cell = subject + QStringLiteral(":11:11A");
            const std::vector<drawn_text> drawn = d.find(cell);
            // Each subject stands once a day for five days with five learners, which makes 25. A
            // text shortened to fit its column would no longer match the whole cell and would
            // lower the count.
            EXPECT_EQ(drawn.size(), 25u) << "cut: " << cell.toStdString();
            for (const drawn_text& t : drawn) {
                // The rules are looked up a little below the text's own y position, by ten units
                // for each point of font size, so that the height falls within the cell's row.
                const std::vector<double> rules = d.columns_at(t.page, t.at.y() + t.font.size * 10);
                const auto right = std::find_if(rules.begin(), rules.end(), [&](double x) { return x > t.at.x(); });
                // Must hold before the rule is used below, since the end of the list has no
                // position to read.
                ASSERT_NE(right, rules.end()) << cell.toStdString() << " has no column rule on its right";
                // One unit of overrun is allowed for rounding.
                EXPECT_LE(t.at.x() + t.width, *right + 1) << cell.toStdString() << " runs over its column";
                // Four a page: the left time-tables keep to the left half.
                const double edge = landscape && t.at.x() < page_width / 2 ? page_width / 2 : page_width;
                EXPECT_LE(*right, edge) << cell.toStdString() << " runs past its part of the page";
            }
        }
    }
}

// The pasted text is larger than the grid in one direction and smaller in another: row one has a
// third cell and there is a third row, while row two has a single cell.
TEST_F(LearnerTimeTables, TheGridTextIsPastedFromDayOnePeriodOne)
{
    report_grid grid;
    fill_learner_time_table_grid(grid, 2, 2, QStringLiteral("A\tB\tC\r\nD\r\nE"));
    // Two days and the heading row make three rows, so the third line of the text, "E", adds no
    // row of its own.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.text(0, 1), "P1");
    EXPECT_EQ(grid.text(2, 0), "D2");
    EXPECT_EQ(grid.text(1, 1), "A");
    EXPECT_EQ(grid.text(1, 2), "B");
    EXPECT_EQ(grid.text(2, 1), "D");
    EXPECT_EQ(grid.text(2, 2), "") << "fewer cells leave the rest blank";
}

} // namespace

} // namespace tavro::test
