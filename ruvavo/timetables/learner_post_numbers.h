#pragma once

#include "ruvavo/timetables/learner_roster.h"

#include <map>
#include <optional>

namespace tavro {

// Learner number -> record number of the open subject allocation file ("VAKDTA"); the first
// record of a learner wins and records with learner number 0 are left out.
class learner_subject_index {
public:
    // Indexes every record of the file, with the progress bar.
    void build();
    std::optional<int> find(double learner_number) const;
    // Indexes the records added to the file since the index was built or last caught up.
    void catch_up();
    void add(double learner_number, int record_number);
    // Appends the buffer of the open file as a learner's record, unless another workstation
    // added the learner's since the records indexed (those are indexed on the way). 0 when it
    // could not be added (said as an append says it).
    int find_or_append(double learner_number);

private:
    void index_record(int n);

    std::map<float, int> m_records;
    int m_scanned = 0;
};

// Copies the combination code and post number of each of the learner's roster groups into the
// slot of the learner's first subject code that contains the group's match code (its subject
// text's first four characters without ":"). A learner without a record gets one with the
// groups' subject codes in slots 1 to 7. False when nothing could be written: the file is not
// open, or it is full, or a write failed (reported).
bool update_learner_post_numbers(learner_subject_index& index, double learner_number,
                                 const roster_subject_groups& groups);

} // namespace tavro
