/*
 * Drives the mark lists window from the opening options to the print step and checks what stays on
 * screen after each run. A test first queues answers for the dialogs, then calls show_form or
 * clicks a button. The dialogs run modally inside that call, so an answer queued afterwards would
 * come too late. One chosen subject stops at its group list and prints on that list's OK, while
 * several subjects print straight away. The print step is a replaceable function, and print_calls
 * shows how often it ran.
 */
#include "tests/mark_lists/mark_list_test.h"

#include "common/marks/task_list.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/report_list_model.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/mark_lists/series_choice.h"
#include "ruvavo/shell/startup.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace tavro::test {

namespace {

class MarkListsWindow : public mark_list_test {
protected:
    // The series chooser that shows next: cycle 1 as column "AK1".
    static void choose_first_cycle_next()
    {
        // The callback waits until a chooser appears, so this has to precede the call that opens
        // the window. One headed row is what later gives a series_heading_count of 1 and a
        // mark_list_cycle of 1.
        set_series_next(
            [](kies_siklusse_data& chooser) { choose_series_row(chooser, 1, QStringLiteral("AK1")); });
    }

    // Checked at the end of a run to show that no dialog was left open, since a modal one would
    // block the window under test.
    static bool modal_showing() { return QApplication::activeModalWidget() != nullptr; }
};

TEST_F(MarkListsWindow, ReportKindElevenOpensTheWindowAndNoSubjectClosesIt)
{
    // Needed where the window is reached through the report chooser; the tests that call show_form
    // directly do without it.
    install_mark_lists_form();
    QString heading;
    QPointer<sk127_puntelyste_prg> seen;
    // The window is looked up while its options dialog is up, because it is gone once the run ends
    // without a subject. The heading is therefore copied here, and the QPointer turns null by
    // itself when the window is deleted.
    on_modal("tavro::sk127_puntelyste_opsies", [&](QWidget& w) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<sk127_puntelyste_prg*>(top)) {
                seen = form;
                heading = form->admin_ops->text();
            }
        }
        QTest::mouseClick(static_cast<sk127_puntelyste_opsies&>(w).or_ok, Qt::LeftButton);
    });
    auto* chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
    ASSERT_TRUE(chooser->dr_opsie[11]->isEnabled());
    QTest::mouseClick(chooser->dr_opsie[11], Qt::LeftButton);
    EXPECT_EQ(report_kind, 11);
    EXPECT_EQ(report_title, "MARK LISTS");
    EXPECT_EQ(heading, "MARK LISTS BY POST NUMBER");
    // A widget released with deleteLater lives until its deferred delete event is handled.
    // Handling those events here lets the next check tell a deleted window from one that is only
    // closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.isNull()) << "no subject at the first run closes the window";
    EXPECT_EQ(dialogs().texts(), QStringList{"NO SUBJECT WAS CHOSEN: THERE IS NOTHING TO PRINT."});
    EXPECT_EQ(loaded_mark_list_options(), nullptr);
    EXPECT_EQ(print_calls, 0);
}

TEST_F(MarkListsWindow, NoChosenSeriesClosesTheWindowWithoutListingLearners)
{
    ui_language_afrikaans = true;
    set_options_next({0});
    set_series_next({});
    // A run that ends without a window to keep gives null; the runs below that leave the window
    // open give the form.
    EXPECT_EQ(sk127_puntelyste_prg::show_form(), nullptr);
    EXPECT_EQ(print_calls, 0);
    EXPECT_EQ(dialogs().texts(),
              QStringList{"GEEN KOLOM HET 'N OPSKRIF GEKRY NIE: DAAR IS NIKS OM TE DRUK NIE."});
}

