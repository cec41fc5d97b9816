/*
 * Gives a test a freshly made demo school and the steps for driving its windows as a user would.
 * The steps build on one another: open_learner_browser goes through unlocked_menu, which creates
 * the frame that later lookups search for child windows. A step that answers a modal window is
 * queued before the click that opens it, because that click returns only once the window has
 * closed. Teardown closes the windows and destroys the frame before the base class cleans up.
 */
#include "tests/demo/demo_school_test.h"

#include "common/marks/promotion_messages.h"
#include "common/printing/druk_klas_kies.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/school_details.h"
#include "common/windows/report_list_model.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/series_choice.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/support/modal_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace tavro::test {

void demo_school_test::SetUp()
{
    start_up_test::SetUp();
    reset_learner_state();
    // A mark list's choices and headings outlive its window in the program (the series chooser
    // keeps the rows it was given); a test starts without another's.
    unload_mark_list_options();
    unload_series_chooser();
    clear_series_results();
    last_cycle_column_name.clear();
    series_only_flag = false;
    // The date is fixed before the school is made, so code that asks the platform clock for today
    // during the build also gets 20 November 2026.
    set_fixed_today(QDate(2026, 11, 20));
    make_school(demo_school_options(QString(), 2026));
    // Holds two password hashes, one a line. The first belongs to the password unlocked_menu
    // types, so the two places must change together.
    write_host("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt",
               (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                   .toLatin1());
    // What the install step leaves in the program folder besides the table templates.
    ASSERT_TRUE(write_promotion_messages_template(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO")));
    // A static member, so the short pause holds for whichever chooser a test opens later.
    graad_jaar::note_pause_ms = 10;
    install_ruvavo_windows();
}

void demo_school_test::TearDown()
{
    close_windows();
    frame.reset();
    // No event loop runs here, so deletions queued with deleteLater are delivered by hand; the
    // second close_windows then takes windows still open after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    close_windows();
    start_up_test::TearDown();
}

// Returns null after recording a failure when the splash or the menu is missing, so callers check
// the pointer. The menu is a child of the frame and lives no longer than it.
sk9_mnu* demo_school_test::unlocked_menu(bool afrikaans)
{
    frame = std::make_unique<startup>();
    frame->show();
    frame->Form_Load();
    auto* splash = frame->findChild<ruvavo_splash*>();
    if (!splash) {
        ADD_FAILURE() << "no splash";
        return nullptr;
    }
    QTest::mouseClick(splash->chk_lang[afrikaans ? 1 : 2], Qt::LeftButton);
    // Deletions queued by the language click happen now, before the frame is searched for the
    // menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sk9_mnu* menu = frame->findChild<sk9_mnu*>();
    if (!menu) {
        ADD_FAILURE() << "no main menu";
        return nullptr;
    }
    QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
    QTest::mouseClick(menu->ww_ok, Qt::LeftButton);
    return menu;
}

sk91_prg* demo_school_test::open_learner_browser(const QString& grade, bool afrikaans)
{
    sk9_mnu* menu = unlocked_menu(afrikaans);
    if (!menu)
        return nullptr;
    choose_grade_next(grade);
    QTest::mouseClick(menu->sk9_menu[1], Qt::LeftButton);
    return frame->findChild<sk91_prg*>();
}

void demo_school_test::choose_grade_next(const QString& grade)
{
    // The zero timer fires once the chooser's own event loop runs. The grade is captured by value
    // because this function has returned by then.
    QTimer::singleShot(0, [grade] {
        auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // Selecting the old text first makes the typed grade replace it instead of joining it.
        chooser->gj_data[1]->selectAll();
        QTest::keyClicks(chooser->gj_data[1], grade);
        QTest::mouseClick(chooser->gj_ok, Qt::LeftButton);
    });
}

// Joins the parts as "Van Der Merwe, Pieter" and ignores case, so a row in capitals matches. The
// first match is taken; no match records a failure without stopping the test.
void demo_school_test::choose_learner(sk91_prg* browser, const QString& surname, const QString& names)
{
    report_list_model* rows = report_list_of(browser->ppl_grid);
    const QString wanted = surname + QStringLiteral(", ") + names;
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (rows->text(r, 1).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QRect rect = browser->ppl_grid->visualRect(rows->index(r, 1));
        QTest::mouseClick(browser->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(browser->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
        return;
    }
    ADD_FAILURE() << "no learner " << wanted.toStdString();
}

// The kind is used directly as an index into dr_opsie, so it must lie within that array.
void choose_report(sk91_prg* browser, int kind)
{
    QTest::mouseClick(browser->task_options[5], Qt::LeftButton);
    // The chooser the click showed: one closed before may wait for its deletion still.
    auto* chooser = shown_window<l_ruvavo_kies_druk>();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->dr_opsie[static_cast<std::size_t>(kind)], Qt::LeftButton);
}

void whole_grade_next()
{
    on_modal("tavro::druk_klas_kies",
             [](QWidget& w) { QTest::mouseClick(static_cast<druk_klas_kies&>(w).dkk_ok, Qt::LeftButton); });
}

} // namespace tavro::test
