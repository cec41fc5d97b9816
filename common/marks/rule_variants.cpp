/*
 * Judges the learner in working_set_pre_2014 by one of several numbered rule sets, or by
 * grade_10_rules_2006. rule_variant picks the function; each variant first finds the mathematics
 * entry m, gives 4 without one, and then weighs the subjects, often by their place before or after
 * m, so their order matters. The result is 2 when the rule is met, 4 when not and 3 from variant
 * 14 for a single allowance; an unknown variant number gives 0. The reason travels apart, in the
 * shared reason_digit.
 */
#include "common/marks/promotion_decision_pre_2014.h"

#include "common/marks/promotion_settings.h"
#include "common/services/globals.h"
#include "common/services/sorting.h"

#include <functional>
#include <vector>

namespace tavro {

namespace {

const decision_working_set& w()
{
    return working_set_pre_2014;
}

int n_subjects()
{
    return w().decision_subject_count;
}

double pct(int i)
{
    return w().percentage(i);
}

double mark(int i)
{
    return w().mark(i);
}

// The mark itself reaches p % of the subject total.
bool reaches(int i, double p)
{
    // On a total of 60, 35 % asks for a mark of 21.
    return mark(i) >= w().decision_subject_totals[static_cast<std::size_t>(i)] * p / 100;
}

int maths_by_code()
{
    return first_subject_with(w(), {"WGW", "MLM", "WIS", "MAT"});
}

int maths_by_code_then_name()
{
    if (const int m = maths_by_code(); m > 0)
        return m;
    for (int i = 1; i <= n_subjects(); ++i) {
        const QString first = w().decision_subject_names[static_cast<std::size_t>(i)].left(3);
        if (first == u"WGW" || first == u"MLM" || first == u"WIS" || first == u"MAT")
            return i;
    }
    return 0;
}

// Both ends are counted. A start past the end gives 0, so m + 1 needs no check when mathematics is
// the last subject.
int count_where(int from, int to, const std::function<bool(int)>& test)
{
    int count = 0;
    for (int i = from; i <= to; ++i)
        count += test(i) ? 1 : 0;
    return count;
}

// Gives 4 and records why; a plain 4 in the variants leaves reason_digit as it was.
int fail(int reason)
{
    reason_digit = static_cast<std::int16_t>(reason);
    return 4;
}

// The higher and the lower of entries 1 and 2 by the mark itself; entry 1 on equal marks.
struct pair_entries {
    int higher = 1;
    int lower = 1;
};

pair_entries pair_of_first_two(bool form_pair)
{
    // Callers pass m > 2 when two subjects must stand before mathematics; otherwise entry 1 counts
    // as the higher without a comparison.
    if (!form_pair)
        return {};
    if (mark(2) > mark(1))
        return {2, 1};
    if (mark(1) > mark(2))
        return {1, 2};
    return {};
}

// Places 1, 2 and (when mathematics stands after entry 3) 3 of the ranking table.
std::vector<value> ranking_table(int m, bool ranked)
{
    // Places not filled hold -1, below every limit the variants test, so an absent third subject
    // does not pass.
    std::vector<value> t(11, value(-1.0));
    t[1] = value(pct(1));
    t[2] = value(pct(2));
    if (m > 3)
        t[3] = value(pct(3));
    if (ranked)
        sort_numbers_descending(t);
    return t;
}

double place(const std::vector<value>& t, int i)
{
    return leading_number(t[static_cast<std::size_t>(i)].text_or_empty());
}

int variant_1()
{
    const double threshold = leading_number(working_year) >= 2007 ? 50 : 40;
    const int needed = n_subjects() >= 8 ? 4 : 3;
    const int m = maths_by_code();
    if (m == 0)
        return fail(7);
    // Passes before mathematics count once at most. With 7 subjects 3 are needed: passes in
    // entries 1 and 2 before m = 3 give 1, so two more must come from m on.
    const int before = std::min(count_where(1, m - 1, [&](int i) { return pct(i) >= threshold; }), 1);
    const int total = before + count_where(m, n_subjects(), [&](int i) { return pct(i) >= threshold; });
    return total >= needed ? 2 : fail(7);
}

int variant_2_or_3(bool variant_3)
{
    const int m = maths_by_code_then_name();
    if (m == 0)
        return variant_3 ? fail(1) : 4;
    const double threshold = leading_number(working_year) == 2012 ? 35 : 40;
    // Variant 3 also asks entry 2 to reach the threshold and records reasons for mathematics;
    // variant 2 records none.
    if (pct(1) < 50 || (variant_3 && pct(2) < threshold))
        return 4;
    if (pct(m) < threshold)
        return variant_3 ? fail(5) : 4;
    return count_where(m + 1, n_subjects(), [&](int i) { return pct(i) >= threshold; }) < 2 ? 4 : 2;
}

int variant_7_or_8(bool variant_8)
{
    const int m = maths_by_code_then_name();
    if (m == 0)
        return fail(1);
    if (count_where(1, variant_8 ? 1 : 2, [&](int i) { return pct(i) >= 50; }) == 0)
        return 4;
    if (pct(m) < (variant_8 ? 40 : 35))
        return 4;
    // The two counts do not overlap, 50 itself being strong. 3 strong and 3 moderate make the 6
    // needed; 2 strong fail whatever the rest.
    const int strong = count_where(1, n_subjects(), [&](int i) { return pct(i) >= 50; });
    const int moderate = count_where(1, n_subjects(), [&](int i) { return pct(i) >= 35 && pct(i) < 50; });
    if (strong < 3)
        return 4;
    return strong + moderate >= 6 ? 2 : 4;
}

int variant_10()
{
    const int m = maths_by_code_then_name();
    if (m == 0)
        return fail(1);
    const int better = m > 2 && mark(2) > mark(1) ? 2 : 1;
    if (pct(better) < 50)
        return fail(2);
    if (pct(m) < 40)
        return fail(3);
    const int strong = count_where(1, n_subjects(), [&](int i) { return pct(i) >= 50; });
    const int second = 2 * count_where(1, n_subjects(), [&](int i) { return pct(i) >= 40 && pct(i) < 50; });
    if (strong < 3 || strong + second < 6)
        return fail(6);
    return 2;
}

int variant_4()
{
    const int m = maths_by_code();
    if (m == 0)
        return fail(1);
    const int h = pair_of_first_two(m > 2).higher;
    if (mark(m) < 35 || mark(h) < 35)
        return fail(5);
    bool weak = mark(m) < 40 || mark(h) < 40;
    const int passes = count_where(1, n_subjects(), [&](int i) { return i != m && i != h && reaches(i, 35); });
    // With m and h two different entries, n - 2 others remain, so one of them may miss 35 %: of 7
    // subjects, 4 of the other 5 must reach it.
    if (passes >= n_subjects() - 3 && mark(m) >= 40 && mark(h) >= 40)
        return 2;
    if (passes >= 4)
        weak = true;
    // Both ways give 4; weak only decides whether reason 6 is recorded.
    return weak ? 4 : fail(6);
}

int variant_5()
{
    const int m = maths_by_code();
    if (m == 0)
        return fail(1);
    const pair_entries pair = pair_of_first_two(m > 2);
    if (mark(m) < 40 || mark(pair.higher) < 40)
        return fail(5);
    // Only subjects after mathematics count here, and a shortfall gives 4 with no reason, unlike
    // the test above.
    const int passes = count_where(m + 1, n_subjects(), [&](int i) { return reaches(i, 40); });
    return passes >= 4 && mark(pair.lower) >= 30 ? 2 : 4;
}

int variant_6()
{
    const int m = maths_by_code();
    if (m == 0)
        return fail(2);
    const int h = pair_of_first_two(m > 2).higher;
    if (mark(m) < 35 || mark(h) < 35)
        return fail(1);
    const int passes = count_where(1, n_subjects(), [&](int i) { return reaches(i, 35); });
    return passes == n_subjects() ? 2 : fail(3);
}

int variant_9()
{
    const int m = maths_by_code();
    if (m == 0)
        return fail(1);
    const pair_entries pair = pair_of_first_two(m > 2);
    if (mark(m) < 40 || mark(pair.higher) < 40 || mark(pair.lower) < 35)
        return fail(1);
    return count_where(m + 1, n_subjects(), [&](int i) { return pct(i) >= 40; }) >= 4 ? 2 : 4;
}

int variant_11()
{
    const bool grade_7 = leading_number(working_grade) == 7;
    const double strong_threshold = grade_7 ? 40 : 50;
    const double moderate_threshold = grade_7 ? 30 : 35;
    const int m = maths_by_code();
    if (m == 0)
        return fail(2);
    const pair_entries pair = pair_of_first_two(true);
    if (mark(pair.higher) < moderate_threshold && mark(m) < moderate_threshold)
        return fail(5);
    if (mark(pair.lower) < moderate_threshold)
        return fail(2);
    // Grade 7 with m = 3 and marks 45, 32 and 31 out of 100 gives 1 strong and 2 moderate, the 3
    // needed; three subjects after m must then reach 40 %.
    const int strong = count_where(1, m, [&](int i) { return reaches(i, strong_threshold); });
    const int moderate =
        count_where(1, m, [&](int i) { return !reaches(i, strong_threshold) && reaches(i, moderate_threshold); });
    if (strong < 1 || strong + moderate < 3)
        return fail(3);
    return count_where(m + 1, n_subjects(), [&](int i) { return reaches(i, strong_threshold); }) >= 3 ? 2 : fail(4);
}

int variant_12()
{
    const int m = maths_by_code();
    if (m == 0)
        return fail(1);
    const int h = pair_of_first_two(m > 2).higher;
    const double margin = more_than_four_levels ? 10 : 5;
    // 20 for reaching the group value, 1 for falling short by no more than the margin: 40 means
    // both h and m reached it, 21 that one was only near. With a group value of 50 and a margin of
    // 5, 47 adds 1 and 44 fails at once.
    int points = 0;
    int passes = 0;
    for (int i = 1; i <= n_subjects(); ++i) {
        const double group = w().decision_subject_group_values[static_cast<std::size_t>(i)];
        if (group <= 0)
            continue;
        if (i == h || i == m) {
            if (pct(i) >= group)
                points += 20;
            else if (pct(i) >= group - margin)
                points += 1;
            else
                return fail(5);
        } else if (i > m && pct(i) >= group) {
            ++passes;
        }
    }
    if (points == 40 && passes >= 6)
        return 2;
    return points < 40 ? fail(3) : fail(4);
}

int variant_13()
{
    const int m = maths_by_code();
    if (m == 0)
        return fail(4);
    // When both languages are required the table stays in subject order, so entry 1 itself must
    // reach 40; otherwise the better subject may take place 1.
    const std::vector<value> t = ranking_table(m, !both_languages_required);
    if (place(t, 1) < 30 || place(t, 2) < 30)
        return fail(1);
    if (place(t, 1) < 40)
        return fail(1);
    if (pct(m) < 40)
        return fail(4);
    // The three places together make one pass, and only when all reach 40. 50, 45 and 40 before m
    // = 4 give 1, so three subjects after mathematics must follow.
    int passes = m > 3 && place(t, 1) >= 40 && place(t, 2) >= 40 && place(t, 3) >= 40 ? 1 : 0;
    passes += count_where(m + 1, n_subjects(), [&](int i) { return pct(i) >= 40; });
    return passes >= 4 ? 2 : fail(5);
}

int variant_14()
{
    int allowances = 0;
    int a = 0;
    int d = 0;
    const int m = maths_by_code();
    if (m == 0)
        return fail(4);
    const std::vector<value> t = ranking_table(m, true);
    if (place(t, 1) >= 30 && place(t, 1) < 40) {
        ++allowances;
        a = 1;
    }
    if (place(t, 2) >= 20 && place(t, 2) < 30) {
        ++allowances;
        a = 2;
    }
    if (allowances > 1)
        return fail(1);
    if (pct(m) < 30)
        return fail(4);
    if (pct(m) < 40) {
        ++allowances;
        a = m;
    }
    if (allowances > 1)
        return fail(4);
    const int strong = count_where(m + 1, n_subjects(), [&](int i) { return pct(i) >= 40; });
    // However many subjects lie from 30 up to 40, they make one allowance, and d = m + 1 stands
    // for the group.
    int other = count_where(m + 1, n_subjects(), [&](int i) { return pct(i) >= 30 && pct(i) < 40; }) > 0 ? 1 : 0;
    if (other > 0)
        d = m + 1;
    if (strong >= 4) {
        other = 0;
        d = 0;
    }
    allowances += other;
    if (allowances == 1) {
        // For outcome 3 reason_digit tells where the allowance fell, not why the learner failed:
        // mathematics at 35 with all else at 60 gives m.
        reason_digit = static_cast<std::int16_t>(d != 0 ? d : a);
        return 3;
    }
    if (allowances > 1 || strong < 4)
        return fail(5);
    return 2;
}

} // namespace

int rule_variant(int variant)
{
    switch (variant) {
    case 1: return variant_1();
    case 2: return variant_2_or_3(false);
    case 3: return variant_2_or_3(true);
    case 4: return variant_4();
    case 5: return variant_5();
    case 6: return variant_6();
    case 7: return variant_7_or_8(false);
    case 8: return variant_7_or_8(true);
    case 9: return variant_9();
    case 10: return variant_10();
    case 11: return variant_11();
    case 12: return variant_12();
    case 13: return variant_13();
    case 14: return variant_14();
    default: return 0;
    }
}

int grade_10_rules_2006()
{
    auto& set = working_set_pre_2014;
    const int n = set.decision_subject_count;
    int lo = 0;
    for (int i = 1; i <= n && lo == 0; ++i) {
        const QString first = set.decision_subject_codes[static_cast<std::size_t>(i)].left(3);
        if (first == u"LO" || first == u"L/O" || first == u"LEW" || first == u"LIF")
            lo = i;
    }
    for (int i = 1; i <= n && lo == 0; ++i) {
        const QString first = set.decision_subject_names[static_cast<std::size_t>(i)].left(3);
        if (first == u"LEW" || first == u"LIF" || first == u"LWN" || first == u"LFE")
            lo = i;
    }
    if (lo == 0)
        return fail(1);
    // Written to the shared working set before the counting, so the new value counts in b and e
    // below and stays there after the call.
    if (lo == 4)
        set.decision_subject_group_values[2] = 30;
    // a: group value 40 reached; b: 30 reached, two at most; c and d: other subjects from 40 and
    // from 30 up; e: entries up to lo with group value 30.
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    for (int i = 1; i <= n; ++i) {
        // Counted as reached without a look at the percentage, and left out of e.
        if (i == 2 && lo == 4 && set.immigrant_flag) {
            ++b;
            continue;
        }
        const double p = set.percentage(i);
        const double g = set.decision_subject_group_values[static_cast<std::size_t>(i)];
        if (g == 30 && i <= lo)
            ++e;
        if (g > 0) {
            // A subject below its group value counts nowhere, not even in d: 35 against 40 is
            // lost. A group 30 subject that reaches it once b is full goes to c or d by
            // percentage.
            if (p < g)
                continue;
            if (g == 40)
                ++a;
            else if (g == 30 && b < 2)
                ++b;
            else if (p >= 40)
                ++c;
            else if (p >= 30)
                ++d;
        } else if (p >= 40) {
            ++c;
        } else if (p >= 30) {
            ++d;
        }
    }
    // "Exactly 4" is the rule of that year and stays as it was.
    if (a + b == 4 && c + d >= 3 && c >= 1)
        return 2;
    if (a < 2)
        return fail(2);
    // When b is exactly one short of e, reason 5 is given in place of 4.
    if (a + b < 4 && b != e - 1)
        return fail(4);
    return fail(5);
}

} // namespace tavro
