// Every road of TAVRO-RUVAVO that walks records, taken on the demo school from a learner's
// details as a user takes it: each must leave the program-wide values as it found them, so that
// a window opened afterwards still acts on what the user chose.
#include "tests/look_tour/look_tour.h"
#include "tests/look_tour/ruvavo_start.h"
#include "tests/sweep/program_roads.h"
#include "tests/support/printer_choice_steps.h"

#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/windows/check_list_box.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/windows/check_list_box.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/rekords_van_jaar.h"
#include "ruvavo/learner_browser/sk91_gesin.h"
#include "ruvavo/learner_browser/sk91_medies.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_admin/sk125_prg.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie4.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/marks_sheet/sk127_prg_akademies.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/admin_lists.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/timetables/sk622_prg.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace tavro::test {

namespace {

void press(QWidget& window, const char* button)
{
    click(window, QLatin1String(button));
}

// Where a road's report goes at the printer choice: nowhere (cancelled there), into a workbook
// under C:\EXPORT, nowhere after EXCEL (cancelled at the save dialog), or into a workbook in a
// folder that is not there (the save fails), or on paper where no printer is installed (the PDF
// offered in its place, its save dialog cancelled).
enum class output { cancelled, workbook, save_cancelled, save_failed, pdf_offered };

// The printer choice's answer for the road under way, and the workbooks it named.
struct printer_answer {
    output way = output::cancelled;
    QStringList files; // suite paths, without the extension the export adds
    int named = 0;     // across roads, so that no export meets an earlier one's file
    int choices = 0;   // printer choices answered on the road
    QStringList headings; // the job heading each printer choice showed
};

void answer_printer_choice(QWidget& choice, printer_answer& answer)
{
    ++answer.choices;
    if (const auto* heading = choice.findChild<QLabel*>(QStringLiteral("drukwerk_naam")))
        answer.headings << heading->text();
    switch (answer.way) {
    case output::cancelled:
        press(choice, "druk_stop");
        return;
    case output::workbook:
        answer.files << QStringLiteral("C:\\EXPORT\\ROAD %1").arg(++answer.named);
        dialogs().answer_text(answer.files.last());
        break;
    case output::save_cancelled:
        dialogs().answer_cancel();
        break;
    case output::save_failed:
        dialogs().answer_text(QStringLiteral("C:\\GONE\\ROAD %1").arg(++answer.named));
        break;
    case output::pdf_offered:
        decline_pdf_saves();
        press(choice, "druk_ok");
        return;
    }
    press(choice, "kies_excel");
}

// The modal windows met on the way, answered as a user going on to print answers them: the
// whole grade, the options as they stand, the learners ticked; the printer choice as the road
// says.
std::map<QString, modal_answer> road_answers(printer_answer& printer)
{
    const modal_answer escape = [](QWidget& w) { close_by_escape(w); };
    return {
        {"tavro::druk_klas_kies", [](QWidget& w) { press(w, "dkk_ok"); }},
        {"tavro::sk125_d2_opsies", [](QWidget& w) { press(w, "or_ok"); }},
        {"tavro::sk127_puntelyste_opsies",
         [](QWidget& w) {
             // The first subject ticked, as the list needs one.
             auto& options = static_cast<sk127_puntelyste_opsies&>(w);
             if (options.vak_name->count() > 0)
                 options.vak_name->set_ticked(0, true);
             press(w, "or_ok");
         }},
        {"tavro::kies_siklusse_data",
         [](QWidget& w) {
             // The first series, under a name of its own; the chooser keeps a choice made before.
             auto& chooser = static_cast<kies_siklusse_data&>(w);
             if (const QTableWidgetItem* column = chooser.siklus_grid->item(1, 0);
                 !column || column->text().trimmed().isEmpty())
                 click_item(chooser.siklus_grid, 1, 1);
             if (chooser.siklus_info->isVisible()) {
                 chooser.si_data[2]->clear();
                 QTest::keyClicks(chooser.si_data[2], QStringLiteral("AK1"));
                 click(chooser.si_ok);
             }
             click(chooser.siklus_ok);
         }},
        {"tavro::sk1_merk_leerders",
         [](QWidget& w) {
             // With none ticked the run has nothing to print: the user ticks all first.
             if (static_cast<sk1_merk_leerders&>(w).ppl_lys->ticked_count() == 0)
                 press(w, "merk_alles");
             press(w, "merk_ok");
         }},
        {"tavro::kies_drukker", [&printer](QWidget& w) { answer_printer_choice(w, printer); }},
        {"tavro::sk125_d1_opsie4",
         [](QWidget& w) {
             // The reference letter asks for a letterhead before it goes on.
             auto& options = static_cast<sk125_d1_opsie4&>(w);
             if (options.field(2).trimmed().isEmpty())
                 options.set_field(2, QStringLiteral("BRIEFHOOF"));
             press(w, "gr_ok");
         }},
        {"tavro::sk125_d1_opsie5", escape},
        {"tavro::sk125_d1_opsie6", escape},
        {"tavro::sk125_d1_opsie7", escape},
        {"tavro::letterhead_chooser", escape},
        {"tavro::card_layout_window", escape},
        {"tavro::sk0_calendar", escape},
        {"tavro::statistics", escape},
        {"tavro::sk127_prg_akademies", escape},
        {"tavro::sk127_prg_punte", escape},
    };
}

// What a road works on: the program as the user left it, the browser showing the learner.
struct road_context {
    window_sweep& sweep;
    sk9_mnu& menu;
    sk91_prg* browser = nullptr;
    QString learner; // the list's name column of the learner shown
    QString number;  // and its admission number
};

// A window of the learner shown names the learner's admission number in its caption.
void expect_caption_of(const QWidget& window, const QString& number)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b%1\\b").arg(number)).match(window.windowTitle()).hasMatch())
        << window.objectName().toStdString() << " is headed \"" << window.windowTitle().toStdString()
        << "\", not learner " << number.toStdString();
}

