/*
 * Follows the progress window through two jobs: begin_print_job shows it, a new page raises its
 * page number, and end_report hides it and sets the number back to 0. The first job is checked
 * through one pointer, which must stay valid after end_report because the hidden window is read
 * too.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/wys_druk_vordering.h"
#include "tests/printing/print_test.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace tavro::test {
namespace {

class PrintProgressWindow : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        install_print_progress_window();
    }
};

TEST_F(PrintProgressWindow, ShowsTheJobWhilePrintingAndHidesAtTheEnd)
{
    report_heading = QStringLiteral("CLASS LIST");
    begin_print_job();
    wys_druk_vordering* w = print_progress_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("wdv_drukker"))->text(), QStringLiteral("RECORDER"));
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("wdv_opskrif"))->toPlainText(),
              QStringLiteral("CLASS LIST"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("wdv_bladsy"))->text(), QStringLiteral("1"));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy bar. The maximum of 1
    // expected after end_report stops it.
    EXPECT_EQ(w->findChild<QProgressBar*>(QStringLiteral("Animation1"))->maximum(), 0) << "busy bar running";

    p.print(QStringLiteral("one"));
    p.new_page();
    begin_print_job();
    EXPECT_EQ(print_progress_window(), w) << "a second call does not reload the window";
    EXPECT_EQ(w->wdv_bladsy->text(), QStringLiteral("2"));

    end_report();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->wdv_bladsy->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Animation1->maximum(), 1);

    // Hiding at the end of a job must not keep the next job from showing the window.
    begin_print_job();
    EXPECT_NE(print_progress_window(), nullptr);
    EXPECT_TRUE(print_progress_window()->isVisible());
    p.kill_doc();
    current_print_progress_view()->unload();
}

} // namespace
} // namespace tavro::test
