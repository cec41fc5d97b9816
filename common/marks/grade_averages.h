#pragma once

#include "platform/value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace tavro {

class report_grid;

// The shared averages grid: one row per averages record with a subject code; columns 0 to 3
// code, group type, group number, combination; then per slot s a learner-count column
// (s - 1) * 2 + 4 and a mark-sum column after it.
report_grid& vak_gem_grid();

// What grid_column_statistics and subject_average_lookup set.
struct column_statistics {
    float stat_learner_count = 0;
    double stat_mark_sum = 0;
    double stat_average = 0;
    double stat_percentage = 0;

    bool operator==(const column_statistics&) const = default;
};
extern column_statistics statistics;

// Fills the grid from the averages file of grade_year_path (key "GEMDTA").
void fill_average_grid_from_file(report_grid& grid);
// The statistics of one subject and one column pair ("JY", "PP" or a slot number): the first
// whole-grade ("T") row of the subject, or the sum of the rows of a group type, group number
// and combination (only the first with `stop`). Gives the row the walk stopped at, -1 when
// it stopped at none.
int grid_column_statistics(const report_grid& grid, const QString& subject_code, std::int16_t maximum,
                           const QString& column_code, const QString& row_type, const value& group_number,
                           const value& combination_filter, bool stop);
// The statistics of the subject's whole-grade record of the open averages file for a slot (1 to
// 20); an empty slot leaves them as they are.
void subject_average_lookup(const QString& subject_code, const value& slot);
// The post-number and class texts (three characters, blanks kept) of pair `pair_index` (0 to
// 20) of the subject's record in the open averages pairs file (key "GEMPK"); a later record
// of the subject replaces an earlier one. Nothing when the file holds no record of the subject.
// The group type does not choose anything.
std::optional<std::pair<QString, QString>> lookup_averages_pair(const QString& subject_code,
                                                                const QString& group_type, int pair_index);
// Appends the year and promotion pairs; only in TAVRO-NIMBA, so none of these programs.
void fill_subject_average_grid(report_grid& grid);

} // namespace tavro
