#pragma once

#include "tests/staff/staff_test.h"

#include <QByteArray>
#include <QString>

namespace tavro::test {

// The staff sample school of 2026 with its time-table folder (5 days of 8 periods, breaks
// after periods 3 and 6, "SPORT" on day 2 period 4), English, a fixed day and time.
class timetable_test : public staff_test {
protected:
    void SetUp() override;

public:
    static QString timetable_file(const QString& name);
    static QString post_file() { return timetable_file(QStringLiteral("Pos_Dta_random.txt")); }
    // The 15 characters of a cell of post record n (from 1) as the file holds them.
    static QByteArray stored_cell(int record, int day, int period);
};

} // namespace tavro::test
