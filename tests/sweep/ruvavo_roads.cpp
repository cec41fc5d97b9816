/*
 * Drives the ruvavo windows as a user would and checks what a road leaves behind in files,
 * messages and program-wide values. start_on_grade_11 sets up the answers to modal windows, opens
 * a browser and shows a learner; report builds a road that opens a form by the report chooser and
 * presses its buttons; take_and_check runs a road and compares the state before and after. They
 * share one printer_answer: take_and_check sets its way, the modal answer fills it during the run
 * and the checks read it afterwards. The answers hold it by reference, so it must live as long as
 * they can be called.
 */
#include "tests/sweep/ruvavo_roads.h"

#include "tests/support/printer_choice_steps.h"

#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie4.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/shell/sk9_mnu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace tavro::test {

void press(QWidget& window, const char* button)
{
    click(window, QLatin1String(button));
}

// Scripts the dialog answers first and presses the button last, because the press itself runs on
// into the save dialog. A way that needs another button than kies_excel presses it and returns;
// the rest break out of the switch to the shared press at the end.
void answer_printer_choice(QWidget& choice, printer_answer& answer)
{
    // Counted before the way is looked at, so a cancelled choice also counts as reached;
    // expect_exported wants more than zero from a road that prints.
    ++answer.choices;
    if (const auto* heading = choice.findChild<QLabel*>(QStringLiteral("drukwerk_naam")))
        answer.headings << heading->text();
    switch (answer.way) {
    case output::cancelled:
        press(choice, "druk_stop");
        return;
    case output::workbook:
        // take_and_check does not set named back, so the names go on from road to road: ROAD 1 for
        // the first export, ROAD 2 for the next. A file of an earlier road can't pass for this
        // one's.
        answer.files << QStringLiteral("C:\\EXPORT\\ROAD %1").arg(++answer.named);
        dialogs().answer_text(answer.files.last());
        break;
    case output::save_cancelled:
        dialogs().answer_cancel();
        break;
    case output::save_failed:
        // Not added to files, as no workbook is expected; expect_exported looks for this path in
        // the messages instead.
        dialogs().answer_text(QStringLiteral("C:\\GONE\\ROAD %1").arg(++answer.named));
        break;
    case output::pdf_offered:
        decline_pdf_saves();
        press(choice, "druk_ok");
        return;
    case output::pdf_saved:
        answer.files << QStringLiteral("C:\\EXPORT\\PRINTED %1").arg(++answer.named);
        // The yes takes the offer and the name answers the save dialog after it, so the two must
        // be scripted in this order.
        dialogs().answer(dialog_answer::yes);
        dialogs().answer_text(answer.files.last());
        press(choice, "druk_ok");
        return;
    }
    // Reached for workbook, save_cancelled and save_failed, which differ only in the answer
    // scripted for the save dialog.
    press(choice, "kies_excel");
}

// Pairs a window's class name with the steps that answer it. The static_casts rest on the key: an
// entry must stay under the name of the class it casts to.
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
             // With an empty list there is no row 0 to tick, and the options are accepted as they
             // stand.
             if (options.vak_name->count() > 0)
                 options.vak_name->set_ticked(0, true);
             press(w, "or_ok");
         }},
        {"tavro::kies_siklusse_data",
         [](QWidget& w) {
             // The first series, under a name of its own; the chooser keeps a choice made before.
             auto& chooser = static_cast<kies_siklusse_data&>(w);
             // item() gives null for a cell never filled, so null is tested before the text is
             // read; null and blanks both mean that no series was chosen yet.
             if (const QTableWidgetItem* column = chooser.siklus_grid->item(1, 0);
                 !column || column->text().trimmed().isEmpty())
                 click_item(chooser.siklus_grid, 1, 1);
             if (chooser.siklus_info->isVisible()) {
                 // keyClicks types into what the field already holds, so without the clear an old
                 // name would run together with AK1.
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
             // A letterhead already filled in is kept; a field of blanks counts as empty.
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

sk91_prg* shown_browser()
{
    // A null from shown_window stays null through the cast, and show_learner tests for it.
    return static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
}

// Gives the first row whose text is exactly the one asked for, case and blanks included. With no
// match it records a failure but still returns 0, so the caller goes on with the first row.
int row_named(QAbstractItemView* view, int column, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString() == text)
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return 0;
}

// Looks the browser up afresh and stores it in the context, since take_and_check reads the grade
// from there after the road. The assertion leaves this function alone; the steps that called it go
// on.
void show_learner(road_context& c)
{
    c.browser = shown_browser();
    ASSERT_NE(c.browser, nullptr);
    double_click_item(c.browser->ppl_grid, row_named(c.browser->ppl_grid, 1, c.learner), 1);
}

void choose_grade(graad_jaar& chooser)
{
    // Selected first so that the typing replaces the old grade: 10 becomes 11 and not 1011.
    chooser.gj_data[1]->selectAll();
    QTest::keyClicks(chooser.gj_data[1], QStringLiteral("11"));
}

namespace {

// What a report of the browser's chooser sets for the user on purpose.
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

} // namespace

values_set_on_purpose with_export(output way, values_set_on_purpose values)
{
    // Any other way keeps the list as it was, so a cancelled or failed save that changes
    // export_folder is reported.
    if (way == output::workbook)
        values.insert(values.end(), export_choices.begin(), export_choices.end());
    return values;
}

namespace {

// The leaver documents' options: each sets the letterhead its document prints with.
const values_set_on_purpose letterheads = {
    {"letterhead_name", "the document's options set the letterhead the user chose for it"},
    {"briefhoof_lys", "the letterhead names, read from the school's letterhead folder"},
    {"public_arrays.briefhoof_lys", "the letterhead names, read from the school's letterhead folder"},
};

} // namespace

QList<QWidget*> shown_windows(const char* class_name)
{
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::allWidgets()) {
        // A form inside an MDI area is no window of its own; its parent is the QMdiSubWindow.
        // Testing isWindow alone would miss such forms, and leaving the test out would count
        // widgets embedded in other windows.
        if (w->inherits(class_name) && w->isVisible() &&
            (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget())))
            shown << w;
    }
    return shown;
}

