// The keys alone reach every button, and every label that works as one, of TAVRO-RUVAVO's learner
// browser, marks sheet, report forms and attendance forms: Tab and Shift+Tab move between a
// window's controls, and a grid keeps only the arrow keys. Every stop of Tab shows that it has the
// focus, and every control that acts on a click acts on its key.
#include "tests/look_tour/ruvavo_start.h"
#include "tests/support/window_system.h"
#include "tests/sweep/series_choice.h"
#include "tests/sweep/press_walk.h"
#include "tests/sweep/window_sweep.h"

#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/learner_detail_panel.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>

namespace tavro::test {

namespace {

QString name_of(const QWidget* control)
{
    const int index = array_element_index(control);
    return index >= 0 ? control_name(control) + QStringLiteral("(%1)").arg(index) : control_name(control);
}

std::string class_of(const QWidget* window)
{
    return window ? window->metaObject()->className() : "no window";
}

// The control as the user sees it in its window, with whatever stands over it.
QImage as_seen(const QWidget& control)
{
    QWidget* window = control.window();
    return window->grab(QRect(control.mapTo(window, QPoint(0, 0)), control.size())).toImage();
}

// Whether the focus shows: enough of the control changes plainly when it takes the focus (a
// shade that the eye does not tell from white is no focus). A text box's caret alone is no
// mark: a line along its frame is.
bool focus_shows(const QWidget& control, const QImage& focused, const QImage& unfocused)
{
    if (focused.size() != unfocused.size())
        return true;
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const QColor a = focused.pixelColor(x, y);
            const QColor b = unfocused.pixelColor(x, y);
            if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())}) >= 64)
                ++changed;
        }
    }
    return changed >= (qobject_cast<const QLineEdit*>(&control) ? control.width() : 8);
}

struct tab_walk {
    QStringList missed; // buttons and clickable labels that Tab alone does not reach
    QStringList unseen; // stops that show no focus
};

// A control that acts on a click: a button, or a label that works as one (a range marker, which
// the window's own focus steps pass over, aside).
bool acts_on_click(const QWidget* control)
{
    if (const auto* label = qobject_cast<const click_label*>(control))
        return !label->passed_over_by_tab();
    return qobject_cast<const QAbstractButton*>(control) != nullptr;
}

// A walk with Tab through the window, pressed from the control that has the focus until the
// focus comes round to it again.
tab_walk walk_with_tab(QWidget& window)
{
    EXPECT_TRUE(wait_until_active(window.window()))
        << "the keys are with " << class_of(QApplication::activeWindow());
    QWidget* start = QApplication::focusWidget();
    if (!start || !window.isAncestorOf(start)) {
        QTest::keyClick(start ? start : &window, Qt::Key_Tab);
        start = QApplication::focusWidget();
    }
    if (!start)
        return {{QStringLiteral("(no control has the focus)")}, {}};
    QSet<const QWidget*> reached{start};
    QStringList unseen;
    for (int presses = 0; presses < 200; ++presses) {
        QWidget* before = QApplication::focusWidget();
        const QImage focused = as_seen(*before);
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // A stop the user cannot see: it looks the same with the focus and without it.
        if (now != before && !focus_shows(*before, focused, as_seen(*before)))
            unseen << name_of(before);
        if (!now || now == start)
            break;
        reached.insert(now);
    }
    QStringList missed;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (acts_on_click(control) && control->isVisible() && control->isEnabled() &&
            control->window() == window.window() && !control->objectName().startsWith(QLatin1String("qt_")) &&
            !qobject_cast<const QAbstractItemView*>(control->parentWidget()) && !reached.contains(control))
            missed << name_of(control);
    }
    return {missed, unseen};
}

void expect_tab_reaches_every_button(QWidget& window, const QString& state)
{
    const tab_walk walk = walk_with_tab(window);
    EXPECT_TRUE(walk.missed.isEmpty())
        << window.objectName().toStdString() << " (" << state.toStdString() << "): Tab does not reach "
        << walk.missed.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(walk.unseen.isEmpty())
        << window.objectName().toStdString() << " (" << state.toStdString() << "): Tab stops unseen at "
        << walk.unseen.join(QStringLiteral(", ")).toStdString();
}

