// The keyboard rules that every window of the programs runs under (installed by the test main
// as by the programs' own).
#include "common/printing/report_grid.h"
#include "common/printing/report_grid_view.h"
#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "common/windows/program_frame.h"
#include "tests/support/window_system.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace tavro;

namespace {

struct button_case {
    const char* label;
    bool in_dialog;
    std::function<QWidget*(QWidget*)> make;
};

const button_case button_cases[] = {
    {"picture button in a window", false,
     [](QWidget* w) { return make_picture_button(w, QStringLiteral("b"), QStyle::SP_DialogHelpButton); }},
    {"picture button in a dialog with a default button", true,
     [](QWidget* w) { return make_picture_button(w, QStringLiteral("b"), QStyle::SP_DialogHelpButton); }},
    {"large button in a window", false,
     [](QWidget* w) {
         QPushButton* b = make_candy_button(w, QStringLiteral("b"));
         b->setText(QStringLiteral("LEERDERBESONDERHEDE"));
         return b;
     }},
    {"tool button", false,
     [](QWidget* w) {
         auto* b = new QToolButton(w);
         b->setIcon(w->style()->standardIcon(QStyle::SP_BrowserReload));
         b->setIconSize(QSize(32, 32));
         b->setAutoRaise(true);
         return b;
     }},
    {"text button in a window", false, [](QWidget* w) { return new QPushButton(QStringLiteral("OK"), w); }},
    {"label that works as a button", false,
     [](QWidget* w) {
         auto* label = new click_label(w);
         label->setText(QStringLiteral("C:\\KORVANDIS\\ADMIN"));
         label->setFrameShape(QFrame::Panel);
         return label;
     }},
};

void count_presses(QWidget* control, int& presses)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::clicked, [&presses] { ++presses; });
    else if (auto* label = qobject_cast<click_label*>(control))
        QObject::connect(label, &click_label::clicked, [&presses] { ++presses; });
}

// A window (or dialog with a default button that Enter must not press instead) with a line
// box before the button, and the button itself.
struct button_window {
    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    QWidget* button = nullptr;
    QPushButton* default_button = nullptr;
};

button_window make_window(const button_case& c, const QColor& backdrop)
{
    button_window w;
    w.window = c.in_dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
    QPalette palette = w.window->palette();
    palette.setColor(QPalette::Window, backdrop);
    w.window->setPalette(palette);
    w.window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(w.window.get());
    w.before = new QLineEdit(w.window.get());
    layout->addWidget(w.before);
    w.button = c.make(w.window.get());
    w.button->setMinimumSize(48, 44);
    layout->addWidget(w.button);
    if (c.in_dialog) {
        w.default_button = new QPushButton(QStringLiteral("Default"), w.window.get());
        w.default_button->setDefault(true);
        layout->addWidget(w.default_button);
    }
    w.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    return w;
}

// Pixels of the button that the focus changed by a clearly visible step of brightness.
int marked_pixels(const QImage& unfocused, const QImage& focused)
{
    int marked = 0;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x)
            marked += std::abs(qGray(unfocused.pixel(x, y)) - qGray(focused.pixel(x, y))) >= 64;
    return marked;
}

} // namespace