TEST_F(MarkListsWindow, OneSubjectOffersItsGroupsTickedAndPrintsThem)
{
    set_options_next({0});
    choose_first_cycle_next();
    sk127_puntelyste_prg* form = sk127_puntelyste_prg::show_form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->list_subject_code, "AFR");
    EXPECT_EQ(form->vgg_lys_1->count(), 2);
    // The groups start ticked, so both are chosen before any click. The group number is padded to
    // two places: group 1 reads "AFR:  1" and group 11 reads "AFR: 11".
    EXPECT_EQ(form->chosen_groups(), (QStringList{"AFR:  1", "AFR: 11"}));
    EXPECT_TRUE(form->vgg_lys_1->isVisible());
    EXPECT_TRUE(form->vak_name_ok->isVisible());
    EXPECT_EQ(form->group_list_height(), 1500);
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_EQ(report_list_of(form->ppl_grid)->rowCount(), 5);
    EXPECT_EQ(report_list_of(form->ppl_grid)->columns().size(), 14);
    EXPECT_EQ(mark_list_cycle, 1);
    EXPECT_EQ(form->series_heading_count, 1);

    // The user unticks one group; the print step prints the other, then the next run's
    // options show again, and OK without a subject leaves the window open.
    form->vgg_lys_1->set_ticked(1, false);
    // The groups are recorded during the print step, as the check after the click comes when the
    // group list is already hidden.
    QStringList printed_groups;
    sk127_puntelyste_prg::print_mark_lists_for_subjects = [&](sk127_puntelyste_prg& f) {
        printed_groups = f.chosen_groups();
        ++print_calls;
        return true;
    };
    // Both answers are queued before the click, which goes through the printer choice, the print
    // step and the next run's options before it returns.
    press_on_printer_choice("druk_ok");
    set_options_next({});
    QTest::mouseClick(form->vak_name_ok, Qt::LeftButton);
    EXPECT_EQ(print_calls, 1);
    EXPECT_EQ(printed_groups, QStringList{"AFR:  1"});
    EXPECT_EQ(form->mark_list_language, "E");
    EXPECT_FALSE(form->vgg_lys_1->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->unloaded());
    EXPECT_FALSE(modal_showing());
}

// The learner list's headings show whole beside the sort arrow in either language ("NO" and
// "NR" are wider than their 500 twips with the arrow).
TEST_F(MarkListsWindow, TheLearnerListHeadingsShowWholeBesideTheSortArrow)
{
    set_options_next({0});
    choose_first_cycle_next();
    sk127_puntelyste_prg* form = sk127_puntelyste_prg::show_form();
    ASSERT_NE(form, nullptr);
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        // Loading again after the language switch puts the headings in that language, so each pass
        // measures its own texts.
        form->load_learners_and_groups();
        const QHeaderView* header = form->ppl_grid->header();
        ASSERT_TRUE(header->isSortIndicatorShown());
        const QList<list_column>& columns = report_list_of(form->ppl_grid)->columns();
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].heading.isEmpty())
                continue;
            const int text = header->fontMetrics().horizontalAdvance(columns[c].heading);
            EXPECT_GE(form->ppl_grid->columnWidth(c), header->sectionSizeHint(c)) << columns[c].heading.toStdString();
            // Half the header's height stands for the arrow's room. With a text 20 pixels wide and
            // a header 24 high, the hint must exceed 20 + 12 = 32.
            EXPECT_GT(header->sectionSizeHint(c), text + header->sizeHint().height() / 2)
                << "the hint leaves room for the arrow";
        }
    }
}

