#pragma once

// The roads of TAVRO-RUVAVO's state table: what a road works on, how the printer choice and the
// modal windows on the way are answered, the report roads of the browser's chooser, and the
// start of the program on the demo school with the browser of grade 11.
#include "tests/look_tour/ruvavo_start.h"
#include "tests/sweep/program_roads.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace tavro {
class graad_jaar;
class sk91_prg;
class sk9_mnu;
} // namespace tavro

namespace tavro::test {

void press(QWidget& window, const char* button);

// Where a road's report goes at the printer choice: nowhere (cancelled there), into a workbook
// under C:\EXPORT, nowhere after EXCEL (cancelled at the save dialog), or into a workbook in a
// folder that is not there (the save fails), or on paper where no printer is installed (the PDF
// offered in its place, its save dialog cancelled, or the PDF saved under C:\EXPORT).
enum class output { cancelled, workbook, save_cancelled, save_failed, pdf_offered, pdf_saved };

// The printer choice's answer for the road under way, and the workbooks it named.
struct printer_answer {
    output way = output::cancelled;
    QStringList files;    // suite paths, without the extension the export or the PDF adds
    int named = 0;        // across roads, so that no export meets an earlier one's file
    int choices = 0;      // printer choices answered on the road
    QStringList headings; // the job heading each printer choice showed
};

void answer_printer_choice(QWidget& choice, printer_answer& answer);

// The modal windows met on the way, answered as a user going on to print answers them: the
// whole grade, the options as they stand, the learners ticked; the printer choice as the road
// says.
std::map<QString, modal_answer> road_answers(printer_answer& printer);

// What a road works on: the program as the user left it, the browser showing the learner.
struct road_context {
    window_sweep& sweep;
    sk9_mnu& menu;
    sk91_prg* browser = nullptr;
    QString learner; // the list's name column of the learner shown
    QString number;  // and its admission number
};

struct road {
    std::string name;
    std::function<void(road_context&)> take;
    // The values the road sets for the user on purpose, each with the reason.
    values_set_on_purpose set_on_purpose = {};
    output way = output::cancelled;
    bool prints = false;         // the road goes up to the printer choice
    bool learner_report = false; // a report of the browser's chooser, on the learners of its grade
};

sk91_prg* shown_browser();
int row_named(QAbstractItemView* view, int column, const QString& text);
void show_learner(road_context& c);
void choose_grade(graad_jaar& chooser);

// The windows of the class shown now: top-level windows and those in the frame's MDI area.
QList<QWidget*> shown_windows(const char* class_name);
// The report of the kind chosen with the browser's print button and the report chooser: the
// form of the class that the choice opened, or null (none opened, or it closed as it loaded).
QWidget* open_report_form(road_context& c, int kind, const char* form_class);

// The values a road sets on purpose, with a workbook export's folder when it exports.
values_set_on_purpose with_export(output way, values_set_on_purpose values);

// A report of the browser's chooser, through its form's buttons up to the printer choice; a
// form may close itself when its run ends.
road report(int kind, const char* form_class, const char* name, values_set_on_purpose more = {},
            output way = output::cancelled);

// The report kinds of the browser's chooser: each is taken up to the printer choice and
// cancelled there, and once more exported.
struct report_kind {
    int kind;
    const char* form_class;
    const char* name;
    const char* exported_name;
    values_set_on_purpose more = {};
};

std::vector<report_kind> report_kinds();
// Each report kind taken up to the printer choice and cancelled there.
std::vector<road> report_roads();

// Takes the road from the browser of the context and checks what it leaves: the program-wide
// values, the grade state (no key's file and no index of another grade than the browser's), the
// job's heading, its exports and the files it made.
void take_and_check(road_context& c, const road& r, printer_answer& printer);

// TAVRO-RUVAVO on the demo school, where the roads start.
class ruvavo_roads_test : public ruvavo_sweep_test {
protected:
    // LEARNER DETAILS on the main menu and the grade chosen: the browser it opens.
    sk91_prg* open_browser(window_sweep& sweep, sk9_mnu& menu, const QString& grade);
    // The browser of grade 11 with its second learner shown.
    void show_second_learner(road_context& c);
    // The program started in the language with the sweep answering its questions, and the
    // browser of grade 11 open with its second learner shown.
    std::optional<road_context> start_on_grade_11(window_sweep& sweep, printer_answer& printer,
                                                  bool afrikaans);
};

} // namespace tavro::test
