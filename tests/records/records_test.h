#pragma once

#include "platform/dbase/data_control.h"
#include "platform/value.h"
#include "tests/support/test_support.h"

#include <QString>

#include <map>
#include <vector>

namespace tavro::test {

// A learner row of the learner table: field name to value.
using learner_row = std::map<QString, value>;

// A sample school of the working year 2026 with grade 10 chosen (an empty grade folder), every
// data file closed, the learner state cleared and a program that writes the learner tables.
class records_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString grade_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026"); }
    static QString learner_table() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026\\ppl_cmp.dbf"); }

    // Writes the grade's learner table with these rows (fields not named stay empty).
    static void write_learners(const std::vector<learner_row>& rows);
    // Opens the learner table on ppl_dta as the learner windows do.
    void open_learners();
    static void run_as(const QString& program);

    data_control ppl_dta{QStringLiteral("ppl_dta")};
};

} // namespace tavro::test
