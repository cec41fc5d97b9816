// A grade that another workstation holds: the refusal closes the window that asked for it and
// the user stays in the program.
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/dbase/open_probe.h"
#include "tests/demo/demo_school_test.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tavro::test {

namespace {

using TableInUse = demo_school_test;

TEST_F(TableInUse, AGradeHeldElsewhereClosesTheBrowserAndTheUserStaysAtTheMenu)
{
    // The probe is a local of the test body, so the file stays held through both attempts below.
    // Result 0 is checked first because the test proves nothing unless the hold succeeded.
    open_probe other_workstation(root(), QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226\\ppl_cmp.dbf"),
                                 "exclusive", true);
    ASSERT_EQ(other_workstation.result(), 0);
    ASSERT_EQ(program_end_of([&] { open_learner_browser(QStringLiteral("12")); }), std::nullopt)
        << "the refusal ended the program";

    open_learner_browser(QStringLiteral("12"));
    // A widget released with deleteLater stays a child of the frame until its DeferredDelete event
    // is delivered. Delivering those events here keeps findChild below from still finding a
    // browser that is already closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The whole list is compared, so a further message after the refusal would fail as well.
    EXPECT_EQ(
        dialogs().texts(),
        QStringList{"DATASET C:\\KORVANDIS\\ADMIN\\L1226\\PPL_CMP  ALREADY IN  USE ... TRY AGAIN LATER !"});
    EXPECT_EQ(frame->findChild<sk91_prg*>(), nullptr) << "the browser is unloaded";
    QMdiSubWindow* front = frame->mdi_area->activeSubWindow();
    ASSERT_NE(front, nullptr);
    auto* menu = qobject_cast<sk9_mnu*>(front->widget());
    ASSERT_NE(menu, nullptr) << "the menu the user came from is in front";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->ww_raam->isVisible()) << "and stays unlocked";
}

} // namespace

} // namespace tavro::test
