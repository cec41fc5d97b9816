#include "ruvavo/mark_lists/subject_groups.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_index.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/progress.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

namespace {

QString right3(const QString& text)
{
    return pad_left(value(trim_blanks(text)), 3);
}

// The three blocks of an allocation record: codes, posts and combinations, and the slots used.
struct block_view {
    const fixed_text<5>* codes;
    const fixed_text<3>* posts;
    const fixed_text<3>* combinations;
    int slots;
};

std::array<block_view, 3> blocks_of(const subject_allocation_record& r)
{
    return {{{r.VD_A_VAK.data(), r.VD_A_POS.data(), r.VD_A_KMB.data(), 20},
             {r.VD_S_VAK.data(), r.VD_S_POS.data(), r.VD_S_KMB.data(), 20},
             {r.VD_N_VAK.data(), r.VD_N_POS.data(), r.VD_N_KMB.data(), 10}}};
}

} // namespace

QString group_key(mark_list_grouping grouping, const QString& code, const QString& post,
                  const QString& combination, const QString& class_code)
{
    const QString c = trim_blanks(code);
    switch (grouping) {
    case mark_list_grouping::post_numbers:
        return c + u':' + right3(post);
    case mark_list_grouping::post_combinations:
        return c + u':' + right3(post) + u':' + right3(combination);
    case mark_list_grouping::whole_grade:
        return c;
    case mark_list_grouping::class_numbers:
        break;
    }
    return c + u':' + right3(class_code);
}

subject_group_lists load_subject_allocation_lists(mark_list_grouping grouping,
                                                  const QHash<QString, QString>& learners)
{
    subject_group_lists lists;
    QSet<QString> met; // keys compared without regard to case
    auto& file = keys::VAKDTA;
    file.recount();
    progress_scope progress(std::max<int>(file.record_count, 1));
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            break;
        progress_step();
        const subject_allocation_record& r = file.record;
        const double number = leading_number(field_text(value(static_cast<double>(r.VD_T_NR))));
        if (number == 0)
            continue;
        current_learner_number = static_cast<float>(number);
        const QString key = admission_key(number);
        const auto learner = learners.constFind(key);
        if (learner == learners.cend())
            continue;
        if (!lists.allocations.contains(key))
            lists.allocations.insert(key, r);
        for (const block_view& block : blocks_of(r)) {
            for (int s = 1; s <= block.slots; ++s) {
                const QString code = trim_blanks(block.codes[s].get());
                if (code.isEmpty())
                    continue;
                const QString group =
                    group_key(grouping, code, block.posts[s].get(), block.combinations[s].get(), *learner);
                const QString folded = group.toCaseFolded();
                if (met.contains(folded))
                    continue;
                met.insert(folded);
                lists.first_met << group;
                lists.sorted << group;
                std::array<QString, 3> row;
                row[0] = code;
                if (grouping == mark_list_grouping::whole_grade) {
                    row[1] = QStringLiteral("*");
                } else if (grouping == mark_list_grouping::class_numbers) {
                    row[1] = right3(*learner);
                } else {
                    row[1] = right3(block.posts[s].get());
                    row[2] = trim_blanks(block.combinations[s].get());
                }
                lists.grid.push_back(row);
            }
        }
    }
    std::stable_sort(lists.sorted.begin(), lists.sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return lists;
}

QStringList groups_of_subject(const QStringList& sorted, const QString& code)
{
    QStringList groups;
    for (const QString& key : sorted) {
        if (trim_blanks(key.section(u':', 0, 0)) == code)
            groups << key;
    }
    return groups;
}

int group_list_height(int group_count)
{
    return std::min(5850, 300 * std::max(group_count, 5));
}

subject_status learner_subject_status(subject_group_lists& lists, mark_list_grouping grouping,
                                      const QString& code, const QString& group, const QString& combination)
{
    subject_status status;
    const QString key = admission_key(static_cast<double>(current_learner_number));
    auto found = lists.allocations.find(key);
    if (found == lists.allocations.end()) {
        // The learner gets a blank allocation record, as every reader of the file gives one.
        subject_record_for(static_cast<double>(current_learner_number), true);
        found = lists.allocations.insert(key, keys::VAKDTA.record);
    }
    const QString wanted = trim_blanks(code);
    const QString wanted_group = trim_blanks(group);
    const QString wanted_combination = trim_blanks(combination);
    const bool by_post =
        grouping == mark_list_grouping::post_numbers || grouping == mark_list_grouping::post_combinations;
    const std::array<block_view, 3> blocks = blocks_of(*found);
    std::array<int*, 3> results{&status.block1, &status.block2, &status.block3};
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const block_view& block = blocks[b];
        for (int s = 1; s <= block.slots; ++s) {
            if (trim_blanks(block.codes[s].get()) != wanted || is_subject_stopped(wanted))
                continue;
            bool counts = true;
            if (by_post && !wanted_group.isEmpty()) {
                counts = trim_blanks(block.posts[s].get()) == wanted_group;
                if (counts && grouping == mark_list_grouping::post_combinations &&
                    !wanted_combination.isEmpty()) {
                    const QString slot_combination = trim_blanks(block.combinations[s].get());
                    counts = slot_combination.isEmpty() || slot_combination == wanted_combination;
                }
            }
            if (counts) {
                *results[b] = s;
                status.post = trim_blanks(block.posts[s].get());
            }
            break;
        }
        if (*results[b] != -1)
            break;
    }
    return status;
}

} // namespace tavro
