#pragma once

#include <QString>

#include <array>

namespace tavro {

class data_control;
class report_grid;
struct subject_allocation_record;

// The filled subject slots of a learner's allocation: academic and combined slots 1 to 20,
// non-academic slots 1 to 10.
struct subject_counts {
    int academic = 0;
    int combined = 0;
    int non_academic = 0;
};
subject_counts subject_counts_of(const subject_allocation_record& record);

// The nine boxes of the check, row by row (academic, combined, non-academic), each as ">",
// "=" and "<"; a box takes part when its leading number is above 0.
using allocation_boxes = std::array<QString, 9>;
// Whether one of the boxes reports the learner; the combined and non-academic boxes only for
// a learner with a subject of that kind.
bool reported_by_boxes(const subject_counts& counts, const allocation_boxes& boxes);

// The report grid of check_subject_allocation: a heading row and one row per active learner
// of the table whom the boxes report (names, admission number, the three counts), in table
// order. A learner without an allocation record gets an empty one appended.
report_grid subject_allocation_rows(data_control& ppl_dta, const allocation_boxes& boxes);
// Prints the rows under "LEARNER SUBJECT ALLOCATION" after the printer choice; nothing
// without rows or when the choice is cancelled.
void print_subject_allocation(report_grid& grid);

struct package_counts {
    int degree = 0;
    int diploma = 0;
};
// The active learners of the table taking a degree or a diploma package (learner_subject_marker).
package_counts count_packages(data_control& ppl_dta);

} // namespace tavro
