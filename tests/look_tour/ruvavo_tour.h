#pragma once

// What the tours of TAVRO-RUVAVO share: the start from the splash, the answers to the modal
// windows met on the way to the printer choice, the roads through the learners and the staff,
// and what the program writes while a user only looks.
#include "tests/look_tour/look_tour.h"
#include "tests/look_tour/ruvavo_start.h"

#include "common/windows/controls.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/rekords_van_jaar.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_browser/skl_leerders.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/sk416_prg.h"
#include "ruvavo/timetables/sk622_prg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace tavro::test {

inline modal_answer pressing(const char* button)
{
    return [button](QWidget& window) { click(window, QLatin1String(button)); };
}

// The first class of the class choice, taken.
inline void pick_first_class(QWidget& choice)
{
    click_item(choice.findChild<QAbstractItemView*>(QStringLiteral("klas_lys_0")), 0);
    click(choice, QStringLiteral("dkk_ok"));
}

// A leaver document's options: its date box and its letterhead box clicked, the calendar and
// the letterhead chooser they open left with Esc, then the options left with Esc.
inline modal_answer looking_at_boxes(std::vector<const char*> boxes)
{
    return [boxes](QWidget& options) {
        for (const char* name : boxes) {
            QWidget* box = options.findChild<QWidget*>(QLatin1String(name));
            if (!box) {
                ADD_FAILURE() << "no box " << name;
                continue;
            }
            // The chooser a box opens shows while the sweep answers the options: it is left
            // with Esc here.
            QTimer leave;
            QObject::connect(&leave, &QTimer::timeout, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                if (shown && shown != &options)
                    close_by_escape(*shown);
            });
            leave.start(20);
            QTest::mouseClick(box, Qt::LeftButton);
        }
        close_by_escape(options);
    };
}

// The modal windows met on the way to the printer choice, answered as a user going on to print
// answers them; the printer choice itself is cancelled, the others are left with Esc.
inline std::map<QString, modal_answer> look_answers()
{
    const modal_answer escape = [](QWidget& w) { close_by_escape(w); };
    return {
        {"tavro::druk_klas_kies", &pick_first_class},
        {"tavro::sk125_d2_opsies", pressing("or_ok")},
        {"tavro::sk127_puntelyste_opsies", pressing("or_ok")},
        {"tavro::sk1_merk_leerders", pressing("merk_ok")},
        {"tavro::kies_drukker", pressing("druk_stop")},
        {"tavro::sk125_d1_opsie5", looking_at_boxes({"ps_data_1", "ps_data_3"})},
        {"tavro::sk125_d1_opsie6", looking_at_boxes({"ea_data_3", "ea_data_8"})},
        {"tavro::sk125_d1_opsie7", looking_at_boxes({"or_data_1", "or_data_2"})},
        {"tavro::letterhead_chooser", escape},
        {"tavro::card_layout_window", escape},
        {"tavro::sk0_calendar", escape},
        {"tavro::statistics", escape},
        {"tavro::MathCalc", escape},
        {"tavro::sk127_prg_akademies", escape},
    };
}

// The row of a list whose column shows the text.
inline int row_showing(QAbstractItemView* view, int column, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString().startsWith(text, Qt::CaseInsensitive))
            return r;
    ADD_FAILURE() << "no row " << text.toStdString() << " in " << view->objectName().toStdString();
    return 0;
}

