#pragma once

#include "common/marks/subject_allocation_record.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavro {

// How the mark lists group a subject's learners.
enum class mark_list_grouping { post_numbers, post_combinations, whole_grade, class_numbers };

// The groups met among the grade's learners, and each learner's subject allocation, read once
// a run from the subject file.
struct subject_group_lists {
    // vgg_lys(0): each group key once, in the order first met.
    QStringList first_met;
    // vgg_lys(1): the same keys in the list's alphabetical order (letters without case).
    QStringList sorted;
    // pnt_gem_grid: row r of first_met's key r: code, post (or class, or "*"), combination.
    std::vector<std::array<QString, 3>> grid;
    // The allocation records by admission_key of the learner number.
    QHash<QString, subject_allocation_record> allocations;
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

} // namespace tavro