struct road {
    std::string name;
    std::function<void(road_context&)> take;
    // The values the road sets for the user on purpose, each with the reason.
    values_set_on_purpose set_on_purpose = {};
    output way = output::cancelled;
    bool prints = false; // the road goes up to the printer choice
    bool learner_report = false; // a report of the browser's chooser, on the learners of its grade
};

sk91_prg* shown_browser()
{
    return static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
}

int row_named(QAbstractItemView* view, int column, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString() == text)
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return 0;
}

void show_learner(road_context& c)
{
    c.browser = shown_browser();
    ASSERT_NE(c.browser, nullptr);
    double_click_item(c.browser->ppl_grid, row_named(c.browser->ppl_grid, 1, c.learner), 1);
}

void choose_grade(graad_jaar& chooser)
{
    chooser.gj_data[1]->selectAll();
    QTest::keyClicks(chooser.gj_data[1], QStringLiteral("11"));
}

// A report of the browser's chooser, through its form's buttons up to the printer choice; a
// form may close itself when its run ends.
const values_set_on_purpose report_choices = {
    {"report_kind", "the report chooser stores the report chosen"},
    {"report_title", "the report chooser stores the caption of the report chosen"},
    {"report_heading", "each report heads its job before the printer choice; the job's end keeps it"},
    {"selected_class_count", "the class choice counts the classes the user ticked"},
    {"entire_grade_chosen", "the class choice notes whether the user took the whole grade"},
};

// A workbook export: the folder the user chose.
const values_set_on_purpose export_choices = {
    {"export_folder", "the folder of the last workbook export, the attendance export's default folder"},
};

values_set_on_purpose
with_export(output way, values_set_on_purpose values)
{
    if (way == output::workbook)
        values.insert(values.end(), export_choices.begin(), export_choices.end());
    return values;
}

// The leaver documents' options: each sets the letterhead its document prints with.
const values_set_on_purpose letterheads = {
    {"letterhead_name", "the document's options set the letterhead the user chose for it"},
    {"briefhoof_lys", "the letterhead names, read from the school's letterhead folder"},
    {"public_arrays.briefhoof_lys", "the letterhead names, read from the school's letterhead folder"},
};

road report(int kind, const char* form_class, const char* name,
            values_set_on_purpose more = {}, output way = output::cancelled)
{
    values_set_on_purpose on_purpose = report_choices;
    on_purpose.insert(on_purpose.end(), more.begin(), more.end());
    on_purpose = with_export(way, std::move(on_purpose));
    return {name,
            [kind, form_class](road_context& c) {
                click(c.browser->task_options[5]);
                QWidget* chooser = shown_window("tavro::l_ruvavo_kies_druk");
                ASSERT_NE(chooser, nullptr);
                click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
                const QPointer<QWidget> form = shown_window(form_class);
                const auto press_shown = [&form](const char* button) {
                    if (!form)
                        return;
                    if (auto* b = form->findChild<QPushButton*>(QLatin1String(button));
                        b && b->isVisible() && b->isEnabled())
                        click(b);
                };
                for (const char* button : {"sk_ok_0", "sk_ok_1", "dr_ok", "vak_name_ok", "print_grid"}) {
                    press_shown(button);
                    // The options a print button shows before it prints, taken as they stand.
                    for (const char* go_on : {"dv_ok", "kor_ok", "do_ok"})
                        press_shown(go_on);
                }
                // Left as a user leaves it: Esc.
                if (form && form->isVisible())
                    QTest::keyClick(form, Qt::Key_Escape);
                if (form && form->isVisible())
                    form->close();
            },
            on_purpose, way, true, true};
}

// The report kinds of the browser's chooser: each is taken up to the printer choice and
// cancelled there, and once more exported.
struct report_kind {
    int kind;
    const char* form_class;
    const char* name;
    const char* exported_name;
    values_set_on_purpose more = {};
};

