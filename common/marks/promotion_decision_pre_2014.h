#pragma once

#include "common/marks/decision_frame.h"

#include <optional>

namespace tavro {

// The promotion outcome of the current learner for one slot of a school year before 2014: the
// frame of promotion_decision with the rules of the year's province, grade and print-name
// markers. A blank language becomes the interface's letter.
promotion_result promotion_decision_pre_2014(const value& slot, const QStringList& marks_list, QString& language,
                                             const decision_learner_row& row);

promotion_result decide_grade_r_to_9_pre_2014(const decision_learner_row& row);
promotion_result decide_special_grade_pre_2014();
promotion_result decide_fet_pre_2014(const decision_learner_row& row);

// The rule variant (1 to 14) the working grade, year, province and print name choose; none for
// grades that no variant judges.
std::optional<int> chosen_rule_variant();
// The outcome number of the chosen variant; none when no variant applies.
std::optional<int> choose_rule_variant();

// The rules on working_set_pre_2014: each gives an outcome number of outcome_table_pre_2014
// and may set reason_digit.
int rule_variant(int variant);
int grade_10_rules_2006();
int fet_rules_pre_2014(int recorded_years, const QString& admission_date);

// More than four achievement levels in the grade's level table (the academic loader sets it).
extern bool more_than_four_levels;

} // namespace tavro