class RuvavoKeyboard : public ruvavo_sweep_test, public ::testing::WithParamInterface<bool> {
protected:
    // The modal windows on the way are taken as a user who goes on takes them; a report's own
    // questions (its options, the printer choice) are left with Esc, so that its form stays.
    void SetUp() override
    {
        ruvavo_sweep_test::SetUp();
        sweep = std::make_unique<window_sweep>(QStringLiteral("TAVRO-RUVAVO"), GetParam(),
                                               std::vector<excused_fault>{});
        sweep->answer_modals({
            {"tavro::druk_klas_kies", [](QWidget& w) { click(w, QStringLiteral("dkk_ok")); }},
            // The mark lists stay once a run has printed: the first subject and series, printed;
            // the next run's options left.
            {"tavro::sk127_puntelyste_opsies",
             [this](QWidget& w) {
                 auto& options = static_cast<sk127_puntelyste_opsies&>(w);
                 if (m_mark_list_printed || options.vak_name->count() == 0) {
                     close_by_escape(w);
                     return;
                 }
                 options.vak_name->set_ticked(0, true);
                 click(w, QStringLiteral("or_ok"));
             }},
            {"tavro::kies_siklusse_data",
             [](QWidget& w) { choose_first_series(static_cast<kies_siklusse_data&>(w)); }},
            {"tavro::kies_drukker",
             [this](QWidget& w) {
                 m_mark_list_printed = true;
                 click(w, QStringLiteral("druk_ok"));
             }},
        });
        sweep->set_answer_others(true);
    }
    void TearDown() override
    {
        sweep.reset();
        ruvavo_sweep_test::TearDown();
    }

    sk91_prg* open_browser(sk9_mnu& menu)
    {
        sweep->set_answer_others(false);
        open_grade(*sweep, menu, QStringLiteral("11"));
        sweep->set_answer_others(true);
        return static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
    }

    std::unique_ptr<window_sweep> sweep;
    bool m_mark_list_printed = false;
};

TEST_P(RuvavoKeyboard, TabAloneReachesEveryButton)
{
    sk9_mnu* menu = start_ruvavo(frame, GetParam());
    ASSERT_NE(menu, nullptr);
    sk91_prg* browser = open_browser(*menu);
    ASSERT_NE(browser, nullptr);
    expect_tab_reaches_every_button(*browser, QStringLiteral("learner list"));
    double_click_item(browser->ppl_grid, 1, 1);
    ASSERT_TRUE(browser->data_raam->isVisible());
    expect_tab_reaches_every_button(*browser, QStringLiteral("learner"));

    sweep->set_answer_others(false);
    in_modal(
        *sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); },
        [](QWidget& sheet) {
            expect_tab_reaches_every_button(sheet, QStringLiteral("marks"));
            close_by_escape(sheet);
        });
    sweep->set_answer_others(true);

    // Each report form as it stands once its questions are left.
    const std::pair<int, const char*> reports[] = {{1, "tavro::sk125_d1_prg"},
                                                   {8, "tavro::sk125_d2_prg"},
                                                   {10, "tavro::sk125_rooster"},
                                                   {11, "tavro::sk127_puntelyste_prg"},
                                                   {12, "tavro::sk122_d4_prg"}};
    for (const auto& [kind, form_class] : reports) {
        SCOPED_TRACE(form_class);
        click(browser->task_options[5]);
        QWidget* chooser = shown_window("tavro::l_ruvavo_kies_druk");
        ASSERT_NE(chooser, nullptr);
        click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
        QTest::qWait(50);
        QPointer<QWidget> form = shown_window(form_class);
        ASSERT_NE(form, nullptr) << "report " << kind << ": " << dialogs().texts().join(u'|').toStdString();
        expect_tab_reaches_every_button(*form, QStringLiteral("report %1").arg(kind));
        if (kind == 10) {
            // The print options: two, three or four time-tables a page.
            click(*form, QStringLiteral("sk_ok_0"));
            expect_tab_reaches_every_button(*form, QStringLiteral("report 10, print options"));
        }
        // A box the user has emptied shows its focus as a filled one does.
        for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
            if (box->isVisible() && box->isEnabled() && !box->isReadOnly())
                box->clear();
        }
        expect_tab_reaches_every_button(*form, QStringLiteral("report %1, boxes empty").arg(kind));
        if (form)
            form->close();
    }
    click(browser->admin_exit);

    // The staff's attendance register.
    click(menu->sk9_menu[2]);
    auto* staff = frame->findChild<sk411_prg*>();
    ASSERT_NE(staff, nullptr);
    sweep->set_answer_others(false);
    in_modal(
        *sweep, "tavro::sk417_prg", [&] { click(staff->alg_opsies[6]); },
        [](QWidget& reg) {
            expect_tab_reaches_every_button(reg, QStringLiteral("months"));
            QTest::keyClick(&reg, Qt::Key_Escape);
        });
    click(staff->staff_exit);
}