std::vector<report_kind> report_kinds()
{
    return {
        {1, "tavro::sk125_d1_prg", "student cards", "student cards exported"},
        {2, "tavro::sk125_d1_prg", "learner profiles", "learner profiles exported"},
        {3, "tavro::sk125_d1_prg", "detail report", "detail report exported"},
        {4, "tavro::sk125_d1_prg", "reference letters", "reference letters exported", letterheads},
        {5, "tavro::sk125_d1_prg", "transfer cards", "transfer cards exported", letterheads},
        {6, "tavro::sk125_d1_prg", "ZE-RIN requests", "ZE-RIN requests exported", letterheads},
        {7, "tavro::sk125_d1_prg", "release forms", "release forms exported", letterheads},
        {8, "tavro::sk125_d2_prg", "class lists", "class lists exported"},
        {9, "tavro::sk125_d2_prg", "IQ lists", "IQ lists exported"},
        {10, "tavro::sk125_rooster", "learner time-tables", "learner time-tables exported"},
        {11, "tavro::sk127_puntelyste_prg", "mark lists", "mark lists exported"},
        {12, "tavro::sk122_d4_prg", "attendance summaries and registers", "attendance summaries exported"},
    };
}

const std::pair<const char*, const char*> shown_language = {
    "learner_language", "the browser hands the language of the learner it shows to the page it opens"};

// A page of the learner, opened and left.
road learner_page(int button, const char* page, const char* name)
{
    return {name,
            [button, page](road_context& c) {
                in_modal(
                    c.sweep, page, [&] { click(c.browser->alg_opsies[std::size_t(button)]); },
                    [&](QWidget& w) {
                        expect_caption_of(w, c.number);
                        close_by_escape(w);
                    });
            },
            {shown_language}};
}

// The grade averages of grade 11, chosen from the browser: the first subject's averages
// printed with the window's print button.
road grade_averages(const char* name, output way)
{
    return {name,
            [](road_context& c) {
                in_modal(
                    c.sweep, "tavro::graad_jaar", [&] { click(c.browser->nuwe_graad_klas); },
                    [&](QWidget& w) {
                        auto& chooser = static_cast<graad_jaar&>(w);
                        choose_grade(chooser);
                        in_modal(
                            c.sweep, "tavro::gemiddeldes_verander_prg",
                            [&] { click(chooser.gj_nutsprogramme); },
                            [](QWidget& a) {
                                auto& averages = static_cast<gemiddeldes_verander_prg&>(a);
                                if (averages.vak_name->count() > 0)
                                    click_item(averages.vak_name, 0);
                                if (averages.druk_opsie[1]->isVisible())
                                    click(averages.druk_opsie[1]);
                                click(averages.admin_exit);
                            });
                        if (w.isVisible())
                            click(chooser.gj_ok);
                    });
                show_learner(c);
            },
            with_export(way, {}), way, true};
}

// The staff browser's attendance register, then a member's time-table printed.
road staff_register_and_time_table(const char* name, output way)
{
    return {
        name,
        [](road_context& c) {
            click(c.menu.sk9_menu[2]);
            auto* staff = static_cast<sk411_prg*>(shown_window("tavro::sk411_prg"));
            ASSERT_NE(staff, nullptr);
            in_modal(
                c.sweep, "tavro::sk417_prg", [&] { click(staff->alg_opsies[6]); },
                [](QWidget& w) {
                    auto& reg = static_cast<sk417_prg&>(w);
                    double_click_item(reg.maand_lys, 2);
                    QTest::keyClick(&reg, Qt::Key_Escape);
                });
            in_modal(
                c.sweep, "tavro::sk411_inlees", [&] { double_click_item(staff->prs_grid, 0, 3); },
                [&](QWidget& w) {
                    auto& details = static_cast<sk411_inlees&>(w);
                    in_modal(
                        c.sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
                        [](QWidget& t) {
                            click(static_cast<sk622_prg&>(t).task_options[3]);
                            close_by_escape(t);
                        });
                    close_by_escape(details);
                });
            click(staff->staff_exit);
            // The browser goes as the events after the click let it, before the user's next click.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        with_export(
            way,
            {{"grade_year_path", "the main menu points the folder at the staff data for the staff browser"},
             {"opened_post_number",
              "the staff browser names the member the user opens, for the member's windows"},
             {"current_post_number",
              "the staff time-table takes the member's post as the post last worked on"},
             {"periods_per_day", "the time-table's shape stays as the time-table window last loaded it"},
             {"days_per_cycle", "the time-table's shape stays as the time-table window last loaded it"},
             {"first_break_after", "the time-table's shape stays as the time-table window last loaded it"},
             {"second_break_after", "the time-table's shape stays as the time-table window last loaded it"},
             {"post_time_table_record_number", "the record of the post the time-table window showed last"},
             {"report_heading", "the time-table's print heads its job before the printer choice"},
             {"report_title", "the time-table's print names its workbook before the printer choice"},
             {"id_check_message", "the ID number check leaves the reason it found for its caller to show"}}),
        way, true};
}

