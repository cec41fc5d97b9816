/*
 * Drives a registered progress bar through start, step and finish, and checks its visibility,
 * value, colours and pointer. The progress functions take no bar argument, so the fixture
 * registers one before each test and withdraws it afterwards. The tests also cover calls out of
 * the usual order: steps after the bar has hidden, a finish without a start, and a bar already
 * deleted.
 */
#include "common/services/progress.h"
#include "common/windows/form_helpers.h"
#include "common/windows/progress_bar.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tavro {
namespace {

class ProgressBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_bar = new QProgressBar;
        m_bar->setObjectName(QStringLiteral("ProgressBar1"));
        // Hidden at first, so that a visible bar can only come from progress_start.
        m_bar->hide();
        layout->addWidget(m_bar);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        set_progress_bar(m_bar);
    }
    // Runs before the fixture's members are destroyed, so the registration is dropped while the
    // bar still exists.
    void TearDown() override { set_progress_bar(nullptr); }

    bool hourglass() const
    {
        // A widget without a cursor of its own reports its parent's, so the attribute is tested
        // too.
        return m_bar->testAttribute(Qt::WA_SetCursor) && m_bar->cursor().shape() == Qt::WaitCursor;
    }

    std::unique_ptr<QWidget> m_window;
    QProgressBar* m_bar = nullptr;
};

TEST_F(ProgressBar, HidesAtNinetyFivePercentShowingTheMaximum)
{
    progress_start(100);
    EXPECT_TRUE(m_bar->isVisible());
    EXPECT_EQ(m_bar->minimum(), 0);
    EXPECT_EQ(m_bar->maximum(), 100);
    EXPECT_EQ(m_bar->value(), 0);
    EXPECT_TRUE(hourglass());
    EXPECT_EQ(m_bar->height(), twips_to_pixels_y(m_bar, 300));
    EXPECT_TRUE(m_bar->styleSheet().contains(QStringLiteral("#c0ffc0"))); // light green bar
    EXPECT_TRUE(m_bar->styleSheet().contains(QStringLiteral("#ffc0c0"))); // light pink background

    // With a maximum of 100, step 94 is still below 95 percent; the next one reaches it, hides the
    // bar and sets its value straight to 100.
    for (int step = 1; step <= 94; ++step)
        progress_step();
    EXPECT_TRUE(m_bar->isVisible());
    EXPECT_EQ(m_bar->value(), 94);
    progress_step();
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_EQ(m_bar->value(), 100);
    EXPECT_FALSE(hourglass());
    progress_step();
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_EQ(m_bar->value(), 100);

    progress_start(0); // a new start shows and resets the bar
    EXPECT_TRUE(m_bar->isVisible());
    // A total of 0 becomes a maximum of 1, so a single step is already 100 percent and hides the
    // bar.
    EXPECT_EQ(m_bar->maximum(), 1);
    progress_step();
    EXPECT_FALSE(m_bar->isVisible());
}

TEST_F(ProgressBar, FinishHidesAndRestoresThePointers)
{
    progress_finish(); // without a start
    EXPECT_FALSE(m_bar->isVisible());

    progress_start(10);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress_step();
    progress_finish();
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_FALSE(hourglass());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressBar, GoneBarIsIgnored)
{
    // The widget's destructor takes it out of its parent, so the window won't delete it a second
    // time.
    delete m_bar;
    progress_start(10);
    progress_step();
    progress_finish();
    EXPECT_EQ(registered_progress_bar(), nullptr);
}

} // namespace
} // namespace tavro
