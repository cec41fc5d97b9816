// Every road of TAVRO-RUVAVO that walks records, taken on the demo school from a learner's
// details as a user takes it: each must leave the program-wide values as it found them, so that
// a window opened afterwards still acts on what the user chose.
#include "tests/look_tour/look_tour.h"
#include "tests/sweep/ruvavo_roads.h"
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

// A window of the learner shown names the learner's admission number in its caption.
void expect_caption_of(const QWidget& window, const QString& number)
{
    // The word boundaries keep a number from matching inside a longer one: 45 is found in "(45)"
    // but not in "1452". The number goes into the pattern unescaped, so it has to be plain digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b%1\\b").arg(number)).match(window.windowTitle()).hasMatch())
        << window.objectName().toStdString() << " is headed \"" << window.windowTitle().toStdString()
        << "\", not learner " << number.toStdString();
}

// One entry shared by the roads that open a window of the shown learner: the name of a
// program-wide value, and the reason it may differ once the road is done.
const std::pair<const char*, const char*> shown_language = {
    "learner_language", "the browser hands the language of the learner it shows to the page it opens"};

// A page of the learner, opened and left.
road learner_page(int button, const char* page, const char* name)
{
    // The road runs long after this function has returned, so the steps capture the button and the
    // class name by value. The name is kept as a pointer and must therefore be a string literal or
    // something else that lives as long.
    return {name,
            [button, page](road_context& c) {
                in_modal(
                    c.sweep, page, [&] { click(c.browser->alg_opsies[std::size_t(button)]); },
                    [&](QWidget& w) {
                        // The caption is read while the page is still open, and against the number
                        // in the context, so a page opened for another learner fails here even if
                        // it changes no program value.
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
    // The steps do not look at the chosen output: the same clicks are made whether the print is
    // cancelled, exported or offered as a PDF. The way reaches the check through with_export and
    // the road's own field.
    return {name,
            [](road_context& c) {
                in_modal(
                    c.sweep, "tavro::graad_jaar", [&] { click(c.browser->nuwe_graad_klas); },
                    [&](QWidget& w) {
                        // The cast is unchecked and rests on the class name given to in_modal just
                        // above; change the two together.
                        auto& chooser = static_cast<graad_jaar&>(w);
                        // The grade is filled in before the averages are opened from the chooser,
                        // because the averages window is opened for the grade standing there.
                        choose_grade(chooser);
                        in_modal(
                            c.sweep, "tavro::gemiddeldes_verander_prg",
                            [&] { click(chooser.gj_nutsprogramme); },
                            [](QWidget& a) {
                                auto& averages = static_cast<gemiddeldes_verander_prg&>(a);
                                // A grade without subjects gives an empty list, and then there is
                                // no first item to click; the road goes on to the exit.
                                if (averages.vak_name->count() > 0)
                                    click_item(averages.vak_name, 0);
                                // The print button is pressed only when the window shows it. The
                                // exit below is pressed either way, so the modal window does not
                                // stay open.
                                if (averages.druk_opsie[1]->isVisible())
                                    click(averages.druk_opsie[1]);
                                click(averages.admin_exit);
                            });
                        // The chooser may already have gone by the time the averages are left, so
                        // its OK is pressed only while it is still on the screen.
                        if (w.isVisible())
                            click(chooser.gj_ok);
                    });
                // Accepting the chooser takes the browser off the learner's details, and the roads
                // that follow start from there.
                show_learner(c);
            },
            with_export(way, {}), way, true};
}

// The staff browser's attendance register, then a member's time-table printed.
road staff_register_and_time_table(const char* name, output way)
{
    // The register opens from the staff browser itself, the time-table from a member's details, so
    // the windows nest two deep in the second half and are closed from the inside out: time-table,
    // details, browser.
    return {
        name,
        [](road_context& c) {
            click(c.menu.sk9_menu[2]);
            // A failed ASSERT inside these steps returns from the lambda alone: the rest of this
            // road is skipped, but the test carries on with its checks and the next road.
            auto* staff = static_cast<sk411_prg*>(shown_window("tavro::sk411_prg"));
            ASSERT_NE(staff, nullptr);
            in_modal(
                c.sweep, "tavro::sk417_prg", [&] { click(staff->alg_opsies[6]); },
                [](QWidget& w) {
                    auto& reg = static_cast<sk417_prg&>(w);
                    double_click_item(reg.maand_lys, 2);
                    QTest::keyClick(&reg, Qt::Key_Escape);
                });
            // The register has to be gone first: as a modal window it would keep the double click
            // from reaching the staff browser's grid.
            in_modal(
                c.sweep, "tavro::sk411_inlees", [&] { double_click_item(staff->prs_grid, 0, 3); },
                [&](QWidget& w) {
                    auto& details = static_cast<sk411_inlees&>(w);
                    // The time-table is opened from within the steps of the details window, as its
                    // button belongs to that window and can be clicked only while it is open.
                    in_modal(
                        c.sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
                        [](QWidget& t) {
                            // This click starts the print. What becomes of it, a cancelled print,
                            // a workbook or a PDF, depends on the output the road was made with.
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
    // Shared by the roads that must show they do not depend on the program's folder: after this
    // visit it no longer has to be the one of the learner browser's grade.
    click(c.menu.sk9_menu[2]);
    auto* staff = static_cast<sk411_prg*>(shown_window("tavro::sk411_prg"));
    ASSERT_NE(staff, nullptr);
    click(staff->staff_exit);
    // Deferred deletes are not delivered by an ordinary processEvents, so they are asked for by
    // type. Without this the closed staff browser could still exist when the next step looks for a
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The road taken after a visit to the staff browser.
road after_staff_browser(road r)
{
    // The suffix tells the two runs of one road apart in the failure messages: "class lists"
    // becomes "class lists after the staff browser".
    r.name += " after the staff browser";
    // The old steps are moved into the new ones before the assignment replaces them; a reference
    // to r would dangle once this function returns. The road keeps its own list of values set on
    // purpose, so the visit brings no excuse of its own.
    r.take = [take = std::move(r.take)](road_context& c) {
        visit_staff_browser(c);
        take(c);
    };
    return r;
}

// The list is also the running order, and the roads share one started program, so each begins in
// the state the one before left. The plain reports come first, then their exports, the other
// windows, and last the reports again after a visit to the staff browser.
std::vector<road> roads()
{
    std::vector<road> all = report_roads();
    for (const report_kind& k : report_kinds())
        all.push_back(report(k.kind, k.form_class, k.exported_name, k.more, output::workbook));
    // The first two rows take the class lists through the ends of an export that produce no
    // workbook: the user cancels the save dialog, or the save itself fails.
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
             // Unlike the learner pages, this road does not look at the caption;
             // save_in_each_window checks the sheet's caption against the learner.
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
                     // The learner list opens as a result of the year picked in the next window,
                     // not of a click made here, so its answer is set up beforehand. Set up later,
                     // the list would already be standing open with nobody to close it.
                     const auto listed = expect_modal(c.sweep, "tavro::skl_leerders",
                                                      [](QWidget& list) { close_by_escape(list); });
                     in_modal(
                         c.sweep, "tavro::rekords_van_jaar",
                         [&] { QTest::mouseClick(chooser.soek_leerders, Qt::LeftButton); },
                         [](QWidget& years) {
                             double_click_item(static_cast<rekords_van_jaar&>(years).rekords_jaar_lys, 0);
                         });
                     // What expect_modal returned is handed back once the years window is done, so
                     // that a list that did not open counts as a failure rather than as a road
                     // well taken.
                     expect_shown(c.sweep, "tavro::skl_leerders", listed);
                     // The grade is filled in again before OK, so that the chooser is left on a
                     // grade and the browser can show its learner afterwards.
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
             // This first half only sets the scene: accepting the chooser points the program's
             // folder at the grade, which is where the administration form finds its learners.
             in_modal(
                 c.sweep, "tavro::graad_jaar", [&] { click(c.browser->nuwe_graad_klas); },
                 [](QWidget& w) {
                     auto& chooser = static_cast<graad_jaar&>(w);
                     choose_grade(chooser);
                     click(chooser.gj_ok);
                 });
             show_learner(c);
             // The form may delete itself when its exit is clicked, so it is held by a QPointer,
             // which turns null then instead of dangling.
             const QPointer<sk125_prg> admin = sk125_prg::show_form(nullptr);
             ASSERT_NE(admin, nullptr);
             // Row 2 is clicked below and rows count from 0, so at least three learners are
             // needed: with two, the clicks would have no row to land on.
             ASSERT_GT(admin->ppl_grid->topLevelItemCount(), 2);
             // The click goes to the header of column 2, four pixels in from its left edge so that
             // it lands inside the section. If the column starts at x = 120, the point is (124,
             // 4); the position already allows for sideways scrolling.
             QTest::mouseClick(admin->ppl_grid->header()->viewport(), Qt::LeftButton, {},
                               {admin->ppl_grid->header()->sectionViewportPosition(2) + 4, 4});
             // The row is picked after the header click, so it is whichever learner stands third
             // at that moment. The absence buttons that follow need a learner chosen.
             click_item(admin->ppl_grid, 2, 1);
             click(admin->afwesighede);
             click(admin->afwesig_grid);
             click(admin->afwesig_ok);
             double_click_item(admin->ppl_grid, 2, 1);
             click(admin->admin_exit);
             // Both endings count as closed: the form deleted, or kept but hidden. The null test
             // has to come first, since the pointer may not be used after a delete.
             ASSERT_TRUE(admin.isNull() || !admin->isVisible());
         },
         {{"grade_year_path", "the grade chooser points the folder at the grade the user chose"},
          {"current_learner_number", "the list takes the learner the user clicks, and none on a reload"},
          {"public_arrays.ppl_tnr_lys", "the list's load keeps the numbers it listed, for other learner lists"},
          {"public_arrays.ppl_tnr_data", "the list's load keeps the numbers it listed, for other learner lists"}}},
        // The administration menu's duplicate check, as its form runs it on opening.
        {"duplicate admission numbers",
         [](road_context&) {
             // The control and the list are local and no window is shown, so nothing of the check
             // outlives the road. The road names no value set on purpose.
             data_control control(QStringLiteral("ppl_dta"));
             admin_list list;
             check_duplicate_admission_numbers(list, control);
         }},
    };
    // The roads carry their steps in function objects, so they are moved rather than copied; the
    // elements of others are not to be used after this.
    all.insert(all.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    // The reports are made afresh, because each is consumed: its steps are moved into the wrapped
    // road. The roads already in the list stay as they are.
    for (road& r : report_roads())
        all.push_back(after_staff_browser(std::move(r)));
    return all;
}

// A value typed where a window of the shown learner stores, as a user saves it: the browser's
// button that opens the window, the typing and saving, and the files of the grade's folder whose
// record of that learner must change (none for a page that saves nothing).
struct save_case {
    // Used as the trace and in the failure messages, so two cases that open the same window, such
    // as the first and the fourth remark, need different names.
    const char* name;
    // The index into the browser's alg_opsies, the same numbers that learner_page takes.
    int button;
    const char* window;
    // The steps must also leave the window, by its OK or by Esc, for the files are compared only
    // after it has closed.
    std::function<void(window_sweep&, QWidget&)> type_and_save;
    std::vector<const char*> table_files = {}; // dBASE tables
    std::vector<const char*> memo_files = {};
    // The length is the size of one record in bytes, by which the file is cut up to find the
    // learner's record; a wrong length would put the change in the wrong record.
    std::vector<std::pair<const char*, qsizetype>> random_files = {}; // with their record length
    // When set, the three lists above are not looked at: save_in_each_window hands the case to
    // expect_family_remark and goes on to the next.
    bool family_remark = false; // the family's remark file, named in the family's record
};

// Gives the steps for one of the remarks on the same page; the option is captured by value because
// the steps run after this function has returned.
std::function<void(window_sweep&, QWidget&)> remark(int option)
{
    return [option](window_sweep&, QWidget& w) {
        auto& remarks = static_cast<sk91_opmerkings&>(w);
        // The remark is chosen and confirmed before anything is typed, so that the text goes to
        // that remark and not to the one the page opened with.
        click(remarks.oor_opsie[std::size_t(option)]);
        click(remarks.oor_ok);
        // The cursor goes to the end so that the typing adds to the stored remark. The word typed
        // next is the one expect_family_remark searches for, so the two must stay the same.
        remarks.teks_area->moveCursor(QTextCursor::End);
        QTest::keyClicks(remarks.teks_area, QStringLiteral(" SEEN"));
        // No save button is pressed after the typing: leaving the page with Esc is what stores the
        // remark.
        close_by_escape(w);
    };
}

// The box is given as a plain function pointer, so a caller can pass a lambda only if it captures
// nothing; ok is the name of the button that ends the page.
std::function<void(window_sweep&, QWidget&)> page_box(QLineEdit* (*box)(QWidget&), const char* ok)
{
    return [box, ok](window_sweep&, QWidget& w) {
        QLineEdit* edit = box(w);
        // With the old text selected, the typing replaces it instead of being inserted into it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("DR X"));
        press(w, ok);
    };
}

// The cases run in this order on the same files, each measured against a snapshot of its own, so a
// later case may change a record an earlier one has changed. The medical and family pages list no
// files, which means that no file at all may change.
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
             // The mark is stored by leaving the sheet with Esc; there is no OK to press here.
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
             // The details open from the sheet's own button, so the sheet stays open around them
             // and is left afterwards. Only the learner's row in ppl_cmp.dbf may change, none of
             // the mark files.
             in_modal(
                 sweep, "tavro::sk127_prg_akademies", [&] { click(sheet.akademiese_info); },
                 [](QWidget& d) {
                     auto& details = static_cast<sk127_prg_akademies&>(d);
                     details.aka_info[3]->selectAll();
                     // The box has to end with a value other than the stored one, or no record
                     // would change and the case would fail.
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
    // The family folder is fixed here and not taken from the browser's grade, since a family's
    // record does not lie in a grade's folder.
    const QString families = QStringLiteral("KORVANDIS/ADMIN/F26/");
    const QStringList remarks = changed_names(before, after).filter(families + QStringLiteral("opmerkings/"));
    // Exactly one remark file must have changed. The ASSERT also guards the uses of remarks[0]
    // below, which would read past an empty list.
    ASSERT_EQ(remarks.size(), 1) << remarks.join(u' ').toStdString();
    EXPECT_TRUE(after.bytes(remarks[0])->contains(" SEEN")) << remarks[0].toStdString();
    // The last number is the record length in bytes, as in the random files of the save cases.
    const saved_record family{families + QStringLiteral("Gsn_Cmp_random.txt"), 0, 2120};
    const QByteArray record = changed_record(before, after, family);
    // The record must name the new file without its folder and ending, so for
    // "opmerkings/AB12.txt" it holds "AB12", and must hold the surname too; together they show
    // that the right family was given the remark. Null bytes are turned into spaces for the
    // message alone.
    EXPECT_TRUE(record.contains(QFileInfo(remarks[0]).completeBaseName().toLatin1()) &&
                record.contains(surname.toLatin1()))
        << "the family record saved is not the " << surname.toStdString() << " family's naming "
        << remarks[0].toStdString() << ":\n" << QString::fromLatin1(record).replace(QChar(0), u' ').toStdString();
    // The remark file is allowed as a created file, the family's record as a changed one. A change
    // to anything else, the learner's own record included, is a failure.
    expect_only_records_changed(before, after, {family},
                                {{remarks[0], allowed_change::created, QStringLiteral("the family's remark")}});
}

// The marks sheet, then a value saved in each window that stores, for the learner the browser
// shows and no other, in the browser's grade folder.
void save_in_each_window(road_context& c)
{
    // Expects the browser to show the learner of the context, and leaves the saved values in the
    // files, so both tests that use it call it last.
    window_sweep& sweep = c.sweep;
    const QString& number = c.number;
    QString caption;
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(c.browser->alg_opsies[3]); },
        [&](QWidget& sheet) {
            // The caption is copied out because the sheet is gone when it is checked. If these
            // steps did not run, it stays empty and the check below fails.
            caption = sheet.windowTitle();
            close_by_escape(sheet);
        });
    // The brackets are part of what is looked for, so learner 45 is not found in "(145)".
    EXPECT_TRUE(caption.contains(u'(' + number + u')'))
        << caption.toStdString() << " for " << number.toStdString();

    // The folder comes from the browser's own grade and not from the program-wide folder, which
    // another window may have pointed elsewhere. A save that followed the program-wide folder
    // would therefore show up as a change in the wrong place.
    const QString folder =
        QStringLiteral("KORVANDIS/ADMIN/") + suite_file_name(c.browser->grade().folder()) + u'/';
    for (const save_case& save : save_cases()) {
        SCOPED_TRACE(save.name);
        // Both snapshots are taken anew for each case and before its window opens, so what earlier
        // cases saved is not counted again.
        const auto before = data_root_snapshot::take(drive_c_host_folder());
        const program_values_snapshot values;
        in_modal(
            sweep, save.window, [&] { click(c.browser->alg_opsies[std::size_t(save.button)]); },
            [&](QWidget& w) {
                // Checked before the typing, so a window opened for the wrong learner is reported
                // by its caption as well as by the record it changes.
                expect_caption_of(w, number);
                save.type_and_save(sweep, w);
            });
        // Taken after the window has closed, because several windows store only as they are left.
        const auto after = data_root_snapshot::take(drive_c_host_folder());
        // No value is excused here, not even the learner's language: the marks sheet opened at the
        // start was already handed it, and the learner is still the same.
        const QStringList changed = changes_not_on_purpose(values, {}, c.browser->grade());
        EXPECT_TRUE(changed.isEmpty()) << save.name << " left changed:\n" << changed.join(u'\n').toStdString();
        if (save.family_remark) {
            // The learner is written surname first, so "SURNAME, Name" gives "SURNAME", which is
            // what the family's record is searched for.
            expect_family_remark(before, after, c.learner.section(u',', 0, 0).trimmed());
            continue;
        }
        std::vector<saved_record> records;
        // The layout of a dBASE table is worked out from the file as it was before the save,
        // whereas the random files bring their record length with the case.
        for (const char* table : save.table_files)
            records.push_back(table_records(before, folder + QLatin1String(table)));
        for (const auto& [file, length] : save.random_files)
            records.push_back({folder + QLatin1String(file), 0, length});
        // This check has to come before the memo files join the list: they are listed without a
        // record length, so there is no learner's record to look for in them.
        for (const saved_record& record : records)
            expect_record_of_learner(before, after, record, number.toInt());
        for (const char* memo : save.memo_files)
            records.push_back({folder + QLatin1String(memo)});
        // The list is now complete: changes within it are accepted, others are not. With an empty
        // list, as for the medical page, any changed file fails the case.
        expect_only_records_changed(before, after, records);
    }
}

// The parameter is the language: false for English, true for Afrikaans.
class RuvavoRoads : public ruvavo_roads_test, public ::testing::WithParamInterface<bool> {
protected:
    // Hides the base's function of the same name to pass the language of the running test, so the
    // tests below cannot start in another one.
    std::optional<road_context> start_on_grade_11(window_sweep& sweep, printer_answer& printer)
    {
        return ruvavo_roads_test::start_on_grade_11(sweep, printer, GetParam());
    }
};

TEST_P(RuvavoRoads, EachRoadLeavesTheProgramValuesAsItFoundThem)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), {});
    printer_answer printer;
    std::optional<road_context> started = start_on_grade_11(sweep, printer);
    // An empty result means the program did not get as far as the learner's details, and the
    // context may not be read then.
    ASSERT_TRUE(started.has_value());
    road_context& c = *started;
    // Made before the first road, so that the folder is there when the exporting roads are taken.
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));

    // The program is not restarted between roads, so a value one road leaves wrong is also what
    // the next one starts with.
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
    // Were the first browser reused for grade 12, the two pointers would be equal and the rest of
    // the test would prove nothing about two browsers side by side.
    ASSERT_NE(twelve, c.browser);
    // The user goes back to the first browser, to its list, and shows the learner again.
    click(c.browser->data_ok);
    double_click_item(c.browser->ppl_grid, 1, 1);

    // The marks sheet is not among these pages because save_in_each_window opens it at the end.
    std::vector<road> beside = report_roads();
    beside.push_back(learner_page(1, "tavro::sk91_medies", "medical page"));
    beside.push_back(learner_page(2, "tavro::sk91_gesin", "family page"));
    beside.push_back(learner_page(5, "tavro::sk91_gedrag", "merits page"));
    beside.push_back(learner_page(6, "tavro::sk91_buitemuurs", "extra-mural page"));
    beside.push_back(learner_page(7, "tavro::sk91_opmerkings", "remarks page"));
    for (const road& r : beside)
        take_and_check(c, r, printer);
    // The expected folder is that of the first browser's grade, so a save that lands in grade 12
    // is caught as a change outside the allowed records.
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
    // Set after the program has started and before any document is printed, so that each print
    // below ends in the offer of a PDF.
    printed().set_refuse(true);

    const bool afrikaans = GetParam();
    // Picks the name in the language of the test and adds the ending: in English the mark lists
    // give "MARK LIST 11 2026.pdf".
    const auto named = [afrikaans](const char* english, const char* in_afrikaans) {
        return QString::fromUtf8(afrikaans ? in_afrikaans : english) + QStringLiteral(".pdf");
    };
    // The keys are the names of the roads below, letter for letter. A road without a row here
    // makes at() throw, so a new kind of report needs its row too.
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
        // A copy, because one kind gets an extra entry below, and the kinds themselves must stay
        // as the other tests use them.
        values_set_on_purpose more = k.more;
        // Printed, a letter's signature block keeps the class teacher it printed last.
        if (k.kind == 4)
            more.push_back(
                {"letter_signature_texts", "the signature block stores the class teacher it prints"});
        documents.push_back(report(k.kind, k.form_class, k.name, more, output::pdf_offered));
    }
    documents.push_back(grade_averages("grade averages", output::pdf_offered));
    // The road is the one taken in roads(), but under a shorter name, which is its key in the
    // table above.
    documents.push_back(staff_register_and_time_table("staff time-table", output::pdf_offered));
    for (const road& r : documents) {
        take_and_check(c, r, printer);
        const QStringList files = proposed_files();
        // Without this, a road that offered nothing would pass, since the loop below would have no
        // file to compare.
        EXPECT_FALSE(files.isEmpty()) << r.name << " offered no PDF";
        // A road may offer several documents, and each must bear the road's one expected name.
        for (const QString& file : files)
            EXPECT_EQ(file, proposed.at(r.name)) << r.name;
    }
}

// Each test runs once in each language, and the function turns the parameter into a readable
// ending, "English" or "Afrikaans", in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Languages, RuvavoRoads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Afrikaans" : "English";
                         });

} // namespace

} // namespace tavro::test
