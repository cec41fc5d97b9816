#pragma once

#include "common/marks/subject_allocation_record.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tavro {

// How the mark lists group a subject's learners.
enum class mark_list_grouping { post_numbers, post_combinations, whole_grade, class_numbers };

// A subject in a slot of an allocation record, its texts trimmed.
struct allocated_subject {
    QString code;
    std::size_t code_hash = 0; // qHash of the code: most codes differ there
    QString post;
    std::size_t post_hash = 0;
    QString combination;
    int slot = 0;
};
// A learner's allocation record read once: the subjects of each of its three blocks in slot
// order (a slot with a blank code holds none).
using learner_allocation = std::array<std::vector<allocated_subject>, 3>;
learner_allocation allocation_of(const subject_allocation_record& r);

// The groups met among the grade's learners, and each learner's subject allocation, read once
// a run from the subject file.
struct subject_group_lists {
    // vgg_lys(0): each group key once, in the order first met.
    QStringList first_met;
    // vgg_lys(1): the same keys in the list's alphabetical order (letters without case).
    QStringList sorted;
    // pnt_gem_grid: row r of first_met's key r: code, post (or class, or "*"), combination.
    std::vector<std::array<QString, 3>> grid;
    // The allocation of each learner read: by admission_key of the learner number, its place in
    // learner_allocations (which only grows, so a place stays valid for the run).
    QHash<QString, int> allocations;
    std::vector<learner_allocation> learner_allocations;
};

// The key of a group: code, ":" and the post number (and ":" and the combination), or the
// class, each right-aligned in three characters; the code alone for the whole grade.
QString group_key(mark_list_grouping grouping, const QString& code, const QString& post,
                  const QString& combination, const QString& class_code);

// Reads the subject file (key "VAKDTA", open) once and finds every group of the learners in
// `learners` (admission_key of the learner number to the learner's class). Records of
// learner number 0, and of learners not listed, are skipped.
subject_group_lists load_subject_allocation_lists(mark_list_grouping grouping,
                                                  const QHash<QString, QString>& learners);

// What the groups of a load were found from. The same records, grouping and learners give the
// same groups, so a later load whose file reads the same keeps them rather than walking the
// records again; any byte another workstation changed loads them afresh.
struct kept_subject_groups {
    std::optional<std::vector<subject_allocation_record>> records;
    mark_list_grouping grouping = mark_list_grouping::post_numbers;
    QHash<QString, QString> learners;
    std::size_t allocations = 0; // the learners' allocations as loaded
};
// load_subject_allocation_lists into `lists`, unless `lists` are the groups `kept` describes
// and the file's records read the same.
void load_subject_groups(subject_group_lists& lists, kept_subject_groups& kept, mark_list_grouping grouping,
                         const QHash<QString, QString>& learners);

// The keys of one subject among the sorted groups: those whose part before the first ":"
// (all of it without one), trimmed, is the code.
QStringList groups_of_subject(const QStringList& sorted, const QString& code);
// Height in twips of the group list offered for one subject.
int group_list_height(int group_count);

// Where the current learner (current_learner_number) holds a subject for a group and
// combination: the slot of the first block that holds it, or -1 in each.
struct subject_status {
    int block1 = -1;
    int block2 = -1;
    int block3 = -1;
    QString post; // the slot's trimmed post number; empty when none counted
    bool found() const { return block1 != -1 || block2 != -1 || block3 != -1; }
};
// In each block only the first slot of the subject that the learner has not stopped counts; a
// post-number list (a group that is not blank) takes it only for its post number, and with
// combinations only for a blank or equal combination. A learner without an allocation record
// gets a blank one appended to the file and holds nothing.
subject_status learner_subject_status(subject_group_lists& lists, mark_list_grouping grouping,
                                      const QString& code, const QString& group, const QString& combination);

// What a list asks of each learner's allocation, its texts trimmed once for all its learners.
struct subject_query {
    mark_list_grouping grouping = mark_list_grouping::post_numbers;
    QString code;
    std::size_t code_hash = 0;
    QString group;
    std::size_t group_hash = 0;
    QString combination;
};
subject_query make_subject_query(mark_list_grouping grouping, const QString& code, const QString& group,
                                 const QString& combination);
// The place of the learner's allocation in the lists; a learner without an allocation record
// gets a blank one appended to the file, kept for the run.
int learner_allocation_place(subject_group_lists& lists, double learner_number);
// learner_subject_status of the current learner, whose allocation is given.
subject_status learner_subject_status(const learner_allocation& allocation, const subject_query& query);
// Where in each block of an allocation the first slot of a code stands (its place among the
// block's subjects, -1 in a block without it), with its post number's hash: the only slots
// learner_subject_status looks at, kept side by side for a subject's learners.
struct subject_slot {
    int place = -1;
    std::size_t post_hash = 0;
    bool operator==(const subject_slot&) const = default;
};
using subject_slots = std::array<subject_slot, 3>;
subject_slots subject_slots_of(const learner_allocation& allocation, const subject_query& query);
// learner_subject_status with the code's slots found before, as a run's lists of one subject
// share them.
subject_status learner_subject_status(const learner_allocation& allocation, const subject_slots& slots,
                                      const subject_query& query);

} // namespace tavro
