/*
 * Drives the learner report chooser with clicks, Escape and pointer movement. The tests put
 * callbacks into the static table report_windows, open the chooser with show_chooser, and read the
 * outcome from the globals report_kind and report_title. The fixture empties that table before and
 * after a test, because callbacks left in it would refer to locals of a finished test.
 */
#include "common/services/globals.h"
#include "common/services/language.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tavro;

namespace {

class ReportChooser : public ::testing::Test {
protected:
    void SetUp() override { l_ruvavo_kies_druk::report_windows = {}; }
    void TearDown() override
    {
        l_ruvavo_kies_druk::report_windows = {};
        // Carries out pending deleteLater calls here, so that a chooser closed by the test is gone
        // before the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(ReportChooser, ChoiceStoresKindAndCaptionAndOpensTheKindsWindow)
{
    struct choice_case {
        bool afrikaans;
        int kind;
        const char* title;
    };
    for (const choice_case& c : {choice_case{false, 8, "CLASS LISTS"}, choice_case{true, 8, "KLASLYSTE"},
                                 choice_case{false, 9, "IQ LISTS"}, choice_case{true, 11, "PUNTELYSTE"}}) {
        SCOPED_TRACE(c.title);
        ui_language_afrikaans = c.afrikaans;
        int opened = 0;
        int kind_seen = 0;
        // Three kinds get a callback, so opening the wrong one shows: a click on 9 must give
        // opened 1 and kind_seen 9, not 8 or 11. kind is copied into the callback; the counters
        // are shared by reference.
        for (int kind : {8, 9, 11})
            l_ruvavo_kies_druk::report_windows[kind] = [&opened, &kind_seen, kind] {
                ++opened;
                kind_seen = kind;
            };
        QPointer<l_ruvavo_kies_druk> chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
        // From the second case on, report_kind still holds the previous choice, so 0 shows that
        // opening the chooser resets it.
        EXPECT_EQ(report_kind, 0);
        QTest::mouseClick(chooser->dr_opsie[c.kind], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(chooser.isNull()) << "the chooser closes first";
        EXPECT_EQ(report_kind, c.kind);
        EXPECT_EQ(report_title, c.title);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(kind_seen, c.kind);
    }
}

TEST_F(ReportChooser, OnlyReportsWithAWindowAreOffered)
{
    l_ruvavo_kies_druk::report_windows[4] = [] {};
    QPointer<l_ruvavo_kies_druk> chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
    for (int kind = 1; kind <= 12; ++kind)
        EXPECT_EQ(chooser->dr_opsie[kind]->isEnabled(), kind == 4) << kind;
    EXPECT_EQ(chooser->windowTitle(), "LEARNER REPORTS");
    EXPECT_EQ(chooser->druk_opsies[4]->toolTip(), " TAVRO-ROSTER ");
    chooser->close();
}

TEST_F(ReportChooser, EscapeKeepsNoKindAndTheLastTitle)
{
    // Sets the globals as an earlier choice would leave them: the 8 must go, the title must
    // survive.
    report_title = QStringLiteral("KLASLYSTE");
    report_kind = 8;
    QPointer<l_ruvavo_kies_druk> chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
    QTest::keyClick(chooser, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chooser.isNull());
    EXPECT_EQ(report_kind, 0);
    EXPECT_EQ(report_title, "KLASLYSTE");
}

TEST_F(ReportChooser, HoverMakesOneOptionBold)
{
    QPointer<l_ruvavo_kies_druk> chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
    QTest::mouseMove(chooser->dr_opsie[2]);
    // Sent straight to option 5, so the bold must move there from option 2.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(chooser->dr_opsie[5], &enter);
    EXPECT_TRUE(chooser->dr_opsie[5]->font().bold());
    EXPECT_FALSE(chooser->dr_opsie[2]->font().bold());
    QTest::mouseMove(chooser, QPoint(2, 2));
    EXPECT_FALSE(chooser->dr_opsie[5]->font().bold());
    chooser->close();
}
