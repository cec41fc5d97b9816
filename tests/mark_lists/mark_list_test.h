#pragma once

#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"
#include "tests/support/modal_steps.h"
#include "tests/support/test_support.h"

#include <QString>

#include <functional>
#include <vector>

namespace tavro::test {

// The sample school of 2015 with the academic files of grades 7 and 10 (six learners each,
// numbers from 1001 in grade 7 and 1007 in grade 10, posts and combinations in the subject
// file), grade 10 chosen: five cycles and fifteen tests, the English interface.
class mark_list_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the working context at a grade of a year of the sample school.
    static void choose_grade(const QString& grade, int year = 2015);
    // Builds the sample school of another year in the same root.
    void make_year(int year);
    // The rating scale of the chosen grade: symbols A to E from 80, 70, 60 and 50 per cent.
    static void write_rating_scale();

    // The options dialog that shows next: the subjects of the rows ticked, the steps, then OK.
    static void set_options_next(std::vector<int> subject_rows,
                                 std::function<void(sk127_puntelyste_opsies&)> steps = {});
    // The series chooser that shows next: the steps, then OK.
    static void set_series_next(std::function<void(kies_siklusse_data&)> steps);
    // Clicks a row of the chooser's grid and completes its information panel: the print
    // column (empty: as handed out), the name and the total (empty: as offered), then its OK.
    static void choose_series_row(kies_siklusse_data& chooser, int row, const QString& name,
                                  const QString& column = QString(), const QString& total = QString());

    int print_calls = 0;
};

} // namespace tavro::test
