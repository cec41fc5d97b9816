#include "common/marks/combined_marks.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/record_search.h"
#include "common/marks/decision_frame.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"

#include <array>
#include <cstddef>

namespace tavro {

namespace {

struct slot_sums {
    int absent = 0;
    int zero = 0;
    double mark_sum = 0;
    double total_sum = 0;
};

struct result_sums {
    int components = 0;
    std::array<slot_sums, 21> slots{};
};

template <std::size_t N> QString text_of(const fixed_text<N>& member)
{
    return trim_blanks(field_text(value(member.get())));
}

// The subject's total in the settings; `previous` when the settings do not have the subject.
double subject_total(const QString& code, double previous)
{
    auto& pi3 = keys::PI3;
    open_data_file_in(QStringLiteral("PI3"), grade_year_path);
    const bool found = find_first(pi3, [&](int) { return text_of(pi3.record.pi3_v_ref) == code; }) > 0;
    return found ? pi3.record.PI3_V_TOT : previous;
}

// The record number of the subject's mark record, created when missing.
int mark_record_number(double learner, const QString& code)
{
    mark_key = marks_key_of(learner, code);
    return mark_record_for(mark_key, true) ? keys::PNTDTA.current_record : 0;
}

} // namespace

combined_subject_lists& combined_lists()
{
    static combined_subject_lists lists;
    return lists;
}

namespace {

enum class combined_pass { done, moved };

// One working out of the current learner's results; `moved` when a result's record was no
// longer its own (another workstation's rebuild moved it): nothing more is stored, and the
// records are found again for another pass.
combined_pass combine_results(random_file_of<marks_record>& marks)
{
    auto& lists = combined_lists();
    lists = combined_subject_lists();
    const auto& subjects = keys::VAKDTA.record;
    current_learner_number = static_cast<float>(to_number(field_text(value(subjects.VD_T_NR))));
    const double learner = current_learner_number;

    for (int e = 1; e <= 20; ++e) {
        const QString c = text_of(subjects.VD_S_VAK[static_cast<std::size_t>(e)]);
        const QString r = text_of(subjects.VD_S_SMT[static_cast<std::size_t>(e)]);
        if (c.isEmpty() || r.isEmpty())
            continue;
        if (!lists.smt_vakke.contains(c)) {
            lists.smt_vakke.append(c);
            lists.smt_vakke_records.push_back(0);
            lists.res_vakke.append(r);
        }
        if (!lists.smt_res_vakke.contains(r)) {
            lists.smt_res_vakke.append(r);
            lists.smt_res_vakke_records.push_back(0);
        }
    }
    if (lists.smt_vakke.isEmpty())
        return combined_pass::done;
    for (qsizetype k = 0; k < lists.smt_vakke.size(); ++k) {
        int& component = lists.smt_vakke_records[static_cast<std::size_t>(k)];
        if (const int n = mark_record_number(learner, lists.smt_vakke[k]); component == 0)
            component = n;
        const qsizetype at = lists.smt_res_vakke.indexOf(lists.res_vakke[k]);
        if (const int n = mark_record_number(learner, lists.res_vakke[k]);
            at >= 0 && lists.smt_res_vakke_records[static_cast<std::size_t>(at)] == 0)
            lists.smt_res_vakke_records[static_cast<std::size_t>(at)] = n;
    }

    std::array<result_sums, 21> sums{};
    double total = 0;
    const int slots = std::min<int>(slot_count, 20);
    for (qsizetype k = 0; k < lists.smt_vakke.size(); ++k) {
        const int n = lists.smt_vakke_records[static_cast<std::size_t>(k)];
        const qsizetype r = lists.smt_res_vakke.indexOf(lists.res_vakke[k]) + 1;
        if (n == 0 || r < 1 || r > 20 || !marks.read(n))
            continue;
        total = subject_total(text_of(marks.record.PD_VAK_NR), total);
        result_sums& result = sums[static_cast<std::size_t>(r)];
        ++result.components;
        for (int i = 1; i <= slots; ++i) {
            const QString m = trim_blanks(marks.record.PD_PNT[static_cast<std::size_t>(i)].get());
            slot_sums& s = result.slots[static_cast<std::size_t>(i)];
            if (m.isEmpty() || m.front().unicode() == 0)
                continue;
            if (m.toLower() == u"a") {
                ++s.absent;
            } else if (const double v = leading_number(m); v != 0) {
                s.mark_sum += v;
                s.total_sum += total;
            } else {
                ++s.zero;
            }
        }
    }

    // Components a repair blanked, or read from a file found damaged, give a result that is no
    // mark of the learner's: the result subject keeps what it holds until the marks are entered
    // or confirmed.
    if (marks_lost_to_repair(grade_year_path, learner) || marks_sources_damaged())
        return combined_pass::done;
    for (qsizetype p = 0; p < lists.smt_res_vakke.size() && p < 20; ++p) {
        // A result subject met only beside an already listed component has no record of its own.
        const int n = lists.smt_res_vakke_records[static_cast<std::size_t>(p)];
        if (n == 0 || !marks.read(n))
            continue;
        total = subject_total(text_of(marks.record.PD_VAK_NR), total);
        const result_sums& result = sums[static_cast<std::size_t>(p + 1)];
        // The results go into the record as it is under its lock, while it is still the same
        // learner's and subject's: another workstation's marks in the slots left stay.
        const QString key = marks_key_of(learner, lists.smt_res_vakke[p]);
        const auto same_owner = [&](std::span<const char> record) { return is_mark_record_of(record, key); };
        const auto store_results = [&](std::span<char>) {
            for (int i = 1; i <= slots; ++i) {
                const slot_sums& s = result.slots[static_cast<std::size_t>(i)];
                fixed_text<5>& mark = marks.record.PD_PNT[static_cast<std::size_t>(i)];
                // A result subject that no component counts into keeps what was typed.
                if (result.components > 0 && s.absent == result.components) {
                    mark.set(u"a");
                } else if (result.components > 0 && s.zero == result.components) {
                    mark.set(u"0.00");
                } else if (s.mark_sum != 0) {
                    // Components whose subjects have a total of 0 give nothing to divide by: the
                    // slot stays as it was.
                    if (s.total_sum != 0)
                        mark.set(fixed_decimals(total * s.mark_sum / s.total_sum, mark_rounding ? 0 : 1).left(5));
                } else if (leading_number(mark.get()) == 0) {
                    mark.set(u"");
                }
            }
        };
        const owned_change stored = change_owned_record(marks, n, same_owner, store_results, false);
        if (stored == owned_change::not_owner)
            return combined_pass::moved;
        if (stored == owned_change::failed)
            return combined_pass::done;
    }
    return combined_pass::done;
}

} // namespace

void update_combined_subject_marks()
{
    const keep_values keep(current_learner_number);
    auto& marks = keys::PNTDTA;
    if (marks.record_count == 0)
        return;
    const int remembered = marks.current_record;
    for (int tries = 0; tries < owner_finds && combine_results(marks) == combined_pass::moved; ++tries) {
    }
    if (remembered > 0)
        marks.read(remembered);
}

} // namespace tavro