// STAFF DETAILS on the main menu, and the staff browser left by its exit: the menu points the
// program's folder at the staff data for it.
void visit_staff_browser(road_context& c)
{
    click(c.menu.sk9_menu[2]);
    auto* staff = static_cast<sk411_prg*>(shown_window("tavro::sk411_prg"));
    ASSERT_NE(staff, nullptr);
    click(staff->staff_exit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The road taken after a visit to the staff browser.
road after_staff_browser(road r)
{
    r.name += " after the staff browser";
    r.take = [take = std::move(r.take)](road_context& c) {
        visit_staff_browser(c);
        take(c);
    };
    return r;
}

std::vector<road> report_roads()
{
    std::vector<road> all;
    for (const report_kind& k : report_kinds())
        all.push_back(report(k.kind, k.form_class, k.name, k.more));
    return all;
}

std::vector<road> roads()
{
    std::vector<road> all = report_roads();
    for (const report_kind& k : report_kinds())
        all.push_back(report(k.kind, k.form_class, k.exported_name, k.more, output::workbook));
    std::vector<road> others = {
        report(8, "tavro::sk125_d2_prg", "class lists, save dialog cancelled", {}, output::save_cancelled),
        report(8, "tavro::sk125_d2_prg", "class lists, save failed", {}, output::save_failed),
        learner_page(1, "tavro::sk91_medies", "medical page"),
        learner_page(2, "tavro::sk91_gesin", "family page"),
        learner_page(5, "tavro::sk91_gedrag", "merits page"),
        learner_page(6, "tavro::sk91_buitemuurs", "extra-mural page"),
        learner_page(7, "tavro::sk91_opmerkings", "remarks page"),
        {"marks sheet",
         [](road_context& c) {
             in_modal(
                 c.sweep, "tavro::sk127_prg_punte", [&] { click(c.browser->alg_opsies[3]); },
                 [](QWidget& w) { close_by_escape(w); });
         },
         {shown_language}},
        grade_averages("grade averages", output::cancelled),
        grade_averages("grade averages exported", output::workbook),
        {"school-wide learner list",
         [](road_context& c) {
             in_modal(
                 c.sweep, "tavro::graad_jaar", [&] { click(c.browser->nuwe_graad_klas); },
                 [&](QWidget& w) {
                     auto& chooser = static_cast<graad_jaar&>(w);
                     const auto listed = expect_modal(c.sweep, "tavro::skl_leerders",
                                                      [](QWidget& list) { close_by_escape(list); });
                     in_modal(
                         c.sweep, "tavro::rekords_van_jaar",
                         [&] { QTest::mouseClick(chooser.soek_leerders, Qt::LeftButton); },
                         [](QWidget& years) {
                             double_click_item(static_cast<rekords_van_jaar&>(years).rekords_jaar_lys, 0);
                         });
                     expect_shown(c.sweep, "tavro::skl_leerders", listed);
                     choose_grade(chooser);
                     click(chooser.gj_ok);
                 });
             show_learner(c);
         },
         {{"next_admission_number",
           "the list settles the school's admission counter above the largest number"}}},
        staff_register_and_time_table("staff attendance register and time-table", output::cancelled),
        staff_register_and_time_table("staff attendance register and time-table exported", output::workbook),
        // No window of this program opens the learner list administration: it is taken as the
        // hidden administration menu would open it, on the grade chosen in the grade chooser.
        {"learner list administration",
         [](road_context& c) {
             in_modal(
                 c.sweep, "tavro::graad_jaar", [&] { click(c.browser->nuwe_graad_klas); },
                 [](QWidget& w) {
                     auto& chooser = static_cast<graad_jaar&>(w);
                     choose_grade(chooser);
                     click(chooser.gj_ok);
                 });
             show_learner(c);
             const QPointer<sk125_prg> admin = sk125_prg::show_form(nullptr);
             ASSERT_NE(admin, nullptr);
             ASSERT_GT(admin->ppl_grid->topLevelItemCount(), 2);
             QTest::mouseClick(admin->ppl_grid->header()->viewport(), Qt::LeftButton, {},
                               {admin->ppl_grid->header()->sectionViewportPosition(2) + 4, 4});
             click_item(admin->ppl_grid, 2, 1);
             click(admin->afwesighede);
             click(admin->afwesig_grid);
             click(admin->afwesig_ok);
             double_click_item(admin->ppl_grid, 2, 1);
             click(admin->admin_exit);
             ASSERT_TRUE(admin.isNull() || !admin->isVisible());
         },
         {{"grade_year_path", "the grade chooser points the folder at the grade the user chose"},
          {"current_learner_number", "the list takes the learner the user clicks, and none on a reload"},
          {"public_arrays.ppl_tnr_lys", "the list's load keeps the numbers it listed, for other learner lists"},
          {"public_arrays.ppl_tnr_data", "the list's load keeps the numbers it listed, for other learner lists"}}},
        // The administration menu's duplicate check, as its form runs it on opening.
        {"duplicate admission numbers",
         [](road_context&) {
             data_control control(QStringLiteral("ppl_dta"));
             admin_list list;
             check_duplicate_admission_numbers(list, control);
         }},
    };
    all.insert(all.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    for (road& r : report_roads())
        all.push_back(after_staff_browser(std::move(r)));
    return all;
}

// A value typed where a window of the shown learner stores, as a user saves it: the browser's
// button that opens the window, the typing and saving, and the files of the grade's folder whose
// record of that learner must change (none for a page that saves nothing).
struct save_case {
    const char* name;
    int button;
    const char* window;
    std::function<void(window_sweep&, QWidget&)> type_and_save;
    std::vector<const char*> table_files = {}; // dBASE tables
    std::vector<const char*> memo_files = {};
    std::vector<std::pair<const char*, qsizetype>> random_files = {}; // with their record length
    bool family_remark = false; // the family's remark file, named in the family's record
};

std::function<void(window_sweep&, QWidget&)> remark(int option)
{
    return [option](window_sweep&, QWidget& w) {
        auto& remarks = static_cast<sk91_opmerkings&>(w);
        click(remarks.oor_opsie[std::size_t(option)]);
        click(remarks.oor_ok);
        remarks.teks_area->moveCursor(QTextCursor::End);
        QTest::keyClicks(remarks.teks_area, QStringLiteral(" SEEN"));
        close_by_escape(w);
    };
}

std::function<void(window_sweep&, QWidget&)> page_box(QLineEdit* (*box)(QWidget&), const char* ok)
{
    return [box, ok](window_sweep&, QWidget& w) {
        QLineEdit* edit = box(w);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("DR X"));
        press(w, ok);
    };
}

std::vector<save_case> save_cases()
{
    return {
        {"medical page", 1, "tavro::sk91_medies",
         page_box([](QWidget& w) { return static_cast<sk91_medies&>(w).dr_data[1]; }, "dr_ok")},
        {"family page", 2, "tavro::sk91_gesin",
         page_box([](QWidget& w) { return static_cast<sk91_gesin&>(w).gsn_data[1]; }, "gsn_ok")},
        {"first remark", 7, "tavro::sk91_opmerkings", remark(1), {"ppl_cmp.dbf"}, {"ppl_cmp.dbt"}},
        {"fourth remark", 7, "tavro::sk91_opmerkings", remark(4), {"ppl_cmp.dbf"}, {"ppl_cmp.dbt"}},
        {"family remark", 7, "tavro::sk91_opmerkings", remark(5), {}, {}, {}, true},
        {"marks sheet", 3, "tavro::sk127_prg_punte",
         [](window_sweep&, QWidget& w) {
             type_first_mark(static_cast<sk127_prg_punte&>(w));
             close_by_escape(w);
         },
         {},
         {},
         // The mark changes its position's verdict, stored in the learner's promotion record.
         {{"pnt_dta_random.txt", 492}, {"Ppl_prom_random.txt", 418}}},
        {"academic details", 3, "tavro::sk127_prg_punte",
         [](window_sweep& sweep, QWidget& w) {
             // The years in the grade, typed in the sheet's academic details and stored with OK.
             auto& sheet = static_cast<sk127_prg_punte&>(w);
             in_modal(
                 sweep, "tavro::sk127_prg_akademies", [&] { click(sheet.akademiese_info); },
                 [](QWidget& d) {
                     auto& details = static_cast<sk127_prg_akademies&>(d);
                     details.aka_info[3]->selectAll();
                     QTest::keyClicks(details.aka_info[3], QStringLiteral("3"));
                     click(details.akademies_ok);
                 });
             close_by_escape(w);
         },
         {"ppl_cmp.dbf"}},
    };
}

// The family's remark: a file of its own in the family folder's remarks folder, named in the
// record of the shown learner's family, and nothing else changed.
void expect_family_remark(const data_root_snapshot& before, const data_root_snapshot& after, const QString& surname)
{
    const QString families = QStringLiteral("KORVANDIS/ADMIN/F26/");
    const QStringList remarks = changed_names(before, after).filter(families + QStringLiteral("opmerkings/"));
    ASSERT_EQ(remarks.size(), 1) << remarks.join(u' ').toStdString();
    EXPECT_TRUE(after.bytes(remarks[0])->contains(" SEEN")) << remarks[0].toStdString();
    const saved_record family{families + QStringLiteral("Gsn_Cmp_random.txt"), 0, 2120};
    const QByteArray record = changed_record(before, after, family);
    EXPECT_TRUE(record.contains(QFileInfo(remarks[0]).completeBaseName().toLatin1()) &&
                record.contains(surname.toLatin1()))
        << "the family record saved is not the " << surname.toStdString() << " family's naming "
        << remarks[0].toStdString() << ":\n" << QString::fromLatin1(record).replace(QChar(0), u' ').toStdString();
    expect_only_records_changed(before, after, {family},
                                {{remarks[0], allowed_change::created, QStringLiteral("the family's remark")}});
}

QStringList export_folder_files()
{
    return QDir(host_path(QStringLiteral("C:\\EXPORT")).value_or(QString())).entryList(QDir::Files);
}

// A road that exports wrote each workbook it was given a name for, and none outlives the run;
// one cancelled at the save dialog got that far and wrote nothing.
void expect_exported(const road& r, const printer_answer& printer, const QStringList& files_before)
{
    EXPECT_EQ(export_workbook, nullptr) << r.name << " left its workbook open";
    if (r.prints) {
        EXPECT_GT(printer.choices, 0) << r.name << " never reached the printer choice";
    }
    if (r.way == output::save_cancelled || r.way == output::save_failed) {
        EXPECT_EQ(export_folder_files(), files_before) << r.name << " wrote a file";
    }
    if (r.way == output::save_failed) {
        EXPECT_FALSE(dialogs().texts().filter(QStringLiteral("C:\\GONE\\ROAD")).isEmpty())
            << r.name << " did not say the workbook was not saved: " << dialogs().texts().join(u'|').toStdString();
    }
    // Every end of the run is the export's: nothing went to paper instead.
    if (r.way == output::workbook) {
        static const QRegularExpression paper_end(
            QStringLiteral("^(PRINTING|DRUKWERK|NOTHING WAS PRINTED|NIKS IS GEDRUK)"));
        EXPECT_TRUE(dialogs().texts().filter(paper_end).isEmpty())
            << r.name << " told: " << dialogs().texts().join(u'|').toStdString();
    }
    for (const QString& file : printer.files) {
        QFile workbook_file(host_path(file + QStringLiteral(".xlsx")).value_or(QString()));
        const QByteArray bytes =
            workbook_file.open(QIODevice::ReadOnly) ? workbook_file.readAll() : QByteArray();
        // A workbook is a zip archive whose entries name its worksheets.
        EXPECT_TRUE(bytes.startsWith("PK") && bytes.contains("xl/worksheets/sheet1.xml"))
            << r.name << " wrote no workbook " << file.toStdString();
    }
}

// What a job that another job cancelled before left as the heading: every job heads itself.
const QString earlier_heading = QStringLiteral("AN EARLIER JOB : CANCELLED");

// The files below C:\KORVANDIS, as names relative to it.
QStringList korvandis_files()
{
    QStringList names;
    const QString top = host_path(QStringLiteral("C:\\KORVANDIS")).value_or(QString());
    for (QDirIterator it(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        names << QDir(top).relativeFilePath(it.next());
    return names;
}

// A printing road heads its own job; a learner report makes no file outside the folder of the
// browser's grade but the general folder of its year (the reference letters' quality words).
void expect_own_job(const road& r, const printer_answer& printer, const QStringList& files_before,
                    const window_grade& grade)
{
    for (const QString& heading : printer.headings)
        EXPECT_NE(heading, earlier_heading) << r.name << " showed the heading an earlier job left";
    if (!r.learner_report)
        return;
    const QString grade_folder = QStringLiteral("ADMIN/") + suite_file_name(grade.folder()) + u'/';
    const QString general_folder = QStringLiteral("GENERAL/G") + grade.year() + u'/';
    for (const QString& name : korvandis_files()) {
        if (files_before.contains(name))
            continue;
        EXPECT_TRUE(name.startsWith(grade_folder, Qt::CaseInsensitive) ||
                    name.startsWith(general_folder, Qt::CaseInsensitive))
            << r.name << " made KORVANDIS/" << name.toStdString() << " outside the grade's folder";
    }
}

// Takes the road from the browser of the context and checks what it leaves: the program-wide
// values, the grade state (no key's file and no index of another grade than the browser's), the
// job's heading, its exports and the files it made.
void take_and_check(road_context& c, const road& r, printer_answer& printer)
{
    SCOPED_TRACE(r.name);
    printer.way = r.way;
    printer.files.clear();
    printer.choices = 0;
    printer.headings.clear();
    dialogs().clear();
    const QStringList files_before = export_folder_files();
    const QStringList data_before = korvandis_files();
    report_heading = earlier_heading;
    const program_values_snapshot before;
    r.take(c);
    ASSERT_NE(c.browser, nullptr);
    expect_exported(r, printer, files_before);
    if (r.prints)
        expect_own_job(r, printer, data_before, c.browser->grade());
    const QStringList changed = changes_not_on_purpose(before, r.set_on_purpose, c.browser->grade());
    EXPECT_TRUE(changed.isEmpty()) << r.name << " left changed:\n" << changed.join(u'\n').toStdString();
}

// The marks sheet, then a value saved in each window that stores, for the learner the browser
// shows and no other, in the browser's grade folder.
void save_in_each_window(road_context& c)
{
    window_sweep& sweep = c.sweep;
    const QString& number = c.number;
    QString caption;
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(c.browser->alg_opsies[3]); },
        [&](QWidget& sheet) {
            caption = sheet.windowTitle();
            close_by_escape(sheet);
        });
    EXPECT_TRUE(caption.contains(u'(' + number + u')'))
        << caption.toStdString() << " for " << number.toStdString();

    const QString folder =
        QStringLiteral("KORVANDIS/ADMIN/") + suite_file_name(c.browser->grade().folder()) + u'/';
    for (const save_case& save : save_cases()) {
        SCOPED_TRACE(save.name);
        const auto before = data_root_snapshot::take(drive_c_host_folder());
        const program_values_snapshot values;
        in_modal(
            sweep, save.window, [&] { click(c.browser->alg_opsies[std::size_t(save.button)]); },
            [&](QWidget& w) {
                expect_caption_of(w, number);
                save.type_and_save(sweep, w);
            });
        const auto after = data_root_snapshot::take(drive_c_host_folder());
        const QStringList changed = changes_not_on_purpose(values, {}, c.browser->grade());
        EXPECT_TRUE(changed.isEmpty()) << save.name << " left changed:\n" << changed.join(u'\n').toStdString();
        if (save.family_remark) {
            expect_family_remark(before, after, c.learner.section(u',', 0, 0).trimmed());
            continue;
        }
        std::vector<saved_record> records;
        for (const char* table : save.table_files)
            records.push_back(table_records(before, folder + QLatin1String(table)));
        for (const auto& [file, length] : save.random_files)
            records.push_back({folder + QLatin1String(file), 0, length});
        for (const saved_record& record : records)
            expect_record_of_learner(before, after, record, number.toInt());
        for (const char* memo : save.memo_files)
            records.push_back({folder + QLatin1String(memo)});
        expect_only_records_changed(before, after, records);
    }
}

class RuvavoRoads : public ruvavo_sweep_test, public ::testing::WithParamInterface<bool> {
protected:
    sk9_mnu* start() { return start_ruvavo(frame, GetParam()); }

    // LEARNER DETAILS on the main menu and the grade chosen: the browser it opens.
    sk91_prg* open_browser(window_sweep& sweep, sk9_mnu& menu, const QString& grade)
    {
        const QList<sk91_prg*> before = frame->findChildren<sk91_prg*>();
        in_modal(
            sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
            [&grade](QWidget& w) {
                auto& chooser = static_cast<graad_jaar&>(w);
                chooser.gj_data[1]->selectAll();
                QTest::keyClicks(chooser.gj_data[1], grade);
                click(chooser.gj_ok);
            });
        for (sk91_prg* browser : frame->findChildren<sk91_prg*>())
            if (!before.contains(browser) && browser->isVisible())
                return browser;
        return nullptr;
    }

    // The browser of grade 11 with its second learner shown.
    void show_second_learner(road_context& c)
    {
        ASSERT_NE(c.browser, nullptr);
        c.learner = c.browser->ppl_grid->model()->index(1, 1).data().toString();
        c.number = c.browser->ppl_grid->model()->index(1, 2).data().toString().trimmed();
        ASSERT_FALSE(c.number.isEmpty());
        double_click_item(c.browser->ppl_grid, 1, 1);
    }

    // The program started with the sweep answering its questions, and the browser of grade 11
    // open with its second learner shown: where the roads start.
    std::optional<road_context> start_on_grade_11(window_sweep& sweep, printer_answer& printer)
    {
        sweep.answer_modals(road_answers(printer));
        sweep.set_answer_others(true);
        sk9_mnu* menu = start();
        if (!menu) {
            ADD_FAILURE() << "no main menu";
            return std::nullopt;
        }
        road_context c{sweep, *menu, open_browser(sweep, *menu, QStringLiteral("11")), {}, {}};
        show_second_learner(c);
        if (HasFatalFailure())
            return std::nullopt;
        return c;
    }
};

TEST_P(RuvavoRoads, EachRoadLeavesTheProgramValuesAsItFoundThem)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), {});
    printer_answer printer;
    std::optional<road_context> started = start_on_grade_11(sweep, printer);
    ASSERT_TRUE(started.has_value());
    road_context& c = *started;
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));

    for (const road& r : roads())
        take_and_check(c, r, printer);
    // After every road the marks sheet still opens for the learner the browser shows, and each
    // window stores for that learner.
    save_in_each_window(c);
}

