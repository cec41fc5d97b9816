/*
 * Turns a learner's subject marks into an outcome number: 2 for a pass, 3 for progression, 4 or 5
 * for a failure, with further numbers in the senior and FET rules. The phase functions read the
 * subjects from working_set by position, so the order of its entries matters: languages come
 * first, then the mathematics subject, then the rest. On a failed test they leave the cause in
 * reason_digit and weigh the learner's recorded years before settling on a failure. The senior
 * rules also keep notes of lifted marks in publ_sma_aanpassing, and decide_fet wraps the FET rules
 * to compose the finished result.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/absent_days.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/promotion_decision.h"
#include "common/marks/promotion_messages.h"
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
#include "platform/value.h"

#include <algorithm>

namespace tavro {

bool degree_pass_flag = false;
bool diploma_pass_flag = false;
TAVRO_PROGRAM_VALUES(degree_pass_flag, diploma_pass_flag);

namespace {

// Read-only view, so a rule cannot change the marks by accident; the FET rules write
// subject_order_error through working_set itself.
const decision_working_set& w()
{
    return working_set;
}

// Entries are outcome numbers: 3 is progression, 4 the adjusted pass, 5 and 6 the degree and
// diploma passes. Such an outcome is given only where its flag is on.
bool outcome_flag(int entry)
{
    return outcome_table[static_cast<std::size_t>(entry)].flag;
}

double grade_number()
{
    return leading_number(working_grade);
}

// Not passed: progressed when allowed and the learner has spent more than `years_over` years
// past the grade's number in the phase, else `failed`.
int not_passed(int recorded_years, double years_over, int failed)
{
    // In grade 5 with years_over 3 the limit is 2, so a third recorded year progresses the
    // learner.
    return outcome_flag(3) && recorded_years > grade_number() - years_over ? 3 : failed;
}

// The reason is stored before the years are weighed, so a progressed learner carries one too.
int fail_with(int reason, int recorded_years, double years_over, int failed)
{
    reason_digit = static_cast<std::int16_t>(reason);
    return not_passed(recorded_years, years_over, failed);
}

// Matches in either language. The search is case-sensitive, so the names must be in capitals.
bool is_home_language(int i)
{
    const QString& name = w().decision_subject_names[static_cast<std::size_t>(i)];
    return name.contains(u"HOME") || name.contains(u"HUIS");
}

} // namespace

// Grades R to 3. Needs a mathematics subject among the codes, then tests entries 1 to 3 by
// position. Adjustment is switched off first, as the flag is shared and may still be on from a
// senior decision.
int foundation_rules(int recorded_years)
{
    adjustment_allowed = false;
    const double years_over = 0; // progressed once the years pass the grade's number
    bool has_maths = false;
    for (int i = 1; i <= w().decision_subject_count; ++i)
        has_maths = has_maths || in_mathematics_group(w().decision_subject_codes[static_cast<std::size_t>(i)]);
    if (!has_maths)
        return fail_with(1, recorded_years, years_over, 4);
    // The total of entry 1 sets the scale for all the entries: out of 100 the limits are 50 and
    // 40, otherwise the marks are taken as levels and the limits are 4 and 3.
    const bool percentages = w().decision_subject_totals[1] == 100;
    const double language = percentages ? 50 : 4;
    const double other = percentages ? 40 : 3;
    // Grade R has one language, so its second test falls on entry 2 instead of entry 3.
    if (working_grade.trimmed() == u"R") {
        if (w().mark(1) < language)
            return fail_with(2, recorded_years, years_over, 4);
        if (w().mark(2) < other)
            return fail_with(4, recorded_years, years_over, 4);
        return 2;
    }
    int passed = w().mark(1) >= language ? 1 : 0;
    if (!second_language_counted) {
        if (passed == 0)
            return fail_with(2, recorded_years, years_over, 4);
    } else {
        if (w().mark(2) >= other)
            ++passed;
        // Where one language is enough, either will do: 45 and 42 out of 100 pass here, though
        // entry 1 is below 50. With both required the same marks fail with reason 5.
        if (passed < (both_languages_required ? 2 : 1))
            return fail_with(5, recorded_years, years_over, 4);
    }
    if (w().mark(3) < other)
        return fail_with(4, recorded_years, years_over, 4);
    return 2;
}

// Entry 1 needs 50%, one subject between it and mathematics 40%, mathematics 40%, and two of the
// subjects after it 40%. The position m of the mathematics subject divides the languages from the
// rest.
int intermediate_rules(int recorded_years)
{
    adjustment_allowed = false;
    const double years_over = 3;
    const int m = first_subject_with(w(), {"WGW", "MLM", "WIS", "MAT"});
    if (m == 0)
        return fail_with(3, recorded_years, years_over, 4);
    if (w().percentage(1) < 50)
        return fail_with(1, recorded_years, years_over, 4);
    bool language = false;
    // With mathematics in entry 2 or earlier this loop never runs, and the learner fails with
    // reason 2.
    for (int i = 2; i < m; ++i)
        language = language || w().percentage(i) >= 40;
    if (!language)
        return fail_with(2, recorded_years, years_over, 4);
    if (w().percentage(m) < 40)
        return fail_with(3, recorded_years, years_over, 4);
    int later = 0;
    for (int i = m + 1; i <= w().decision_subject_count; ++i)
        later += w().percentage(i) >= 40 ? 1 : 0;
    if (later < 2)
        return fail_with(4, recorded_years, years_over, 4);
    return 2;
}

namespace {

// The notes of the senior-phase adjustment.
class senior_notes {
public:
    bool adjustable(double percentage, double threshold) const
    {
        // Three notes at most. With an allowance of 5, for example, 45 can be lifted to 50 but 44
        // cannot.
        return adjustment_note_count < 3 && percentage >= threshold - promotion_allowance && adjustment_allowed;
    }
    // Writes a note into row adjustment_note_count (after the increment); gives the row.
    int write(int i, double percentage, int threshold)
    {
        ++adjustment_note_count;
        const int row = adjustment_note_count;
        const QString code = w().decision_subject_codes[static_cast<std::size_t>(i)];
        // The three lists run in parallel: row for row they hold the mark reached, the mark needed
        // and the difference, each with the subject code.
        set_row(row, {code, to_int32(percentage)}, {code, threshold}, {code, to_int32(threshold - percentage)});
        return row;
    }
    static void withdraw(int row)
    {
        set_row(row, empty_row(), empty_row(), empty_row());
        --adjustment_note_count;
    }
    static std::pair<QString, int> empty_row() { return {QString(), 999}; }

private:
    static void set_row(int row, std::pair<QString, int> a, std::pair<QString, int> b, std::pair<QString, int> c)
    {
        const std::pair<QString, int> rows[] = {a, b, c};
        for (std::size_t l = 0; l < 3; ++l) {
            auto& list = publ_sma_aanpassing[l];
            if (static_cast<int>(list.size()) <= row)
                list.resize(static_cast<std::size_t>(row + 1), empty_row());
            list[static_cast<std::size_t>(row)] = rows[l];
        }
    }
};

} // namespace

// Tests the subjects in order and notes each mark lifted to its limit. A pass without adjustment
// gives 2; one that leans on adjustment gives 3 when the years allow progression, else 4 when that
// outcome is on, else 5.
int senior_rules(int recorded_years)
{
    const double years_over = 6;
    // Clamped because the slot indexes adjustment_used.
    const auto slot = static_cast<std::size_t>(std::clamp<int>(promotion_slot, 0, 23));
    adjustment_allowed = true;
    adjustment_used[slot] = false;
    adjustment_switch = slot_adjustment_flag();
    if (!adjustment_switch)
        adjustment_allowed = false;
    set_promotion_allowance();
    clear_adjustment_notes();
    // Rows 0 to 3 are made ready; row 0 stays empty, as write raises the count before it uses it.
    for (auto& list : publ_sma_aanpassing) {
        for (int r = 0; r < 4; ++r)
            list.push_back(senior_notes::empty_row());
    }
    const int m = first_subject_with(w(), {"WGW", "MLM", "WIS", "MAT"});
    // Reason 0 leaves reason_digit as it stands.
    auto failed = [&](int reason) {
        if (reason != 0)
            reason_digit = static_cast<std::int16_t>(reason);
        return not_passed(recorded_years, years_over, 5);
    };
    if (m == 0)
        return failed(3);
    for (int i = 1; i <= m; ++i) {
        // A mark of -1 in a language or mathematics means no decision: 0 is returned instead of a
        // failure.
        if (w().decision_marks[static_cast<std::size_t>(i)].text_or_empty().trimmed().toUpper() == u"-1")
            return 0;
    }
    adjustment_note_count = 0;
    senior_notes notes;

    const double home = w().percentage(1);
    if (home < 50) {
        if (!notes.adjustable(home, 50))
            return failed(1);
        notes.write(1, home, 50);
    }
    bool first_additional = false;
    // Entry 2 is an additional language only when mathematics comes third or later. The immigrant
    // flag waives its 40%.
    if (m >= 3) {
        const double p = w().percentage(2);
        if (w().immigrant_flag || p >= 40) {
            first_additional = true;
        } else if (notes.adjustable(p, 40)) {
            notes.write(2, p, 40);
            first_additional = true;
        }
    }
    if (!first_additional)
        return failed(2);

    const double maths = w().percentage(m);
    if (maths < 40) {
        if (notes.adjustable(maths, 40)) {
            // A mathematics mark too low for a note does not always fail. While adjustment is
            // allowed, adjustment_used records the concession: in 2016 a 25 gets it and a 15
            // fails, and from 2017 the 15 gets it too.
            notes.write(m, maths, 40);
        } else if ((leading_number(working_year) < 2017 && maths < 20) || !adjustment_allowed) {
            return failed(3);
        } else {
            adjustment_used[slot] = true;
        }
    }

    int f = 0;
    int t = 0;
    for (int i = m + 1; i <= w().decision_subject_count; ++i) {
        const double p = w().percentage(i);
        if (p >= 40)
            ++f;
        else if (p >= 30)
            ++t;
    }
    // Of the subjects after mathematics three need 40% and two more 30%. Marks of 45, 42, 41, 33
    // and 30 give f = 3 and t = 2, and no lifting is needed.
    if (!(f >= 3 && f + t >= 5)) {
        int af = 0;
        int at = 0;
        std::vector<int> forty_notes;
        std::vector<int> thirty_notes;
        for (int i = m + 1; i <= w().decision_subject_count; ++i) {
            const double p = w().percentage(i);
            if (p < 40 && p >= 40 - promotion_allowance && adjustment_allowed) {
                forty_notes.push_back(notes.write(i, p, 40));
                ++af;
                --t;
            } else if (p < 30 && p >= 30 - promotion_allowance && adjustment_allowed) {
                thirty_notes.push_back(notes.write(i, p, 30));
                ++at;
            }
        }
        if (f + af < 3 || (f + af - 3) + t + at < 2)
            return failed(4);
        if (adjustment_allowed) {
            // Subjects at 40%, lifted ones included, beyond the three needed count towards the two
            // at 30%.
            const int surplus = std::max(f + af - 3, 0);
            if (surplus >= 2) {
                for (int k = surplus + 1; k <= af; ++k)
                    senior_notes::withdraw(forty_notes[static_cast<std::size_t>(k - 1)]);
            }
            t += surplus;
            if (t + at > 2) {
                for (int k = t + 1; k <= at; ++k)
                    senior_notes::withdraw(thirty_notes[static_cast<std::size_t>(k - 1)]);
            }
        }
    }

    // The loop over the later subjects writes notes without the limit of three, so rows past 3 are
    // emptied and the count is cut to match.
    for (int row = 4; row <= adjustment_note_count; ++row) {
        for (auto& list : publ_sma_aanpassing) {
            if (row < static_cast<int>(list.size()))
                list[static_cast<std::size_t>(row)] = senior_notes::empty_row();
        }
    }
    adjustment_note_count = static_cast<std::int16_t>(std::min<int>(adjustment_note_count, 3));
    // Nothing was lifted or conceded: the note lists are emptied and the pass is a plain one.
    if (!adjustment_allowed || adjustment_note_count == 0) {
        if (!adjustment_allowed)
            adjustment_used[slot] = false;
        if (!adjustment_used[slot]) {
            for (auto& list : publ_sma_aanpassing)
                list.clear();
            return 2;
        }
    }
    if (outcome_flag(3) && recorded_years > grade_number() - years_over)
        return 3;
    if (outcome_flag(4) && (adjustment_used[slot] || adjustment_note_count > 0))
        return 4;
    // Progression was ruled out just above, so this gives 5.
    return failed(0);
}

// Needs 40% in the home language, 40% in two other subjects and 30% in three more. It clears its
// flags first, so nothing of the previous learner's remains.
int fet_rules(int recorded_years, const QString& admission_date)
{
    adjustment_allowed = false;
    degree_pass_flag = false;
    diploma_pass_flag = false;
    working_set.subject_order_error = false;
    both_languages_required = true;
    const int n = w().decision_subject_count;

    // p is the last language position, the entry before mathematics, or 2 when no mathematics code
    // is found. Above 3 the subjects are out of order and no marks are tested.
    int p = 2;
    if (const int i = first_subject_with(w(), {"WGW", "MLM", "WIS", "MAT", "WGE", "MLI"}); i > 0)
        p = i - 1;
    int f = 0;
    int t = 0;
    bool language_at_30 = false;
    int outcome = 0;
    if (p > 3) {
        working_set.subject_order_error = true;
    } else {
        // Slots 1 to 3 take the marks; -1 stands for an empty slot and becomes 0 in best.
        std::vector<value> languages(4, value(-1.0));
        if (p == 2) {
            languages[1] = value(w().percentage(1));
            languages[2] = value(w().percentage(2));
        } else {
            int k = 0;
            for (int i = 1; i <= p && k < 3; ++i) {
                if (is_home_language(i))
                    languages[static_cast<std::size_t>(++k)] = value(w().percentage(i));
            }
        }
        int h = 0;
        for (int i = 1; i <= (p == 2 ? 2 : p); ++i)
            h += is_home_language(i) ? 1 : 0;
        if (h > 1)
            sort_numbers_descending(languages);
        const double best = std::max(mark_number(languages[1]), 0.0);
        // Entry 1 has its own 40% test, so it is kept out of f and t. Slot 0 matches no entry,
        // which leaves entry 1 counted when best is 0.
        const int home_slot = best > 0 ? 1 : 0;
        int degree = 0;
        int diploma = 0;
        for (int i = 1; i <= n; ++i) {
            const double pct = w().percentage(i);
            if (is_home_language(i) && pct >= 30)
                language_at_30 = true;
            if (i != home_slot) {
                if (pct >= 40)
                    ++f;
                else if (pct >= 30)
                    ++t;
            }
            const QString level = w().decision_subject_levels[static_cast<std::size_t>(i)].trimmed();
            if (level.contains(u'*') && pct >= 50)
                ++degree;
            if (level.contains(u'#') && pct >= 40)
                ++diploma;
        }
        if (best < 40) {
            reason_digit = 1;
        } else {
            if (degree_diploma_rule && language_at_30) {
                degree_pass_flag = degree > 3;
                diploma_pass_flag = diploma > 3;
            }
            // Beside a home language at 45, marks of 42, 41, 35, 33, 30 and 12 give f = 2 and t =
            // 3: a pass, with the 12 disregarded.
            if (f >= 2 && f + t >= 5) {
                if (outcome_count < 4)
                    return 2;
                if (outcome_flag(5) && degree_pass_flag)
                    return 5;
                return outcome_flag(6) && diploma_pass_flag ? 6 : 2;
            }
            reason_digit = 2;
        }
    }
    // Progression needs four subjects at 30%. As f and t leave out entry 1, three are enough when
    // a home language reaches 30%.
    if (f + t < 4 && !(language_at_30 && f + t >= 3))
        outcome = 4;
    else
        outcome = not_passed(recorded_years, 9, 4);
    return withdraw_progression_after_late_days(outcome, admission_date);
}

promotion_result decide_fet(const decision_learner_row& row)
{
    history_year_count(current_learner_number);
    const QString admission = show_date(value(trim_blanks(field_text(row.pd_t_datum))));
    int n = fet_rules(recorded_year_count(), admission);
    if (n < 1 || n > 10)
        return {};
    // Asked before the result is composed: with the subjects out of order, the number from
    // fet_rules says nothing about the marks.
    if (working_set.subject_order_error)
        return sort_subjects_result();
    const QString suffix = fet_endorsement(n);
    return compose_promotion_result(n, suffix);
}

// Covers grades 6 to 10 and gives no value for others. One of the first two entries must reach
// 35%.
std::optional<int> special_grade_rules(const decision_working_set& set)
{
    const double g = leading_number(working_grade);
    int required = 0;
    if (g >= 6 && g <= 8)
        required = 2;
    else if (g >= 9 && g <= 10)
        required = 3;
    else
        return std::nullopt;
    auto reaches = [&](int i, double p) {
        // Compares in the subject's own scale: 35% of a total of 50 is 17.5.
        return set.mark(i) >= p / 100 * set.decision_subject_totals[static_cast<std::size_t>(i)];
    };
    if (!reaches(1, 35) && !reaches(2, 35)) {
        reason_digit = 1;
        return 4;
    }
    const int n = set.decision_subject_count;
    // Starts at -1 to take off the language already required: in grade 7, three entries at 35%
    // give the 2 needed. The last entry is left out of this count and is tested at 40% only when
    // the count falls short.
    int count = -1;
    for (int i = 1; i <= n - 1; ++i)
        count += reaches(i, 35) ? 1 : 0;
    if (count >= required)
        return 2;
    if (!reaches(n, 40)) {
        reason_digit = 3;
        return 4;
    }
    return 2;
}

} // namespace tavro
