// TAVRO-RUVAVO on the demo school, looked at as a user looks: every window the window sweep
// reaches, with its data, left without saving; then the data root must be as it was, apart
// from what the program writes on opening (listed below with the reasons).
#include "tests/look_tour/look_tour.h"
#include "tests/look_tour/ruvavo_start.h"

#include "tests/support/enter_at_questions.h"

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

#include <memory>

namespace tavro::test {

namespace {

modal_answer pressing(const char* button)
{
    return [button](QWidget& window) { click(window, QLatin1String(button)); };
}

// The first class of the class choice, taken.
void pick_first_class(QWidget& choice)
{
    click_item(choice.findChild<QAbstractItemView*>(QStringLiteral("klas_lys_0")), 0);
    click(choice, QStringLiteral("dkk_ok"));
}

// A leaver document's options: its date box and its letterhead box clicked, the calendar and
// the letterhead chooser they open left with Esc, then the options left with Esc.
modal_answer looking_at_boxes(std::vector<const char*> boxes)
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
std::map<QString, modal_answer> look_answers()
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
int row_showing(QAbstractItemView* view, int column, const QString& text)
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
        in_modal(
            sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
            [&](QWidget& chooser) {
                auto& c = static_cast<graad_jaar&>(chooser);
                c.gj_data[1]->selectAll();
                QTest::keyClicks(c.gj_data[1], QStringLiteral("12"));
                click(c.gj_ok);
            });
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
        if (GetParam().reports_first)
            look_at_reports(sweep, *browser);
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
        for (std::size_t option = 1; option <= 5; ++option) {
            in_modal(
                sweep, "tavro::sk91_opmerkings", [&] { click(browser.alg_opsies[7]); },
                [&](QWidget& w) {
                    auto& remarks = static_cast<sk91_opmerkings&>(w);
                    if (remarks.oor_opsie[option]->isEnabled()) {
                        click(remarks.oor_opsie[option]);
                        click(remarks.oor_ok);
                    }
                    close_by_escape(w);
                });
        }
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

bool is_empty(const QByteArray& bytes)
{
    return bytes.isEmpty();
}

// What TAVRO-RUVAVO writes on the demo school while the user only looks, each with its reason.
std::vector<allowed_change> ruvavo_changes(const tour_case& where)
{
    using c = allowed_change;
    const QString grade = grade_folder(where, QStringLiteral("12"));
    const QString general = general_folder(where);
    const QString staff = staff_folder(where);
    const QString settings = QStringLiteral("ProgramData/KORVANDIS/");
    const QString program = QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/");
    std::vector<allowed_change> allowed = program_start_changes(where);
    allowed.insert(
        allowed.end(),
        {
            {grade + QStringLiteral("*_random.txt"),
             c::created,
             QStringLiteral(
                 "the key opener makes each missing data file of the grade it opens, empty, and the "
                 "layout upgrades leave their empty markers (PH2014, pig2014, pi54)"),
             {},
             &is_empty},
            {grade + QStringLiteral("Ppl_prom_random.txt"), c::any,
             QStringLiteral("opening the marks sheet stores the system's verdicts in the learner's promotion "
                            "record, appended when the learner has none")},
            {grade + QStringLiteral("promosie_boodskappe.txt"), c::created,
             QStringLiteral("a grade without its promotion messages gets the program folder's template when "
                            "it opens"),
             {},
             [](const QByteArray& bytes) {
                 return bytes ==
                        file_bytes(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO\\promosie_boodskappe.txt"));
             }},
            {grade + QStringLiteral("pi5_random.txt"), c::created,
             QStringLiteral(
                 "the cycle files' upgrade makes the subject slot values the grade does not have yet")},
            {grade + QStringLiteral("pi?_dta.dbf"), c::created,
             QStringLiteral(
                 "the browser's cycle and weight tables are made from their empty templates when missing")},
            {grade + QStringLiteral("opsies/*_opsies_v2.txt"), c::any,
             QStringLiteral(
                 "each options dialog on the way to the printer choice keeps the options the user "
                 "confirmed (the dialogs of the leaver documents and the card layout have no other way "
                 "out than their OK, which Esc presses)")},
            {general + QStringLiteral("graad_ouderdomme.txt"), c::created,
             QStringLiteral(
                 "the normal ages of the grades, written once a year when the chooser takes a grade")},
            {general + QStringLiteral("prm_prom_random.txt"), c::created,
             QStringLiteral("the promotion settings get their defaults when the year has none")},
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
    // With the program folder's promotion messages the sheet has verdicts to store.
    if (installed()) {
        EXPECT_TRUE(changed_since_before().contains(grade_folder(GetParam(), QStringLiteral("12")) +
                                                    QStringLiteral("Ppl_prom_random.txt")))
            << "the marks sheet stored no verdicts";
    }
    expect_root_as_before(ruvavo_changes(GetParam()));
}

class RuvavoSaveTour : public RuvavoLookTour {};

// One change saved in each of a few windows, each the way a user saves it; each must change
// only its own record.
TEST_P(RuvavoSaveTour, EachSaveChangesOnlyItsRecord)
{
    const QString grade = grade_folder(GetParam(), QStringLiteral("12"));
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    sweep.answer_modals(look_answers());
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    sk91_prg* browser = show_pieter_of_grade_12(sweep, *menu);
    ASSERT_NE(browser, nullptr);

    // A remark: words typed at its end, stored as the page closes with Esc.
    in_modal(
        sweep, "tavro::sk91_opmerkings", [&] { click(browser->alg_opsies[7]); },
        [&](QWidget& w) {
            auto& remarks = static_cast<sk91_opmerkings&>(w);
            click(remarks.oor_opsie[1]);
            click(remarks.oor_ok);
            const auto before = data_root_snapshot::take(root());
            remarks.teks_area->moveCursor(QTextCursor::End);
            QTest::keyClicks(remarks.teks_area, QStringLiteral(" LOOKED AT"));
            close_by_escape(w);
            SCOPED_TRACE("remark");
            expect_only_records_changed(before, data_root_snapshot::take(root()),
                                        {table_records(before, grade + QStringLiteral("ppl_cmp.dbf")),
                                         {grade + QStringLiteral("ppl_cmp.dbt")}});
        });

    // A mark typed into the first cell of the marks sheet that takes one.
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); },
        [&](QWidget& w) {
            const auto before = data_root_snapshot::take(root());
            type_first_mark(static_cast<sk127_prg_punte&>(w));
            SCOPED_TRACE("typed mark");
            expect_only_records_changed(before, data_root_snapshot::take(root()),
                                        {{grade + QStringLiteral("pnt_dta_random.txt"), 0, 492}});
            close_by_escape(w);
        });
    click(browser->admin_exit);

    // Smit's years at the school on his experience page, and a free period of his time-table
    // marked with a click.
    click(menu->sk9_menu[2]);
    auto* staff = frame->findChild<sk411_prg*>();
    ASSERT_NE(staff, nullptr);
    const int smit = row_showing(staff->prs_grid, 3, QStringLiteral("Smit"));
    in_modal(
        sweep, "tavro::sk411_inlees", [&] { double_click_item(staff->prs_grid, smit, 3); },
        [&](QWidget& w) {
            auto& details = static_cast<sk411_inlees&>(w);
            in_modal(
                sweep, "tavro::sk416_prg", [&] { click(details.alg_opsies[5]); },
                [&](QWidget& page) {
                    const auto before = data_root_snapshot::take(root());
                    QLineEdit* years = static_cast<sk416_prg&>(page).jre_data[1];
                    years->selectAll();
                    QTest::keyClicks(years, QStringLiteral("9"));
                    click(page, QStringLiteral("jre_ok"));
                    SCOPED_TRACE("staff detail");
                    expect_only_records_changed(
                        before, data_root_snapshot::take(root()),
                        {{staff_folder(GetParam()) + QStringLiteral("prs_alg_random.txt"), 0, 4103}});
                });
            in_modal(
                sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
                [&](QWidget& t) {
                    QTableWidget* grid = static_cast<sk622_prg&>(t).rstr_grid;
                    const auto before = data_root_snapshot::take(root());
                    for (int period = 1; period < grid->columnCount(); ++period)
                        if (grid->item(1, period) && grid->item(1, period)->text().trimmed().isEmpty()) {
                            click_item(grid, 1, period);
                            break;
                        }
                    SCOPED_TRACE("time-table cell");
                    expect_only_records_changed(
                        before, data_root_snapshot::take(root()),
                        {{timetable_folder(GetParam()) + QStringLiteral("Pos_Dta_random.txt"), 0, 2182}});
                    close_by_escape(t);
                });
            details.close();
        });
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
// The saves are the same in either language and on either workstation.
// The questions are the same in either language.
INSTANTIATE_TEST_SUITE_P(Workstation, RuvavoQuestionTour, ::testing::Values(tour_cases()[2]), &tour_case_name);
INSTANTIATE_TEST_SUITE_P(Workstation, RuvavoSaveTour, ::testing::Values(tour_cases().front()), &tour_case_name);

} // namespace

} // namespace tavro::test
