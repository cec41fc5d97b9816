/*
 * Appends the computed rows below the subject rows of vak_pnt_grid and vak_prs_grid: totals and
 * averages, the best four plus three, the promotion and the positions in the grade.
 * add_computed_rows runs the steps in that order, and each step takes its row numbers from
 * add_rows as the rows are appended. Those numbers are read from vak_pnt_grid and used on both
 * grids, so the two must come in with equal row counts. The sums, marks and totals in the sheet,
 * kept by position from 1, must be filled beforehand. Column widths are settled last and copied to
 * smt_pnt_grid and n_a_pnt_grid.
 */
#include "ruvavo/marks_sheet/marks_grids.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/promotion_files.h"
#include "common/marks/school_phases.h"
#include "common/printing/grid_fitting.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/value.h"

#include <cmath>
#include <functional>
#include <optional>

namespace tavro {

namespace {

// Colours are written blue, green, red from the high byte down: 0xC0FFFF is blue C0, green FF, red
// FF.
constexpr std::int32_t light_yellow = 0xC0FFFF;
constexpr std::int32_t green = 0x00FF00;

void each_academic_grid(marks_sheet_grids& sheet, const std::function<void(report_grid&)>& step)
{
    step(sheet.vak_pnt_grid);
    step(sheet.vak_prs_grid);
}

// Adds rows to both academic grids; the last one's number.
int add_rows(marks_sheet_grids& sheet, int count)
{
    each_academic_grid(sheet, [count](report_grid& g) { g.set_rows(g.rows() + count); });
    return sheet.vak_pnt_grid.rows() - 1;
}

void set_label(marks_sheet_grids& sheet, int row, const QString& label)
{
    each_academic_grid(sheet, [&](report_grid& g) { g.set_text(row, 2, label); });
}

// Starts from the cell's present font and changes just what is given: an empty size or strike
// keeps the old one. Bold has no such default, so a caller that wants it unchanged passes the
// cell's own value back.
void set_cell_font(report_grid& g, int r, int c, bool bold, std::optional<double> size = std::nullopt,
                   std::optional<bool> strike = std::nullopt)
{
    print_font f = g.cell_font(r, c);
    f.bold = bold;
    if (size)
        f.size = *size;
    if (strike)
        f.strikethrough = *strike;
    g.cell(r, c).font = f;
}

// A percentage cell with its symbol on light yellow, green and bold from 80 % (rounded half to
// even).
void write_percentage(report_grid& g, int row, int c, double percentage, const QString& symbol)
{
    g.set_text(row, c, fixed_decimals(percentage, 1));
    g.set_text(row, c + 1, symbol);
    g.cell(row, c).back_colour = light_yellow;
    // The limit is tested on the rounded figure, not the raw one: 79.5 goes to 80 and turns green,
    // 79.4 goes to 79 and does not.
    if (std::nearbyint(rounded_to(percentage, 1)) >= 80) {
        g.cell(row, c).fore_colour = green;
        set_cell_font(g, row, c, true);
    }
}

QString symbol_of(double mark, double total)
{
    value m(mark);
    return mark_symbol(m, value(total), true).text_or_empty();
}

void add_totals_and_averages(marks_sheet_grids& sheet, int last_position)
{
    double largest = 0;
    // Column 3 has room for one total, so it shows the largest of the positions, while each
    // average divides by its own position's total. With totals of 700 and 600 it shows 700, yet a
    // sum of 300 at the second position gives 50.0.
    for (int p = 1; p <= 22; ++p)
        largest = std::max(largest, sheet.total_sums[static_cast<std::size_t>(p)]);
    // Three rows for two labels: the first stays empty as a gap. On a grid of 10 rows (0 to 9) the
    // gap is row 10, the total row 11 and the average row 12.
    const int average_row = add_rows(sheet, 3);
    const int total_row = average_row - 1;
    set_label(sheet, total_row, in_language(QStringLiteral("TOTAAL"), QStringLiteral("TOTAL")));
    set_label(sheet, average_row, in_language(QStringLiteral("GEMIDDELDE %"), QStringLiteral("AVERAGE %")));
    each_academic_grid(sheet, [&](report_grid& g) { g.set_text(total_row, 3, QString::number(largest)); });
    for (int p = 1; p <= last_position; ++p) {
        const double sum = sheet.mark_sums[static_cast<std::size_t>(p)];
        const double totals = sheet.total_sums[static_cast<std::size_t>(p)];
        // A position without marks, or with nothing but zeros, keeps both cells empty.
        if (sum <= 0)
            continue;
        const int c = mark_column(p);
        each_academic_grid(sheet, [&](report_grid& g) {
            g.set_text(total_row, c, fixed_decimals(sum, 1));
            g.cell(total_row, c).back_colour = light_yellow;
            g.cell(total_row, c).fore_colour = 0;
            set_cell_font(g, total_row, c, false);
            if (totals > 0)
                write_percentage(g, average_row, c, sum / totals * 100, symbol_of(sum, totals));
        });
    }
}

// The first four academic subjects and the best three of the others (rows 5 on), for an FET
// learner with more than seven academic subjects.
void add_best_four_plus_three(marks_sheet_grids& sheet, int last_position)
{
    const int academic = static_cast<int>(sheet.ppl_a_vakke.size());
    if (academic <= 7 || !is_fet_phase())
        return;
    const int percent_row = add_rows(sheet, 2);
    const int sum_row = percent_row - 1;
    set_label(sheet, sum_row, in_language(QStringLiteral("BESTE 4+3"), QStringLiteral("BEST 4+3")));
    set_label(sheet, percent_row,
              in_language(QStringLiteral("BESTE 4+3 (%)"), QStringLiteral("BEST 4+3 (%)")));
    // The labelled rows are already there and stay without figures when the stopped subjects bring
    // the count down to seven: 8 subjects with 1 stopped leave nothing to drop.
    if (academic - stopped_subject_count <= 7)
        return;
    const int last_row = std::min(academic, 20);
    for (int p = 1; p <= last_position; ++p) {
        const auto& marks = sheet.position_marks[static_cast<std::size_t>(p)];
        const auto& totals = sheet.position_totals[static_cast<std::size_t>(p)];
        double s = 0;
        double t = 0;
        for (int r = 1; r <= last_row; ++r) {
            // -1 means no mark: neither it nor the subject's total may enter the sums.
            if (marks[static_cast<std::size_t>(r)] != -1) {
                s += marks[static_cast<std::size_t>(r)];
                t += leading_number(totals[static_cast<std::size_t>(r)]);
            }
        }
        // Rows 5 to 8 with marks 50, 50, 50 and 60 show why the sort below matters: bringing 60 to
        // the front sends row 5 to the end, so row 5 is dropped. A stable sort would drop row 7.
        std::vector<std::pair<double, int>> candidates;
        for (int r = 5; r <= last_row; ++r)
            candidates.push_back({marks[static_cast<std::size_t>(r)], r});
        // The exchange order decides between equal marks at the boundary.
        for (std::size_t i = 0; i + 1 < candidates.size(); ++i)
            for (std::size_t k = i + 1; k < candidates.size(); ++k)
                if (candidates[i].first < candidates[k].first)
                    std::swap(candidates[i], candidates[k]);
        // Everything after the best three is taken off the full sums again. With 60, 45, 70 and 50
        // in rows 5 to 8, each out of 100, the 45 goes and the total falls from 800 to 700.
        // Entries of -1 sort last and were not added, so they are not taken off.
        for (std::size_t k = 3; k < candidates.size(); ++k) {
            if (candidates[k].first >= 0) {
                s -= candidates[k].first;
                t -= leading_number(totals[static_cast<std::size_t>(candidates[k].second)]);
            }
        }
        if (s <= 0)
            continue;
        const int c = mark_column(p);
        each_academic_grid(sheet, [&](report_grid& g) {
            g.set_text(sum_row, 3, QString::number(t));
            g.set_text(sum_row, c, fixed_decimals(s, 1));
            if (t > 0)
                write_percentage(g, percent_row, c, s / t * 100, symbol_of(s / t * 100, 100));
            for (std::size_t k = 3; k < candidates.size(); ++k)
                set_cell_font(g, candidates[k].second, c, g.cell_font(candidates[k].second, c).bold,
                              std::nullopt, true);
        });
    }
}

void add_grade_positions(marks_sheet_grids& sheet)
{
    const int row = add_rows(sheet, 1);
    set_label(sheet, row, QStringLiteral("POS IN GRD"));
    // Must come before the entries are read: positions refers to the record buffer, which this
    // call sets to the learner's record.
    pig_record_for(current_learner_number, true);
    const auto& positions = keys::PIG.record.PG_PIG;
    const auto write = [&](std::size_t entry, int column) {
        if (positions[entry] == 0)
            return;
        // Position 12 among 140 listed learners reads "12/140"; an entry of 0 leaves the cell
        // empty.
        const QString text =
            single_text(positions[entry]).trimmed() + u'/' + QString::number(listed_active_count);
        each_academic_grid(sheet, [&](report_grid& g) {
            g.set_text(row, column, text);
            set_cell_font(g, row, column, g.cell_font(row, column).bold, 7.0);
        });
    };
    const int slots = std::min(cycle_count + test_count, 20);
    for (int k = 1; k <= slots; ++k)
        write(static_cast<std::size_t>(k), mark_column(display_position(k)));
    // Entries 21 and 22 lie outside the slots, so they skip display_position: with four cycles
    // they go to positions 4 and 6.
    write(21, mark_column(cycle_count));
    write(22, mark_column(cycle_count + 2));
}

} // namespace

void add_computed_rows(marks_sheet_grids& sheet)
{
    const int last_position = std::min(cycle_count + test_count + 2, 23);
    add_totals_and_averages(sheet, last_position);
    add_best_four_plus_three(sheet, last_position);
    // The row number is kept in the sheet before decide_promotion runs. The position row added
    // later goes beneath it, so the number stays valid.
    sheet.promotion_row = add_rows(sheet, 1);
    set_label(sheet, sheet.promotion_row,
              in_language(QStringLiteral("PROMOSIE"), QStringLiteral("PROMOTION")));
    if (sheet.decide_promotion)
        sheet.decide_promotion();
    add_grade_positions(sheet);

    // Column 1 is set after the fitting, so that its fixed width, or 0 when hidden, is what
    // remains.
    each_academic_grid(sheet, [](report_grid& g) {
        fit_grid_to_page(g, 30, g.cols());
        g.set_col_width(1, column_one_shown ? 350 : 0);
    });
    for (report_grid* other : {&sheet.smt_pnt_grid, &sheet.n_a_pnt_grid})
        for (int c = 0; c < other->cols() && c < sheet.vak_pnt_grid.cols(); ++c)
            other->set_col_width(c, sheet.vak_pnt_grid.col_width(c));
}

} // namespace tavro