// Lists the forms shown before the choice and returns one that was not among them. The kind picks
// the button, so 4 presses dr_opsie_4. A missing chooser is recorded as a failure; a choice that
// opens no new form gives null without one, and the road then presses nothing.
QWidget* open_report_form(road_context& c, int kind, const char* form_class)
{
    const QList<QWidget*> before = shown_windows(form_class);
    click(c.browser->task_options[5]);
    QWidget* chooser = shown_window("tavro::l_ruvavo_kies_druk");
    if (!chooser) {
        ADD_FAILURE() << "no report chooser";
        return nullptr;
    }
    click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
    for (QWidget* form : shown_windows(form_class))
        if (!before.contains(form))
            return form;
    return nullptr;
}

road report(int kind, const char* form_class, const char* name, values_set_on_purpose more, output way)
{
    values_set_on_purpose on_purpose = report_choices;
    on_purpose.insert(on_purpose.end(), more.begin(), more.end());
    on_purpose = with_export(way, std::move(on_purpose));
    // The steps run long after report has returned, so they copy kind and the form_class pointer;
    // the text behind that pointer must still exist then, as a string literal does.
    return {name,
            [kind, form_class](road_context& c) {
                // Only a form the choice opens: one of the kind already open (a form waiting
                // for its user) is that form's, not the road's.
                const QPointer<QWidget> form = open_report_form(c, kind, form_class);
                // Skips a button the form lacks, hides or has disabled, so one list of names
                // serves the different forms. The QPointer turns null when a press deletes the
                // form, and the presses after it do nothing.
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
                // Tested again because Esc may have closed or deleted the form. One left open
                // would stand in the next report's list of earlier forms and be passed over there.
                if (form && form->isVisible())
                    form->close();
            },
            on_purpose,
            way,
            true,
            true};
}

// Kinds 1 to 7 share one form class and 8 and 9 another, so the class alone does not tell which
// report a form shows; the kind, which names the chooser's button, does.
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

std::vector<road> report_roads()
{
    std::vector<road> all;
    // Passes the first of the two names and leaves the way to report's default.
    for (const report_kind& k : report_kinds())
        all.push_back(report(k.kind, k.form_class, k.name, k.more));
    return all;
}

