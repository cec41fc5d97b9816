/*
 * Sizes list and grid views to their rows and checks the result on the exposed window. A table of
 * cases varies the row count, font size, heading and kind of view, and make_view builds each one.
 * With room enough the last row must be whole and nothing scrolls; with too little, the height
 * stops at the limit and the view scrolls.
 */
#include "common/windows/view_rows.h"

#include <QFont>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavro {
namespace {

struct rows_case {
    const char* name;
    int rows;
    double points;
    bool heading;
    bool list; // a list box, not a grid
};

std::unique_ptr<QAbstractItemView> make_view(const rows_case& c)
{
    std::unique_ptr<QAbstractItemView> view;
    if (c.list) {
        auto list = std::make_unique<QListWidget>();
        // Five rows give the entries GRADE 8 to GRADE 12.
        for (int r = 0; r < c.rows; ++r)
            list->addItem(QStringLiteral("GRADE %1").arg(r + 8));
        view = std::move(list);
    } else {
        auto grid = std::make_unique<QTableWidget>(c.rows, 3);
        grid->setHorizontalHeaderLabels(
            {QStringLiteral("SURNAME"), QStringLiteral("NAMES"), QStringLiteral("GRD")});
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setVisible(c.heading);
        for (int r = 0; r < c.rows; ++r)
            grid->setItem(r, 0, new QTableWidgetItem(QStringLiteral("BOTHA")));
        view = std::move(grid);
    }
    // The font is set before the caller fits the view, since row heights depend on it.
    QFont font = view->font();
    font.setPointSizeF(c.points);
    view->setFont(font);
    view->resize(400, 40);
    return view;
}

// A view sized for its rows shows the last of them whole and no scroll bar, whatever its font;
// one held to less room says so and scrolls.
TEST(FitHeightToRows, ShowsEveryRowWithoutAScrollBar)
{
    const rows_case cases[] = {
        {"one learner", 1, 8.25, true, false},      {"three learners", 3, 8.25, true, false},
        {"a large face", 3, 14, true, false},       {"no heading", 2, 8.25, false, false},
        {"a list of grades", 5, 8.25, false, true}, {"a list in a large face", 5, 14, false, true},
    };
    for (const rows_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = make_view(c);
        // The limit of 1000 pixels is far more than these few rows need, so it should not cut the
        // height.
        fit_height_to_rows(view.get(), c.rows, 1000);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(view->property(rows_fitted_property()).toBool());
        const QRect last = view->visualRect(view->model()->index(c.rows - 1, 0));
        // QRect::bottom is top + height - 1: a row at 20 that is 20 high ends at 39, which just
        // fits a viewport 40 high.
        EXPECT_LE(last.bottom(), view->viewport()->height() - 1) << "the last row is cut";
        // A maximum of 0 means there is nothing to scroll to, which a hidden bar alone would not
        // prove.
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    }
}

TEST(FitHeightToRows, ViewHeldToLessRoomScrolls)
{
    const auto view = make_view({"ten learners", 10, 8.25, true, false});
    // Ten rows and a heading need more than 80 pixels, so the limit decides the height and the
    // property must read false.
    fit_height_to_rows(view.get(), 10, 80);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(view->height(), 80);
    EXPECT_FALSE(view->property(rows_fitted_property()).toBool());
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace tavro
