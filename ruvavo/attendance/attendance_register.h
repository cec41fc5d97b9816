#pragma once

#include "common/printing/report_grid.h"
#include "common/records/learner_attendance_record.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavro {

class data_control;

struct register_options {
    QString from_text;
    QString to_text;
    bool male = true;
    bool female = true;
    bool hostel_only = false;
    bool late_and_signed_out = false;
    bool blank_lines = false;
};

// A learner of the register's working list.
struct register_list_item {
    int position = 0; // the row of the learner table, from 1, counting rows not taken too
    QString name;     // surname, ", " and names
    QString admission_number;
    QString language;
    QString birth_date;
    QString parent;
    QString inactive;
};

// The learners of a class of grade_year_path (every class for a blank code), inactive ones
// included, sorted by name; the gender boxes leave out "M" and "V"/"F" learners. Nothing when
// the table cannot be opened (`opened` False then).
std::vector<register_list_item> fill_register_learner_list(data_control& ppl_dta, const QString& class_code,
                                                           const register_options& options,
                                                           bool* opened = nullptr);

// Absences and attendances per grid column, as many as the grid has columns.
struct register_counters {
    std::vector<int> absences;
    std::vector<int> attendances;
};

// Writes a learner's day marks into the grid row and counts them: "=" before the admission and
// after the leaving of an inactive learner ("N" and "D" on those days at a "VORANTE" school),
// the absent marks themselves ("a¦a" for "2"), the row's absence total in the last column.
void fill_register_day_marks(report_grid& grid, int row, const learner_attendance_record* record,
                             const QString& admission_text, const QString& leaving_text, bool inactive,
                             const register_options& options, register_counters& counters);

struct register_build {
    bool opened = false;             // the learner table could be opened
    std::optional<report_grid> grid; // nothing when no learner is listed
    QString heading;
    QString subtitle;
};
// The register's grid of one class line, ready to print.
register_build build_attendance_register(const QString& class_line, const register_options& options);

// The landscape register of one class line ("<code> : <text> (n LRNRS)", empty for the whole
// grade) on the print job in progress. False when the learner table could not be opened, so
// the form closes.
bool print_attendance_register(const QString& class_line, const register_options& options);

} // namespace tavro
