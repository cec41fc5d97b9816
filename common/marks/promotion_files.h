#pragma once

#include "common/marks/promotion_record.h"
#include "common/records/learner_index.h"

#include <QString>

#include <span>

namespace tavro {

// The promotion file (key "PPLPROM"), the grade-position file (key "PIG") and the subject-change
// file (key "PPLVAKVERANDER") of grade_year_path, found through their record indexes keyed by
// the learner number as admission_key gives it.

grade_index& promotion_index();
grade_index& grade_position_index();
grade_index& subject_change_index();

// Whether a promotion record's verdicts, overrides and dates are what the programs write: the
// loader frees a record that is not, and the marks sheet stores no verdict into it.
bool promotion_verdicts_plausible(const promotion_record& r);
// Whether a record of the promotion, or of the position file, is one a program wrote: the one
// check of the loader and of every lookup by learner. A record it refuses is no one's, freed by
// the loader, or, the repair refused, left as it is and never found.
bool promotion_record_readable(std::span<const char> record);
bool position_record_readable(std::span<const char> record);

// Indexes the promotion file of the folder (default grade_year_path): a learner's record with
// the highest number wins; learners the grade's learner index lacks are left out.
void load_promotion_index(const QString& folder = QString());
// Makes the learner's promotion record current. A learner not indexed whose record is in the
// file gets that record (the last one); only a learner with none gets a cleared record
// appended. True, as callers expect, also when the append failed (reported).
bool promotion_record_for(double learner_number);

void load_pig_index();
// Makes the learner's grade-position record current (read when asked); a learner without one
// gets a record of zeros appended. The file must be open.
void pig_record_for(double learner_number, bool read);

void load_subject_change_index();
// True after reading the learner's subject-change record into the buffer.
bool subject_change_record_for(double learner_number);

} // namespace tavro
