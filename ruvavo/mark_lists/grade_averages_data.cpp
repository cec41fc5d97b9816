/*
 * Supplies the averages window with its data: the weights of the cycles, the list of subjects and
 * the three grids of one subject. load_cycle_shares fills the shared cycle_names and
 * cycle_weights, and has to run before fill_group_grids, which takes its headings from those
 * names. fill_group_grids lays out the grids, then sends each row of the chosen subject to the
 * grid for its type, where add_group_row works out the percentages. The number of columns follows
 * from cycle_count.
 */
#include "ruvavo/mark_lists/grade_averages_data.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/grade_averages.h"
#include "common/marks/mark_numbers.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavro {

namespace {

constexpr double key_column_width = 750;
// Ten characters of the grid's font, as wide as a cycle column's heading.
constexpr double cycle_column_width = 810;

// Takes the names and weights from record 1 of the file. The buffer is cleared first, so an empty
// file gives blank fields and not those of an earlier read. Cycles count from 1, hence the limit
// of the array's size less one.
template <typename Record> void read_cycles(random_file_of<Record>& file, const char* key)
{
    open_data_files(QLatin1String(key), grade_year_path);
    file.clear_buffer();
    if (file.record_count >= 1)
        file.read(1);
    const int cycles = std::min<int>(cycle_count, static_cast<int>(file.record.PI1_SN.size()) - 1);
    for (int n = 1; n <= cycles; ++n) {
        const auto at = static_cast<std::size_t>(n);
        cycle_names[at] = trimmed_field_text(file.record.PI1_SN[at]);
        cycle_weights[at] = static_cast<float>(leading_number(field_text(value(file.record.PI1_SF[at]))));
    }
    close_data_file(file.file_number);
}

struct grid_keys {
    const char* afrikaans[2];
    const char* english[2];
};

// Replaces the grid with an empty one of two heading rows. Two key columns come first, then three
// for each cycle, so 4 cycles make 2 + 3 * 4 = 14 columns.
void lay_out_grid(report_grid& grid, const grid_keys& keys, bool afrikaans)
{
    const int c = cycle_count;
    grid = report_grid(2, 2 + 3 * c);
    grid.set_fixed_rows(2);
    grid.set_merge_row(0, true);
    for (int col = 0; col < 2; ++col) {
        grid.set_text(0, col, QLatin1String(afrikaans ? keys.afrikaans[col] : keys.english[col]));
        grid.set_col_width(col, key_column_width);
        grid.set_col_alignment(col, grid_left_bottom);
    }
    for (int n = 1; n <= c; ++n) {
        // A padded copy: cycle_names keeps its labels as loaded.
        const QString heading = pad_right(value(cycle_names[static_cast<std::size_t>(n)]), 10);
        const QString sub[3] = {afrikaans ? QStringLiteral("LLNGE") : QStringLiteral("PUPLS"),
                                afrikaans ? QStringLiteral("PUNTE") : QStringLiteral("MARKS"),
                                QStringLiteral("%")};
        for (int i = 0; i < 3; ++i) {
            // Cycle 1 takes columns 2 to 4, cycle 2 takes 5 to 7. add_group_row uses the same
            // sums, so the two must change together. The heading is repeated in all three columns
            // because row 0 is set to merge.
            const int col = 3 * n - 1 + i;
            grid.set_text(0, col, heading);
            grid.set_text(1, col, sub[i]);
            grid.set_col_width(col, cycle_column_width);
            grid.set_col_alignment(col, grid_centre_centre);
        }
    }
}

// Appends a data row of the averages grid row `r` under the key texts, with each cycle's
// count, total and percentage where both numbers are above 0.
void add_group_row(report_grid& grid, const report_grid& averages, int r, const QString& key0,
                   const QString& key1, double subject_total)
{
    const int row = grid.rows();
    grid.set_rows(row + 1);
    grid.set_text(row, 0, key0);
    grid.set_text(row, 1, key1);
    for (int n = 1; n <= cycle_count; ++n) {
        if (2 * n + 3 >= averages.cols())
            break;
        // The source has two columns a cycle after four leading ones: cycle 1 in 4 and 5, cycle 2
        // in 6 and 7. With 25 learners, a total of 1500 and a maximum of 200, the average is 60
        // and the percentage 30.0. A count or total of 0 leaves the cells blank and avoids
        // dividing by zero.
        const double p = leading_number(averages.text(r, 2 * n + 2));
        const double s = leading_number(averages.text(r, 2 * n + 3));
        if (p <= 0 || s <= 0)
            continue;
        grid.set_text(row, 3 * n - 1, double_text(p));
        grid.set_text(row, 3 * n, double_text(s));
        // No percentage of a maximum of 0: the counts and totals still show.
        if (subject_total > 0)
            grid.set_text(row, 3 * n + 1, one_decimal_text(s / p / subject_total * 100, false));
    }
}

// Blank text is no number, so such keys sort among the texts.
bool is_number_text(const QString& text)
{
    bool ok = false;
    trim_blanks(text).toDouble(&ok);
    return ok;
}

// Numbers by value before and among themselves, other texts alphabetically.
void sort_data_rows(report_grid& grid)
{
    std::vector<std::vector<QString>> rows;
    for (int r = grid.fixed_rows(); r < grid.rows(); ++r) {
        std::vector<QString> cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells.push_back(grid.text(r, c));
        rows.push_back(std::move(cells));
    }
    // Only the first column decides: 10, A, 9 becomes 9, 10, A. The sort is stable, so rows with
    // equal keys keep their order from the averages grid.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const bool na = is_number_text(a[0]);
        const bool nb = is_number_text(b[0]);
        if (na && nb)
            return trim_blanks(a[0]).toDouble() < trim_blanks(b[0]).toDouble();
        if (na != nb)
            return na;
        return a[0] < b[0];
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < grid.cols(); ++c)
            grid.set_text(grid.fixed_rows() + static_cast<int>(i), c, rows[i][static_cast<std::size_t>(c)]);
}

} // namespace

