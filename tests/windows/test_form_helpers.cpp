#include "common/services/window_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/report_list_model.h"
#include "common/windows/tray_icon.h"
#include "tests/support/test_support.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QSystemTrayIcon>
#include <QTreeView>
#include <QWindow>
#include <QTest>

#include <memory>
#include <utility>

namespace tavro {
namespace {

// A report form's print heading made on `form`: its title and its grade-year line.
std::pair<QLabel*, QLabel*> make_heading(QWidget* form)
{
    QLabel* ops_ops1 = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    make_print_heading(form, {ops_ops1, admin_ops, dir_disp, ops_datum, ops_tyd, prg_version});
    return {admin_ops, dir_disp};
}

TEST(CentreForm, PlacesTheWindow480TwipsAboveTheMiddle)
{
    QWidget window;
    window.resize(400, 300);
    centre_form(&window);
    const QRect screen = window.screen()->geometry();
    const int above = twips_to_pixels_y(&window, 480);
    EXPECT_EQ(above, qRound(480 * window.screen()->logicalDotsPerInchY() / 1440.0));
    EXPECT_EQ(window.pos(), QPoint(screen.left() + (screen.width() - 400) / 2,
                                   screen.top() + (screen.height() - 300) / 2 - above));
}

TEST(CentreForm, KeepsATallWindowsTopOnTheScreen)
{
    QWidget window;
    window.resize(300, window.screen()->geometry().height() + 200);
    centre_form(&window);
    EXPECT_EQ(window.y(), window.screen()->availableGeometry().top());
}

// A window centred over the frame goes below the caption of a window in the frame that it would
// cover, in part or whole: the caption says what the window stands over.
TEST(CentreForm, KeepsTheCaptionOfAWindowInTheFrameSeen)
{
    QWidget probe;
    probe.resize(400, 300);
    centre_form(&probe);
    const QPoint centred = probe.pos();
    const struct {
        const char* label;
        int left;  // of the window behind, from the centred window's left
        int width; // of the window behind
    } cases[] = {
        {"a caption the form would cover in part", -probe.x(), 500},
        {"a caption the form would cover whole", 50, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QMdiArea frame;
        frame.setGeometry(probe.screen()->availableGeometry());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QMdiSubWindow* behind = frame.addSubWindow(new QLabel(QStringLiteral("BROWSER")));
        behind->resize(c.width, 400);
        // Its caption just below the top of the window about to be centred.
        const QPoint area = frame.viewport()->mapToGlobal(QPoint(0, 0));
        behind->move(centred.x() + c.left - area.x(), centred.y() + 10 - area.y());
        behind->show();
        const int caption_foot = behind->widget()->mapToGlobal(QPoint(0, 0)).y();

        QWidget form;
        form.resize(400, 300);
        centre_form(&form);
        EXPECT_GE(form.y(), caption_foot) << "the form lies below the caption, not on it";
    }
}

// A dialog the program shows without placing it, as an options dialog is: Qt centres it over
// the frame, where the caption of the window that opened it may lie. On a real display the
// window manager frames and places it as it maps it.
TEST(DialogPlacement, ADialogPlacedByQtKeepsTheCaptionOfAWindowInTheFrameWhole)
{
    QMdiArea frame;
    frame.setGeometry(frame.screen()->availableGeometry());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QMdiSubWindow* behind = frame.addSubWindow(new QLabel(QStringLiteral("BROWSER")));
    behind->resize(500, 400);
    // Its caption across the upper part of where a dialog 300 high is centred.
    const int middle = frame.mapToGlobal(frame.rect().center()).y();
    behind->move(0, middle - 140 - frame.viewport()->mapToGlobal(QPoint(0, 0)).y());
    behind->show();
    const int caption_foot = behind->widget()->mapToGlobal(QPoint(0, 0)).y();

    QDialog options(&frame);
    options.resize(400, 300);
    for (int showing = 1; showing <= 2; ++showing) {
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        EXPECT_TRUE(QTest::qWaitFor([&] { return options.frameGeometry().top() >= caption_foot; }, 2000))
            << "showing " << showing << ": the dialog's frame starts at " << options.frameGeometry().top()
            << ", on the caption that ends at " << caption_foot;
        options.hide();
    }
}

// The heading inside a window of the frame (its title, its grade-year) says what a dialog opened
// over it is about, as its title bar does: a dialog Qt centres over them goes below them when the
// screen has room there, and stays where Qt put it when it has not.
TEST(DialogPlacement, ADialogPlacedByQtKeepsTheHeadingOfAWindowInTheFrameSeen)
{
    const struct {
        const char* label;
        int dialog_height;
        bool room_below;
    } cases[] = {
        {"a dialog with room below the heading", 200, true},
        {"a dialog too tall to go below it", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QMdiArea frame;
        frame.setGeometry(frame.screen()->availableGeometry());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        auto* form = new QWidget;
        form->resize(600, 500);
        const auto [admin_ops, dir_disp] = make_heading(form);
        QMdiSubWindow* behind = frame.addSubWindow(form);
        behind->resize(620, 540);
        // Its heading within where a dialog 200 high is centred.
        const int middle = frame.mapToGlobal(frame.rect().center()).y();
        const int bar = form->y();
        behind->move(0, middle - 80 - bar - admin_ops->y() - frame.viewport()->mapToGlobal(QPoint(0, 0)).y());
        behind->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return admin_ops->isVisible(); }));
        const int heading_top = admin_ops->mapToGlobal(QPoint(0, 0)).y();
        const int heading_foot = dir_disp->mapToGlobal(QPoint(0, dir_disp->height())).y();

        QDialog options(&frame);
        const int height = c.dialog_height ? c.dialog_height
                                           : frame.screen()->availableGeometry().bottom() - heading_foot + 40;
        options.resize(400, height);
        for (int showing = 1; showing <= 2; ++showing) {
            options.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
            if (c.room_below) {
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return options.frameGeometry().top() >= heading_foot; }, 2000))
                    << "showing " << showing << ": the dialog's frame starts at "
                    << options.frameGeometry().top() << ", on the heading from " << heading_top << " to "
                    << heading_foot;
                EXPECT_LE(options.frameGeometry().bottom(), frame.screen()->availableGeometry().bottom());
            } else {
                QTest::qWait(100);
                EXPECT_LT(options.frameGeometry().top(), heading_top) << "showing " << showing;
            }
            options.hide();
        }
    }
}