// Beside a second browser on grade 12, every report, page and save of the browser of grade 11
// acts on grade 11: a window's grade is its own.
TEST_P(RuvavoRoads, EachRoadBesideASecondBrowserActsOnItsOwnGrade)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), {});
    printer_answer printer;
    std::optional<road_context> started = start_on_grade_11(sweep, printer);
    ASSERT_TRUE(started.has_value());
    road_context& c = *started;
    sk91_prg* twelve = open_browser(sweep, c.menu, QStringLiteral("12"));
    ASSERT_NE(twelve, nullptr);
    ASSERT_NE(twelve, c.browser);
    // The user goes back to the first browser, to its list, and shows the learner again.
    click(c.browser->data_ok);
    double_click_item(c.browser->ppl_grid, 1, 1);

    std::vector<road> beside = report_roads();
    beside.push_back(learner_page(1, "tavro::sk91_medies", "medical page"));
    beside.push_back(learner_page(2, "tavro::sk91_gesin", "family page"));
    beside.push_back(learner_page(5, "tavro::sk91_gedrag", "merits page"));
    beside.push_back(learner_page(6, "tavro::sk91_buitemuurs", "extra-mural page"));
    beside.push_back(learner_page(7, "tavro::sk91_opmerkings", "remarks page"));
    for (const road& r : beside)
        take_and_check(c, r, printer);
    save_in_each_window(c);
}

