#include "ruvavo/mark_lists/subject_groups.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_index.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "platform/record_layout.h"
#include "platform/value.h"

#include <algorithm>
#include <cstring>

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

// trim_blanks of the field's text (empty, not null, when blank), decoding only what is kept:
// most slots are blank.
template <std::size_t N> QString trimmed_field(const fixed_text<N>& field)
{
    static const QString blank = QStringView(u" ").sliced(0, 0).toString();
    const char* bytes = field.bytes.data();
    std::size_t begin = 0;
    std::size_t end = N;
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    return begin == end ? blank : decode_fixed_text(bytes + begin, end - begin);
}

// What a group's key is made of under a grouping: texts alike give keys alike.
struct group_source {
    QString code;
    QString post;
    QString combination;
    QString class_code;
    bool operator==(const group_source&) const = default;
};

std::size_t qHash(const group_source& s, std::size_t seed = 0)
{
    return qHashMulti(seed, s.code, s.post, s.combination, s.class_code);
}

group_source source_of(mark_list_grouping grouping, const allocated_subject& a, const QString& class_code)
{
    switch (grouping) {
    case mark_list_grouping::post_numbers:
        return {a.code, a.post, QString(), QString()};
    case mark_list_grouping::post_combinations:
        return {a.code, a.post, a.combination, QString()};
    case mark_list_grouping::whole_grade:
        return {a.code, QString(), QString(), QString()};
    case mark_list_grouping::class_numbers:
        break;
    }
    return {a.code, QString(), QString(), class_code};
}

} // namespace

learner_allocation allocation_of(const subject_allocation_record& r)
{
    learner_allocation allocation;
    const std::array<block_view, 3> blocks = blocks_of(r);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const block_view& block = blocks[b];
        for (int s = 1; s <= block.slots; ++s) {
            QString code = trimmed_field(block.codes[s]);
            if (code.isEmpty())
                continue;
            const std::size_t hash = qHash(code);
            QString post = trimmed_field(block.posts[s]);
            const std::size_t post_hash = qHash(post);
            allocation[b].push_back(
                {std::move(code), hash, std::move(post), post_hash, trimmed_field(block.combinations[s]), s});
        }
    }
    return allocation;
}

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

namespace {

// The groups among the records of the subject file read from the first: record n at n - 1.
subject_group_lists groups_of_records(mark_list_grouping grouping, const QHash<QString, QString>& learners,
                                      const std::vector<subject_allocation_record>& records)
{
    const keep_values keep(current_learner_number);
    subject_group_lists lists;
    QSet<QString> met; // keys compared without regard to case
    // The texts whose keys are met: nearly every learner's subjects are groups met before.
    QSet<group_source> sources;
    progress_scope progress(std::max<int>(static_cast<int>(records.size()), 1));
    for (const subject_allocation_record& r : records) {
        progress_step();
        const double number = leading_number(field_text(value(static_cast<double>(r.VD_T_NR))));
        // A record the loader's check refuses (its repair refused) is no learner's subjects.
        if (number == 0 ||
            !subject_allocation_readable(std::span<const char>(reinterpret_cast<const char*>(&r), sizeof r)))
            continue;
        current_learner_number = static_cast<float>(number);
        const QString key = admission_key(number);
        const auto learner = learners.constFind(key);
        if (learner == learners.cend())
            continue;
        learner_allocation allocation = allocation_of(r);
        for (const auto& block : allocation) {
            for (const allocated_subject& a : block) {
                group_source source = source_of(grouping, a, *learner);
                if (sources.contains(source))
                    continue;
                sources.insert(std::move(source));
                const QString& code = a.code;
                const QString group = group_key(grouping, code, a.post, a.combination, *learner);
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
                    row[1] = right3(a.post);
                    row[2] = a.combination;
                }
                lists.grid.push_back(row);
            }
        }
        if (!lists.allocations.contains(key)) {
            lists.allocations.insert(key, static_cast<int>(lists.learner_allocations.size()));
            lists.learner_allocations.push_back(std::move(allocation));
        }
    }
    std::stable_sort(lists.sorted.begin(), lists.sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return lists;
}

bool same_records(const std::vector<subject_allocation_record>& a, const std::vector<subject_allocation_record>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(subject_allocation_record)) == 0;
}

} // namespace

