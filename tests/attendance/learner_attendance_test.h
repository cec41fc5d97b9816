#pragma once

#include "tests/attendance/attendance_test.h"

#include <QMap>
#include <QString>

#include <vector>

namespace tavro::test {

struct test_learner {
    test_learner(int n, QString k, QString g = QStringLiteral("M"), QString lang = QStringLiteral("A"),
                 QString act = QString(), QString adm = QStringLiteral("2025/01/15"), QString h = QString())
        : number(n), klas(std::move(k)), gender(std::move(g)), language(std::move(lang)),
          active(std::move(act)), admission(std::move(adm)), hostel(std::move(h))
    {
    }
    int number;
    QString klas;
    QString gender;
    QString language;
    QString active;    // "*" inactive
    QString admission; // yyyy/mm/dd; empty for none
    QString hostel;
    QString surname = QStringLiteral("Dlamini");
    QString names = QStringLiteral("Sipho");
    QString leaving; // yyyy/mm/dd
    QString birth = QStringLiteral("2012/05/09");
};

// Learner tables, attendance files and month calendars of the sample school of 2026, with
// valid_grades and the grade folder set by each test.
class learner_attendance_test : public attendance_test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static QString grade_folder(const QString& grade);
    static void write_learners(const QString& grade, const std::vector<test_learner>& learners);
    // A learner table whose rows cannot be read: it lacks every field after the number.
    static void write_learners_without_fields(const QString& grade, const std::vector<int>& numbers);
    // One record a learner number: day of the year -> mark; every other day blank.
    static void write_attendance(const QString& grade,
                                 const std::vector<std::pair<int, QMap<int, QString>>>& records);
    // A month calendar with "(P)" on the days given, in a folder under one language's name.
    static void write_calendar(const QString& folder, int month, int year, bool afrikaans,
                               const std::vector<int>& closed_days = {});
    static void set_grades(const QStringList& grades);
};

} // namespace tavro::test