// A report form is a window of its own over the frame, and opens its options (TRANSFER CARD
// OPTIONS, CLASS LIST OPTIONS) as a modal window without a parent, which Qt centres over the form,
// often the moment its learner choice closes, before the window manager has given the form back
// its activation: they go below the form's heading when the screen has room there, and stay where
// Qt put them when it has not. A form the dialog was not opened over is no part of it and may be
// covered. Without room below the form's heading, the heading of a window in the frame above it
// still counts where there is room below that.
TEST(DialogPlacement, OptionsOpenedOverAFormOfItsOwnKeepItsHeadingSeen)
{
    enum height { low, just_fits, tall };
    const struct {
        const char* label;
        height high;
        bool over_the_form;
        bool after_a_choice;
        bool frame_heading_above = false;
        bool placed_over_the_form = false;
    } cases[] = {
        {"options with room below the form's heading", low, true, false},
        {"options as the form's learner choice closes", low, true, true},
        {"options too tall to go below it", tall, true, false},
        {"options with room below the frame's heading alone", tall, true, false, true},
        {"a dialog opened over another window", low, false, false},
        // The room is the display's frame and no more: none on a display without a window manager.
        {"options that just fit below it", just_fits, true, false},
        {"options placed over the form that just fit below it", just_fits, true, false, false, true},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMdiArea frame;
    frame.setGeometry(screen);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QDialog form;
        form.resize(600, 300);
        const auto [admin_ops, dir_disp] = make_heading(&form);
        form.move(screen.center() - QPoint(300, 150));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Another window, standing where the form does, for the dialog opened over it.
        QWidget other;
        other.setGeometry(form.geometry());
        if (!c.over_the_form) {
            other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        }
        QWidget* opener = c.over_the_form ? static_cast<QWidget*>(&form) : &other;
        opener->activateWindow();
        ASSERT_TRUE(test::wait_until_active(opener));
        if (c.after_a_choice) {
            QDialog choice;
            choice.setWindowModality(Qt::ApplicationModal);
            choice.resize(200, 100);
            choice.show();
            ASSERT_TRUE(test::wait_until_active(&choice));
            choice.hide();
        }
        const int heading_top = admin_ops->mapToGlobal(QPoint(0, 0)).y();
        const int heading_foot = dir_disp->mapToGlobal(QPoint(0, dir_disp->height())).y();
        // A browser in the frame across the screen, its heading ending 60 pixels above the form's.
        QLabel* browser_heading = nullptr;
        const int frame_heading_foot = heading_foot - 60;
        if (c.frame_heading_above) {
            auto* browser = new QWidget;
            browser->resize(screen.width() - 20, 400);
            browser_heading = new QLabel(QStringLiteral("GR. 11/2026"), browser);
            browser_heading->setGeometry(10, 100, screen.width() - 40, 20);
            mark_form_caption(browser_heading);
            QMdiSubWindow* sub = frame.addSubWindow(browser);
            sub->resize(screen.width(), 440);
            sub->show();
            sub->move(sub->x(), sub->y() + frame_heading_foot -
                                    browser_heading->mapToGlobal(QPoint(0, browser_heading->height())).y());
            form.raise();
            QApplication::processEvents();
        }

        QDialog options;
        options.setWindowModality(Qt::ApplicationModal);
        // As high as the form and more: centred over it, it covers the heading.
        const int frame_height =
            form.windowHandle()->frameMargins().top() + form.windowHandle()->frameMargins().bottom();
        const int below_heading = screen.bottom() + 1 - heading_foot - frame_height;
        options.setFixedSize(400, c.high == tall        ? below_heading + 20
                                  : c.high == just_fits ? below_heading - 2
                                                        : 280);
        if (c.placed_over_the_form)
            centre_over(&options, &form);
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        if (c.frame_heading_above) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return options.frameGeometry().top() >= frame_heading_foot; }, 2000))
                << "the dialog's frame starts at " << options.frameGeometry().top()
                << ", on the frame's heading that ends at " << frame_heading_foot;
            EXPECT_LT(options.frameGeometry().top(), heading_top);
            options.hide();
            qDeleteAll(frame.subWindowList());
            continue;
        }
        if (c.over_the_form && c.high != tall) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return options.frameGeometry().top() >= heading_foot; }, 2000))
                << "the dialog's frame starts at " << options.frameGeometry().top()
                << ", on the heading from " << heading_top << " to " << heading_foot;
            EXPECT_LE(options.frameGeometry().bottom(), screen.bottom());
        } else {
            QTest::qWait(100);
            EXPECT_LT(options.frameGeometry().top(), heading_top);
        }
        options.hide();
    }
}