// With no printer installed, the PDF each printing road offers is proposed under a name that
// says what its document holds: the report and its grade, classes or member. (The IQ lists are
// the class-list form's lists, headed alike.)
TEST_P(RuvavoRoads, EachDocumentIsProposedUnderWhatItHolds)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), {});
    printer_answer printer;
    std::optional<road_context> started = start_on_grade_11(sweep, printer);
    ASSERT_TRUE(started.has_value());
    road_context& c = *started;
    printed().set_refuse(true);

    const bool afrikaans = GetParam();
    const auto named = [afrikaans](const char* english, const char* in_afrikaans) {
        return QString::fromUtf8(afrikaans ? in_afrikaans : english) + QStringLiteral(".pdf");
    };
    const std::map<std::string, QString> proposed = {
        {"student cards", named("STUDENT CARD 11 11A 11B 2026", "STUDENTEKAART 11 11A 11B 2026")},
        {"learner profiles", named("LEARNER PROFILE 11 11A 11B 2026", "LEERDERPROFIEL 11 11A 11B 2026")},
        {"detail report", named("DETAIL REPORT 11 11A 11B 2026", "DETAILVERSLAG 11 11A 11B 2026")},
        {"reference letters", named("REFERENCE 11 11A 11B 2026", "GETUIGSKRIF 11 11A 11B 2026")},
        {"transfer cards", named("TRANSFER CARDS 11 11A 11B 2026", "OORPLASINGSKAARTE 11 11A 11B 2026")},
        {"ZE-RIN requests", named("ZE-RIN REQUEST 11 11A 11B 2026", "ZE-RIN AANVRAAG 11 11A 11B 2026")},
        {"release forms", named("RELEASE FORM 11 11A 11B 2026", "ONTSLAGVORM 11 11A 11B 2026")},
        {"class lists", named("CLASS LISTS 11 11A 11B 2026", "KLASLYSTE 11 11A 11B 2026")},
        {"IQ lists", named("CLASS LISTS 11 11A 11B 2026", "KLASLYSTE 11 11A 11B 2026")},
        {"learner time-tables", named("PUPIL TIME TABLES 11 11A 2026", "LEERDERROOSTERS 11 11A 2026")},
        {"mark lists", named("MARK LIST 11 2026", "PUNTELYS 11 2026")},
        {"attendance summaries and registers",
         named("SCHOOL ATTENDANCE SUMMARY FOR PERIOD -", "SKOOLBESOEK-OPSOMMING VIR PERIODE -")},
        {"grade averages", named("GRADE AVERAGES 11 2026", "GRAADGEMIDDELDES 11 2026")},
        {"staff time-table", named("TIME TABLE 2", "ROOSTER 2")},
    };

    std::vector<road> documents;
    for (const report_kind& k : report_kinds()) {
        values_set_on_purpose more = k.more;
        // Printed, a letter's signature block keeps the class teacher it printed last.
        if (k.kind == 4)
            more.push_back(
                {"letter_signature_texts", "the signature block stores the class teacher it prints"});
        documents.push_back(report(k.kind, k.form_class, k.name, more, output::pdf_offered));
    }
    documents.push_back(grade_averages("grade averages", output::pdf_offered));
    documents.push_back(staff_register_and_time_table("staff time-table", output::pdf_offered));
    for (const road& r : documents) {
        take_and_check(c, r, printer);
        const QStringList files = proposed_files();
        EXPECT_FALSE(files.isEmpty()) << r.name << " offered no PDF";
        for (const QString& file : files)
            EXPECT_EQ(file, proposed.at(r.name)) << r.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RuvavoRoads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Afrikaans" : "English";
                         });

} // namespace

} // namespace tavro::test
