// TAVRO-RUVAVO on the demo school, looked at as a user looks: every window the window sweep
// reaches, with its data, left without saving; then the data root must be as it was, apart
// from what the program writes on opening (listed below with the reasons).
#include "tests/look_tour/ruvavo_tour.h"

#include "tests/support/enter_at_questions.h"

#include "common/marks/promotion_record.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/sk416_prg.h"
#include "ruvavo/timetables/sk622_prg.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {

namespace {

// Whether a record of the promotion file holds a verdict of the system.
bool holds_system_verdict(const QByteArray& file)
{
    for (qsizetype at = 0; at + qsizetype(sizeof(promotion_record)) <= file.size(); at += sizeof(promotion_record)) {
        const auto record = record_from_bytes<promotion_record>(file.mid(at, sizeof(promotion_record)));
        for (const auto& verdict : record.system_verdict)
            if (!verdict.get().trimmed().isEmpty())
                return true;
    }
    return false;
}

TEST_P(RuvavoLookTour, LeavesTheDataRootAsItWas)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    sweep.answer_modals(look_answers());
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    look_at_learners(sweep, *menu);
    look_at_staff(sweep, *menu);
    // Every window the tour reaches, and every one it answers on the way.
    QStringList reached = {"tavro::ruvavo_splash",         "tavro::sk9_mnu",
                           "tavro::graad_jaar",            "tavro::rekords_van_jaar",
                           "tavro::skl_leerders",          "tavro::sk91_prg",
                           "tavro::sk91_medies",           "tavro::sk91_gesin",
                           "tavro::sk91_gedrag",           "tavro::sk91_buitemuurs",
                           "tavro::sk91_opmerkings",       "tavro::sk127_prg_punte",
                           "tavro::l_ruvavo_kies_druk",    "tavro::sk125_d1_prg",
                           "tavro::sk125_d2_prg",          "tavro::sk125_rooster",
                           "tavro::sk127_puntelyste_prg",  "tavro::sk122_d4_prg",
                           "tavro::gemiddeldes_verander_prg", "tavro::sk411_prg",
                           "tavro::sk411_inlees",          "tavro::sk412_prg",
                           "tavro::sk413_prg",             "tavro::sk414_prg",
                           "tavro::sk415_prg",             "tavro::sk416_prg",
                           "tavro::sk417_prg",             "tavro::sk622_prg"};
    for (const auto& [answered, answer] : look_answers())
        reached << answered;
    expect_shown_windows(reached);
    // The sheet decides verdicts on opening: the demo school holds them as it stores them.
    const QByteArray* promotions =
        before().bytes(grade_folder(GetParam(), QStringLiteral("12")) + QStringLiteral("Ppl_prom_random.txt"));
    ASSERT_NE(promotions, nullptr);
    EXPECT_TRUE(holds_system_verdict(*promotions)) << "the demo school holds no verdicts";
    expect_root_as_before(ruvavo_changes(GetParam()));
}

class RuvavoQuestionTour : public RuvavoLookTour {
protected:
    // The first cell of the time-table's days that holds a period; none: (-1, -1).
    static std::pair<int, int> first_period(const sk622_prg& table)
    {
        const QTableWidget* grid = table.rstr_grid;
        for (int row = 1; row < grid->rowCount(); ++row)
            for (int column = 1; column < grid->columnCount(); ++column)
                if (const QTableWidgetItem* cell = grid->item(row, column); cell && !cell->text().trimmed().isEmpty())
                    return {row, column};
        return {-1, -1};
    }

    static void right_press(QTableWidget* grid, int row, int column)
    {
        grid->scrollToItem(grid->item(row, column));
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    }

    // The marks sheet's promotion row: an override picked from its list, then the reset.
    static void ask_on_marks_sheet(QWidget& w)
    {
        auto& sheet = static_cast<sk127_prg_punte&>(w);
        const int row = sheet.grids().promotion_row;
        int pm = -1;
        for (int c = 0; c < sheet.grids().vak_pnt_grid.cols(); ++c)
            if (sheet.grids().vak_pnt_grid.text(0, c).trimmed() == u"PM")
                pm = c;
        ASSERT_GE(pm, 0);
        double_click_item(sheet.vak_pnt_grid, row, pm);
        if (sheet.pbt_lys->isVisible() && sheet.pbt_lys->count() > 0)
            double_click_item(sheet.pbt_lys, 0);
        sheet.vak_pnt_grid->setCurrentCell(row, pm);
        right_press(sheet.vak_pnt_grid, row, pm);
        close_by_escape(sheet);
    }

