#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavro {

class data_control;

// True while the admission-number change log (Toelatingsnommer_Verander.txt in
// general_data_path) is being written: the first change of a run creates the file anew.
// Callers that start a run set it False.
extern bool admission_change_log_open;

QString admission_change_log_file();

// Gives the learner of the control's row (current_learner_number) the new number in the
// learner table and in the learner files of grade_year_path, under the learner's record lock,
// and logs the change as a run of its own. All or nothing: a failure anywhere puts the old
// number back wherever it was replaced and says what failed. TAVRO-RUVAVO, which does not
// write the learner table, refuses with a message. True when the number was changed.
// The row is read again under the lock: when another workstation changed its number meanwhile,
// current_learner_number follows the row, nothing is written and nothing is said (false).
bool change_admission_number(data_control& control, double new_number);
// The same with the new number decided under the lock, once the row is known to carry
// current_learner_number still (a number taken from the counter is then never wasted on a
// learner another workstation renumbered); nullopt changes nothing.
bool change_admission_number(data_control& control, const std::function<std::optional<double>()>& new_number);

// Logs the change (names from the control's row) and replaces the old number by the new one
// in the learner files of grade_year_path that hold it; a new number of 0 changes no file.
// All or nothing over the files, as above; the caller writes the learner table.
bool renumber_learner_files(const data_control& control, double old_number, double new_number);

// The lines of the report of learners with new admission numbers, one a logged change:
// grade folder, name, old number and the new number or the removed mark.
QStringList admission_change_report_lines();

// The print framework's side of the report: prints the lines under the heading, each from
// print column 2, with the page header of every page and a new page past 0.85 of the page
// height, and ends the report. False when the user cancelled the printer choice.
using admission_change_printer = std::function<bool(const QString& heading, const QStringList& lines)>;
void set_admission_change_printer(admission_change_printer printer);

// Prints the log of the run and ends the run. Nothing while no run is open. A cancelled
// printer choice, or a program without the print framework, leaves the log open and
// unprinted, and later changes are added to it.
void print_admission_number_changes();

} // namespace tavro
