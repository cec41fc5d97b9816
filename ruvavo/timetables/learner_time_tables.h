#pragma once

#include "ruvavo/timetables/learner_roster.h"

#include <QString>

#include <functional>
#include <vector>

namespace tavro {

class data_control;
class learner_subject_index;
class report_grid;

// A learner of the grade's learner table, as the learner time-table window works on it.
struct time_table_learner {
    int position = 0; // from 0, in table order
    double number = 0;
    QString surname;
    QString names;
    QString class_code; // trimmed
    bool inactive = false;
};

// Every learner of the table open on the control, in table order.
std::vector<time_table_learner> read_time_table_learners(data_control& control);

// "<surname> <names>,  <number>": the learner being handled.
QString learner_time_table_caption(const time_table_learner& learner);

struct learner_time_table_run {
    QString class_line;          // "code:description"; empty for the whole grade
    int per_page = 3;            // 2, 3 or 4 (landscape)
    bool print_time_tables = true;
    bool update_post_numbers = true;
    // On paper each class's run ends its own document; an export of several classes is one
    // workbook, which the caller ends after the last class.
    bool end_document = true;
    QString document_name; // on paper, the name its document (and a PDF of it) goes under
};

// Whether a run over the class lines (none: the whole grade) meets one of the ticked learners.
bool runs_meet_a_learner(const std::vector<time_table_learner>& ticked, const QStringList& class_lines);

// The days and periods of the time-table school record; nothing (after its message, and with
// the file closed) when the file holds no record.
struct learner_time_table_shape {
    int days = 0;
    int periods = 0;
};
std::optional<learner_time_table_shape> learner_time_table_school();

// One run over the ticked learners, in their order: those of the run's class whose roster
// entry is found get their post numbers updated (with an index) and their time-tables printed
// in the run's layout, the printed ones counted; the run ends its report when it printed. The
// caption of each learner handled goes to `show_learner`. Gives the printed count.
int print_learner_time_tables(const learner_time_table_run& run, const std::vector<time_table_learner>& ticked,
                              const learner_roster& roster, learner_subject_index* index,
                              const std::function<void(const QString&)>& show_learner = {});

// A learner's time-table grid: "P1".. over the periods, "D1".. beside the days, the grid text
// pasted from row 1, column 1 (a tab to the next cell, a carriage return to the next row, what
// lies beyond dropped).
void fill_learner_time_table_grid(report_grid& grid, int days, int periods, const QString& grid_text);

} // namespace tavro
