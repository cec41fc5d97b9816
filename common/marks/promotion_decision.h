#pragma once

#include "common/marks/decision_frame.h"

#include <optional>

namespace tavro {

// The promotion outcome of the current learner (the VAKDTA buffer holds the learner's subjects)
// for one slot of a school year from 2014 on. The marks list holds the mark of the subject in
// slot k of the learner's first block at entry k - 1. A blank language takes the learner's and
// receives it. The short text is recorded as the slot's verdict, and a stored override
// replaces the outcome.
promotion_result promotion_decision(const value& slot, const QStringList& marks_list, QString& language,
                                    const decision_learner_row& row);

// The rule sets, on `working_set`; each gives an outcome number of `outcome_table`.
int foundation_rules(int recorded_years);
int intermediate_rules(int recorded_years);
int senior_rules(int recorded_years);
int fet_rules(int recorded_years, const QString& admission_date);
std::optional<int> special_grade_rules(const decision_working_set& w);

promotion_result decide_grade_r_to_9(const decision_learner_row& row);
promotion_result decide_fet(const decision_learner_row& row);
promotion_result decide_special_grade();

// Set by fet_rules and read by decide_fet (and the rules before 2014).
extern bool degree_pass_flag;
extern bool diploma_pass_flag;

// The rules every era of grades 10 to 12 shares.
// With the late-day rule on, a progressed outcome (3) becomes not passed (4, reason 3) once the
// learner has been absent more than 20 days this year.
int withdraw_progression_after_late_days(int outcome, const QString& admission_date);
// The verdict when the subjects are out of order: the user is asked to sort them.
promotion_result sort_subjects_result();
// Where the grade has fewer than four outcomes, a pass with a degree or diploma endorsement
// becomes outcome 2 and carries " *" or " #"; otherwise nothing changes and the suffix is empty.
QString fet_endorsement(int& outcome);

// Percentage points by which a senior-phase subject may miss its threshold, by working_year.
void set_promotion_allowance();

} // namespace tavro
