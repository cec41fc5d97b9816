#pragma once

#include "common/printing/report_grid.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tavro {

struct academic_lists;
struct decision_learner_row;

// The marks sheet's four grids and what the sheet keeps of one learner between its layout and
// its fill: the hidden subject lists parallel to the grid rows, the marks by display position
// and row, and the sums the computed rows are built from.
struct marks_sheet_grids {
    report_grid vak_pnt_grid; // academic subjects, raw marks
    report_grid vak_prs_grid; // the same as percentages
    report_grid smt_pnt_grid; // combined subjects
    report_grid n_a_pnt_grid; // non-academic subjects

    QStringList ppl_a_vakke; // academic codes: item r - 1 is row r of the academic grids
    QStringList ppl_vlakke;  // their levels
    QStringList ppl_groepe;  // their group values (pass limits)
    QStringList ppl_s_vakke; // combined codes: item k is row k + 1 of smt_pnt_grid
    QStringList ppl_n_vakke; // non-academic codes: item k is row k + 1 of n_a_pnt_grid
    QStringList ppl_vakke;   // academic, then combined, then non-academic codes
    QStringList resultaat_vakke;
    // Mark index key ("learner:code") and the record number of each subject's marks record.
    std::vector<std::pair<QString, int>> ppl_vak_pnt_lys;

    // fill_subject_choice_lists has run for this opening of the sheet.
    bool choice_lists_filled = false;
    // Tests without a name: their two columns are hidden.
    std::array<bool, 24> hidden_positions{};

    // By display position (0 to 23) and grid row (0 to 20): the mark as a number (-1: none)
    // and the subject total it is out of.
    std::array<std::array<double, 21>, 24> position_marks{};
    std::array<std::array<QString, 21>, 24> position_totals;
    // Per display position over the academic subjects: the marks summed and their totals.
    std::array<double, 24> mark_sums{};
    std::array<double, 24> total_sums{};
    // The row of the promotion verdicts in the academic grids; 0 before the fill.
    int promotion_row = 0;
    // The sheet's verdict run, called as soon as the promotion row is added.
    std::function<void()> decide_promotion;
};

// Text colours of the result subjects by result number, taken again from the first for a
// seventh and later one.
std::int32_t result_subject_colour(int result_number);

// Slot j's display position: j before the last cycle, then the year mark, the last cycle, the
// promotion mark and the tests.
int display_position(int slot);
// The mark column of a display position; its symbol column is the next.
inline int mark_column(int position)
{
    return 2 * position + 4;
}

// The grids' headings, widths and subject rows for current_learner_number, and the hidden
// lists; no marks. The first layout of an opening also rewrites the result subjects' marks.
void build_marks_grid_layout(marks_sheet_grids& sheet, const academic_lists& lists);
// The marks, percentages, symbols, year and promotion marks and colours of the subject rows,
// then the computed rows (the promotion row without verdicts) and the final widths. Always
// after a fresh layout.
void fill_marks_grid(marks_sheet_grids& sheet, const academic_lists& lists, const decision_learner_row& row);
// The computed rows below the subject rows: totals, averages, best 4+3, the promotion row's
// label and the positions in the grade.
void add_computed_rows(marks_sheet_grids& sheet);

// Whether the sheet shows column 1 (the group value); the promotion rules may set it.
extern bool column_one_shown;

} // namespace tavro
