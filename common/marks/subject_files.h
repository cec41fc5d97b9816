#pragma once

#include "common/marks/mark_index.h"
#include "common/records/learner_index.h"

#include <QString>

#include <span>

namespace tavro {

// The learner subject file (key "VAKDTA") and the mark file (key "PNTDTA") of grade_year_path,
// found through their record indexes. Keys are learner numbers as admission_key gives them;
// mark keys add ":" and the trimmed subject code. Keys compare without regard to letter case.

grade_index& subject_allocation_index();
mark_index& marks_index();
// The last key built for the mark index; callers set it to the key they look up.
extern QString mark_key;

// The mark index key of a learner and a subject.
QString marks_key_of(double learner_number, const QString& subject_code);

// Whether a record of the subject file, or of the mark file, is one a program wrote: the one
// check of each file's loader and of every lookup by learner. A record it refuses is no one's,
// freed by the loader, or, the repair refused, left as it is and never found.
bool subject_allocation_readable(std::span<const char> record);
bool marks_record_readable(std::span<const char> record);

// Rebuilds subject_allocation_index. A later record of a learner already indexed, or one whose
// number cannot be read, has its learner number zeroed in the file, as a repair on reading
// (repair_on_reading: a numbered copy in the folder's "save" folder first, an audit line for
// each freed record, one message); a file holding fewer than half as many learners as records
// is rebuilt (rebuild_subject_file).
void load_subject_index();
// Makes the learner's record current (read when asked), appending a cleared record for a
// learner who has none, whatever the read flag.
void subject_record_for(double learner_number, bool read);
// The learner's record number in subject_allocation_index; 0 when the learner has none.
int subject_record_number(double learner_number);
// Blanks entries 1 to 20 of blocks A and S and 1 to 10 of block N in the VAKDTA buffer.
void clear_subject_record_fields();

void load_mark_index();
// The key's record number in marks_index; 0 when it has none.
int mark_record_number(const QString& key);
// True when the key's record exists, then read into the buffer when create is set. With
// create set a missing record is appended (blank marks) and True is given, unless the append
// failed.
bool mark_record_for(const QString& key, bool create);
// Whether a marks record is the key's ("learner:code") as the marks index tells keys apart: a
// store through an indexed record number checks it under the record's lock.
bool is_mark_record_of(std::span<const char> record, const QString& key);
// Reserves the next record number of the mark file with a blank record in the buffer. With a
// learner number the record is filled, indexed and written too.
void new_mark_record();
void new_mark_record(double learner_number, const QString& subject_code);

} // namespace tavro
