// A report form is a window of its own over the frame. The modal windows its print buttons open
// (its options, the learner and class choices, the printer choice) stand over the form, and the
// form stays in front of the frame and its learner browser while they show.
#include "tests/look_tour/ruvavo_start.h"
#include "tests/support/window_manager.h"
#include "tests/sweep/window_sweep.h"

#include "common/printing/sk1_merk_leerders.h"
#include "common/windows/check_list_box.h"
#include "ruvavo/learner_browser/sk91_prg.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace tavro::test {

namespace {

QString class_of(const QWidget* window)
{
    return window ? QString::fromLatin1(window->metaObject()->className()) : QStringLiteral("none");
}

QString names_of(const QList<QWidget*>& windows)
{
    QStringList names;
    for (const QWidget* w : windows)
        names << class_of(w);
    return names.join(QStringLiteral(" < "));
}

// The window the modal window names as the one it stands over.
QWidget* owner_of(const QWidget& modal)
{
    const QWindow* owner = modal.windowHandle() ? modal.windowHandle()->transientParent() : nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (owner && top->windowHandle() == owner)
            return top;
    return nullptr;
}

// Whether the modal window names the form as the window it stands over, itself or through the
// modal windows between them.
bool stands_over(const QWidget& modal, const QWidget& form)
{
    for (const QWindow* w = modal.windowHandle() ? modal.windowHandle()->transientParent() : nullptr; w;
         w = w->transientParent())
        if (w == form.windowHandle())
            return true;
    return false;
}

// The display's order, where there is one, keeps the frame under the form and the form under the
// modal window.
bool stacked_in_order(const QWidget& frame, const QWidget& form, const QWidget& modal)
{
    const QList<QWidget*> order = stacked_windows();
    const qsizetype f = order.indexOf(&form);
    return order.isEmpty() || (order.indexOf(&frame) < f && f < order.indexOf(const_cast<QWidget*>(&modal)));
}

// Each modal window that shows while the report form does is checked as it stands on the display,
// then left with Esc (OK in the options, Cancel in the printer choice).
class modal_order_watch : public QObject {
public:
    modal_order_watch(const QWidget& frame, const char* form_class) : m_frame(frame), m_form_class(form_class)
    {
        qApp->installEventFilter(this);
    }
    ~modal_order_watch() override { qApp->removeEventFilter(this); }

    // The classes of the modal windows checked, in the order they showed.
    QStringList checked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && w->isModal())
            QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(w)] { check_and_leave(modal); });
        return false;
    }

private:
    void check_and_leave(const QPointer<QWidget>& modal)
    {
        if (!modal || !modal->isVisible())
            return;
        // A choice the form asks for before it shows stands over the frame.
        QWidget* form = shown_window(m_form_class);
        if (!form) {
            close_by_escape(*modal);
            return;
        }
        if (window_manager_runs())
            EXPECT_TRUE(managed_by_window_manager(modal));
        else
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        const QString name = class_of(modal);
        checked << name;
        EXPECT_TRUE(stands_over(*modal, *form))
            << name.toStdString() << " stands over " << class_of(owner_of(*modal)).toStdString()
            << ", not over " << m_form_class;
        // The window manager raises a window with the one it stands over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !modal || stacked_in_order(m_frame, *form, *modal); }, 1000))
            << name.toStdString() << ": the display stacks " << names_of(stacked_windows()).toStdString();
        if (!modal)
            return;
        // For a look at the order as the user sees it: TAVRO_SWEEP_SHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("TAVRO_SWEEP_SHOTS");
            !shots.isEmpty() && modal->screen())
            modal->screen()->grabWindow(0).save(
                QStringLiteral("%1/order-%2-%3.png")
                    .arg(shots, QString::number(checked.size()), name.section(u':', -1)));
        // The run goes on to its options only with a learner chosen.
        if (auto* ticking = qobject_cast<sk1_merk_leerders*>(modal.data());
            ticking && ticking->ppl_lys->count() > 0 && ticking->ppl_lys->ticked_count() == 0)
            ticking->ppl_lys->set_ticked(0, true);
        close_by_escape(*modal);
    }

    const QWidget& m_frame;
    const char* m_form_class;
};

class RuvavoWindowOrder : public ruvavo_sweep_test, public ::testing::WithParamInterface<bool> {};

