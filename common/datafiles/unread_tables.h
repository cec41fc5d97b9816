#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

namespace tavro {

// What a walk over the tables of several grades could not read, so that its result never
// claims the whole school. A refusal with the in-use or corrupt message has unloaded the window
// that asked (the close-out): the walk then stops and shows nothing, as that window would have.
// A grade that failed without that is named where the result is shown.
class unread_tables {
public:
    unread_tables();

    // An open that failed, or a read that broke off, in the grade.
    void add(const QString& grade);
    // Records of the grade that could not be read while the rest of it was; none adds nothing.
    // The counts of one grade add up.
    void add_records(const QString& grade, int count);
    // The same for a file named by its file name (one that belongs to no grade, or a walk over
    // one grade's files): a file that could not be opened, and records of it not read.
    void add_file(const QString& file_name);
    void add_file_records(const QString& file_name, int count);
    // True once an open since the walk began has been refused with its close-out.
    bool closed_out() const;
    bool whole() const { return m_grades.isEmpty() && m_files.isEmpty() && m_records.isEmpty() && !closed_out(); }
    const QStringList& grades() const { return m_grades; }
    // "GRADE 12 NOT READ" / "GRADES 11, 12 NOT READ", then "pnt_dta_random.txt NOT READ" for each
    // file, then "GRADE 10: 2 RECORDS NOT READ" for each grade with records not read
    // ("sbp_random.txt: 1 RECORD NOT READ" for a file), joined by "; ", in the interface
    // language; empty when everything was read.
    QString note() const;

private:
    struct unread_records {
        QString name;
        int count;
        bool file;
    };
    void add_unread(const QString& name, int count, bool file);

    int m_close_outs;
    QStringList m_grades;
    QStringList m_files;
    QList<unread_records> m_records;
};

} // namespace tavro
