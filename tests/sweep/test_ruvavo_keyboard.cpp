// The keys alone reach every button, and every label that works as one, of TAVRO-RUVAVO's learner
// browser, marks sheet, report forms and attendance forms: Tab and Shift+Tab move between a
// window's controls, and a grid keeps only the arrow keys. Every stop of Tab shows that it has the
// focus.
#include "tests/look_tour/ruvavo_start.h"
#include "tests/support/window_system.h"
#include "tests/sweep/series_choice.h"
#include "tests/sweep/window_sweep.h"

#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/learner_detail_panel.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/staff/sk411_prg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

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
        in_modal(
            *sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
            [](QWidget& w) {
                auto& chooser = static_cast<graad_jaar&>(w);
                chooser.gj_data[1]->selectAll();
                QTest::keyClicks(chooser.gj_data[1], QStringLiteral("11"));
                click(chooser.gj_ok);
            });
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

} // namespace

} // namespace tavro::test
