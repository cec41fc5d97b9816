// Windows opened from the learner browser act on the learner it shows, whatever a road taken
// in between (a report's list fill, a print run) did to the program's current learner.

#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/shell/startup.h"
#include "tests/demo/demo_school_test.h"
#include "tests/support/modal_steps.h"

#include <QPushButton>
#include <QTest>

namespace tavro::test {
namespace {

using ShownLearner = demo_school_test;

TEST_F(ShownLearner, TheMarksSheetOpensForTheBrowsersLearnerAfterADetailReportClosedUnprinted)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    choose_learner(browser, QStringLiteral("Van Der Merwe"), QStringLiteral("Pieter"));

    whole_grade_next();
    choose_report(browser, 3);
    auto* form = shown_window<sk125_d1_prg>();
    ASSERT_NE(form, nullptr) << "the detail report's print form";
    form->window()->close(); // its X, nothing printed

    QString caption;
    on_modal("tavro::sk127_prg_punte", [&](QWidget& sheet) {
        caption = sheet.windowTitle();
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    QTest::mouseClick(browser->alg_opsies[3], Qt::LeftButton);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("VAN DER MERWE P"))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QStringLiteral("(1098)"))) << caption.toStdString();
}

} // namespace
} // namespace tavro::test