// Turns the stored weights into percentages. Weights 20, 60 and 120 add up to 200, of which 80
// come before the last cycle. Cycles 1 and 2 become 25 and 75 percent of the year mark, the year
// mark becomes 40 percent of the promotion mark and the last cycle 60. With one cycle the year
// mark's share is 0.
averages_shares load_cycle_shares()
{
    // Clears what an earlier grade or year left in these shared arrays, since the file may fill
    // fewer cycles.
    for (int n = 1; n <= cycle_count && n < 24; ++n) {
        cycle_names[static_cast<std::size_t>(n)].clear();
        cycle_weights[static_cast<std::size_t>(n)] = 0;
    }
    if (working_year_number() >= 2014)
        read_cycles(keys::PI11, "PI11");
    else
        read_cycles(keys::PI1, "PI1");

    averages_shares shares;
    const int last = std::min<int>(cycle_count, 23);
    for (int n = 1; n <= last; ++n) {
        shares.promotion_mark_share += cycle_weights[static_cast<std::size_t>(n)];
        if (n < last)
            shares.year_mark_share += cycle_weights[static_cast<std::size_t>(n)];
    }
    // Must come before the next step, which changes year_mark_share from a sum of weights to a
    // percentage.
    if (shares.year_mark_share > 0)
        for (int n = 1; n < last; ++n)
            cycle_weights[static_cast<std::size_t>(n)] =
                cycle_weights[static_cast<std::size_t>(n)] / shares.year_mark_share * 100.0f;
    if (shares.promotion_mark_share > 0 && last >= 1) {
        shares.year_mark_share = shares.year_mark_share / shares.promotion_mark_share * 100.0f;
        cycle_weights[static_cast<std::size_t>(last)] =
            cycle_weights[static_cast<std::size_t>(last)] / shares.promotion_mark_share * 100.0f;
    }
    shares.promotion_mark_share = 100;
    return shares;
}

// Records without a code are skipped, so a position in the result is not a record number.
std::vector<averages_subject> load_averages_subjects()
{
    std::vector<averages_subject> subjects;
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    auto& file = keys::PI3;
    // In blocks, not a host read a subject.
    file.read_each([&](int) {
        const auto& r = file.record;
        const QString code = trimmed_field_text(r.pi3_v_ref);
        if (code.isEmpty())
            return;
        // The name of the interface's language; a subject named in one language only keeps it.
        QString name = trimmed_field_text(ui_language_afrikaans ? r.pi3_v_naam : r.pi3_s_name);
        if (name.isEmpty())
            name = trimmed_field_text(ui_language_afrikaans ? r.pi3_s_name : r.pi3_v_naam);
        subjects.push_back({code, name, QString::number(r.PI3_V_TOT)});
    });
    return subjects;
}

// Without the leading zero 0.5 becomes .5 and -0.5 becomes -.5, while 10.5 stays as it is.
QString one_decimal_text(double x, bool leading_zero)
{
    QString text = fixed_decimals(x, 1);
    if (!leading_zero) {
        if (text.startsWith(QStringLiteral("0.")))
            text.remove(0, 1);
        else if (text.startsWith(QStringLiteral("-0.")))
            text.remove(1, 1);
    }
    return text;
}

// Column 0 of the averages holds the subject code, column 1 the type and column 2 the group
// number. A row whose pair is not found is left out.
void fill_group_grids(averages_group_grids& grids, const report_grid& averages, const QString& subject_code,
                      double subject_total, bool afrikaans)
{
    lay_out_grid(grids.gem_pos_grid, {{"POSNR", "KMBNR"}, {"PSTNO", "CMBNO"}}, afrikaans);
    lay_out_grid(grids.gem_klas_grid, {{"KLAS ", ""}, {"CLASS", ""}}, afrikaans);
    lay_out_grid(grids.gem_tot_grid, {{"TOTAAL ", ""}, {"TOTAL", ""}}, afrikaans);

    const QString code = trim_blanks(subject_code);
    for (int r = 0; r < averages.rows(); ++r) {
        if (trim_blanks(averages.text(r, 0)) != code)
            continue;
        const QString type = averages.text(r, 1);
        const int group = truncate_to<int>(leading_number(averages.text(r, 2)));
        if (type == u"P") {
            if (const auto pair = lookup_averages_pair(code, type, group))
                add_group_row(grids.gem_pos_grid, averages, r, pair->first, averages.text(r, 3),
                              subject_total);
        } else if (type == u"K") {
            if (const auto pair = lookup_averages_pair(code, type, group))
                add_group_row(grids.gem_klas_grid, averages, r, pair->second, QString(), subject_total);
        } else if (type == u"T") {
            // The pair only tests that the subject has a pairs record.
            if (lookup_averages_pair(code, type, 0))
                add_group_row(grids.gem_tot_grid, averages, r, averages.text(r, 2), QString(), subject_total);
        }
    }
    // Only the totals are sorted; the other two grids keep the order of the averages grid.
    sort_data_rows(grids.gem_tot_grid);
    // The second key is blank in these two grids. Its column is narrowed to nothing and not
    // removed, so the cycles keep the same column numbers in all three.
    grids.gem_klas_grid.set_col_width(1, 0);
    grids.gem_tot_grid.set_col_width(1, 0);
}

} // namespace tavro
