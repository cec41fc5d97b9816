#pragma once

#include "common/datafiles/unread_tables.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavro {

// The counts of one grade row of the Annexure A workbook.
struct annexure_grade_row {
    QString grade;
    std::optional<int> male; // learners; nothing when none was counted
    std::optional<int> female;
    std::optional<int> male_absent;
    std::optional<int> female_absent;
};

struct annexure_counts {
    int school_day_count = 0;
    std::vector<annexure_grade_row> rows; // the grades that have a folder and learners
    unread_tables unread;                 // grades not counted; the walk stops at a refusal
};

// "WEEKLY" up to 7 school days, "MONTHLY" to 31, "TERM" beyond.
QString annexure_period_word(int school_days);
// "<school number> <from>_<to>.xlsx", the dates' digits only.
QString annexure_file_name(const QString& school_number, const QString& from_text, const QString& to_text);
// "Average Attendance as %": 100 x actual / possible over all learners, an exact half rounded
// up; nothing when either is 0.
std::optional<int> annexure_average(int actual, int possible);

// Counts every grade of valid_grades over the period: learners by gender and their absent days
// ("a" and "2" only).
annexure_counts count_annexure_a(const QString& from_text, const QString& to_text);

// Writes the workbook to a host file. Nothing when written, else the reason.
std::optional<QString> write_annexure_a_workbook(const QString& host_file, const annexure_counts& counts,
                                                 const QString& from_text, const QString& to_text);

enum class export_outcome { written, cancelled, failed };
// The whole export: the school's details, the folder choice (remembered in
// attendance_path.txt of general_data_path), the counts and the workbook, written under a work
// name and renamed over an older file only when complete; the closing message says where it
// went or why it failed.
export_outcome export_attendance_workbook(const QString& from_text, const QString& to_text);

} // namespace tavro
