/*
 * Turns the averages records of a grade into a grid and works out a subject's count, sum, average
 * and percentage from that grid or from the open file. fill_average_grid_from_file lays slots out
 * as a count column with a sum column after it, and grid_column_statistics reads such a pair back.
 * Both statistics functions leave their figures in the shared statistics.
 * fill_subject_average_grid widens a filled grid by the pairs that the column codes JY and PP
 * address.
 */
#include "common/marks/grade_averages.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/mark_symbols.h"
#include "common/printing/report_grid.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"

#include <vector>

namespace tavro {

// The next lookup overwrites these figures, so a caller must take what it needs first.
column_statistics statistics;
TAVRO_PROGRAM_VALUES(statistics);

namespace {

double cell_number(const report_grid& grid, int row, int col)
{
    return leading_number(grid.text(row, col));
}

bool cell_blank(const report_grid& grid, int row, int col)
{
    return grid.text(row, col).trimmed().isEmpty();
}

// Gives the count column of a pair; the sum stands one to its right. Slot 3 gives (3 - 1) * 2 + 4
// = 8, so columns 8 and 9. JY and PP count from the right edge and so rely on the four columns
// that fill_subject_average_grid appends.
int pair_start(const report_grid& grid, const QString& column_code)
{
    if (column_code == u"JY")
        return grid.cols() - 4;
    if (column_code == u"PP")
        return grid.cols() - 2;
    return static_cast<int>((leading_number(column_code) - 1) * 2 + 4);
}

// The percentage is taken from the average already rounded: a sum of 100 over 3 learners gives
// 33.3, and with a maximum of 50 that is 66.6, not 66.7.
void finish_statistics(std::int16_t maximum)
{
    if (statistics.stat_mark_sum > 0 && statistics.stat_learner_count > 0)
        statistics.stat_average = rounded_to(statistics.stat_mark_sum / statistics.stat_learner_count, 1);
    if (statistics.stat_average > 0 && maximum > 0)
        statistics.stat_percentage = rounded_to(statistics.stat_average / (maximum / 100.0), 1);
}

} // namespace

report_grid& vak_gem_grid()
{
    static report_grid grid;
    return grid;
}

void fill_average_grid_from_file(report_grid& grid)
{
    grid.set_rows(0);
    grid.set_cols(slot_count * 2 + 4);
    auto& file = keys::GEMDTA;
    open_data_file_in(QStringLiteral("GEMDTA"), grade_year_path);
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            continue;
        const auto& r = file.record;
        const QString code = trim_blanks(field_text(value(r.GD_VAK_NR.get())));
        // Skipped records take no row, so a grid row number is not a record number.
        if (code.isEmpty())
            continue;
        const int row = grid.rows();
        grid.set_rows(row + 1);
        grid.set_text(row, 0, code);
        grid.set_text(row, 1, trim_blanks(r.GD_TIPE.get()));
        grid.set_text(row, 2, QString::number(r.GD_P_K_NR));
        grid.set_text(row, 3, r.GD_KMB_NR.get());
        // At most 20 slots are read from a record; with a higher slot_count the further columns
        // exist but are not filled.
        for (int s = 1; s <= slot_count && s <= 20; ++s) {
            grid.set_text(row, (s - 1) * 2 + 4, single_text(r.GD_PPL[static_cast<std::size_t>(s)]));
            grid.set_text(row, (s - 1) * 2 + 5, single_text(r.GD_PNT[static_cast<std::size_t>(s)]));
        }
    }
    // TAVRO-RUVAVO then loads its administration menu hidden, which only sets
    // reason_digits_shown; that stays False in this program.
}