INSTANTIATE_TEST_SUITE_P(Languages, RuvavoKeyboard, ::testing::Values(false, true), language_name);

// Every control of the windows a user reaches from the main menu acts on its key: the walk
// presses each (see press_walk), window by window, in English (the keys are the same in both).
class RuvavoPresses : public ruvavo_sweep_test {
protected:
    void SetUp() override
    {
        ruvavo_sweep_test::SetUp();
        sweep = std::make_unique<window_sweep>(QStringLiteral("TAVRO-RUVAVO"), false,
                                               std::vector<excused_fault>{});
        // The choices a form asks for as it opens are taken as they stand; what else shows and
        // is not walked is left with Esc (a question takes its default).
        sweep->answer_modals({
            {"tavro::druk_klas_kies", [](QWidget& w) { click(w, QStringLiteral("dkk_ok")); }},
            {"tavro::sk125_d2_opsies", [](QWidget& w) { click(w, QStringLiteral("or_ok")); }},
            {"tavro::kies_siklusse_data",
             [](QWidget& w) { choose_first_series(static_cast<kies_siklusse_data&>(w)); }},
            // The mark lists stay once a run has printed: the first subject, printed; the next
            // run's options left.
            {"tavro::sk127_puntelyste_opsies",
             [this](QWidget& w) {
                 auto& options = static_cast<sk127_puntelyste_opsies&>(w);
                 if (m_mark_list_printed || options.vak_name->count() == 0) {
                     close_by_escape(w);
                     return;
                 }
                 options.vak_name->set_ticked(0, true);
                 m_mark_list_printed = true;
                 click(w, QStringLiteral("or_ok"));
             }},
            {"tavro::kies_drukker", [](QWidget& w) { click(w, QStringLiteral("druk_ok")); }},
        });
        menu = start_ruvavo(frame, false);
    }
    void TearDown() override
    {
        sweep.reset();
        ruvavo_sweep_test::TearDown();
    }