subject_group_lists load_subject_allocation_lists(mark_list_grouping grouping,
                                                  const QHash<QString, QString>& learners)
{
    // In one read, not a host read a learner (on a share each is a round trip); the records
    // end at the first that cannot be read.
    return groups_of_records(grouping, learners, keys::VAKDTA.read_all_records());
}

void load_subject_groups(subject_group_lists& lists, kept_subject_groups& kept, mark_list_grouping grouping,
                         const QHash<QString, QString>& learners)
{
    std::vector<subject_allocation_record> records = keys::VAKDTA.read_all_records();
    // A run that found a learner without a record appended one (or tried to): the lists
    // then hold what no load of the file gives.
    if (kept.records && same_records(*kept.records, records) && kept.grouping == grouping &&
        kept.allocations == lists.learner_allocations.size() && kept.learners == learners)
        return;
    lists = groups_of_records(grouping, learners, records);
    kept.records = std::move(records);
    kept.grouping = grouping;
    kept.learners = learners;
    kept.allocations = lists.learner_allocations.size();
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

subject_query make_subject_query(mark_list_grouping grouping, const QString& code, const QString& group,
                                 const QString& combination)
{
    const QString c = trim_blanks(code);
    const QString g = trim_blanks(group);
    return {grouping, c, qHash(c), g, qHash(g), trim_blanks(combination)};
}

subject_status learner_subject_status(subject_group_lists& lists, mark_list_grouping grouping,
                                      const QString& code, const QString& group, const QString& combination)
{
    const int place = learner_allocation_place(lists, static_cast<double>(current_learner_number));
    return learner_subject_status(lists.learner_allocations[static_cast<std::size_t>(place)],
                                  make_subject_query(grouping, code, group, combination));
}

int learner_allocation_place(subject_group_lists& lists, double learner_number)
{
    const QString learner_key = admission_key(learner_number);
    const auto found = lists.allocations.constFind(learner_key);
    if (found != lists.allocations.cend())
        return *found;
    // The learner gets a blank allocation record, as every reader of the file gives one; read
    // for this learner, whoever the program's current learner is.
    subject_record_for(learner_number, true);
    const int place = static_cast<int>(lists.learner_allocations.size());
    lists.learner_allocations.push_back(allocation_of(keys::VAKDTA.record));
    lists.allocations.insert(learner_key, place);
    return place;
}

subject_slots subject_slots_of(const learner_allocation& allocation, const subject_query& query)
{
    subject_slots slots;
    for (std::size_t b = 0; b < allocation.size(); ++b) {
        const std::vector<allocated_subject>& block = allocation[b];
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block[i].code_hash == query.code_hash && block[i].code == query.code) {
                slots[b] = {static_cast<int>(i), block[i].post_hash};
                break;
            }
        }
    }
    return slots;
}

subject_status learner_subject_status(const learner_allocation& allocation, const subject_query& query)
{
    return learner_subject_status(allocation, subject_slots_of(allocation, query), query);
}

subject_status learner_subject_status(const learner_allocation& allocation, const subject_slots& slots,
                                      const subject_query& query)
{
    subject_status status;
    const bool by_post = query.grouping == mark_list_grouping::post_numbers ||
                         query.grouping == mark_list_grouping::post_combinations;
    const bool by_group = by_post && !query.group.isEmpty();
    std::array<int*, 3> results{&status.block1, &status.block2, &status.block3};
    // In each block only the code's first slot is looked at; the first block where it counts
    // gives the status.
    for (std::size_t b = 0; b < allocation.size(); ++b) {
        if (slots[b].place < 0)
            continue;
        // Most of a subject's learners are in another post: their hashes differ.
        if (by_group && slots[b].post_hash != query.group_hash)
            continue;
        const allocated_subject& a = allocation[b][static_cast<std::size_t>(slots[b].place)];
        bool counts = true;
        if (by_group) {
            counts = a.post == query.group;
            if (counts && query.grouping == mark_list_grouping::post_combinations &&
                !query.combination.isEmpty())
                counts = a.combination.isEmpty() || a.combination == query.combination;
        }
        if (!counts)
            continue;
        // A stopped subject counts in no slot of any block; asked only of a slot that would
        // count, as the learner's other slots are then never reached.
        if (is_subject_stopped(query.code))
            return subject_status{};
        *results[b] = a.slot;
        status.post = a.post;
        break;
    }
    return status;
}

} // namespace tavro