TEST(KeyboardFocus, EnterAndSpacePressTheFocusedButton)
{
    for (const button_case& c : button_cases) {
        SCOPED_TRACE(c.label);
        button_window w = make_window(c, QColor(0, 128, 128));
        int pressed = 0;
        int defaults = 0;
        count_presses(w.button, pressed);
        if (w.default_button)
            QObject::connect(w.default_button, &QAbstractButton::clicked, [&defaults] { ++defaults; });
        w.before->setFocus();
        QTest::keyClick(w.before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.button) << "Tab reaches the button";
        QTest::keyClick(w.button, Qt::Key_Return);
        QTest::keyClick(w.button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(w.button, Qt::Key_Space);
        EXPECT_EQ(pressed, 3);
        EXPECT_EQ(defaults, 0) << "the focused button, not the dialog's default";
        w.button->setEnabled(false);
        QTest::keyClick(w.button, Qt::Key_Return);
        EXPECT_EQ(pressed, 3) << "a switched-off button stays unpressed";
    }
}

TEST(KeyboardFocus, TheFocusedButtonIsClearlyMarked)
{
    for (const QColor& backdrop : {QColor(0, 128, 128), QColor(240, 240, 240), QColor(64, 64, 64)}) {
        for (const button_case& c : button_cases) {
            SCOPED_TRACE(std::string(c.label) + " on " + backdrop.name().toStdString());
            button_window w = make_window(c, backdrop);
            w.before->setFocus();
            const QImage unfocused = w.button->grab().toImage();
            w.button->setFocus(Qt::OtherFocusReason); // the mark shows before any Tab too
            const QImage focused = w.button->grab().toImage();
            ASSERT_EQ(unfocused.size(), focused.size());
            // A frame around the button's face: at least the length of its edges.
            const int edges = 2 * (w.button->width() + w.button->height());
            EXPECT_GE(marked_pixels(unfocused, focused), edges);
        }
    }
}

// A list or grid that takes the focus shows it on its frame: its own look of the focus is its
// current row, which an empty grid lacks and a shown selection does not change. A grid with a
// cell style of its own keeps the mark too.
TEST(KeyboardFocus, AFocusedListOrGridIsMarkedOnItsFrame)
{
    const std::pair<const char*, std::function<QAbstractItemView*(QWidget*)>> cases[] = {
        {"list with a row selected",
         [](QWidget* w) {
             auto* list = new QListWidget(w);
             list->addItems({QStringLiteral("AKTIEF"), QStringLiteral("ONAKTIEF")});
             list->setCurrentRow(0);
             return list;
         }},
        {"empty grid", [](QWidget* w) { return new QTableWidget(2, 2, w); }},
        {"grid with its own cell style",
         [](QWidget* w) {
             report_grid shown;
             shown.set_rows(3);
             shown.set_cols(3);
             shown.set_text(1, 1, QStringLiteral("69"));
             auto* grid = new QTableWidget(w);
             show_report_grid(shown, grid);
             return grid;
         }},
    };
    for (const auto& [label, make] : cases) {
        SCOPED_TRACE(label);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        layout->addWidget(before);
        QAbstractItemView* view = make(&window);
        layout->addWidget(view);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        const QImage unfocused = view->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(view->hasFocus());
        const QImage focused = view->grab().toImage();
        ASSERT_EQ(unfocused.size(), focused.size());
        // A line round the view: most of the length of its edges.
        EXPECT_GE(marked_pixels(unfocused, focused), view->width() + view->height());
    }
}

// Headings that sort a list on a click were left to the mouse: Tab never reached them.
TEST(KeyboardFocus, ColumnHeadingsThatActOnAClickActOnTheirKeys)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* list = new QTreeWidget(&window);
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("NO"), QStringLiteral("SURNAME"), QStringLiteral("CLASS"),
                           QStringLiteral("LANG")});
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"1", "BOTHA", "12A", "A"}));
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{before, list, ok})
        layout->addWidget(w);
    QHeaderView* headings = list->header();
    headings->setSectionHidden(2, true);
    std::vector<int> acted;
    act_on_heading(headings, [&acted](int section) { acted.push_back(section); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    const QImage unfocused = headings->grab().toImage();
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), headings) << "Tab goes on from the list to its headings";
    const QImage focused = headings->grab().toImage();
    ASSERT_EQ(unfocused.size(), focused.size());
    EXPECT_GE(marked_pixels(unfocused, focused), headings->sectionSize(0)) << "the chosen heading is framed";

    // The keys start on the first heading; the arrows skip a hidden one and stop at the ends.
    const std::pair<std::vector<int>, int> walk[] = {
        {{Qt::Key_Space}, 0},
        {{Qt::Key_Right, Qt::Key_Return}, 1},
        {{Qt::Key_Right, Qt::Key_Enter}, 3},
        {{Qt::Key_Right, Qt::Key_Space}, 3},
        {{Qt::Key_Left, Qt::Key_Space}, 1},
        {{Qt::Key_Home, Qt::Key_Space}, 0},
        {{Qt::Key_End, Qt::Key_Space}, 3},
    };
    for (const auto& [keys, section] : walk) {
        acted.clear();
        for (int key : keys)
            QTest::keyClick(headings, Qt::Key(key));
        EXPECT_EQ(acted, std::vector<int>{section}) << "after key " << keys.front();
    }
    EXPECT_TRUE(window.isVisible()) << "Enter on a heading is not the dialog's default button";
    EXPECT_EQ(window.result(), 0);

    // A click acts as before, and the keys go on from the heading clicked.
    acted.clear();
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                      QPoint(headings->sectionViewportPosition(1) + 5, headings->height() / 2));
    QTest::keyClick(headings, Qt::Key_Space);
    EXPECT_EQ(acted, (std::vector<int>{1, 1}));
    QTest::keyClick(headings, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ok);
}

// A view that sorts itself on a heading click: the keys click the heading, so the order turns
// as a click turns it.
TEST(KeyboardFocus, TheHeadingsOfAViewThatSortsItselfSortItFromTheKeys)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QTreeWidget(&window);
    layout->addWidget(list);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("SURNAME"), QStringLiteral("CLASS")});
    for (const auto& [surname, group] : {std::pair{"BOTHA", "12B"}, {"VENTER", "12A"}, {"SMITH", "12C"}})
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{surname, group}));
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    act_on_heading(list->header());
    act_on_heading(list->header()); // a second call adds no second road
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto first = [list] { return list->topLevelItem(0)->text(0); };

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list->header());
    QTest::keyClick(list->header(), Qt::Key_Space);
    EXPECT_EQ(first(), "VENTER") << "the sorted heading again: the order turns";
    QTest::keyClick(list->header(), Qt::Key_Right);
    QTest::keyClick(list->header(), Qt::Key_Return);
    EXPECT_EQ(list->header()->sortIndicatorSection(), 1);
    const QString by_class = first();
    QTest::keyClick(list->header(), Qt::Key_Space);
    EXPECT_NE(first(), by_class) << "once per key";
}