    // Every window the walk left open goes, but the frame and its menu.
    void close_the_rest()
    {
        for (int round = 0; round < 5; ++round) {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                QApplication::processEvents();
                continue;
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != frame.get())
                    w->close();
            if (auto* area = frame->findChild<QMdiArea*>())
                for (QMdiSubWindow* sub : area->subWindowList())
                    if (sub->widget() != menu)
                        sub->close();
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The walk of one window by its road, its faults added to the test's.
    void walk(const QString& name, const window_road& road, const QStringList& left = {})
    {
        SCOPED_TRACE(name.toStdString());
        press_walk w(*sweep, name);
        for (const QString& control : left)
            w.leave(control);
        faults += w.walk(road);
        EXPECT_FALSE(w.pressed().isEmpty()) << name.toStdString() << ": nothing pressed";
        close_the_rest();
    }

    // A modal window of the class, opened by the user's action in the window the road gives.
    window_road modal(const char* class_name, std::function<void()> open_it,
                      std::function<void()> before = {})
    {
        return [this, class_name, open_it = std::move(open_it),
                before = std::move(before)](const std::function<void(QWidget&)>& steps) {
            if (before)
                before();
            const bool answering = sweep->answers_others();
            sweep->set_answer_others(false);
            in_modal(*sweep, class_name, open_it, [&](QWidget& w) {
                steps(w);
                close_by_escape(w);
            });
            sweep->set_answer_others(answering);
            close_the_rest();
        };
    }

    // The learner browser of grade 11, its list, or its second learner shown.
    sk91_prg* browser(bool learner_shown)
    {
        if (auto* shown = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg")); shown) {
            if (learner_shown && !shown->data_raam->isVisible())
                double_click_item(shown->ppl_grid, 1, 1);
            return shown;
        }
        open_grade(*sweep, *menu, QStringLiteral("11"));
        auto* b = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
        if (b && learner_shown)
            double_click_item(b->ppl_grid, 1, 1);
        return b;
    }

    // A report form of the browser's chooser.
    window_road report_form(int kind, const char* form_class)
    {
        return [this, kind, form_class](const std::function<void(QWidget&)>& steps) {
            sk91_prg* b = browser(true);
            ASSERT_NE(b, nullptr);
            click(b->task_options[5]);
            QWidget* chooser = shown_window("tavro::l_ruvavo_kies_druk");
            ASSERT_NE(chooser, nullptr);
            // What the form asks as it opens and the table above does not answer is left; the
            // mark lists print a run as they open anew.
            m_mark_list_printed = false;
            sweep->set_answer_others(true);
            click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
            QTest::qWait(50);
            sweep->set_answer_others(false);
            QPointer<QWidget> form = shown_window(form_class);
            ASSERT_NE(form, nullptr) << "report " << kind << ": "
                                     << dialogs().texts().join(u'|').toStdString();
            steps(*form);
            if (form)
                form->close();
            close_the_rest();
        };
    }

    // A window of the staff member Smit's general details.
    window_road staff_details(std::function<void(sk411_inlees&, const std::function<void(QWidget&)>&)> inside)
    {
        return [this, inside = std::move(inside)](const std::function<void(QWidget&)>& steps) {
            click(menu->sk9_menu[2]);
            auto* staff = frame->findChild<sk411_prg*>();
            ASSERT_NE(staff, nullptr);
            const QList<QTreeWidgetItem*> smit =
                staff->prs_grid->findItems(QStringLiteral("Smit"), Qt::MatchExactly, 3);
            const int row = smit.isEmpty() ? 0 : staff->prs_grid->indexOfTopLevelItem(smit.front());
            const bool answering = sweep->answers_others();
            sweep->set_answer_others(false);
            in_modal(
                *sweep, "tavro::sk411_inlees", [&] { double_click_item(staff->prs_grid, row, 3); },
                [&](QWidget& details) {
                    inside(static_cast<sk411_inlees&>(details), steps);
                    close_by_escape(details);
                });
            sweep->set_answer_others(answering);
            close_the_rest();
        };
    }

    std::unique_ptr<window_sweep> sweep;
    sk9_mnu* menu = nullptr;
    QStringList faults;
    bool m_mark_list_printed = false;
};

TEST_F(RuvavoPresses, EveryControlActsOnItsKey)
{
    ASSERT_NE(menu, nullptr);
    walk(QStringLiteral("graad_jaar"), modal("tavro::graad_jaar", [&] { click(menu->sk9_menu[1]); }));
    walk(QStringLiteral("sk91_prg list"), [&](const std::function<void(QWidget&)>& steps) {
        sk91_prg* b = browser(false);
        ASSERT_NE(b, nullptr);
        steps(*b);
        close_the_rest();
    });
    walk(QStringLiteral("sk91_prg learner"), [&](const std::function<void(QWidget&)>& steps) {
        sk91_prg* b = browser(true);
        ASSERT_NE(b, nullptr);
        steps(*b);
        close_the_rest();
    });
    const std::pair<int, const char*> pages[] = {{1, "tavro::sk91_medies"},
                                                 {2, "tavro::sk91_gesin"},
                                                 {5, "tavro::sk91_gedrag"},
                                                 {6, "tavro::sk91_buitemuurs"},
                                                 {7, "tavro::sk91_opmerkings"}};
    for (const auto& [button, page] : pages) {
        walk(QLatin1String(page), modal(page, [this, button] {
                 if (sk91_prg* b = browser(true))
                     click(b->alg_opsies[std::size_t(button)]);
             }));
    }
    walk(QStringLiteral("sk127_prg_punte"), modal("tavro::sk127_prg_punte", [this] {
             if (sk91_prg* b = browser(true))
                 click(b->alg_opsies[3]);
         }));
    walk(QStringLiteral("sk127_prg_akademies"), [&](const std::function<void(QWidget&)>& steps) {
        sk91_prg* b = browser(true);
        ASSERT_NE(b, nullptr);
        in_modal(
            *sweep, "tavro::sk127_prg_punte", [&] { click(b->alg_opsies[3]); },
            [&](QWidget& sheet) {
                in_modal(
                    *sweep, "tavro::sk127_prg_akademies",
                    [&] { click(static_cast<sk127_prg_punte&>(sheet).akademiese_info); },
                    [&](QWidget& w) {
                        steps(w);
                        close_by_escape(w);
                    });
                close_by_escape(sheet);
            });
        close_the_rest();
    });
    const std::pair<int, const char*> reports[] = {
        {1, "tavro::sk125_d1_prg"},   {3, "tavro::sk125_d1_prg"},          {8, "tavro::sk125_d2_prg"},
        {10, "tavro::sk125_rooster"}, {11, "tavro::sk127_puntelyste_prg"}, {12, "tavro::sk122_d4_prg"}};
    for (const auto& [kind, form_class] : reports)
        walk(QStringLiteral("report %1").arg(kind), report_form(kind, form_class));
    walk(QStringLiteral("gemiddeldes_verander_prg"), [&](const std::function<void(QWidget&)>& steps) {
        in_modal(
            *sweep, "tavro::graad_jaar", [&] { click(menu->sk9_menu[1]); },
            [&](QWidget& w) {
                auto& chooser = static_cast<graad_jaar&>(w);
                chooser.gj_data[1]->selectAll();
                QTest::keyClicks(chooser.gj_data[1], QStringLiteral("11"));
                in_modal(
                    *sweep, "tavro::gemiddeldes_verander_prg", [&] { click(chooser.gj_nutsprogramme); },
                    [&](QWidget& averages) {
                        steps(averages);
                        close_by_escape(averages);
                    });
            });
        close_the_rest();
    });
    walk(QStringLiteral("sk411_prg"), [&](const std::function<void(QWidget&)>& steps) {
        click(menu->sk9_menu[2]);
        auto* staff = frame->findChild<sk411_prg*>();
        ASSERT_NE(staff, nullptr);
        steps(*staff);
        close_the_rest();
    });
    walk(QStringLiteral("sk411_inlees"),
         staff_details(
             [](sk411_inlees& details, const std::function<void(QWidget&)>& steps) { steps(details); }));
    const char* staff_pages[] = {"tavro::sk412_prg", "tavro::sk413_prg", "tavro::sk414_prg",
                                 "tavro::sk415_prg", "tavro::sk416_prg", "tavro::sk417_prg",
                                 "tavro::sk622_prg"};
    for (int page = 1; page <= 7; ++page) {
        const char* page_class = staff_pages[page - 1];
        walk(QLatin1String(page_class),
             staff_details(
                 [this, page, page_class](sk411_inlees& details, const std::function<void(QWidget&)>& steps) {
                     in_modal(
                         *sweep, page_class, [&] { click(details.alg_opsies[std::size_t(page)]); },
                         [&](QWidget& w) {
                             steps(w);
                             close_by_escape(w);
                         });
                 }));
    }
    EXPECT_TRUE(faults.isEmpty()) << "Controls that act on a click and not on their key:\n"
                                  << faults.join(u'\n').toStdString();
}

} // namespace

} // namespace tavro::test