class RuvavoLookTour : public program_tour<startup> {
protected:
    void SetUp() override
    {
        look_tour_test::SetUp();
        run_installed(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/TAVRO-RUVAVO"));
        install_ruvavo_windows();
        take_before();
    }

    // From the splash, as a user starts the program: the language button, the password.
    sk9_mnu* start()
    {
        sk9_mnu* menu = start_ruvavo(frame, afrikaans());
        if (!menu)
            return nullptr;
        // The time-out's panel, left without a password; the system information.
        click(menu->timeout);
        click(menu->ww_ok);
        QTest::mouseClick(menu->os_naam, Qt::LeftButton);
        return menu;
    }

    // Grade 12 chosen from the main menu and Pieter's details shown: the browser, or null.
    static sk91_prg* show_pieter_of_grade_12(window_sweep& sweep, sk9_mnu& menu)
    {
        open_grade(sweep, menu, QStringLiteral("12"));
        auto* browser = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
        EXPECT_NE(browser, nullptr);
        if (browser)
            double_click_item(browser->ppl_grid,
                              row_showing(browser->ppl_grid, 1, QStringLiteral("VAN DER MERWE, PIETER")), 1);
        return browser;
    }

    void look_at_learners(window_sweep& sweep, sk9_mnu& menu)
    {
        in_modal(
            sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
            [&](QWidget& chooser) { choose_grade(sweep, static_cast<graad_jaar&>(chooser)); });
        auto* browser = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
        ASSERT_NE(browser, nullptr);
        double_click_item(browser->ppl_grid,
                          row_showing(browser->ppl_grid, 1, QStringLiteral("VAN DER MERWE, PIETER")), 1);
        look_at_learner_pages(sweep, *browser);
        if (GetParam().reports_first) {
            // The staff browser points the program's folder at the staff data: the reports
            // after it still act on the browser's grade, and make no file elsewhere.
            visit_staff_browser(menu);
            look_at_reports(sweep, *browser);
        }
        in_modal(
            sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); },
            [&](QWidget& sheet) { look_at_marks_sheet(sheet); });
        if (!GetParam().reports_first)
            look_at_reports(sweep, *browser);
        in_modal(
            sweep, "tavro::graad_jaar", [&] { click(browser->nuwe_graad_klas); },
            [&](QWidget& chooser) { look_at_grade_averages(sweep, static_cast<graad_jaar&>(chooser)); });
        if (auto* again = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg")))
            click(again->admin_exit);
    }

