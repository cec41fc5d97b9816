#pragma once

#include "common/records/learner_attendance_record.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace tavro {

class data_control;

// Week number of weeks that start on Sunday, week 1 holding 1 January.
int sunday_week_number(const QDate& date);
// Week numbers a period spans: the To date's less the From date's, plus 1.
int attendance_week_count(const QDate& from, const QDate& to);

// The school days of working_year from one month and day to another, by the learner month
// calendars (general_data_path, else program_folder): Monday to Friday unless the day's cell
// holds "(". A month without a readable calendar is reported and counts no day.
int count_school_days(int from_month, int from_day, int to_month, int to_day);
// The days from From to To (by day of the year) that fall on Monday to Friday.
int count_weekdays(const QDate& from, const QDate& to);

// The first record of a grade's attendance file ("S_B", open) for each learner number, found
// in one pass over the file. The records it reads are kept for the reports that read them all,
// unless the file is larger than kept_bytes: then a record is read again when asked for. What
// is kept is the file as build read it: build again after a write.
class learner_attendance_index {
public:
    static constexpr std::size_t default_kept_bytes = std::size_t{16} << 20;

    void build(std::size_t kept_bytes = default_kept_bytes);
    // 0 when the learner has no record.
    int find(double learner_number) const;
    // The learner's first record, as build read it or read now into keys::S_B; null when
    // there is none. Throws std::runtime_error when the record is there but cannot be read now:
    // the learner's row is then not read, not counted as never absent.
    const learner_attendance_record* record_of(double learner_number) const;
    // The records of the file that build could not read: from the first read that failed to the
    // end, and a part record the file ends in. The learners they belong to are unknown.
    int unread_records() const { return m_unread; }

private:
    // Learner numbers at single precision compare by their admission_key text; whole ones by
    // number, without printing them.
    struct key {
        qint64 whole;
        QString text; // empty for a whole number
    };
    static key key_of(double learner_number);
    void add(const learner_attendance_record& record, int n);

    QHash<qint64, int> m_whole;
    QHash<QString, int> m_text;
    bool m_kept = false;
    int m_unread = 0;
    std::vector<learner_attendance_record> m_records; // record n at n - 1, when kept
};

struct absence_marks {
    bool late_and_signed_out = false; // "l", "u" and "s" count too
    bool export_run = false;          // only "a" and "2", whatever the box says
};

// A learner's absent days from From (or the admission day, when the learner was admitted in
// working_year after From) to To, Saturdays, Sundays and "." days passed over. No record: 0.
int count_learner_absences(const learner_attendance_record* record, const QDate& from, const QDate& to,
                           const std::optional<QDate>& admission, const absence_marks& marks);

// The same count for many learners over one period: the weekdays, the marks that count and
// working_year are worked out once.
class absence_period {
public:
    absence_period(const QDate& from, const QDate& to, const absence_marks& marks);
    int count(const learner_attendance_record* record, const std::optional<QDate>& admission) const;

private:
    std::vector<short> m_weekdays; // days of the year from From to To, Monday to Friday
    std::array<unsigned char, 256> m_counts{}; // 1 for a mark that counts
    int m_first = 0;                            // From's day of the year
    qint64 m_year_first = 0;                    // 1 January of working_year, as a Julian day
    qint64 m_year_last = -1;
};

// A grade's folder of working_year when it holds a learner table, else empty. A report makes
// no folders: the chooser would take them for existing grades.
QString report_grade_folder(const QString& grade);
// The folder's learner table opened on ppl_dta and its attendance file ("S_B") opened and
// indexed. A table without a learner has nothing to count and is read; one that does not open
// (refused, damaged) is not, nor is a grade whose attendance file does not open: its learners
// would all count as never absent. The index names the attendance records it could not read.
enum class grade_attendance { opened, empty, not_read };
grade_attendance open_grade_attendance(const QString& folder, data_control& ppl_dta,
                                       learner_attendance_index& index);

} // namespace tavro
