#pragma once

#include "ruvavo/learner_admin/grade_learner_list.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"
#include "tests/records/records_test.h"

namespace tavro::test {

// records_test with today fixed at 2026-03-02, the English interface, province "GP", numbering
// on, and every data file closed at the end.
class learner_admin_test : public records_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The learner table with these rows, its class and hostel fields wider than the template's
    // (tables the suite's other programs wrote), so long values can be stored.
    static void write_learners(const std::vector<learner_row>& rows);
    // Opens the learner table as the window does and runs the load.
    grade_learner_list load();
    // A field of row n (from 1) of the learner table, as text.
    QString field_of(int n, const char* field);

    static QString hostel_file() { return in(grade_folder(), QStringLiteral("k_h_dta_random.txt")); }
    static QString class_file() { return in(grade_folder(), QStringLiteral("kls_dta_random.txt")); }

    learner_admin_lists lists;
};

} // namespace tavro::test
