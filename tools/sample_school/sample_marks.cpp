/*
 * Makes up a year's marks for a grade and writes the subject, cycle, marks, averages, position,
 * promotion and history files that go with them. The marks are drawn once, learner by learner, in
 * grade_marks; the files built on marks take that one result, so their figures agree. The plan
 * from grade_cycle_plan fixes the slot order throughout: cycles from slot 1, the examination as
 * the last cycle, then the tests. Averages and positions leave inactive and removed learners out,
 * though these keep their own records.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/datafiles/grade_settings_records.h"
#include "common/marks/averages_pair_record.h"
#include "common/marks/averages_record.h"
#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/promotion_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history_record.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace tavro {

namespace {

// Grades 8 and 9 weigh the year's work 40 % and the examination 60 %; from grade 10 the
// examination counts 75 %. Each term has two tests or tasks, half each.
cycle_plan grade_cycle_plan(const QString& grade, int year)
{
    const bool senior = grade.toInt() <= 9;
    cycle_plan plan;
    if (year >= 2014) {
        // Each row adds up to 100: 4 x 10 + 60 to grade 9, and 5 + 5 + 10 + 5 + 75 from grade 10.
        const float factors[] = {10, 10, 10, 10, 60};
        const float fet_factors[] = {5, 5, 10, 5, 75};
        const char* const names[] = {"KW1", "KW2", "KW3", "KW4", "EKSAM"};
        for (int i = 0; i < 5; ++i)
            plan.cycles.push_back({QLatin1String(names[i]), senior ? factors[i] : fet_factors[i]});
    } else {
        // Before 2014 there are three terms, and every grade has the same weights: 3 x 15 + 55 =
        // 100.
        const char* const names[] = {"KW1", "KW2", "KW3", "EKSAM"};
        for (int i = 0; i < 4; ++i)
            plan.cycles.push_back({QLatin1String(names[i]), i == 3 ? 55.0f : 15.0f});
    }
    // The last cycle is the examination, which has no tests of its own.
    const int terms = static_cast<int>(plan.cycles.size()) - 1;
    const char* const tests[][2] = {{"T1", "OPDR1"}, {"T2", "JUNIE"}, {"T3", "PROJ"}, {"T4", "OPDR2"}};
    // 2014's layout holds seven tests.
    const int most = year == 2014 ? 7 : 8;
    // Four terms would give eight tests. In 2014 the limit drops OPDR2 and leaves T4 as the only
    // test of term 4; three terms give six and never reach the limit.
    for (int term = 1; term <= terms; ++term)
        for (const char* name : tests[term - 1])
            if (static_cast<int>(plan.tests.size()) < most)
                plan.tests.push_back({QLatin1String(name), 50, term});
    return plan;
}

// Marks from 0 to 100 are whole numbers; "A" is an absent mark.
using mark = std::optional<int>;

// One subject of one learner. Slot 0 stays unused: with five cycles and eight tests there are 14
// entries, slots 1 to 4 for the terms, 5 for the examination and 6 to 13 for the tests. The year
// and promotion marks stay unrounded and are empty when no term has a mark.
struct subject_marks {
    QString code;
    QChar block;
    int post = 0;
    std::vector<mark> slots; // index 1 to the plan's cycles and tests
    std::optional<double> year_mark;
    std::optional<double> promotion_mark;
};

struct learner_marks {
    // Points into the learner vector given to grade_marks, so that vector has to outlive the marks
    // and must not grow meanwhile.
    const sample_learner* learner;
    std::vector<subject_marks> subjects;
};

QString mark_text(const mark& m)
{
    return m ? QString::number(*m) : QStringLiteral("A");
}

// The level of a percentage in the level table (1 to 7).
QString level_of(double percentage)
{
    // The level is 1 plus the number of bounds reached: 29 gives 1, 65 reaches four bounds and
    // gives 5, and 80 gives 7. A mark equal to a bound already has the higher level.
    const int bounds[] = {30, 40, 50, 60, 70, 80};
    int level = 1;
    for (int b : bounds)
        level += percentage >= b ? 1 : 0;
    return QString::number(level);
}

// The mean of the marks that are there, divided by their own weights only. An absent mark
// therefore does not count as zero: 60 and an absence, each weighing 50, give 60 and not 30.
// Without a mark of positive weight the result is empty.
std::optional<double> weighted(const std::vector<std::pair<mark, float>>& parts)
{
    double sum = 0;
    double weights = 0;
    for (const auto& [m, w] : parts) {
        if (m && w > 0) {
            sum += *m * w;
            weights += w;
        }
    }
    if (weights <= 0)
        return std::nullopt;
    return sum / weights;
}

// Marks of one learner's subject: a learner's ability, the subject's lean and some luck; the
// terms are the mean of their tests, the examination a mark of its own.
subject_marks marks_of(const sample_learner& l, const learner_subject& s, const cycle_plan& plan,
                       sample_random& random, int ability)
{
    subject_marks m;
    m.code = QLatin1String(s.subject->code);
    m.block = s.block;
    m.post = s.post;
    const int cycles = static_cast<int>(plan.cycles.size());
    // Drawn once for the subject, so its tests and examination all lean the same way, while
    // ability is shared by all the learner's subjects.
    const int lean = random.below(25) - 12;
    m.slots.resize(static_cast<std::size_t>(cycles + static_cast<int>(plan.tests.size()) + 1));
    // The clamp keeps each drawn mark between 3 and 99, whatever ability, lean and luck add up to.
    const auto draw = [&] { return std::clamp(ability + lean + random.below(17) - 8, 3, 99); };
    // The tests are drawn first, as the term marks below are worked out from them. A missed test
    // draws no mark, so the number and order of draws decide every later mark of this learner.
    for (std::size_t t = 0; t < plan.tests.size(); ++t) {
        // One test in about forty was missed.
        m.slots[static_cast<std::size_t>(cycles) + t + 1] = random.chance(3) ? mark() : mark(draw());
    }
    for (int c = 1; c < cycles; ++c) {
        std::vector<std::pair<mark, float>> parts;
        for (std::size_t t = 0; t < plan.tests.size(); ++t)
            if (plan.tests[t].cycle == c)
                parts.push_back({m.slots[static_cast<std::size_t>(cycles) + t + 1], plan.tests[t].factor});
        const std::optional<double> term = weighted(parts);
        // Rounded to a whole mark, halves upwards: tests of 64 and 71 give 67.5 and so 68. A term
        // with both tests missed stays absent.
        m.slots[static_cast<std::size_t>(c)] = term ? mark(static_cast<int>(std::lround(*term))) : mark();
    }
    // The examination is always drawn and never absent, so only a missing year mark can leave the
    // promotion mark empty.
    m.slots[static_cast<std::size_t>(cycles)] = draw();
    std::vector<std::pair<mark, float>> year;
    for (int c = 1; c < cycles; ++c)
        year.push_back(
            {m.slots[static_cast<std::size_t>(c)], plan.cycles[static_cast<std::size_t>(c - 1)].second});
    // Uses the rounded term marks. Slots count from 1 and the plan's cycles from 0, hence the c -
    // 1 above. With weights 5, 5, 10 and 5, terms of 60, 70, 80 and 60 give 1750 / 25 = 70.
    m.year_mark = weighted(year);
    // The year's share is the weight of all the terms, an absent one included, so a missed term
    // does not make the examination count for more.
    float year_share = 0;
    for (int c = 1; c < cycles; ++c)
        year_share += plan.cycles[static_cast<std::size_t>(c - 1)].second;
    const float exam_share = plan.cycles.back().second;
    // With a year mark of 70 at 25 and an examination of 60 at 75 this gives (1750 + 4500) / 100 =
    // 62.5.
    if (m.year_mark && m.slots[static_cast<std::size_t>(cycles)])
        m.promotion_mark =
            (*m.year_mark * year_share + *m.slots[static_cast<std::size_t>(cycles)] * exam_share) /
            (year_share + exam_share);
    (void)l;
    return m;
}

std::vector<learner_marks> grade_marks(const std::vector<sample_learner>& learners, const cycle_plan& plan)
{
    std::vector<learner_marks> all;
    for (const sample_learner& l : learners) {
        // Seeded from the learner's number alone, so a learner gets the same marks again whoever
        // else is in the grade. The unsigned product may wrap around, which is well defined.
        sample_random random(static_cast<std::uint32_t>(l.number) * 40503u + 17u);
        // Most learners pass; a few struggle.
        const int ability = 38 + random.below(48);
        learner_marks lm{&l, {}};
        for (const learner_subject& s : learner_subjects(l))
            lm.subjects.push_back(marks_of(l, s, plan, random, ability));
        all.push_back(std::move(lm));
    }
    return all;
}

// Decides who enters the grade's averages and positions. The marks, allocation and promotion files
// do not ask it and hold a record for the others too.
bool counted(const sample_learner& l)
{
    return !l.inactive && !l.removed;
}

QByteArray allocation_file(const std::vector<learner_marks>& all)
{
    QByteArray bytes;
    for (const learner_marks& lm : all) {
        auto r = blank_subject_allocation_record();
        r.VD_T_NR = static_cast<float>(lm.learner->number);
        std::size_t s = 0;
        for (const subject_marks& m : lm.subjects) {
            // The increment comes before the use, so the first subject lands in slot 1, and the
            // post and block below go into the same slot. Nothing here checks the number of
            // subjects against the record's slots; they have to fit.
            r.VD_A_VAK[++s].set(m.code);
            r.VD_A_POS[s].set(QString::number(m.post));
            r.VD_A_KMB[s].set(QString(m.block));
        }
        bytes += record_bytes(r);
    }
    return bytes;
}

QByteArray marks_file(const std::vector<learner_marks>& all)
{
    QByteArray bytes;
    for (const learner_marks& lm : all) {
        for (const subject_marks& m : lm.subjects) {
            marks_record r;
            // Starts from blanks, so a slot the plan does not use stays blank and can be told from
            // an absent mark, which is written as A.
            std::memset(static_cast<void*>(&r), ' ', sizeof r);
            r.PD_T_NR = static_cast<float>(lm.learner->number);
            r.PD_VAK_NR.set(m.code);
            // Bounded by the plan's slots and by the record's, so marks beyond the record's last
            // slot are left out.
            for (std::size_t slot = 1; slot < m.slots.size() && slot < r.PD_PNT.size(); ++slot) {
                r.PD_PNT[slot].set(mark_text(m.slots[slot]));
                // An absent mark gets no level; that field stays blank.
                if (m.slots[slot])
                    r.PD_P_S[slot].set(level_of(*m.slots[slot]));
            }
            bytes += record_bytes(r);
        }
    }
    return bytes;
}

// A record for every learner; the second learner of each class has the examiners' own
// verdict on the promotion mark ("OP": progressed) in place of the system's.
QByteArray promotion_file(const std::vector<learner_marks>& all, int cycles)
{
    QByteArray bytes;
    for (const learner_marks& lm : all) {
        auto r = zeroed_record<promotion_record>();
        blank_members(r, &promotion_record::system_verdict, &promotion_record::override_verdict);
        r.PP_T_NR = static_cast<float>(lm.learner->number);
        // Only the learner with n = 1 in grade 11 meets this test; in other grades no override is
        // set. The index cycles + 2 is 7 for a plan of five cycles.
        if (lm.learner->n == 1 && lm.learner->grade.toInt() == 11)
            r.override_verdict[static_cast<std::size_t>(cycles + 2)].set(u"OP");
        bytes += record_bytes(r);
    }
    return bytes;
}

// The averages a learner's marks give for each position entry: slots 1 to 20, 21 the year
// mark and 22 the promotion mark; and the best six subjects' average.
struct position_entry {
    std::optional<double> average;
    std::optional<double> best_six;
};

std::array<position_entry, 23> averages_of(const learner_marks& lm, int slots)
{
    // Entry 0 is unused, so the indexes match the record's slots. An entry without any mark stays
    // empty, which position_file later writes as 0.
    std::array<position_entry, 23> entries{};
    for (int k = 1; k <= 22; ++k) {
        std::vector<double> percentages;
        for (const subject_marks& m : lm.subjects) {
            std::optional<double> v;
            if (k == 21)
                v = m.year_mark;
            else if (k == 22)
                v = m.promotion_mark;
            else if (k <= slots && static_cast<std::size_t>(k) < m.slots.size() &&
                     m.slots[static_cast<std::size_t>(k)])
                v = *m.slots[static_cast<std::size_t>(k)];
            if (v)
                percentages.push_back(*v);
        }
        if (percentages.empty())
            continue;
        const auto mean = [](auto first, auto last) {
            double sum = 0;
            for (auto it = first; it != last; ++it)
                sum += *it;
            return sum / static_cast<double>(last - first);
        };
        entries[static_cast<std::size_t>(k)].average = mean(percentages.begin(), percentages.end());
        // Sorting through reverse iterators puts the highest percentage first, so the best six
        // stand at the front.
        std::sort(percentages.rbegin(), percentages.rend());
        // With fewer than six subjects both averages are the same. For 80, 70, 60, 60, 50, 40 and
        // 30 the average is 390 / 7 = 55.7 and the best six give 360 / 6 = 60.
        const auto six = std::min<std::size_t>(6, percentages.size());
        entries[static_cast<std::size_t>(k)].best_six = mean(percentages.begin(), percentages.begin() + six);
    }
    return entries;
}

float one_decimal(double x)
{
    return static_cast<float>(std::round(x * 10) / 10);
}

QByteArray position_file(const std::vector<learner_marks>& all, int slots)
{
    // Worked out for everyone before any position, since each position compares a learner with the
    // whole grade. Its indexes run parallel to those of all.
    std::vector<std::array<position_entry, 23>> averages;
    for (const learner_marks& lm : all)
        averages.push_back(averages_of(lm, slots));
    // The position among the counted learners: one more than those ahead.
    const auto position = [&](std::size_t i, int k, bool six) -> float {
        const auto value_of = [&](std::size_t j) {
            const position_entry& e = averages[j][static_cast<std::size_t>(k)];
            return six ? e.best_six : e.average;
        };
        const std::optional<double> mine = value_of(i);
        // Position 0 means none: the learner has no average for this entry or is not counted.
        if (!mine || !counted(*all[i].learner))
            return 0;
        int ahead = 0;
        for (std::size_t j = 0; j < all.size(); ++j) {
            const std::optional<double> other = value_of(j);
            // Compares the averages as they are stored, with one decimal, so 68.42 and 68.38 share
            // a position. Averages of 71.2, 68.4, 68.4 and 65.0 give positions 1, 2, 2 and 4.
            if (counted(*all[j].learner) && other && one_decimal(*other) > one_decimal(*mine))
                ++ahead;
        }
        return static_cast<float>(ahead + 1);
    };
    QByteArray bytes;
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto r = zeroed_record<grade_position_record>();
        r.PG_T_NR = static_cast<float>(all[i].learner->number);
        for (int k = 1; k <= 22; ++k) {
            const position_entry& e = averages[i][static_cast<std::size_t>(k)];
            const auto at = static_cast<std::size_t>(k);
            // The average is stored for learners who are not counted as well; only their position
            // is 0.
            r.PG_GEM.set(at, e.average ? one_decimal(*e.average) : 0);
            r.PG_B6G.set(at, e.best_six ? one_decimal(*e.best_six) : 0);
            r.PG_PIG.set(at, position(i, k, false));
            r.PG_B6P.set(at, position(i, k, true));
        }
        bytes += record_bytes(r);
    }
    return bytes;
}

// The averages of each subject: the whole grade ("T"), each class ("K") and each class's
// teacher ("P", with the combination), numbered by class; the pairs file names each number's
// post and class. The year and promotion marks take the last two slots of the year's layout.
struct averages_files {
    // Both files are built in one pass because they share the class numbers: number c in a K or P
    // record is entry c in the subject's pairs record.
    QByteArray averages;
    QByteArray pairs;
};

averages_files averages_of_grade(const std::vector<learner_marks>& all, const QString& grade,
                                 const QStringList& classes, int slots, int slot_count)
{
    averages_files files;
    for (const demo_subject* subject : grade_subjects(grade)) {
        const QString code = QLatin1String(subject->code);
        // Running count and total for each slot, with index 0 unused. The combination stays empty
        // until a learner is added, which later shows whether the class takes the subject at all.
        struct sums {
            std::array<float, 21> count{};
            std::array<float, 21> total{};
            QString combination;
        };
        sums whole;
        std::vector<sums> per_class(static_cast<std::size_t>(classes.size()));
        bool taken = false;
        for (const learner_marks& lm : all) {
            if (!counted(*lm.learner))
                continue;
            for (const subject_marks& m : lm.subjects) {
                if (m.code != code)
                    continue;
                taken = true;
                // Needs every learner's class code to be in classes, as there is no check for a
                // code that is not found. write_grade_marks builds the list from the same
                // learners.
                sums& in_class = per_class[static_cast<std::size_t>(classes.indexOf(lm.learner->class_code))];
                // Each learner overwrites this, so the class ends up with the block of the last
                // one met.
                in_class.combination = QString(m.block);
                const auto add = [&](int slot, std::optional<double> v) {
                    if (!v || slot < 1 || slot > 20)
                        return;
                    // One mark goes into the grade's sums and the class's sums together, so the
                    // whole is always the sum of its classes.
                    for (sums* s : {&whole, &in_class}) {
                        s->count[static_cast<std::size_t>(slot)] += 1;
                        s->total[static_cast<std::size_t>(slot)] += static_cast<float>(*v);
                    }
                };
                for (int slot = 1; slot <= slots && static_cast<std::size_t>(slot) < m.slots.size(); ++slot)
                    add(slot, m.slots[static_cast<std::size_t>(slot)]
                                  ? std::optional<double>(*m.slots[static_cast<std::size_t>(slot)])
                                  : std::nullopt);
                add(slot_count - 1, m.year_mark);
                add(slot_count, m.promotion_mark);
            }
        }
        // A subject that no counted learner takes gets no record in either file.
        if (!taken)
            continue;
        const auto record = [&](const char* type, int number, const sums& s) {
            auto r = zeroed_record<averages_record>();
            r.GD_VAK_NR.set(code);
            r.GD_TIPE.set(QString::fromLatin1(type));
            r.GD_P_K_NR = static_cast<std::int16_t>(number);
            r.GD_KMB_NR.set(s.combination);
            for (std::size_t slot = 1; slot <= 20; ++slot) {
                r.GD_PPL.set(slot, s.count[slot]);
                // Holds the total of the marks, to one decimal, and not their mean; that needs a
                // division by the count stored beside it.
                r.GD_PNT.set(slot, std::round(s.total[slot] * 10) / 10);
            }
            files.averages += record_bytes(r);
        };
        // The whole grade has number 0 and no combination, as its learners may come from several
        // blocks.
        record("T", 0, sums{whole.count, whole.total, QString()});
        auto pairs = zeroed_record<averages_pair_record>();
        blank_members(pairs, &averages_pair_record::GPK_VAK_NR, &averages_pair_record::GPK_POS,
                      &averages_pair_record::GPK_KLS);
        pairs.GPK_VAK_NR.set(code);
        // At most 20 classes are written for a subject, numbered c + 1 from their place in the
        // sorted list.
        for (qsizetype c = 0; c < classes.size() && c < 20; ++c) {
            const sums& s = per_class[static_cast<std::size_t>(c)];
            // A class without the subject is passed over but keeps its number, so when the second
            // class is skipped the third is still number 3.
            if (s.combination.isEmpty())
                continue;
            record("K", static_cast<int>(c + 1), s);
            // The teacher's record repeats the class's sums, because one post is named for the
            // subject in each class.
            record("P", static_cast<int>(c + 1), s);
            pairs.GPK_POS[static_cast<std::size_t>(c + 1)].set(
                QString::number(teacher_post(code, grade, classes[c])));
            pairs.GPK_KLS[static_cast<std::size_t>(c + 1)].set(classes[c]);
        }
        files.pairs += record_bytes(pairs);
    }
    return files;
}

// The grades each learner was in before, one a year back to grade 8.
QByteArray history_file(const std::vector<sample_learner>& learners, int year)
{
    QByteArray bytes;
    for (const sample_learner& l : learners) {
        auto h = blank_learner_history_record();
        h.PH_T_NR = static_cast<float>(l.number);
        // Grade 11 in 2024 gives grades 10, 9 and 8 for 2023, 2022 and 2021; grade 8 gives none.
        // The second condition keeps the index inside the record.
        for (int back = 1; back <= l.grade.toInt() - 8 && back < static_cast<int>(h.PH_STD.size()); ++back) {
            h.PH_STD[static_cast<std::size_t>(back)].set(QString::number(l.grade.toInt() - back));
            h.PH_JAAR.set(static_cast<std::size_t>(back), static_cast<std::int16_t>(year - back));
        }
        bytes += record_bytes(h);
    }
    return bytes;
}

QByteArray additional_file(const std::vector<sample_learner>& learners, int year)
{
    QByteArray bytes;
    for (const sample_learner& l : learners) {
        auto a = blank_learner_additional_record();
        a.admission_number = static_cast<float>(l.number);
        a.grade.set(l.grade);
        a.year.set(QString::number(year));
        a.allowance_flag = l.n % 9 == 4 ? -1 : 0;
        bytes += record_bytes(a);
    }
    return bytes;
}

// Symbols A to G from 80, 70, 60, 50, 40 and 30 per cent.
QByteArray rating_scale_file()
{
    // The bands meet for marks of one decimal: 79.9 is still B and 80.0 is A.
    const std::array<std::tuple<const char*, float, float>, 7> bands{{{"A", 100, 80},
                                                                      {"B", 79.9f, 70},
                                                                      {"C", 69.9f, 60},
                                                                      {"D", 59.9f, 50},
                                                                      {"E", 49.9f, 40},
                                                                      {"F", 39.9f, 30},
                                                                      {"G", 29.9f, 0}}};
    QByteArray bytes;
    for (const auto& [symbol, upper, lower] : bands) {
        auto r = zeroed_record<rating_scale_record>();
        r.PI2_SIMBL.set(QString::fromLatin1(symbol));
        r.PI2_GRNS_B = upper;
        r.PI2_GRNS_O = lower;
        bytes += record_bytes(r);
    }
    return bytes;
}

} // namespace

bool write_grade_marks(const sample_school_options& o, const QString& grade,
                       const std::vector<sample_learner>& learners)
{
    const QString folder = sample_grade_folder(grade, o.year);
    const cycle_plan plan = grade_cycle_plan(grade, o.year);
    const int cycles = static_cast<int>(plan.cycles.size());
    const int slots = cycles + static_cast<int>(plan.tests.size());
    // In 2015 the plan takes slots 1 to 13, well clear of 19 and 20, where the year and promotion
    // averages go.
    const int slot_count = o.year >= 2015 ? 20 : 12;
    const bool senior = grade.toInt() <= 9;

    QByteArray subjects;
    for (const demo_subject* s : grade_subjects(grade)) {
        const bool home = QLatin1String(s->code).endsWith(u"HT");
        // Codes ending in HT get 50 to grade 9 and 40 from grade 10; the other subjects get 40 and
        // 30.
        subjects += subject_record_bytes(QLatin1String(s->code), QLatin1String(s->afrikaans),
                                         QLatin1String(s->english), QLatin1String(s->level),
                                         senior ? (home ? QStringLiteral("50") : QStringLiteral("40"))
                                                : (home ? QStringLiteral("40") : QStringLiteral("30")));
    }
    // Each class once, then sorted, so the class numbers in the averages and pairs files do not
    // depend on the order of the learners. The list has to be complete before averages_of_grade
    // uses it.
    QStringList classes;
    for (const sample_learner& l : learners)
        if (!classes.contains(l.class_code))
            classes << l.class_code;
    classes.sort();

    // Keeps pointers into learners, which the caller holds for the whole call.
    const std::vector<learner_marks> all = grade_marks(learners, plan);
    const averages_files averages = averages_of_grade(all, grade, classes, slots, slot_count);
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    // Writing stops at the first failure, and files already written stay. Four of the names, for
    // allocations, marks, history and additional data, are also used by write_grade_side_files in
    // the same folder, so whichever of the two runs last settles what those files hold.
    return write_file(in("pi3_random.txt"), subjects) &&
           write_file(join_suite_path(folder, cycle_file_name(o.year)), cycle_file_bytes(plan, o.year)) &&
           write_file(in("pi2_random.txt"), rating_scale_file()) &&
           write_file(in("psmb_random.txt"), level_table_bytes(true)) &&
           write_file(in("vak_dta_random.txt"), allocation_file(all)) &&
           write_file(in("pnt_dta_random.txt"), marks_file(all)) &&
           write_file(in("Ppl_prom_random.txt"), promotion_file(all, cycles)) &&
           write_file(in("Ppl_pig_random.txt"), position_file(all, slots)) &&
           write_file(in("gem_dta_random.txt"), averages.averages) &&
           write_file(in("gem_p_k_random.txt"), averages.pairs) &&
           write_file(in("Ppl_hst_random.txt"), history_file(learners, o.year)) &&
           write_file(in("Ppl_add_random.txt"), additional_file(learners, o.year));
}

} // namespace tavro