TEST(CentreForm, MovesTheSubWindowOfAnMdiChild)
{
    QMdiArea area;
    auto* child = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(child);
    sub->resize(200, 100);
    centre_form(child);
    const QRect screen = child->screen()->geometry();
    EXPECT_EQ(sub->x(), (screen.width() - 200) / 2);
    EXPECT_GE(sub->y(), 0);
}

TEST(DisableCloseButton, WindowSystemClosesAreIgnored)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A window hidden and shown anew in one go can be missed by a window manager, and stay unshown.
    struct hide_count : QObject {
        int hides = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            hides += event->type() == QEvent::Hide;
            return false;
        }
    } count;
    window.installEventFilter(&count);
    disable_close_button(&window);
    EXPECT_EQ(count.hides, 0) << "the window is told in place, not hidden and shown anew";
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowHandle()->flags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);

    QCloseEvent from_window_system;
    QSpontaneKeyEvent::setSpontaneous(&from_window_system);
    QApplication::instance()->notify(&window, &from_window_system);
    EXPECT_FALSE(from_window_system.isAccepted());
    EXPECT_TRUE(window.isVisible());

    EXPECT_TRUE(window.close()); // the program itself still can
    EXPECT_FALSE(window.isVisible());
}

TEST(DisableCloseButton, MdiChildLosesCloseFromItsSystemMenu)
{
    QMdiArea area;
    area.resize(400, 300);
    auto* form = new QWidget;
    new QLabel(QStringLiteral("A form has controls"), form);
    QMdiSubWindow* sub = area.addSubWindow(form);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const QList<QAction*> before = sub->systemMenu()->actions();
    ASSERT_GE(before.size(), 2);
    disable_close_button(form);
    const QList<QAction*> after = sub->systemMenu()->actions();
    EXPECT_EQ(after.size(), before.size() - 2);
    EXPECT_FALSE(after.contains(before.last()));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);

    QPointer<QMdiSubWindow> alive = sub;
    sub->setFocus();
    QTest::keyClick(sub, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(test::close_from_window_system(sub));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST(RoundWindowCorners, CutsTheCorners)
{
    QWidget window;
    window.resize(200, 100);
    round_window_corners(&window, 30);
    const QRegion mask = window.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(199, 99)));
    EXPECT_TRUE(mask.contains(QPoint(100, 50)));
    EXPECT_TRUE(mask.contains(QPoint(15, 0)));
}

