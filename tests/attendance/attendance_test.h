#pragma once

#include "common/records/staff_records.h"
#include "tests/staff/staff_test.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavro::test {

// The staff sample school of 2026 with a few reasons in the staff attendance code file.
class attendance_test : public staff_test {
protected:
    void SetUp() override;

public:
    static const QStringList reasons;
    static QString absence_file() { return staff_file(QStringLiteral("prs_afw_random.txt")); }
    // A record as the register appends it: "." and ".." at positions 1 to 370.
    static staff_absence_record empty_absence_record(const QString& code);
    static void write_absence_file(const std::vector<staff_absence_record>& records);
    static std::vector<staff_absence_record> absence_records();
    static QString mark_at(const staff_absence_record& record, int position);
    static QString reason_at(const staff_absence_record& record, int position);
};

} // namespace tavro::test