TEST_F(MarkListsWindow, SeveralSubjectsPrintAtOnceAndACancelledPrinterLeavesTheWindowOpen)
{
    // Button 1 selects the print language that ends up as "A"; the single-subject run leaves the
    // choice alone and gets "E".
    set_options_next({0, 2}, [](sk127_puntelyste_opsies& o) { o.druk_taal[1]->setChecked(true); });
    choose_first_cycle_next();
    press_on_printer_choice("druk_ok");
    // The next run: both subjects again, then a cancelled printer choice.
    set_options_next({1, 3});
    set_series_next({});
    press_on_printer_choice("druk_stop");
    sk127_puntelyste_prg* form = sk127_puntelyste_prg::show_form();
    ASSERT_NE(form, nullptr);
    // Only the first run printed: the cancelled printer choice ends the second before its print
    // step.
    EXPECT_EQ(print_calls, 1);
    EXPECT_EQ(form->mark_list_language, "A") << "the second print language";
    EXPECT_FALSE(form->vgg_lys_1->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(modal_showing());
    EXPECT_EQ(loaded_mark_list_options(), nullptr);
    // Every group of the run was ticked for the print.
    EXPECT_EQ(form->chosen_groups().size(), form->vgg_lys_1->count());
    EXPECT_EQ(form->vgg_lys_1->count(), 14);

    QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

// LEARNER DETAILS, print, MARK LISTS, one subject: once the frame is active again, the window
// that offers the subject's groups stands in front of the browser the report chooser was opened
// from, with the keys; MARK LISTS chosen again brings that window back instead of opening a
// second one behind the browser.
TEST_F(MarkListsWindow, TheOneSubjectRunsGroupListStandsInFrontAndOneWindowAtATime)
{
    install_mark_lists_form();
    startup frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* browser = new QWidget;
    browser->setObjectName(QStringLiteral("browser"));
    browser->setFixedSize(frame.mdi_area->size() / 2);
    startup::host_fixed_window(browser, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    browser->parentWidget()->show();
    // StackingOrder lists the sub-windows from the bottom up, so the last one is in front. An
    // empty area gives null rather than a call to last() on an empty list.
    const auto front = [&frame]() -> QWidget* {
        const QList<QMdiSubWindow*> stacked = frame.mdi_area->subWindowList(QMdiArea::StackingOrder);
        return stacked.isEmpty() ? nullptr : stacked.last()->widget();
    };
    // A failed ASSERT in here leaves only the lambda, not the test, so the checks after each call
    // still run.
    const auto choose_mark_lists = [] {
        l_ruvavo_kies_druk* chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
        QTest::mouseClick(chooser->dr_opsie[11], Qt::LeftButton);
    };

    set_options_next({0});
    choose_first_cycle_next();
    choose_mark_lists();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* form = frame.findChild<sk127_puntelyste_prg*>();
    ASSERT_NE(form, nullptr);
    // Focus is checked below, and focusWidget() is null while none of the program's windows is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(front(), form) << "in front of the browser";
    EXPECT_EQ(frame.mdi_area->activeSubWindow()->widget(), form);
    EXPECT_TRUE(form->vgg_lys_1->isVisible());
    EXPECT_TRUE(form->vak_name_ok->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->vgg_lys_1) << "the keys tick the groups";
    EXPECT_FALSE(modal_showing());

    // The user goes back to the browser and chooses MARK LISTS once more.
    frame.mdi_area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));
    // Confirms the starting position; without it, finding the form in front later would not show
    // that the second choice raised it.
    ASSERT_EQ(front(), browser);
    // A second window would ask for its options while the click runs: they are refused.
    int second_runs = 0;
    // A modal dialog would hold the click until it closed, but timers still fire in its event
    // loop. Should a second window ask for its options, this counts it, clears its subjects and
    // rejects the dialog, so the test fails on the count instead of hanging.
    QTimer refuse;
    QObject::connect(&refuse, &QTimer::timeout, [&second_runs] {
        if (auto* options = qobject_cast<sk127_puntelyste_opsies*>(QApplication::activeModalWidget())) {
            ++second_runs;
            for (int row = 0; row < options->vak_name->count(); ++row)
                options->vak_name->set_ticked(row, false);
            options->reject();
        }
    });
    refuse.start(5);
    choose_mark_lists();
    refuse.stop();
    EXPECT_EQ(second_runs, 0);
    // Clears windows already due for deletion, which findChildren would otherwise still count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(frame.findChildren<sk127_puntelyste_prg*>().size(), 1) << "one at a time";
    EXPECT_EQ(front(), form) << "the window waiting for its groups comes back";
    EXPECT_TRUE(form->vgg_lys_1->isVisible());
    EXPECT_FALSE(modal_showing());
}

} // namespace

} // namespace tavro::test