TEST(FillListWrapped, FillsTheListBox)
{
    QListWidget list;
    list.addItem(QStringLiteral("old"));
    QString text = QStringLiteral("ABCDEFG\r\n\r\nH");
    fill_list_wrapped(text, 3, &list);
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.item(i)->text());
    EXPECT_EQ(items, (QStringList{"ABC", "DEF", "G", "", "H"}));

    QString blank = QStringLiteral("   ");
    fill_list_wrapped(blank, 3, &list);
    EXPECT_EQ(list.count(), 0);
}

// A narrow laid-out width gives way to the heading and its sort arrow, and the widest column
// gives up what that gained, so the list keeps its laid-out total. A column without a heading
// keeps its width, and one laid out at 0 stays hidden. A stretched last column gains nothing.
TEST(SetListColumns, NoColumnNarrowerThanItsHeadingWithinTheLaidOutTotal)
{
    const QList<list_column> columns{{QStringLiteral("NO"), 500},
                                     {QString(), 250},
                                     {QStringLiteral("HIDDEN"), 0},
                                     {QStringLiteral("NAME"), 3000},
                                     {QStringLiteral("CLASS"), 500}};
    QTreeView view;
    view.header()->setMinimumSectionSize(0);
    view.header()->setStretchLastSection(false);
    set_list_columns(&view, columns);
    const QHeaderView* header = view.header();
    ASSERT_TRUE(header->isSortIndicatorShown());
    const auto px = [&view](int twips) { return twips_to_pixels_x(&view, twips); };
    for (int c : {0, 4}) {
        EXPECT_GE(view.columnWidth(c), header->sectionSizeHint(c)) << c;
        EXPECT_GT(view.columnWidth(c), px(500)) << c;
    }
    EXPECT_EQ(view.columnWidth(1), px(250));
    EXPECT_EQ(view.columnWidth(2), 0);
    int total = 0;
    for (int c = 0; c < 5; ++c)
        total += view.columnWidth(c);
    EXPECT_EQ(total, px(500) + px(250) + px(3000) + px(500));

    QTreeView stretched;
    stretched.header()->setMinimumSectionSize(0);
    stretched.resize(800, 200);
    stretched.show();
    set_list_columns(&stretched, columns);
    EXPECT_EQ(stretched.columnWidth(3), view.columnWidth(3));
}

TEST(UnloadForm, DestroysALoadedWindowAndLeavesOthersAlone)
{
    QPointer<QWidget> window = new QWidget;
    window->show();
    unload_form(window);
    EXPECT_TRUE(window.isNull());

    QPointer<QWidget> hidden = new QWidget; // loaded but never shown
    unload_form(hidden);
    EXPECT_TRUE(hidden.isNull());

    unload_form(window); // no longer loaded: nothing happens
    unload_form(nullptr);
}

TEST(UnloadForm, MdiChildGoesWithItsSubWindow)
{
    QMdiArea area;
    auto* child = new QWidget;
    QPointer<QMdiSubWindow> sub = area.addSubWindow(child);
    unload_form(child);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST(UnloadForm, AWindowThatRefusesStays)
{
    class refusing : public QWidget {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    QPointer<QWidget> window = new refusing;
    unload_form(window);
    ASSERT_FALSE(window.isNull());
    delete window;
}

TEST(ShellNotifyIcon, OneIconAWindowAndIdGoingWithTheWindow)
{
    auto window = std::make_unique<QWidget>();
    notify_icon_data record;
    make_tray_icon_data(record, window.get(), 1, notify_icon_message | notify_icon_icon | notify_icon_tip, 1,
                        QIcon(), QStringLiteral("TAVRO-RUVAVO"));
    EXPECT_TRUE(shell_notify_icon(notify_icon_action::add, record));
    EXPECT_FALSE(shell_notify_icon(notify_icon_action::add, record)); // already there
    const QList<QSystemTrayIcon*> icons = window->findChildren<QSystemTrayIcon*>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0]->toolTip(), QStringLiteral("TAVRO-RUVAVO"));

    EXPECT_TRUE(shell_notify_icon(notify_icon_action::remove, record));
    EXPECT_FALSE(shell_notify_icon(notify_icon_action::remove, record));
    EXPECT_TRUE(window->findChildren<QSystemTrayIcon*>().isEmpty());

    EXPECT_TRUE(shell_notify_icon(notify_icon_action::add, record));
    QPointer<QSystemTrayIcon> icon = window->findChild<QSystemTrayIcon*>();
    window.reset();
    EXPECT_TRUE(icon.isNull());
}

} // namespace
} // namespace tavro
