// The roads a new user takes first on a fresh demo school, one after the other: after each the
// data root is as it was before it, but for what the program writes while a user only looks
// (ruvavo_changes). A road that writes is named with what it wrote.
#include "tests/look_tour/ruvavo_tour.h"

#include "common/windows/check_list_box.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "tools/sample_school/sample_school.h"

namespace tavro::test {

namespace {

class RuvavoFirstLook : public RuvavoLookTour {
protected:
    struct road {
        const char* what;
        std::function<void(window_sweep&, sk9_mnu&)> walk;
        // What the user chose on the road and the program keeps for the next time.
        std::vector<allowed_change> chosen = {};
    };

    // Pieter's grade 12 in the browser, the steps, then the browser left by its exit.
    static void with_pieter(window_sweep& sweep, sk9_mnu& menu, const std::function<void(sk91_prg&)>& steps)
    {
        sk91_prg* browser = show_pieter_of_grade_12(sweep, menu);
        ASSERT_NE(browser, nullptr);
        steps(*browser);
        click(browser->admin_exit);
    }

    // A report of the chooser printed as a user goes on to print it: its form's buttons and
    // the steps after each, up to the printer, which prints.
    static void print_report(window_sweep& sweep, sk91_prg& browser, int kind)
    {
        click(browser.task_options[5]);
        auto* chooser = static_cast<l_ruvavo_kies_druk*>(shown_window("tavro::l_ruvavo_kies_druk"));
        ASSERT_NE(chooser, nullptr);
        click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
        // The mark lists run from their options and series choice, with no form left to show.
        const QPointer<QWidget> form =
            kind == 8 ? shown_window("tavro::sk125_d2_prg") : shown_window("tavro::sk127_puntelyste_prg");
        for (const char* button : {"sk_ok_0", "sk_ok_1", "dr_ok", "vak_name_ok", "print_grid"})
            for (const char* go_on : {"", "dv_ok", "kor_ok", "do_ok"}) {
                const char* name = *go_on ? go_on : button;
                if (!form)
                    return;
                if (auto* b = form->findChild<QPushButton*>(QLatin1String(name)); b && b->isVisible() && b->isEnabled())
                    measure_after(sweep, *form, QString(), [&] { click(b); });
            }
        if (form)
            form->close();
    }

    std::vector<road> roads() const
    {
        return {
            {"each grade opened in the learner browser",
             [this](window_sweep& sweep, sk9_mnu& menu) {
                 for (const QString& grade : demo_school_options(QString(), GetParam().year()).grades) {
                     SCOPED_TRACE(grade.toStdString());
                     in_modal(
                         sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
                         [&](QWidget& chooser) {
                             auto& c = static_cast<graad_jaar&>(chooser);
                             c.gj_data[1]->selectAll();
                             QTest::keyClicks(c.gj_data[1], grade);
                             click(c.gj_ok);
                         });
                     auto* browser = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
                     ASSERT_NE(browser, nullptr);
                     click(browser->admin_exit);
                 }
             }},
            {"a learner shown",
             [](window_sweep& sweep, sk9_mnu& menu) { with_pieter(sweep, menu, [](sk91_prg&) {}); }},
            {"the marks sheet opened and closed without a mark typed",
             [](window_sweep& sweep, sk9_mnu& menu) {
                 with_pieter(sweep, menu, [&](sk91_prg& browser) {
                     in_modal(
                         sweep, "tavro::sk127_prg_punte", [&] { click(browser.alg_opsies[3]); },
                         [](QWidget& sheet) { close_by_escape(sheet); });
                 });
             }},
            {"a class list printed",
             [](window_sweep& sweep, sk9_mnu& menu) {
                 with_pieter(sweep, menu, [&](sk91_prg& browser) { print_report(sweep, browser, 8); });
             }},
            {"a mark list printed",
             [](window_sweep& sweep, sk9_mnu& menu) {
                 with_pieter(sweep, menu, [&](sk91_prg& browser) { print_report(sweep, browser, 11); });
             },
             {{grade_folder(GetParam(), QStringLiteral("12")) + QStringLiteral("ks_opsies.12"),
               allowed_change::created,
               QStringLiteral("the series the user picked for the grade's mark lists, kept for its next run")}}},
            {"the staff browser opened and left", [](window_sweep&, sk9_mnu& menu) { visit_staff_browser(menu); }},
        };
    }
};

TEST_P(RuvavoFirstLook, EachRoadLeavesTheDemoSchoolAsItWas)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    std::map<QString, modal_answer> answers = look_answers();
    // The print goes on, as a new user's first print does: every subject of the mark list, the
    // first series of marks.
    answers["tavro::kies_drukker"] = pressing("druk_ok");
    answers["tavro::sk127_puntelyste_opsies"] = [](QWidget& w) {
        auto& options = static_cast<sk127_puntelyste_opsies&>(w);
        for (int row = 0; row < options.vak_name->count(); ++row)
            options.vak_name->set_ticked(row, true);
        click(w, QStringLiteral("or_ok"));
    };
    answers["tavro::kies_siklusse_data"] = [](QWidget& w) {
        auto& chooser = static_cast<kies_siklusse_data&>(w);
        if (const QTableWidgetItem* column = chooser.siklus_grid->item(1, 0);
            !column || column->text().trimmed().isEmpty())
            click_item(chooser.siklus_grid, 1, 1);
        click(chooser.siklus_ok);
    };
    sweep.answer_modals(answers);
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    // The program's start is no road: what it writes is allowed by its own reasons.
    expect_root_as_before(ruvavo_changes(GetParam()));
    for (const road& way : roads()) {
        SCOPED_TRACE(way.what);
        age_files(root());
        const data_root_snapshot before = data_root_snapshot::take(root());
        way.walk(sweep, *menu);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<allowed_change> allowed = look_tour_common_changes();
        const std::vector<allowed_change> looks = ruvavo_changes(GetParam());
        allowed.insert(allowed.end(), looks.begin(), looks.end());
        allowed.insert(allowed.end(), way.chosen.begin(), way.chosen.end());
        const QStringList wrote = unexplained_changes(before, data_root_snapshot::take(root()), allowed);
        EXPECT_TRUE(wrote.isEmpty()) << way.what << " wrote:\n" << wrote.join(u'\n').toStdString();
    }
    expect_shown_windows({"tavro::sk91_prg", "tavro::sk127_prg_punte", "tavro::sk125_d2_prg",
                          "tavro::sk127_puntelyste_opsies", "tavro::kies_siklusse_data", "tavro::kies_drukker",
                          "tavro::sk411_prg"});
}

// The demo school as a school installs it, in both languages; and on the tests' own folder.
INSTANTIATE_TEST_SUITE_P(Workstations, RuvavoFirstLook,
                         ::testing::Values(tour_cases()[0], tour_cases()[2], tour_cases()[3]), &tour_case_name);

} // namespace

} // namespace tavro::test