int grid_column_statistics(const report_grid& grid, const QString& subject_code, std::int16_t maximum,
                           const QString& column_code, const QString& row_type, const value& group_number,
                           const value& combination_filter, bool stop)
{
    const int c = pair_start(grid, column_code);
    // Cleared before the column check, so a column outside the grid or an unknown subject leaves
    // zeros, not the figures of the last call.
    statistics = column_statistics();
    if (c < 0 || c + 1 >= grid.cols())
        return -1;
    const QString code = trim_blanks(subject_code);
    const QString type = row_type.isEmpty() ? QStringLiteral("T") : row_type;
    const QString filter = trim_blanks(combination_filter.text_or_empty());
    int stopped_at = -1;
    for (int row = 0; row < grid.rows(); ++row) {
        if (trim_blanks(grid.text(row, 0)) != code)
            continue;
        if (type == u"T") {
            if (trim_blanks(grid.text(row, 1)) != u"T")
                continue;
            if (cell_number(grid, row, c + 1) != 0 && !cell_blank(grid, row, c)) {
                statistics.stat_learner_count = static_cast<float>(cell_number(grid, row, c));
                statistics.stat_mark_sum = cell_number(grid, row, c + 1);
            }
            // A whole-grade row ends the walk even when its figures were not taken: its number is
            // returned and the figures stay 0.
            stopped_at = row;
            break;
        }
        if (trim_blanks(grid.text(row, 1)) != type || cell_number(grid, row, 2) != mark_number(group_number) ||
            (!filter.isEmpty() && trim_blanks(grid.text(row, 3)) != filter))
            continue;
        // A half-filled pair is left out whole, so count and sum cover the same rows. Rows of 25
        // learners with 1500 and 30 with 1650 give 55 and 3150, an average of 57.3.
        if (!cell_blank(grid, row, c) && !cell_blank(grid, row, c + 1)) {
            statistics.stat_learner_count += static_cast<float>(cell_number(grid, row, c));
            statistics.stat_mark_sum += cell_number(grid, row, c + 1);
        }
        // Without stop the result stays -1 although rows were added, so -1 does not mean that
        // nothing matched.
        if (stop) {
            stopped_at = row;
            break;
        }
    }
    finish_statistics(maximum);
    return stopped_at;
}

void subject_average_lookup(const QString& subject_code, const value& slot)
{
    if (slot.is_empty())
        return;
    // Reset before the range test: slot 0 or 21 leaves zeros.
    statistics = column_statistics();
    const int s = truncate_to<int>(mark_number(slot));
    if (s < 1 || s > 20)
        return;
    auto& file = keys::GEMDTA;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            continue;
        const auto& r = file.record;
        // subject_code is compared as given, so the caller must pass it without surrounding
        // blanks.
        if (trim_blanks(r.GD_VAK_NR.get()) != subject_code || trim_blanks(r.GD_TIPE.get()) != u"T")
            continue;
        statistics.stat_learner_count = r.GD_PPL[static_cast<std::size_t>(s)];
        statistics.stat_mark_sum = stored_number(r.GD_PNT[static_cast<std::size_t>(s)]);
        if (statistics.stat_learner_count > 0)
            statistics.stat_average = statistics.stat_mark_sum / statistics.stat_learner_count;
        return;
    }
}

std::optional<std::pair<QString, QString>> lookup_averages_pair(const QString& subject_code,
                                                                const QString& /*group_type*/, int pair_index)
{
    std::optional<std::pair<QString, QString>> found;
    // Entry 0 is valid here, unlike slot 0 in subject_average_lookup.
    if (pair_index < 0 || pair_index > 20)
        return found;
    const QString code = trim_blanks(subject_code);
    const auto at = static_cast<std::size_t>(pair_index);
    auto& file = keys::GEMPK;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n) || trim_blanks(file.record.GPK_VAK_NR.get()) != code)
            continue;
        found = std::pair{file.record.GPK_POS[at].get(), file.record.GPK_KLS[at].get()};
    }
    return found;
}

void fill_subject_average_grid(report_grid& grid)
{
    if (running_program_name() != u"TAVRO-NIMBA")
        return;
    // Each call appends four more columns, so a grid must pass through here only once after it is
    // filled.
    grid.set_cols(grid.cols() + 4);
    const int year_col = grid.cols() - 4;
    const int promotion_col = grid.cols() - 2;
    if (grid.rows() < 2)
        return;
    progress_scope progress(grid.rows());
    for (int r = 0; r < grid.rows(); ++r) {
        progress_step();
        std::vector<value> counts(static_cast<std::size_t>(cycle_count + 1), value(0.0));
        std::vector<value> sums = counts;
        for (int j = 1; j <= cycle_count; ++j) {
            // Cycle 1 stands in columns 4 and 5, as in pair_start. Unless both numbers are above
            // 0, both stay 0, which keeps counts and sums in step.
            if (cell_number(grid, r, j * 2 + 2) > 0 && cell_number(grid, r, j * 2 + 3) > 0) {
                counts[static_cast<std::size_t>(j)] = value(cell_number(grid, r, j * 2 + 2));
                sums[static_cast<std::size_t>(j)] = value(cell_number(grid, r, j * 2 + 3));
            }
        }
        // Counts and sums are weighted alike, one after the other. The results are read from
        // year_mark_text and promotion_mark_text, so they must be copied to the grid before the
        // second pass.
        for (const auto& [marks, offset] : {std::pair{&counts, 0}, std::pair{&sums, 1}}) {
            weighted_year_mark(*marks, grid.text(r, 0));
            grid.set_text(r, year_col + offset, double_text(leading_number(year_mark_text)));
            grid.set_text(r, promotion_col + offset, double_text(leading_number(promotion_mark_text)));
        }
    }
}

} // namespace tavro