    // The staff register's erase of a member's month and its year-end erase (a day picked).
    static void ask_on_register(sk417_prg& reg)
    {
        double_click_item(reg.maand_lys, 2);
        click_item(reg.afw_grid, 2, 2, Qt::RightButton);
        QTest::mousePress(reg.task_options[1], Qt::RightButton);
        QTest::keyClick(&reg, Qt::Key_Escape);
    }

    static void ask_on_member(window_sweep& sweep, sk411_inlees& details)
    {
        in_modal(
            sweep, "tavro::sk416_prg", [&] { click(details.alg_opsies[5]); },
            [](QWidget& w) {
                QTest::mouseClick(static_cast<sk416_prg&>(w).kwl_vakke, Qt::LeftButton);
                close_by_escape(w);
            });
        in_modal(
            sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
            [](QWidget& w) {
                auto& table = static_cast<sk622_prg&>(w);
                const auto [row, column] = first_period(table);
                EXPECT_GE(row, 0) << "the member has no period to free";
                if (row >= 0)
                    right_press(table.rstr_grid, row, column);
                click(table.task_options[1]);
                close_by_escape(w);
            });
        details.close();
    }
};

// Each question of the windows on the tour whose Yes would erase, free, delete or replace
// stored data, answered with Enter as a user who does not read it answers it: the data root is
// then as after a look.
TEST_P(RuvavoQuestionTour, EnterAtEveryQuestionKeepsTheData)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    std::map<QString, modal_answer> answers = look_answers();
    // The year-end erase asks from which day: the day the calendar shows, taken with Enter.
    answers["tavro::sk0_calendar"] = [](QWidget& w) {
        auto* calendar = w.findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    };
    sweep.answer_modals(answers);
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    enter_at_questions enter;

    sk91_prg* learners = show_pieter_of_grade_12(sweep, *menu);
    ASSERT_NE(learners, nullptr);
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(learners->alg_opsies[3]); }, &ask_on_marks_sheet);
    click(learners->admin_exit);

    click(menu->sk9_menu[2]);
    auto* staff = frame->findChild<sk411_prg*>();
    ASSERT_NE(staff, nullptr);
    in_modal(
        sweep, "tavro::sk417_prg", [&] { click(staff->alg_opsies[6]); },
        [](QWidget& w) { ask_on_register(static_cast<sk417_prg&>(w)); });
    in_modal(
        sweep, "tavro::sk411_inlees",
        [&] { double_click_item(staff->prs_grid, row_showing(staff->prs_grid, 3, QStringLiteral("Smit")), 3); },
        [&](QWidget& details) { ask_on_member(sweep, static_cast<sk411_inlees&>(details)); });
    click(staff->staff_exit);

    // Every such question met, and none took Yes.
    const QStringList questions = {
        "DO YOU REALLY WISH TO CHANGE THE LEARNERS' PROMOTION",
        "DO YOU REALLY WISH TO RESET THE LEARNERS' PROMOTION",
        "DO YOU WISH TO ERASE ALL ENTRIES FOR",
        "Do you really wish to erase ALL attendance from",
        "THIS FUNCTION WILL MAKE IRRECOVERABLE CHANGES TO YOUR DATA",
        "DO YOU REALLY WISH TO FREE DAY",
        "ARE YOU SURE ?",
    };
    for (const QString& question : questions)
        EXPECT_TRUE(std::any_of(enter.asked().begin(), enter.asked().end(),
                                [&](const QString& asked) { return asked.startsWith(question); }))
            << question.toStdString() << " was not asked; asked:\n"
            << enter.asked().join(u'\n').toStdString();
    QStringList answered;
    for (std::size_t i = 0; i < enter.answers().size(); ++i)
        answered << enter.asked().value(qsizetype(i)).left(60) + QStringLiteral(" -> ") +
                        QString::number(int(enter.answers()[i]));
    SCOPED_TRACE(answered.join(u'\n').toStdString());
    expect_root_as_before(ruvavo_changes(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Workstations, RuvavoLookTour, ::testing::ValuesIn(tour_cases()), &tour_case_name);
// The questions are the same in either language.
INSTANTIATE_TEST_SUITE_P(Workstation, RuvavoQuestionTour, ::testing::Values(tour_cases()[2]),
                         &tour_case_name);

} // namespace

} // namespace tavro::test
