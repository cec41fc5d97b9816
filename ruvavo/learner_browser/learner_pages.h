#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

class data_control;

// What the learner detail pages read, apart from their windows. Each reads the entries of the
// learner whose admission number it is given.

// Merits and demerits: the learner's entries of the behaviour file of grade_year_path with the
// reason and result of each from the behaviour code file in one language (Afrikaans the first
// texts, English the second), and the two point totals.
struct behaviour_row {
    double date = 0; // day count
    QString reason;
    int reason_points = 0;
    QString reason_letters; // the 5 code letters as stored
    QString result;
    int result_points = 0;
};
struct behaviour_entries {
    std::vector<behaviour_row> rows; // in file order
    int reason_total = 0;
    int result_total = 0;
};
behaviour_entries read_behaviour_entries(float learner_number, bool afrikaans);

// Extramural: the learner's entries of the extramural file of grade_year_path, each
// combination of date, activity and level or team once, in file order. Names and points come
// from the browser's code lists of one language; a code without an entry shows nothing.
struct extramural_row {
    int record = 0; // in the file, counted over all learners
    double date = 0;
    QString activity;
    QString activity_points;
    QString level;
    QString level_points;
};
std::vector<extramural_row> read_extramural_entries(float learner_number, bool afrikaans_lists);

// Attendance: the weekdays of the working year on which the learner's record in the attendance
// file of grade_year_path holds an absence mark ("a", "l", "u", "s", "b" or "e"), in day order.
// Day 366 of a year of 365 days is 1 January of the next year.
struct attendance_day {
    QDate date;
    QString mark; // trimmed, as stored
    QString reason;
    QString description;
};
std::vector<attendance_day> read_attendance_days(float learner_number, int year);

// The medical page's boxes: doctor, doctor's telephone, medical aid's name and number, each
// without the blanks that pad it to its field's size, and the medical remark as plain text (a
// rich-text remark without its markup). Empty texts when the table has no current row.
struct medical_details {
    QStringList boxes; // 4
    QString remark;
};
medical_details read_medical_details(const data_control& ppl_dta);

// The plain text of a remark that may be rich text.
QString remark_plain_text(const QString& remark);

} // namespace tavro
