#pragma once

#include <QString>

#include <functional>
#include <span>

namespace tavro {

class grade_index;
class random_file;
struct repeated_keys;

// Whether a record of a grade file that begins with a learner's number (single precision) is
// the learner's, as the grade's indexes tell learners apart (admission_key).
bool is_learner_record_of(std::span<const char> record, double learner_number);

// The learner's record of a grade file found through its index, read into the key's buffer and
// current: a record the index names is read and checked to be the learner's, as another
// workstation may have rebuilt the file or freed and reused the record since the index was built
// (the index is then built again by `load`). A learner without one gets the record `make` puts
// in the buffer, through find_or_append_record: a record another workstation added for the
// learner meanwhile is taken, not added twice. Records that `readable` refuses are no one's.
// Gives the record number; 0 when there is none and `add` is false, or it could not be added.
int find_or_add_learner_record(random_file& file, grade_index& index, double learner_number, void (*load)(),
                               const std::function<bool(std::span<const char> record)>& readable, bool add,
                               const std::function<void()>& make);

// Builds a grade file's index by index_learner_records: emptied and marked built for `built_for`
// before each walk, and covering the file's records after it.
void index_grade_records(random_file& file, const char* key, grade_index& index, const QString& built_for,
                         const std::function<void(int n)>& visit, bool (*owned)(std::span<const char> record),
                         const repeated_keys* repeats = nullptr);

} // namespace tavro
