/*
 * Checks the window that counts down the seconds until the system closes. The remaining time is a
 * global in milliseconds that the window's tick handler lowers and shows in its label. Most of the
 * checks call that handler by hand, which needs no waiting; the last test lets both timers run.
 * The texts follow the language flag set before the window is built.
 */
#include "common/services/closing_countdown.h"
#include "common/services/language.h"
#include "common/windows/frmMessage.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace tavro;

class ClosingMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_language_afrikaans = false;
        closing_countdown_ms = 0;
    }
    void TearDown() override { ui_language_afrikaans = false; }
};

TEST_F(ClosingMessage, CountsDownInTenthsThenStaysEmpty)
{
    frmMessage window;
    EXPECT_FALSE(window.tmrLabel->isActive());
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(window.tmrLabel->interval(), 100);
    EXPECT_EQ(window.Timer1->interval(), 200);

    closing_countdown_ms = 5000;
    QStringList shown;
    // Each tick takes off 100 ms: the 20th leaves 3000, shown as "3", and the 41st leaves 900,
    // shown as "0.9". From then on the label is empty.
    for (int tick = 0; tick < 43; ++tick) {
        window.tmrLabel_Timer();
        shown.append(window.lblClose->text());
    }
    EXPECT_EQ(shown.first(), "4.9");
    EXPECT_EQ(shown[1], "4.8");
    EXPECT_EQ(shown[19], "3");
    EXPECT_EQ(shown[40], "0.9");
    EXPECT_EQ(shown[41], "");
    EXPECT_EQ(shown[42], "");
    EXPECT_EQ(window.findChild<QLabel*>("lblMessage(0)")->text(), "System closing down in ");
    EXPECT_EQ(window.findChild<QLabel*>("lblMessage(1)")->text(), " seconds !");
}

TEST_F(ClosingMessage, AfrikaansTextsAndACountdownBelowASecond)
{
    ui_language_afrikaans = true;
    // Below 1000 ms a tick empties the label and takes nothing off, so the countdown cannot go
    // negative.
    closing_countdown_ms = 999;
    frmMessage window;
    window.tmrLabel_Timer();
    EXPECT_EQ(window.lblClose->text(), "");
    EXPECT_EQ(closing_countdown_ms, 999);
    EXPECT_EQ(window.lblMessage[0]->text(), "Stelsel sluit oor ");
    EXPECT_EQ(window.lblMessage[1]->text(), " sekondes !");
}

TEST_F(ClosingMessage, RunningTimersCountAndTheSecondStopsItself)
{
    closing_countdown_ms = 1200;
    frmMessage window;
    window.show();
    window.tmrLabel->start();
    window.Timer1->start();
    // The first tick turns 1200 into 1100; the wait must catch that text before the next tick
    // replaces it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.lblClose->text() == "1.1"; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Timer1->isActive(); }, 2000));
}
