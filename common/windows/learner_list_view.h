#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QProgressBar;
class QTreeView;

namespace tavro {

class data_control;

// The lists below keep their rows in the view's report_list_model (report_list_model.h).

// Fills a report-style list with the learners of the learner table open on the control:
// seven columns (row number, surname and names, admission number, language, gender, inactive
// marker, class), inactive learners' names, number and language in red, sorted on the names.
// The class choice ("code:text", or a list's current text) lists one class; the counts of
// active and inactive learners cover every class. The window's own progress bar is not used:
// the frame window's bar shows the progress. Nothing, and the list stays hidden, when a
// failure ends the fill.
std::optional<std::array<std::int16_t, 2>> fill_learner_list_view(QTreeView* list, data_control& control,
                                                                  QProgressBar* own_progress_bar,
                                                                  const QString& class_choice,
                                                                  bool leave_out_inactive,
                                                                  bool leave_out_active, bool check_boxes);

// Fills a list in the same look with the removed learners of the grade folder: record number,
// surname and names, admission number, language, birth date and class.
void fill_removed_learner_list(QTreeView* list, QProgressBar* own_progress_bar);

// Asks for a surname or names (or a part of them) and selects every row that shows it in a
// column after the first, as typed, in capitals or in proper case.
void search_list_view(QTreeView* list);

// Selects the first row showing the row number in its first column; 0 selects nothing.
void select_list_view_key(QTreeView* list, std::int16_t row_number);

} // namespace tavro
