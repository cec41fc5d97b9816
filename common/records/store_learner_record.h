#pragma once

#include <QString>

#include <stdexcept>

namespace tavro {

class data_control;

// A learner file that could not be read or written; the text says which and why.
class learner_file_error : public std::runtime_error {
public:
    explicit learner_file_error(const QString& text);
};

// Copies the learner row the control stands on into the removed-learner file of
// grade_year_path (key "PPLDEL", open already), over the first record of the same admission
// number or as a new record, and then blanks the row's surname, names, marker and number
// (TAVRO-RUVAVO leaves the table alone). The caller holds the learner's record lock.
//
// Throws dbase_error for a missing field or row and learner_file_error when the record could
// not be written; the row is blanked only after its copy is safely in the file.
void store_learner_record(data_control& control);

} // namespace tavro