    // STAFF DETAILS, and the staff browser left by its exit.
    static void visit_staff_browser(sk9_mnu& menu)
    {
        click(menu.sk9_menu[2]);
        auto* staff = static_cast<sk411_prg*>(shown_window("tavro::sk411_prg"));
        ASSERT_NE(staff, nullptr);
        click(staff->staff_exit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The school-wide learner list and the year records on the way, then grade 12.
    static void choose_grade(window_sweep& sweep, graad_jaar& chooser)
    {
        const auto listed = expect_modal(sweep, "tavro::skl_leerders", [](QWidget& list) {
            click_item(static_cast<skl_leerders&>(list).ppl_grid, 1, 1);
            close_by_escape(list);
        });
        in_modal(
            sweep, "tavro::rekords_van_jaar",
            [&] { QTest::mouseClick(chooser.soek_leerders, Qt::LeftButton); },
            [](QWidget& years) {
                double_click_item(static_cast<rekords_van_jaar&>(years).rekords_jaar_lys, 0);
            });
        expect_shown(sweep, "tavro::skl_leerders", listed);
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
        click(chooser.gj_ok);
    }

    // Medical, family (with its learners), merits and extramural pages, left with Esc; then
    // each remark opened in the editor and left with Esc, which stores what the editor holds
    // (that must then be what the file held).
    static void look_at_learner_pages(window_sweep& sweep, sk91_prg& browser)
    {
        const std::pair<int, const char*> pages[] = {{1, "tavro::sk91_medies"},
                                                     {2, "tavro::sk91_gesin"},
                                                     {5, "tavro::sk91_gedrag"},
                                                     {6, "tavro::sk91_buitemuurs"}};
        for (const auto& [button, page] : pages) {
            in_modal(
                sweep, page, [&] { click(browser.alg_opsies[std::size_t(button)]); },
                [&](QWidget& w) {
                    if (auto* learners = w.findChild<QPushButton*>(QStringLiteral("wys_leerders")))
                        measure_after(sweep, w, QStringLiteral("learners"), [&] { click(learners); });
                    close_by_escape(w);
                });
        }
        for (std::size_t option = 1; option <= 5; ++option)
            in_remark(sweep, browser, option, [](sk91_opmerkings& remarks) { close_by_escape(remarks); });
    }

    // The remarks page opened from the browser with the remark of the option loaded, where the
    // page offers it; then the steps, which close the page.
    static void in_remark(window_sweep& sweep, sk91_prg& browser, std::size_t option,
                          const std::function<void(sk91_opmerkings&)>& steps)
    {
        in_modal(
            sweep, "tavro::sk91_opmerkings", [&] { click(browser.alg_opsies[7]); },
            [&](QWidget& w) {
                auto& remarks = static_cast<sk91_opmerkings&>(w);
                if (remarks.oor_opsie[option]->isEnabled()) {
                    click(remarks.oor_opsie[option]);
                    click(remarks.oor_ok);
                }
                steps(remarks);
            });
    }

    static void look_at_marks_sheet(QWidget& sheet)
    {
        for (const char* button :
             {"vertoon_slaagvereistes", "wys_ander_vakke", "akademiese_info", "wys_calculator", "druk_grid"})
            if (auto* b = sheet.findChild<QPushButton*>(QLatin1String(button)); b && b->isVisible())
                click(b);
        close_by_escape(sheet);
    }

    // Every report of the chooser, each form with its dialogs up to the printer choice.
    static void look_at_reports(window_sweep& sweep, sk91_prg& browser)
    {
        for (int kind : {1, 2, 5, 6, 7, 8, 9, 10, 11, 12}) {
            SCOPED_TRACE(kind);
            look_at_report(sweep, browser, kind);
        }
    }

    // One report of the chooser (its kind as the chooser numbers it), its form with its dialogs
    // up to the printer choice, which the sweep's answer takes.
    static void look_at_report(window_sweep& sweep, sk91_prg& browser, int kind)
    {
        click(browser.task_options[5]);
        auto* chooser = static_cast<l_ruvavo_kies_druk*>(shown_window("tavro::l_ruvavo_kies_druk"));
        ASSERT_NE(chooser, nullptr);
        click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
        for (QWidget* form :
             {shown_window("tavro::sk125_d1_prg"), shown_window("tavro::sk125_d2_prg"),
              shown_window("tavro::sk125_rooster"), shown_window("tavro::sk127_puntelyste_prg"),
              shown_window("tavro::sk122_d4_prg")}) {
            if (!form)
                continue;
            const QPointer<QWidget> alive(form);
            for (const char* button : {"sk_ok_0", "sk_ok_1", "dr_ok", "vak_name_ok", "print_grid"}) {
                if (!alive)
                    break;
                if (auto* b = form->findChild<QPushButton*>(QLatin1String(button));
                    b && b->isVisible() && b->isEnabled())
                    measure_after(sweep, *form, QString(), [&] { click(b); });
            }
            if (alive)
                alive->close();
        }
    }

    static void look_at_grade_averages(window_sweep& sweep, graad_jaar& chooser)
    {
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
        in_modal(
            sweep, "tavro::gemiddeldes_verander_prg", [&] { click(chooser.gj_nutsprogramme); },
            [&](QWidget& w) {
                auto& averages = static_cast<gemiddeldes_verander_prg&>(w);
                if (averages.vak_name->count() > 0)
                    click_item(averages.vak_name, 0);
                click(averages.calculator);
                click(averages.druk_opsie[1]);
                click(averages.admin_exit);
            });
    }

    void look_at_staff(window_sweep& sweep, sk9_mnu& menu)
    {
        click(menu.sk9_menu[2]);
        auto* browser = frame->findChild<sk411_prg*>();
        ASSERT_NE(browser, nullptr);
        click(browser->personeel_tipe);
        click(browser->personeel_tipe);
        in_modal(
            sweep, "tavro::sk417_prg", [&] { click(browser->alg_opsies[6]); },
            [&](QWidget& w) { look_at_register(sweep, static_cast<sk417_prg&>(w)); });
        for (const char* surname : {"Smit", "Steyn"}) {
            const int row = row_showing(browser->prs_grid, 3, QLatin1String(surname));
            in_modal(
                sweep, "tavro::sk411_inlees", [&] { double_click_item(browser->prs_grid, row, 3); },
                [&](QWidget& details) { look_at_member(sweep, static_cast<sk411_inlees&>(details)); });
        }
        click(browser->staff_exit);
    }

    // The member's pages, register, time-table and remarks, then the window's close box.
    static void look_at_member(window_sweep& sweep, sk411_inlees& details)
    {
        QTest::mouseClick(details.opmerkings, Qt::LeftButton);
        if (auto* remarks_exit = details.findChild<QPushButton*>(QStringLiteral("teks_exit"));
            remarks_exit && remarks_exit->isVisible())
            click(remarks_exit);
        const char* pages[] = {"tavro::sk412_prg", "tavro::sk413_prg", "tavro::sk414_prg", "tavro::sk415_prg",
                               "tavro::sk416_prg"};
        for (std::size_t page = 1; page <= 5; ++page)
            in_modal(
                sweep, pages[page - 1], [&] { click(details.alg_opsies[page]); },
                [](QWidget& w) { look_at_staff_page(w); });
        in_modal(
            sweep, "tavro::sk417_prg", [&] { click(details.alg_opsies[6]); },
            [&](QWidget& w) { look_at_register(sweep, static_cast<sk417_prg&>(w)); });
        in_modal(
            sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
            [](QWidget& w) {
                click(static_cast<sk622_prg&>(w).task_options[3]);
                close_by_escape(w);
            });
        details.close();
    }

    // A page's second screen and a row of each of its grids opened for editing, then Esc.
    static void look_at_staff_page(QWidget& page)
    {
        if (auto* next = page.findChild<QPushButton*>(QStringLiteral("screen_next"));
            next && next->isVisible()) {
            click(next);
            click(page, QStringLiteral("screen_prev"));
        }
        for (const char* grid_name :
             {"kwl_grid_0", "kwl_grid_1", "aan_grid", "skl_grid", "vak_grid", "b_m_grid", "b_o_grid"})
            if (auto* grid = page.findChild<QTableWidget*>(QLatin1String(grid_name));
                grid && grid->isVisible() && grid->rowCount() > 0)
                click_item(grid, 0);
        close_by_escape(page);
    }

    // Its months, a month, the entries of a day and the calendar with its holiday kinds: each
    // list left without a pick.
    static void look_at_register(window_sweep& sweep, sk417_prg& reg)
    {
        double_click_item(reg.maand_lys, 2);
        measure_after(sweep, reg, QString(), [&] { click_item(reg.afw_grid, 2, 3, Qt::RightButton); });
        click(reg.task_options[1]);
        measure_after(sweep, reg, QString(), [&] { double_click_item(reg.maand_kalender, 2, 2); });
        QTest::keyClick(&reg, Qt::Key_Escape);
    }
};

inline bool is_empty(const QByteArray& bytes)
{
    return bytes.isEmpty();
}

// What TAVRO-RUVAVO writes on the demo school while the user only looks, each with its reason.
inline std::vector<allowed_change> ruvavo_changes(const tour_case& where)
{
    using c = allowed_change;
    const QString grade = grade_folder(where, QStringLiteral("12"));
    const QString staff = staff_folder(where);
    const QString settings = QStringLiteral("ProgramData/KORVANDIS/");
    const QString program = QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/");
    std::vector<allowed_change> allowed = program_start_changes(where);
    allowed.insert(
        allowed.end(),
        {
            {staff + QStringLiteral("prs_afw_random.txt"), c::appended,
             QStringLiteral("a month chosen in the staff register gives each member it lists without an "
                            "absence record an empty one")},
            {program + QStringLiteral("bmi_kde.txt"), c::created,
             QStringLiteral("the extramural codes are copied into the program folder when it has none")},
            {program + QStringLiteral("password.txt"), c::created,
             QStringLiteral("the passwords file is made with the default passwords when missing")},
            {settings + QStringLiteral("graad_jaar.txt"), c::created,
             QStringLiteral("the grade and year last chosen")},
            {settings + QStringLiteral("networklock.txt"), c::created,
             QStringLiteral("the data-path lock file, made when missing by the table opener")},
            {settings + QStringLiteral("skl_dta_tnr.txt"), c::created,
             QStringLiteral("the admission counter is carried to the workstation when it has none")},
        });
    return allowed;
}

} // namespace tavro::test
