#pragma once

#include <QStringList>

#include <vector>

namespace tavro {

// The current learner's combining subjects and the result subjects they count into, with the
// record number of each one's mark record.
struct combined_subject_lists {
    QStringList smt_vakke;
    std::vector<int> smt_vakke_records;
    QStringList res_vakke; // parallel to smt_vakke
    QStringList smt_res_vakke;
    std::vector<int> smt_res_vakke_records;
};
combined_subject_lists& combined_lists();

// Recomputes every mark slot of the current learner's result subjects (the VAKDTA buffer)
// from their combining subjects, creating the mark records they lack. A subject's total is
// its PI3_V_TOT in the open subject settings.
void update_combined_subject_marks();

} // namespace tavro
