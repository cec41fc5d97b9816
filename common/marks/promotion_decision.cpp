/*
 * Decides promotion for one learner and slot: it gathers the subjects into working_set, sends them
 * to the rule set for the grade, and turns the outcome number into texts that are recorded as the
 * verdict. The outcome table and settings are loaded when the grade changes, and must be in place
 * before a rule set runs. Rule sets report back through their outcome number and also through
 * shared state such as reason_digit and the two endorsement flags. The late-day, endorsement and
 * sorting helpers also serve the decisions before 2014.
 */
#include "common/marks/promotion_decision.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/absent_days.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_reasons.h"
#include "common/marks/promotion_settings.h"
#include "common/marks/school_phases.h"
#include "common/records/learner_history.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/truncation.h"

namespace tavro {

void set_promotion_allowance()
{
    // A year outside the list leaves promotion_allowance as it stands; 2016 sets it to 6.
    static const std::pair<int, double> allowances[] = {{2015, 7}, {2016, 6}, {2017, 5}};
    const int year = truncate_to<int>(leading_number(working_year));
    for (const auto& [y, points] : allowances) {
        if (y == year)
            promotion_allowance = points;
    }
}

int withdraw_progression_after_late_days(int outcome, const QString& admission_date)
{
    if (!late_day_rule() || outcome != 3)
        return outcome;
    const auto days =
        count_absent_days(working_year + QStringLiteral("/01/01"),
                          show_date(value(date_value{serial_of_date(today())})), admission_date);
    // Exactly 20 days keeps outcome 3, while 21 turns it into 4. The count runs from 1 January of
    // the working year to today, so the same marks can give another outcome on a later day.
    if (days[1] <= 20)
        return outcome;
    reason_digit = 3;
    return 4;
}

promotion_result sort_subjects_result()
{
    return {QString(), in_language(QStringLiteral("SORTEER VAKKE!"), QStringLiteral("SORT SUBJECTS!")),
            in_language(QStringLiteral("?V?"), QStringLiteral("?S?")), QString()};
}

QString fet_endorsement(int& outcome)
{
    if (outcome_count >= 4 || !degree_diploma_rule)
        return QString();
    // The degree flag is tested first, so a learner with both flags gets " *".
    if (degree_pass_flag) {
        outcome = 2;
        return QStringLiteral(" *");
    }
    if (diploma_pass_flag) {
        outcome = 2;
        return QStringLiteral(" #");
    }
    return QString();
}

promotion_result decide_grade_r_to_9(const decision_learner_row&)
{
    // The history must be counted before recorded_year_count is read, or the rules would judge by
    // the years of an earlier learner.
    history_year_count(current_learner_number);
    int n = 0;
    if (working_grade.trimmed() == u"R" || is_foundation_phase()) {
        n = foundation_rules(recorded_year_count());
    } else if (is_intermediate_phase()) {
        n = intermediate_rules(recorded_year_count());
    } else if (is_senior_phase()) {
        history_year_count(current_learner_number);
        n = senior_rules(recorded_year_count());
    }
    // A grade in none of the phases leaves n at 0, the unused entry, and so gets no verdict text.
    return compose_promotion_result(n);
}

promotion_result decide_special_grade()
{
    return compose_promotion_result(special_grade_rules(working_set).value_or(0));
}

promotion_result promotion_decision(const value& slot, const QStringList& marks_list, QString& language,
                                    const decision_learner_row& row)
{
    auto& w = working_set;
    w.immigrant_flag = leading_number(row.pd_imm_j.text_or_empty()) != 0 ||
                       leading_number(row.pd_imm_m.text_or_empty()) != 0;
    const int s = truncate_to<int>(leading_number(slot.text_or_empty()));
    promotion_result result;
    const bool blank = all_marks_blank(w, marks_list);
    if (!blank && s != 0) {
        if (working_grade != last_decision_grade) {
            build_outcome_table();
            last_decision_grade = working_grade;
            load_promotion_settings();
        }
        // Rules set a digit just for certain outcomes, so one left by the previous learner would
        // otherwise show up here.
        reason_digit = 0;
        QString learner_language = row.pd_taal;
        fill_promotion_reason_list(drp_redes(), learner_language);
        w.decision_language = language.trimmed().isEmpty() ? learner_language : language;
        if (language.trimmed().isEmpty())
            language = w.decision_language;
        if (gather_subjects(w, marks_list, gathering_rules{})) {
            set_promotion_allowance();
            QString print_name;
            if (!grade_print_name(print_name))
                return result;
            // The "L" marker is tested before the grade number, so a marked grade 10 goes to the
            // special rules.
            if (print_name.contains(u'L'))
                result = decide_special_grade();
            else if (leading_number(working_grade) >= 10)
                result = decide_fet(row);
            else
                result = decide_grade_r_to_9(row);
        }
    }
    // Blank marks or failed gathering still arrive here with an empty result, whereas a failed
    // print name has returned without recording.
    if (s != 0 && s <= slot_count + 2)
        record_verdict(result, s, outcome_table);
    return result;
}

} // namespace tavro