TEST_P(RuvavoWindowOrder, AReportFormStaysInFrontWhileItsOwnWindowsShow)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), {});
    sk9_mnu* menu = start_ruvavo(frame, GetParam());
    ASSERT_NE(menu, nullptr);
    open_grade(sweep, *menu, QStringLiteral("11"));
    auto* browser = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
    ASSERT_NE(browser, nullptr);

    // The report kinds of the browser's chooser whose forms open windows of their own, the print
    // button that opens them (none: the form opens them as it shows) and the windows that show
    // while the form does.
    const struct {
        int kind;
        const char* form_class;
        const char* button;
        QStringList modals;
    } reports[] = {
        {5,
         "tavro::sk125_d1_prg",
         "sk_ok_1",
         {"tavro::sk1_merk_leerders", "tavro::sk125_d1_opsie5", "tavro::kies_drukker"}},
        {5, "tavro::sk125_d1_prg", "sk_ok_0", {"tavro::sk125_d1_opsie5", "tavro::kies_drukker"}},
        {6,
         "tavro::sk125_d1_prg",
         "sk_ok_1",
         {"tavro::sk1_merk_leerders", "tavro::sk125_d1_opsie6", "tavro::kies_drukker"}},
        {7,
         "tavro::sk125_d1_prg",
         "sk_ok_1",
         {"tavro::sk1_merk_leerders", "tavro::sk125_d1_opsie7", "tavro::kies_drukker"}},
        {8, "tavro::sk125_d2_prg", nullptr, {"tavro::druk_klas_kies", "tavro::sk125_d2_opsies"}},
        {10, "tavro::sk125_rooster", "sk_ok_1", {"tavro::sk1_merk_leerders"}},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(QStringLiteral("report %1, %2")
                         .arg(r.kind)
                         .arg(QLatin1String(r.button ? r.button : "as it opens"))
                         .toStdString());
        modal_order_watch watch(*frame, r.form_class);
        click(browser->task_options[5]);
        QWidget* chooser = shown_window("tavro::l_ruvavo_kies_druk");
        ASSERT_NE(chooser, nullptr);
        click(*chooser, QStringLiteral("dr_opsie_%1").arg(r.kind));
        QPointer<QWidget> form = shown_window(r.form_class);
        ASSERT_FALSE(form.isNull());
        if (r.button)
            click(*form, QLatin1String(r.button));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.checked == r.modals; }, 3000))
            << "checked " << watch.checked.join(u',').toStdString();
        if (form)
            form->close();
    }
}

// A report form that waits stays in front of the frame when the user clicks into the frame, and
// lies within the frame: the class lists, the attendance summary and the learner time-tables.
TEST_P(RuvavoWindowOrder, AWaitingFormStaysOverTheFrameAfterAClickIntoIt)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), {});
    sweep.answer_modals({
        {"tavro::druk_klas_kies", [](QWidget& w) { click(w, QStringLiteral("dkk_ok")); }},
        {"tavro::sk125_d2_opsies", [](QWidget& w) { click(w, QStringLiteral("or_ok")); }},
    });
    sk9_mnu* menu = start_ruvavo(frame, GetParam());
    ASSERT_NE(menu, nullptr);
    open_grade(sweep, *menu, QStringLiteral("11"));
    auto* browser = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
    ASSERT_NE(browser, nullptr);
    const std::pair<int, const char*> forms[] = {
        {8, "tavro::sk125_d2_prg"}, {12, "tavro::sk122_d4_prg"}, {10, "tavro::sk125_rooster"}};
    for (const auto& [kind, form_class] : forms) {
        SCOPED_TRACE(form_class);
        click(browser->task_options[5]);
        QWidget* chooser = shown_window("tavro::l_ruvavo_kies_druk");
        ASSERT_NE(chooser, nullptr);
        click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
        QPointer<QWidget> form = shown_window(form_class);
        ASSERT_FALSE(form.isNull());
        if (window_manager_runs())
            EXPECT_TRUE(managed_by_window_manager(form));
        else
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        // Placed and framed, at rest.
        QTest::qWait(200);
        const QRect shown = form->frameGeometry();
        EXPECT_TRUE(frame->frameGeometry().contains(shown))
            << "the form " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
            << " runs past the frame " << frame->frameGeometry().x() << "," << frame->frameGeometry().y()
            << " " << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();
        // A click into the frame beside the form, as the user's mouse gives it.
        const QRect frame_area = frame->geometry();
        const QPoint beside = shown.left() > frame_area.left() + 40
                                  ? QPoint(frame_area.left() + 20, frame_area.bottom() - 20)
                                  : QPoint(frame_area.right() - 20, frame_area.bottom() - 20);
        act_on_display({QStringLiteral("mousemove"), QString::number(beside.x()), QString::number(beside.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(300);
        const QList<QWidget*> order = stacked_windows();
        EXPECT_TRUE(order.isEmpty() || order.indexOf(frame.get()) < order.indexOf(form.data()))
            << "the display stacks " << names_of(order).toStdString();
        if (form)
            form->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RuvavoWindowOrder, ::testing::Values(false, true), language_name);

} // namespace

} // namespace tavro::test
