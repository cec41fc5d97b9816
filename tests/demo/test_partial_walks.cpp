// Roads that walk the tables of every grade, run with grade 12 held by another workstation: a
// result that shows names the grade it could not read, or the road closes with its window after
// the refusal and claims nothing.
#include "common/services/language.h"
#include "common/printing/begin_print_job.h"
#include "common/windows/controls.h"
#include "platform/dialogs.h"
#include "ruvavo/attendance/annexure_a.h"
#include "ruvavo/attendance/daily_absenteeism.h"
#include "ruvavo/attendance/sk122_d4_prg.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/rekords_van_jaar.h"
#include "ruvavo/learner_browser/skl_leerders.h"
#include "ruvavo/shell/admin_lists.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/staff/save_staff_general_details.h"
#include "ruvavo/shell/startup.h"
#include "tests/dbase/open_probe.h"
#include "tests/demo/demo_school_test.h"
#include "tests/support/modal_steps.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tavro::test {

namespace {

// The texts printed since the printer's recording was last cleared, one a call.
QStringList printed_texts()
{
    QStringList texts;
    for (const QString& call : printed().calls())
        if (call.startsWith(QStringLiteral("text ")))
            texts << call.section(u'"', 3, -2);
    return texts;
}

// What a road showed besides its messages: captions, counts, print-out.
using road_result = QStringList;

struct grade_walk {
    const char* name;
    // Drives the road as a user does from the unlocked main menu.
    std::function<road_result(sk9_mnu& menu)> road;
};

// The chooser of LEARNER DETAILS, with the steps run in it; left with Esc.
void in_chooser(sk9_mnu& menu, const std::function<void(graad_jaar&)>& steps)
{
    on_modal("tavro::graad_jaar", [steps](QWidget& w) {
        auto& chooser = static_cast<graad_jaar&>(w);
        steps(chooser);
        QTest::keyClick(&chooser, Qt::Key_Escape);
    });
    QTest::mouseClick(menu.sk9_menu[1], Qt::LeftButton);
}

// The school list: the chooser's records-from-year button, a double click on 2026. A list that
// shows is read and closed.
road_result school_list(sk9_mnu& menu)
{
    road_result shown;
    in_chooser(menu, [&shown](graad_jaar& chooser) {
        on_modal("tavro::rekords_van_jaar", [](QWidget& d) {
            QListWidget* years = static_cast<rekords_van_jaar&>(d).rekords_jaar_lys;
            QListWidgetItem* item = years->findItems(QStringLiteral("2026"), Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            const QPoint at = years->visualItemRect(item).center();
            QTest::mouseClick(years->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(years->viewport(), Qt::LeftButton, {}, at);
        });
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            if (auto* list = qobject_cast<skl_leerders*>(QApplication::activeModalWidget())) {
                shown << list->windowTitle() << list->skl_aktief->text();
                list->reject();
            }
        });
        watch.start();
        QTest::mouseClick(chooser.soek_leerders, Qt::LeftButton);
    });
    return shown;
}

void PrintTo(const grade_walk& walk, std::ostream* out)
{
    *out << walk.name;
}

// LEARNER DETAILS, grade 11.
sk91_prg* grade_11_browser(sk9_mnu& menu)
{
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->gj_data[1]->selectAll();
        QTest::keyClicks(chooser->gj_data[1], QStringLiteral("11"));
        QTest::mouseClick(chooser->gj_ok, Qt::LeftButton);
    });
    QTest::mouseClick(menu.sk9_menu[1], Qt::LeftButton);
    auto* browser = shown_window<sk91_prg>();
    if (!browser)
        ADD_FAILURE() << "no browser of grade 11";
    return browser;
}

// Kind 12 from grade 11's browser: February's weeks, OK, then the print of the summary shown.
road_result attendance_summary(sk9_mnu& menu)
{
    road_result shown;
    sk91_prg* browser = grade_11_browser(menu);
    if (!browser)
        return shown;
    choose_report(browser, 12);
    auto* form = shown_window<sk122_d4_prg>();
    if (!form) {
        ADD_FAILURE() << "no attendance summary form";
        return shown;
    }
    for (const auto& [box, date] : {std::pair{form->dr_data[1], QStringLiteral("2026.02.02")},
                                    {form->dr_data[2], QStringLiteral("2026.02.27")}}) {
        box->selectAll();
        QTest::keyClicks(box, date);
    }
    printed().clear();
    QTest::mouseClick(form->dr_ok, Qt::LeftButton);
    if (form->isVisible()) {
        for (int r = 0; r < form->druk_grid->rowCount(); ++r)
            if (QTableWidgetItem* item = form->druk_grid->item(r, 0))
                shown << item->text();
        press_on_printer_choice("druk_ok");
        QTest::mouseClick(form->print_grid, Qt::LeftButton);
        shown += printed_texts();
    }
    return shown;
}