TEST(KeyboardFocus, TabAndShiftTabLeaveAMultiLineBoxAndAGrid)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    // An empty grid walked cell by cell kept the keys for ever.
    auto* grid = new QTableWidget(2, 2, &window);
    auto* after = new QLineEdit(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{before, plain, rich, grid, after})
        layout->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), plain);
    QTest::keyClicks(plain, QStringLiteral("MOVED"));
    QTest::keyClick(plain, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), rich);
    QTest::keyClicks(rich, QStringLiteral("AWAY"));
    QTest::keyClick(rich, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    // Inside the grid the arrow keys move.
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentColumn(), 1);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), rich);
    QTest::keyClick(rich, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), plain);
    EXPECT_EQ(plain->toPlainText(), "MOVED");
    EXPECT_EQ(rich->toPlainText(), "AWAY");
}

TEST(KeyboardFocus, AClosedDialogHandsTheFocusBack)
{
    struct dialog_case {
        const char* label;
        bool owned;     // opened from the window, or without an owner as the message boxes may be
        bool at_once;   // closed before its own activation came through
    };
    const dialog_case cases[] = {
        {"dialog of the window", true, false},
        {"dialog without an owner", false, false},
        {"dialog closed as it opens", true, true},
        {"dialog without an owner closed as it opens", false, true},
    };
    for (const dialog_case& c : cases) {
        SCOPED_TRACE(c.label);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        second->setFocus();

        QDialog dialog(c.owned ? &window : nullptr);
        dialog.show();
        if (c.at_once) {
            dialog.hide();
        } else {
            ASSERT_TRUE(test::wait_until_active(&dialog));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            ASSERT_FALSE(dialog.isVisible());
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // A window manager's answer to the showing of the dialog closed at once may come after
        // the closing; it must not leave the closed dialog the active window.
        QGuiApplication::sync();
        QTest::qWait(100);
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), second) << "the keys go on where they were";
    }
}

// A window in the frame's work area that opened another window and a modal one over it, and
// chose where the keys go while it stood behind them: when it comes to the front again, its
// choice holds, not the button that had the focus as it was left.
TEST(KeyboardFocus, AWindowInTheFrameKeepsTheFocusItChoseWhileBehind)
{
    QMainWindow frame;
    QMdiArea* area = make_frame_area(&frame).mdi_area;
    auto* browser = new QWidget;
    auto* layout = new QVBoxLayout(browser);
    auto* list = new QLineEdit(browser);
    auto* button = new QPushButton(QStringLiteral("Marks"), browser);
    layout->addWidget(list);
    layout->addWidget(button);
    add_mdi_child(area, browser, Qt::CustomizeWindowHint | Qt::WindowTitleHint)->show();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), button);

    auto* other = new QWidget;
    QMdiSubWindow* other_sub = add_mdi_child(area, other, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    other_sub->show();
    QDialog sheet;
    QTimer::singleShot(0, [&sheet] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    sheet.exec();
    // As the academic list does: its window goes, the browser gives its list the keys.
    other_sub->hide();
    other_sub->deleteLater();
    list->setFocus();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(area->activeSubWindow()->widget(), browser);
    EXPECT_EQ(QApplication::focusWidget(), list) << "not the button that opened the others";
}

// A window shown in the frame's work area while a dialog stands in front of the frame (the
// report chooser that opens it, the questions of its load) is still in front, with the keys,
// when the frame is active again; not the window that was in front before.
TEST(KeyboardFocus, AWindowShownBehindADialogIsInFrontWhenTheFrameComesBack)
{
    QMainWindow frame;
    QMdiArea* area = make_frame_area(&frame).mdi_area;
    auto* browser = new QWidget;
    browser->setMinimumSize(200, 100);
    add_mdi_child(area, browser, Qt::CustomizeWindowHint | Qt::WindowTitleHint)->show();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    QDialog chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    // Its first control waits hidden until the window needs it, as a list offered later does.
    auto* report = new QWidget;
    auto* layout = new QVBoxLayout(report);
    auto* later = new QLineEdit(report);
    auto* box = new QLineEdit(report);
    layout->addWidget(later);
    layout->addWidget(box);
    later->hide();
    chooser.hide();
    add_mdi_child(area, report, Qt::CustomizeWindowHint | Qt::WindowTitleHint)->show();
    QDialog question;
    QTimer::singleShot(0, [&question] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
        QTest::keyClick(&question, Qt::Key_Escape);
    });
    question.exec();

    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(stacked.last()->widget(), report) << "in front of the window it was opened from";
    EXPECT_EQ(area->activeSubWindow()->widget(), report);
    EXPECT_EQ(QApplication::focusWidget(), box);
}
