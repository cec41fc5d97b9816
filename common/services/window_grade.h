#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tavro {

class program_values_snapshot;

// A window's grade: the grade and year the window works on, the values that name them and hold
// what was loaded for them, the data files open by key and the record indexes built for them.
// A window takes it when it opens (the program's grade then is the one of the window that
// opened it) and makes it the program's again before it reads or writes, whatever another
// window (a second learner browser, the staff browser, a walk over several grades) opened since.
class window_grade {
public:
    // No grade: making it current changes nothing.
    window_grade() = default;
    // The program's grade as it stands.
    static window_grade current();

    // The grade's values back, every key's file as it was open then (files of other folders
    // closed) and every index built again for the grade it was built for then.
    void make_current() const;
    bool taken() const { return bool(m_state); }
    // grade_year_path and working_year when taken.
    const QString& folder() const { return m_folder; }
    const QString& year() const { return m_year; }

private:
    std::shared_ptr<const program_values_snapshot> m_state;
    QString m_folder;
    QString m_year;
};

// Makes the program's grade as it stands when made (with its files and indexes) the program's
// again on every way out of its scope: a walk over several grades leaves the grade of the window
// that started it as it found it.
class keep_grade {
public:
    keep_grade() : m_grade(window_grade::current()) {}
    ~keep_grade() { m_grade.make_current(); }
    keep_grade(const keep_grade&) = delete;
    keep_grade& operator=(const keep_grade&) = delete;

private:
    window_grade m_grade;
};

// The program-wide values that name a grade and year and hold what the grade and year chooser
// loaded for them (the year's school record, the grade's settings and promotion messages).
QStringList grade_value_names();

} // namespace tavro