// The administration's attendance reports, which no window of this program offers: run over
// grade 11's browser, the window that asks.
road_result daily_absenteeism(sk9_mnu& menu)
{
    if (!grade_11_browser(menu))
        return {};
    printed().clear();
    begin_print_job();
    print_daily_absenteeism({QStringLiteral("2026.02.02"), QStringLiteral("2026.02.27"), false, false});
    return printed_texts();
}

road_result annexure_a(sk9_mnu& menu)
{
    if (!grade_11_browser(menu))
        return {};
    dialogs().answer_text(QStringLiteral("C:\\KORVANDIS"));
    export_attendance_workbook(QStringLiteral("2026.02.02"), QStringLiteral("2026.02.27"));
    return {};
}

// The administration's list of wrong identity numbers, whose count message claims the school.
road_result wrong_id_list(sk9_mnu& menu)
{
    if (!grade_11_browser(menu))
        return {};
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    wrong_id_numbers(ppl_dta);
    return {};
}

// A staff member's new post number, replaced in every grade's records or in none.
road_result post_number_change(sk9_mnu& menu)
{
    if (!grade_11_browser(menu))
        return {};
    if (change_post_number(QStringLiteral("1"), QStringLiteral("99")))
        return {QStringLiteral("POST NUMBER 1 REPLACED WITH 99 IN EVERY GRADE")};
    return {};
}

const grade_walk walks[] = {
    {"SchoolList", school_list},
    {"AttendanceSummary", attendance_summary},
    {"DailyAbsenteeism", daily_absenteeism},
    {"AnnexureA", annexure_a},
    {"WrongIdList", wrong_id_list},
    {"PostNumberChange", post_number_change},
};

class PartialWalks : public demo_school_test,
                     public ::testing::WithParamInterface<std::tuple<grade_walk, bool>> {};

// Grades 8 and 12 are held: a walk that went on after the first refusal would meet the second
// and unload a further window.
TEST_P(PartialWalks, NameTheGradeNotReadOrCloseWithTheirWindow)
{
    const auto& [walk, afrikaans] = GetParam();
    sk9_mnu* menu = unlocked_menu(afrikaans);
    ASSERT_NE(menu, nullptr);
    open_probe grade_12(root(), QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226\\ppl_cmp.dbf"), "exclusive", true);
    open_probe grade_8(root(), QStringLiteral("C:\\KORVANDIS\\ADMIN\\L826\\ppl_cmp.dbf"), "exclusive", true);
    ASSERT_EQ(grade_12.result(), 0);
    ASSERT_EQ(grade_8.result(), 0);
    dialogs().clear();

    road_result shown = walk.road(*menu);

    const QString in_use = in_language(QStringLiteral("  REEDS IN GEBRUIK ... PROBEER WEER LATER !"),
                                       QStringLiteral("  ALREADY IN  USE ... TRY AGAIN LATER !"));
    QStringList messages;
    for (const dialog_request& call : dialogs().calls())
        if (call.kind == dialog_kind::message)
            messages << call.text;
    const QStringList refusals = messages.filter(in_use);
    EXPECT_EQ(refusals.size(), 1) << "the walk stops at its first refusal:\n"
                                  << messages.join(u'\n').toStdString();
    for (const QString& refusal : refusals)
        messages.removeAll(refusal);
    shown += messages;
    if (!shown.isEmpty()) {
        const QString text = shown.join(u'\n');
        EXPECT_TRUE(text.contains(in_language(QStringLiteral(" NIE GELEES NIE"), QStringLiteral(" NOT READ"))))
            << "claims the whole school:\n" << text.toStdString();
    }
    EXPECT_TRUE(menu->isVisible()) << "the menu the user came from stays";
}

INSTANTIATE_TEST_SUITE_P(HeldGrade, PartialWalks, ::testing::Combine(::testing::ValuesIn(walks), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<PartialWalks::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Afrikaans" : "English");
                         });

} // namespace

} // namespace tavro::test
