// Modal windows on a display with a window manager: minimised through their title bars, they
// take the frame along, and come back in front when the user brings the program back.
#include "common/records/family_record.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/windows/widget_dialogs.h"
#include "ruvavo/learner_browser/learner_detail_panel.h"
#include "ruvavo/learner_browser/learner_remarks.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "tests/learner_browser/browser_window_test.h"
#include "tests/support/window_manager.h"

#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>

using namespace tavro;

namespace {

// The sample school's grade 11 in the frame, with a family for learner 1001 (BOTHA AB MEV);
// the other learners have none. Boxes and questions are the program's own, not scripted.
class ModalWindows : public test::browser_window_test {
protected:
    void SetUp() override
    {
        browser_window_test::SetUp();
        if (!test::window_manager_runs())
            GTEST_SKIP() << "minimising needs a window manager: run on a real display";
        auto botha = zeroed_record<family_record>();
        botha.surname.set(QStringLiteral("BOTHA"));
        botha.initials.set(QStringLiteral("AB"));
        botha.title.set(QStringLiteral("MEV"));
        ASSERT_TRUE(append_file(sample_family_folder(2025) + "\\Gsn_Cmp_random.txt", record_bytes(botha)));
        m_scripted = current_dialog_backend();
        set_dialog_backend(&m_boxes);
    }

    void TearDown() override
    {
        if (m_scripted)
            set_dialog_backend(m_scripted);
        sk9_mnu::learner_browser = nullptr;
        browser_window_test::TearDown();
    }

    // The user minimises the modal window through its title bar, then brings the program
    // back as a task bar does, and closes the window with Esc.
    static void minimise_and_come_back(QWidget& modal, QWidget& frame)
    {
        ASSERT_TRUE(test::managed_by_window_manager(&modal));
        ASSERT_TRUE(test::active_on_display(&modal));
        ASSERT_TRUE(test::minimise_through_window_manager(&modal));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isMinimized(); })) << "the frame went along";
        test::activate_through_window_manager(&frame);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !modal.isMinimized() && modal.windowHandle()->isExposed();
        })) << "back in front";
        EXPECT_TRUE(test::active_on_display(&modal));
        QTest::keyClick(&modal, Qt::Key_Escape);
    }

    sk91_prg* browser_in(startup& frame)
    {
        sk9_mnu* menu = unlocked_main_menu(frame);
        choose_in_next_chooser(QStringLiteral("11"));
        QTest::mouseClick(menu->sk9_menu[1], Qt::LeftButton);
        auto* b = frame.findChild<sk91_prg*>();
        EXPECT_TRUE(b && QTest::qWaitForWindowActive(&frame));
        return b;
    }

private:
    widget_dialogs m_boxes;
    dialog_backend* m_scripted = nullptr;
};

// The family's remark, closed by its title bar's close box, leaves the browser as it found it:
// the learner shown, or the list the page was opened from.
TEST_F(ModalWindows, TheFamilyRemarkClosedByItsCloseBoxLeavesTheBrowserAsItWas)
{
    startup frame;
    QPointer<sk91_prg> b = browser_in(frame);
    ASSERT_FALSE(b.isNull());
    double_click_row(b, row_of(b, QStringLiteral("1001")));
    for (const bool from_list : {false, true}) {
        SCOPED_TRACE(from_list ? "opened from the list" : "opened from the learner");
        if (from_list)
            QTest::mouseClick(b->data_ok, Qt::LeftButton);
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* page = qobject_cast<sk91_opmerkings*>(QApplication::activeModalWidget());
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(test::managed_by_window_manager(page));
            QRadioButton* family = page->oor_opsie[family_remark_option];
            QTest::mouseClick(family, Qt::LeftButton, {}, QPoint(12, family->height() / 2));
            QTest::mouseClick(page->oor_ok, Qt::LeftButton);
            EXPECT_TRUE(page->teks_area->isVisible()) << "the family's remark is open";
            closed = test::close_through_window_manager(page);
            if (page->isVisible())
                page->close();
        });
        QTest::mouseClick(b->alg_opsies[7], Qt::LeftButton);
        EXPECT_TRUE(closed);
        EXPECT_EQ(b->ppl_grid->isVisible(), from_list);
        EXPECT_EQ(b->data_raam->isVisible(), !from_list);
    }
}

struct modal_case {
    const char* name;
    const char* learner; // shown first; none: the list stays
    std::function<void(sk91_prg&)> open;
    // The steps in the first modal window up to the one minimised (none: the first one).
    std::function<void(QWidget& first, const std::function<void(QWidget&)>& minimise)> reach = nullptr;
};

void PrintTo(const modal_case& c, std::ostream* os)
{
    *os << c.name;
}

const modal_case modal_cases[] = {
    {"a page the browser shows without an owner", "1001",
     [](sk91_prg& b) { QTest::mouseClick(b.alg_opsies[2], Qt::LeftButton); }},
    {"a question box over the frame", nullptr,
     [](sk91_prg& b) { QTest::mouseClick(b.task_options[4], Qt::LeftButton); }},
    {"a message over a page", "1002", [](sk91_prg& b) { QTest::mouseClick(b.alg_opsies[7], Qt::LeftButton); },
     [](QWidget& page, const std::function<void(QWidget&)>& minimise) {
         // The family's remark of a learner without a family: a message over the page.
         auto& remarks = static_cast<sk91_opmerkings&>(page);
         QRadioButton* family = remarks.oor_opsie[family_remark_option];
         test::on_modal("QMessageBox", minimise);
         QTest::mouseClick(family, Qt::LeftButton, {}, QPoint(12, family->height() / 2));
         QTest::mouseClick(remarks.oor_ok, Qt::LeftButton);
         QTest::keyClick(&page, Qt::Key_Escape);
     }},
};

class ModalWindowKinds : public ModalWindows, public ::testing::WithParamInterface<modal_case> {};

TEST_P(ModalWindowKinds, MinimisedTheyTakeTheFrameAlongAndComeBackInFront)
{
    const modal_case& c = GetParam();
    startup frame;
    QPointer<sk91_prg> b = browser_in(frame);
    ASSERT_FALSE(b.isNull());
    if (c.learner)
        double_click_row(b, row_of(b, QString::fromLatin1(c.learner)));
    bool came = false;
    QTimer::singleShot(0, [&] {
        QWidget* first = QApplication::activeModalWidget();
        ASSERT_NE(first, nullptr);
        came = true;
        ASSERT_TRUE(test::managed_by_window_manager(first));
        const auto minimise = [&frame](QWidget& modal) { minimise_and_come_back(modal, frame); };
        if (c.reach)
            c.reach(*first, minimise);
        else
            minimise(*first);
        if (first->isVisible())
            first->close();
    });
    c.open(*b);
    ASSERT_TRUE(came) << "no modal window opened";

    // The program answers again: Esc in the browser leaves the learner shown, or the browser.
    ASSERT_TRUE(test::active_on_display(&frame));
    QTest::keyClick(frame.focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b || b->ppl_grid->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModalWindowKinds, ::testing::ValuesIn(modal_cases),
                         [](const ::testing::TestParamInfo<modal_case>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             QString camel;
                             for (const QString& word : name.split(u' '))
                                 camel += word.left(1).toUpper() + word.mid(1);
                             return camel.toStdString();
                         });

} // namespace
