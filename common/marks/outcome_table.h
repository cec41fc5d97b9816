#pragma once

#include "platform/value.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tavro {

// What a promotion decision gathers of a learner and hands to its rule set. Entries 1 to
// subject_count are the gathered subjects in gathering order; entry 0 is not used.
struct decision_working_set {
    bool immigrant_flag = false;
    QString decision_language;
    std::int16_t decision_subject_count = 0;
    std::array<value, 51> decision_marks{};
    std::array<std::int16_t, 51> decision_subject_totals{};
    std::array<QString, 51> decision_subject_codes;
    std::array<QString, 51> decision_subject_names; // Afrikaans name, trimmed, upper case
    std::array<QString, 51> decision_subject_levels;
    // Before 2014 only.
    QString decision_learner_language;
    bool progressed_before = false;
    std::array<float, 51> decision_subject_group_values{};
    bool subject_order_error = false;

    // The subject's mark as a percentage of its total: mark / (total / 100). A total of 0 has
    // no percentage (the decisions take no decision then).
    double percentage(int i) const;
    double mark(int i) const;

    bool operator==(const decision_working_set&) const = default;
};
extern decision_working_set working_set;          // 2014 and later
extern decision_working_set working_set_pre_2014; // before 2014

// One entry of an outcome table: code, long and short text of the first language pair, long
// and short text of the second pair, flag.
struct outcome_entry {
    QString code;
    std::array<QString, 4> texts; // columns 1 to 4
    bool flag = false;

    bool operator==(const outcome_entry&) const = default;
};
// Entries 0 to 10: message n of the grade's messages in entry n + 1; entries 0 and 1 empty.
using promotion_outcome_table = std::array<outcome_entry, 11>;
extern promotion_outcome_table outcome_table;          // 2014 and later
extern promotion_outcome_table outcome_table_pre_2014; // before 2014

// Index 0 empty, 1 the long text, 2 the short text (the slot's verdict), 3 the code; all empty
// for no decision.
using promotion_result = std::array<QString, 4>;

// Shared by both decisions and their rule sets.
extern std::int16_t reason_digit;
extern QString last_decision_grade;
extern std::array<bool, 23> override_flags;
// January to September the texts carry the reason digit; the administration menu sets it,
// and in TAVRO-RUVAVO it stays False.
extern bool reason_digits_shown;
extern std::int16_t text_pair_choice;
// Years of the learner in the phase (history_year_count).
std::int16_t recorded_year_count();

void build_outcome_table();
void build_outcome_table_pre_2014();
// The result of outcome number n (an entry of the table; none, 0 or out of range: empty).
// While reason digits show, a blank and the reason digit follow texts 1 and 2, or the suffix
// when the digit is 0.
promotion_result compose_promotion_result(int n, const QString& suffix = QString());
promotion_result compose_promotion_result_pre_2014(int n, const QString& suffix = QString());

// Back to the start (tests).
void reset_decision_state();

} // namespace tavro
