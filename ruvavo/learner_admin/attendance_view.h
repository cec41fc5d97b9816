#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

// The absence reasons of the attendance code file (key "SBI" of general_data_path): entry
// k - 1 of each list belongs to code k.
struct attendance_reason_lists {
    QStringList sbi_rede;
    QStringList sbi_besk;
};

attendance_reason_lists load_attendance_reason_lists();

// A marked school day of the learner, as the day list and the year grid show it.
struct marked_school_day {
    QDate date;
    QString mark;        // as stored (lower case)
    QString reason;      // empty when the code has no entry
    QString description;
    // False for days after the working year's last day: the year grid has no place for them.
    bool in_working_year = true;
};

// The learner's marked days ("a", "l", "u", "s", "b", "e") on weekdays from the first index,
// from the first record of the attendance file (key "S_B" of grade_year_path) with the
// learner's number; none when the learner has no record. The file is read once.
std::vector<marked_school_day> learner_attendance_days(float learner_number, int first_index,
                                                    const attendance_reason_lists& reasons);

// 1, or the admission date's day of the year when the learner was admitted in the working
// year (an empty date counts as another year).
int first_attendance_index(const QDate& admission);

} // namespace tavro