namespace {

QStringList export_folder_files()
{
    // entryList sorts by name, so lists taken before and after a road are equal when the folder
    // holds the same names.
    return QDir(host_path(QStringLiteral("C:\\EXPORT")).value_or(QString())).entryList(QDir::Files);
}

// A road that exports wrote each workbook it was given a name for, and none outlives the run;
// one cancelled at the save dialog got that far and wrote nothing.
void expect_exported(const road& r, const printer_answer& printer, const QStringList& files_before)
{
    // Checked whatever the way, so a cancelled or failed save has to let go of the workbook too.
    EXPECT_EQ(export_workbook, nullptr) << r.name << " left its workbook open";
    if (r.prints) {
        EXPECT_GT(printer.choices, 0) << r.name << " never reached the printer choice";
    }
    if (r.way == output::save_cancelled || r.way == output::save_failed) {
        EXPECT_EQ(export_folder_files(), files_before) << r.name << " wrote a file";
    }
    if (r.way == output::save_failed) {
        // The path typed for the save must appear in a message. The number is left off, so ROAD 3
        // matches as well as ROAD 1.
        EXPECT_FALSE(dialogs().texts().filter(QStringLiteral("C:\\GONE\\ROAD")).isEmpty())
            << r.name
            << " did not say the workbook was not saved: " << dialogs().texts().join(u'|').toStdString();
    }
    // Every end of the run is the export's: nothing went to paper instead.
    if (r.way == output::workbook) {
        // Matches the start of a message in English or Afrikaans. take_and_check clears the
        // dialogs before the road, so the texts are this road's own.
        static const QRegularExpression paper_end(
            QStringLiteral("^(PRINTING|DRUKWERK|NOTHING WAS PRINTED|NIKS IS GEDRUK)"));
        EXPECT_TRUE(dialogs().texts().filter(paper_end).isEmpty())
            << r.name << " told: " << dialogs().texts().join(u'|').toStdString();
    }
    for (const QString& file : printer.files) {
        // The names were given without an extension: C:\EXPORT\ROAD 1 is looked for as ROAD
        // 1.xlsx. A file that can't be opened yields no bytes and fails the test below.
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
    // Hidden files must be asked for, as they are otherwise left out. The iterator keeps no fixed
    // order, so the names are to be looked up and not compared as lists; they have forward
    // slashes, which expect_own_job counts on.
    for (QDirIterator it(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        names << QDir(top).relativeFilePath(it.next());
    return names;
}

// A printing road heads its own job; a learner report makes no file outside the folder of the
// browser's grade but the general folder of its year (the reference letters' quality words).
void expect_own_job(const road& r, const printer_answer& printer, const QStringList& files_before,
                    const window_grade& grade)
{
    // take_and_check plants this heading before the road, so a job that never set its own shows it
    // here.
    for (const QString& heading : printer.headings)
        EXPECT_NE(heading, earlier_heading) << r.name << " showed the heading an earlier job left";
    if (!r.learner_report)
        return;
    // The closing slash makes the whole folder name count: for 2024 the general folder is
    // GENERAL/G2024/, and a longer name that starts the same does not match.
    const QString grade_folder = QStringLiteral("ADMIN/") + suite_file_name(grade.folder()) + u'/';
    const QString general_folder = QStringLiteral("GENERAL/G") + grade.year() + u'/';
    for (const QString& name : korvandis_files()) {
        // Only files new since the road began are judged, so data that was there already may lie
        // anywhere.
        if (files_before.contains(name))
            continue;
        EXPECT_TRUE(name.startsWith(grade_folder, Qt::CaseInsensitive) ||
                    name.startsWith(general_folder, Qt::CaseInsensitive))
            << r.name << " made KORVANDIS/" << name.toStdString() << " outside the grade's folder";
    }
}

} // namespace

// Clears the record of the last road, notes the files and values, takes the road and then
// compares. The way must be set before the road starts, because the modal answer reads it in the
// middle of the run.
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
    // Set before the snapshot is made; after it, the planted heading would itself count as a
    // change. A road that heads its job must therefore name report_heading among its values.
    report_heading = earlier_heading;
    const program_values_snapshot before;
    r.take(c);
    // Tested after the road because its steps may have replaced the browser; the checks below need
    // its grade.
    ASSERT_NE(c.browser, nullptr);
    expect_exported(r, printer, files_before);
    if (r.prints)
        expect_own_job(r, printer, data_before, c.browser->grade());
    const QStringList changed = changes_not_on_purpose(before, r.set_on_purpose, c.browser->grade());
    EXPECT_TRUE(changed.isEmpty()) << r.name << " left changed:\n" << changed.join(u'\n').toStdString();
}

// Returns a browser that was not there before the grade was opened, and null when none appeared,
// even if an older one still shows.
sk91_prg* ruvavo_roads_test::open_browser(window_sweep& sweep, sk9_mnu& menu, const QString& grade)
{
    const QList<sk91_prg*> before = frame->findChildren<sk91_prg*>();
    open_grade(sweep, menu, grade);
    for (sk91_prg* browser : frame->findChildren<sk91_prg*>())
        if (!before.contains(browser) && browser->isVisible())
            return browser;
    return nullptr;
}

void ruvavo_roads_test::show_second_learner(road_context& c)
{
    ASSERT_NE(c.browser, nullptr);
    // Rows count from 0, so 1 is the second learner. The name stays untrimmed because row_named
    // later wants the exact text. With fewer than two rows the texts are empty, and the assertion
    // on the number stops before the double click.
    c.learner = c.browser->ppl_grid->model()->index(1, 1).data().toString();
    c.number = c.browser->ppl_grid->model()->index(1, 2).data().toString().trimmed();
    ASSERT_FALSE(c.number.isEmpty());
    double_click_item(c.browser->ppl_grid, 1, 1);
}

std::optional<road_context> ruvavo_roads_test::start_on_grade_11(window_sweep& sweep, printer_answer& printer,
                                                                 bool afrikaans)
{
    // Set before the program starts, so a modal window met while it starts or opens the grade
    // finds its answer ready.
    sweep.answer_modals(road_answers(printer));
    sweep.set_answer_others(true);
    sk9_mnu* menu = start_ruvavo(frame, afrikaans);
    if (!menu) {
        ADD_FAILURE() << "no main menu";
        return std::nullopt;
    }
    road_context c{sweep, *menu, open_browser(sweep, *menu, QStringLiteral("11")), {}, {}};
    show_second_learner(c);
    // An assertion in show_second_learner only leaves that function, so the failure, a missing
    // browser included, has to be asked for here.
    if (HasFatalFailure())
        return std::nullopt;
    return c;
}

} // namespace tavro::test
