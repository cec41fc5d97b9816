#pragma once

#include "common/marks/outcome_table.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavro {

class data_control;
struct subject_record;

// The fields of the learner's row that the promotion decisions read.
struct decision_learner_row {
    QString pd_taal;
    value pd_imm_j;
    value pd_imm_m;
    value pd_ogp_st;
    value pd_ogp_jr;
    value pd_t_datum;
};
// The row the control stands on; fields it cannot give stay empty.
decision_learner_row learner_row_of(const data_control& control);

// The promotion slot being decided, set by the caller before a decision (the marks sheet).
extern std::int16_t promotion_slot;

// The senior-phase mark-adjustment notes: three parallel lists of a text and a number (0: the
// learner's percentage, 1: the threshold, 2: the points added); 999 marks a row without a note.
using adjustment_note_list = std::vector<std::pair<QString, int>>;
extern std::array<adjustment_note_list, 3> publ_sma_aanpassing;
extern bool adjustment_switch;
extern std::array<bool, 24> adjustment_used;
extern std::int16_t adjustment_note_count;

// The mathematics group of the compulsory-slot scan and the foundation rules.
bool in_mathematics_group(const QString& code);
// The first gathered subject whose code starts with one of the codes; 0 when none.
int first_subject_with(const decision_working_set& w, std::initializer_list<const char*> codes);

// Whether this run found damaged (found_damaged) a file worked-out marks rest on: the marks, the
// learners' subjects, the subject and cycle settings of the grade. What is worked out from them
// is shown, not stored.
bool marks_sources_damaged();
// The same, or the promotion settings of the general folder: verdicts are shown, not stored.
bool verdict_sources_damaged();
// The files of the same found damaged, as the messages name them.
QStringList damaged_verdict_sources();

// Whether a subject record just read through key PI3 holds what the programs write. One that
// does not may hide the learner's subject or give a total nobody set: its file is named once
// and counts as damaged (found_damaged), so nothing decided from it is stored.
bool subject_record_whole(const subject_record& r);
// The gathering both decisions share: the marks list into decision_marks, the subjects of the
// current learner's first block with a mark into the working set. False when the learner gets
// no decision (every mark blank, a subject the settings lack, too many missing marks, too few
// subjects, a subject total of 0).
struct gathering_rules {
    bool skip_blank_codes = false;      // before 2014 a blank slot is skipped, not the end
    bool immigrant_exception = true;    // an immigrant's absent language mark is still taken
    bool one_decimal_rounding = true;   // rounded marks: one decimal, else two
    bool with_group_values = false;
    bool check_counts = true;
};
bool gather_subjects(decision_working_set& w, const QStringList& marks_list, const gathering_rules& rules);
// All marks blank (or an empty list).
bool all_marks_blank(decision_working_set& w, const QStringList& marks_list);

// The fewest gathered subjects that a grade's phase takes a decision on.
int minimum_subject_count();

// The print name of working_grade; empty when the school does not have the grade.
bool grade_print_name(QString& print_name);

// Writes the result's short text as the slot's verdict and lets a stored override replace it.
void record_verdict(promotion_result& result, int slot, const promotion_outcome_table& table);

// The grade's adjustment setting (key "PI1SMA") for promotion_slot; False beyond the
// promotion slot and for a file without a record.
bool slot_adjustment_flag();
// Clears lists 0 and 1 of the adjustment notes.
void clear_adjustment_notes();
// The notes, the adjustment state and promotion_slot back to the start (tests).
void reset_adjustment_state();

} // namespace tavro
