#pragma once

#include "platform/value.h"

#include <QString>

#include <cstdint>

namespace tavro {

// Phase tests of working_grade, read afresh at every call by the leading-number rule ("R" and
// group names are 0): foundation 0 to 3 exactly, intermediate 4 to 6, senior 7 to 9, FET 10
// to 12.
bool is_foundation_phase();
bool is_intermediate_phase();
bool is_senior_phase();
bool is_fet_phase();
// 7 <= the grade <= 9. Clears adjustment_allowed first.
bool grade_in_senior_phase(const value& grade);

// The senior-phase mark adjustment applies to the decision under way (the senior-phase rules
// and the marks sheet set it).
extern bool adjustment_allowed;
// Stopped-subject entries in the current learner's subject-change record (is_subject_stopped).
extern std::int16_t stopped_subject_count;

// True when the current learner stopped the subject (grades 10 to 12 only). Counts the
// learner's stopped entries into stopped_subject_count, in whichever language an entry was
// written.
bool is_subject_stopped(const QString& subject_code);
// The code's first three characters, unchanged, are "WGW", "MLM", "WIS" or "MAT".
bool mathematics_subject_code(const QString& subject_code);
// "#" when more than three of the current learner's academic subjects carry "#" in their
// level, else "*" when more than three carry "*", else empty. Reads the VAKDTA buffer and the
// open subject settings.
QString learner_subject_marker();

} // namespace tavro
