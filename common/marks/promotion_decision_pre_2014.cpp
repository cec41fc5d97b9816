/*
 * Decides promotion for school years before 2014, where the rules depend on province, year, grade
 * and markers in the grade's print name. The entry function gathers the subjects into
 * working_set_pre_2014 and branches to the special, grade 10 to 12 or lower-grade decision. Lower
 * grades look up a rule variant in an ordered table, while grades 10 to 12 count subjects by
 * percentage. The outcome number then selects an entry of outcome_table_pre_2014, with
 * reason_digit and the endorsement flags passed alongside as shared state.
 */
#include "common/marks/promotion_decision_pre_2014.h"

#include "common/marks/absent_days.h"
#include "common/marks/promotion_decision.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_reasons.h"
#include "common/marks/promotion_settings.h"
#include "common/marks/school_phases.h"
#include "common/records/learner_history.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/sorting.h"
#include "platform/clock.h"
#include "platform/truncation.h"

#include <functional>

namespace tavro {

bool more_than_four_levels = false;
TAVRO_PROGRAM_VALUES(more_than_four_levels);

namespace {

decision_working_set& w()
{
    return working_set_pre_2014;
}

double grade_number()
{
    return leading_number(working_grade);
}

double year_number()
{
    return leading_number(working_year);
}

// Searching for upper case is enough because the gathered names are stored in upper case.
bool is_home_language(int i)
{
    const QString& name = w().decision_subject_names[static_cast<std::size_t>(i)];
    return name.contains(u"HOME") || name.contains(u"HUIS");
}

} // namespace

std::optional<int> chosen_rule_variant()
{
    QString print_name;
    if (!grade_print_name(print_name))
        return std::nullopt;
    const double g = grade_number();
    const double y = year_number();
    const QString& province = province_code;
    // Print-name markers count in years before 2014; from then on the rows that need one cannot
    // match.
    const bool marker_year = y < 2014;
    struct row {
        std::function<bool()> applies;
        int variant;
    };
    // The first matching row wins, so narrow rows must stay above the general ones. In LP in 2010,
    // a grade 8 whose only marker is "#" gets variant 5, and without markers it falls through to
    // 4. An unmarked LP grade 9 that year misses the LP row, which ends below 9, and gets 13.
    const row rows[] = {
        {[&] { return marker_year && print_name.contains(u'+'); }, 14},
        {[&] { return marker_year && print_name.contains(u'*') && y >= 2007; }, 13},
        {[&] { return marker_year && print_name.contains(u'#') && province == u"LP" && (g == 8 || g == 9); }, 5},
        {[&] { return marker_year && print_name.contains(u'#') && province == u"MP" && is_intermediate_phase(); }, 8},
        {[&] { return marker_year && print_name.contains(u'#') && province == u"MP" && is_senior_phase(); }, 10},
        {[&] { return (province == u"FS" || province == u"NW") && is_intermediate_phase(); }, 1},
        {[&] { return (province == u"FS" || province == u"NW") && g >= 7 && g <= 8; }, 2},
        {[&] { return province == u"NC" && g >= 4 && g <= 7; }, 11},
        {[&] { return province == u"LP" && g >= 4 && g < 9; }, 4},
        {[&] { return province == u"MP" && is_intermediate_phase(); }, 7},
        {[&] { return province == u"MP" && g == 7; }, 9},
        {[&] { return province == u"KN" && y >= 2007 && is_intermediate_phase(); }, 6},
        {[&] { return province == u"KN" && y >= 2007 && is_senior_phase(); }, 13},
        {[&] { return is_intermediate_phase() && y >= 2012; }, 3},
        {[&] { return g == 9 && y >= 2007; }, 13},
        {[&] { return is_senior_phase(); }, 12},
    };
    for (const row& r : rows) {
        if (r.applies())
            return r.variant;
    }
    return std::nullopt;
}

std::optional<int> choose_rule_variant()
{
    const std::optional<int> variant = chosen_rule_variant();
    if (!variant)
        return std::nullopt;
    return rule_variant(*variant);
}

promotion_result decide_grade_r_to_9_pre_2014(const decision_learner_row&)
{
    history_year_count(current_learner_number);
    const int n = choose_rule_variant().value_or(0);
    // This runs after the rules because it needs their outcome, and it replaces any digit they
    // set: a learner above grade 3 who was progressed before and now gets outcome 4 carries reason
    // 4.
    if (grade_number() > 3 && w().progressed_before && n == 4)
        reason_digit = 4;
    return compose_promotion_result_pre_2014(n);
}

promotion_result decide_special_grade_pre_2014()
{
    return compose_promotion_result_pre_2014(special_grade_rules(w()).value_or(0));
}

// Works in two stages: the best language candidate must reach 40, then the subjects after the
// first are counted at 40 and at 30. A learner who fails either stage drops to the progression
// test at the end. Both flags are cleared at the start because several paths never reach the place
// that sets them.
int fet_rules_pre_2014(int recorded_years, const QString& admission_date)
{
    degree_pass_flag = false;
    diploma_pass_flag = false;
    both_languages_required = true;
    w().subject_order_error = false;
    const int n = w().decision_subject_count;
    int forty = 0;
    int thirty = 0;
    int outcome = 0;

    // m is the number of subjects ahead of the first one found by these codes, taken as the
    // languages. Found at position 4, it gives m = 3; at position 5, m = 4 counts as an order
    // error. With none found, m stays 2.
    int m = 2;
    if (const int i = first_subject_with(w(), {"WGW", "MLM", "WIS", "MAT", "WGE", "MLI"}); i > 0)
        m = i - 1;
    if (m > 3) {
        // No subject has been counted yet, so the function ends with outcome 4;
        // decide_fet_pre_2014 sees the flag and shows the request to sort instead.
        w().subject_order_error = true;
    } else {
        // Candidates count from 1, and -1 marks a place without a percentage. With m = 2 both
        // subjects are entered whether or not they are home languages; otherwise just home
        // languages are.
        std::vector<value> candidates(4, value(-1.0));
        int homes = 0;
        for (int i = 1; i <= m; ++i)
            homes += is_home_language(i) ? 1 : 0;
        if (m == 2) {
            candidates[1] = value(w().percentage(1));
            candidates[2] = value(w().percentage(2));
        } else {
            int k = 0;
            for (int i = 1; i <= m && k < 3; ++i) {
                if (is_home_language(i))
                    candidates[static_cast<std::size_t>(++k)] = value(w().percentage(i));
            }
        }
        // With at most one home language the list stays in subject order, so for m = 2 the
        // percentage of subject 1 decides.
        if (homes > 1)
            sort_numbers_descending(candidates);
        const double best = std::max(leading_number(candidates[1].text_or_empty()), 0.0);
        // The counts stay at 0 on this path, so the outcome below is 4 with reason 1.
        if (best < 40) {
            reason_digit = 1;
        } else {
            bool home_passed = false;
            int degree = 0;
            int diploma = 0;
            for (int i = 1; i <= n; ++i) {
                const double p = w().percentage(i);
                if (is_home_language(i) && p >= 30)
                    home_passed = true;
                // Subject 1 is left out of these two counts, though it still counts for the home
                // language and the endorsements. A subject at 40 or more goes into forty alone, so
                // the sum below counts none twice.
                if (i > 1) {
                    if (p >= 40)
                        ++forty;
                    else if (p >= 30)
                        ++thirty;
                }
                const QString level = w().decision_subject_levels[static_cast<std::size_t>(i)].trimmed();
                if (level.contains(u'*') && p >= 50)
                    ++degree;
                if (level.contains(u'#') && p >= 40)
                    ++diploma;
            }
            // Four qualifying subjects are needed, plus a home language at 30 or more. The flags
            // are set before the pass test because fet_endorsement reads them after this function
            // returns.
            if (degree_diploma_rule && home_passed) {
                degree_pass_flag = degree > 3;
                diploma_pass_flag = diploma > 3;
            }
            // Subjects at 55, 45, 41, 38, 33, 31 and 28 give forty = 2 and thirty = 3, which is
            // just enough. Outcomes 5 and 6 are used where the grade has at least four messages;
            // with fewer, the pass is 2 and fet_endorsement adds the mark.
            if (forty >= 2 && forty + thirty >= 5) {
                if (outcome_count >= 4 && degree_pass_flag)
                    return 5;
                return outcome_count >= 4 && diploma_pass_flag ? 6 : 2;
            }
            reason_digit = 2;
        }
    }
    // Three subjects at 30 or more open the way to outcome 3, if entry 3 carries its flag and the
    // years exceed the grade less 9: at least 2 years in grade 10, 3 in grade 11 and 4 in grade
    // 12.
    if (forty + thirty < 3)
        outcome = 4;
    else
        outcome = outcome_table_pre_2014[3].flag && recorded_years > grade_number() - 9 ? 3 : 4;
    return withdraw_progression_after_late_days(outcome, admission_date);
}

promotion_result decide_fet_pre_2014(const decision_learner_row& row)
{
    history_year_count(current_learner_number);
    const QString admission = show_date(value(trim_blanks(field_text(row.pd_t_datum))));
    const double g = grade_number();
    const double y = year_number();
    // Each learner starts without the warning and endorsements of the one before.
    w().subject_order_error = false;
    degree_pass_flag = false;
    diploma_pass_flag = false;
    std::optional<int> n;
    // Grade 11 before 2007 and grade 12 before 2008 have no rules here, so n stays empty and so
    // does the result.
    if (g == 10 && y == 2006)
        n = grade_10_rules_2006();
    else if ((g == 10 && y > 2006) || (g == 11 && y > 2006) || (g == 12 && y > 2007))
        n = fet_rules_pre_2014(recorded_year_count(), admission);
    if (!n || *n < 1 || *n > 10)
        return {};
    // This must come before the texts are composed, since the rules return an ordinary 4 for
    // subjects out of order.
    if (w().subject_order_error)
        return sort_subjects_result();
    int outcome = *n;
    const QString suffix = fet_endorsement(outcome);
    return compose_promotion_result_pre_2014(outcome, suffix);
}

promotion_result promotion_decision_pre_2014(const value& slot, const QStringList& marks_list, QString& language,
                                             const decision_learner_row& row)
{
    auto& set = w();
    if (language.trimmed().isEmpty())
        language = ui_language_afrikaans ? QStringLiteral("A") : QStringLiteral("E");
    set.decision_language = language;
    const int s = truncate_to<int>(leading_number(slot.text_or_empty()));
    promotion_result result;
    if (!all_marks_blank(set, marks_list)) {
        if (working_grade != last_decision_grade) {
            build_outcome_table_pre_2014();
            last_decision_grade = working_grade;
            load_promotion_settings();
        }
        reason_digit = 0;
        set.decision_learner_language = row.pd_taal;
        // The list is filled from a copy, so the call cannot change the learner language that
        // later selects the text pair.
        QString learner_language = set.decision_learner_language;
        fill_promotion_reason_list(drp_redes(), learner_language);
        // Both fields must be nonzero; one alone does not count as progressed before.
        set.progressed_before = leading_number(row.pd_ogp_st.text_or_empty()) != 0 &&
                                leading_number(row.pd_ogp_jr.text_or_empty()) != 0;
        set.immigrant_flag = leading_number(row.pd_imm_j.text_or_empty()) != 0 ||
                             leading_number(row.pd_imm_m.text_or_empty()) != 0;
        gathering_rules rules;
        rules.skip_blank_codes = true;
        rules.immigrant_exception = false;
        rules.one_decimal_rounding = false;
        rules.with_group_values = true;
        // The check is off for grade R and the foundation phase up to 2011, and on for them from
        // 2012.
        rules.check_counts = !((working_grade.trimmed() == u"R" || is_foundation_phase()) && year_number() < 2012);
        if (gather_subjects(set, marks_list, rules)) {
            QString print_name;
            if (!grade_print_name(print_name))
                return result;
            if (print_name.contains(u'L'))
                result = decide_special_grade_pre_2014();
            else if (grade_number() >= 10)
                result = decide_fet_pre_2014(row);
            else
                result = decide_grade_r_to_9_pre_2014(row);
        }
    }
    // Blank marks and failed gathering also come through here, with an empty result.
    record_verdict(result, s, outcome_table_pre_2014);
    return result;
}

} // namespace tavro
