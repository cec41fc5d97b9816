#pragma once

#include <QString>
#include <QStringList>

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
    // True once an open since the walk began has been refused with its close-out.
    bool closed_out() const;
    bool whole() const { return m_grades.isEmpty() && !closed_out(); }
    const QStringList& grades() const { return m_grades; }
    // "GRADE 12 NOT READ" / "GRADES 11, 12 NOT READ", in the interface language; empty when
    // every grade was read.
    QString note() const;

private:
    int m_close_outs;
    QStringList m_grades;
};

} // namespace tavro
