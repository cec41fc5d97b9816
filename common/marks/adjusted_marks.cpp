/*
 * Rebuilds the list of marks the promotion decision works on and runs that decision for the sake
 * of its adjustment notes; the verdict itself is dropped here. Each subject's mark is fetched
 * through the shared mark record buffer, and the slot picks which kind of mark goes into the list.
 * promotion_slot, cycle_count and current_learner_number must be set beforehand.
 */
#include "common/marks/adjusted_marks.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/promotion_decision.h"
#include "common/marks/promotion_decision_pre_2014.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"

namespace tavro {

// One list for the whole program: each full run empties and refills it, so a reference kept by a
// caller sees the new marks.
QStringList& promosiepunte()
{
    static QStringList list;
    return list;
}

void promotion_marks_from_pi1sma(const QStringList& subject_codes, const decision_learner_row& row)
{
    if (!grade_in_senior_phase(value(working_grade)))
        return;
    // Emptied before the flag is tested, so that notes of an earlier learner do not stay when the
    // adjustment does not apply.
    clear_adjustment_notes();
    if (!slot_adjustment_flag()) {
        adjustment_allowed = false;
        return;
    }
    QStringList subjects;
    for (const QString& code : subject_codes) {
        if (!code.trimmed().isEmpty())
            subjects << code.trimmed();
    }
    auto& marks = keys::PNTDTA;
    // The loop moves the shared buffer from record to record; the record the caller had is read
    // again at the end.
    const int remembered = marks.current_record;
    QStringList& list = promosiepunte();
    list.clear();
    for (const QString& code : subjects) {
        mark_key = marks_key_of(current_learner_number, code);
        const bool found = mark_record_for(mark_key, true);
        if (!found) {
            // An empty entry holds the subject's place, so the marks after it stay in step with
            // the subjects.
            list << QString();
            continue;
        }
        if (promotion_slot <= cycle_count) {
            list << marks.record.PD_PNT[static_cast<std::size_t>(std::max<int>(promotion_slot, 0))].get();
            continue;
        }
        // Emptied for each subject, so that an earlier subject's text cannot pass for this one's.
        year_mark_text.clear();
        promotion_mark_text.clear();
        std::vector<value> cycle_marks(static_cast<std::size_t>(cycle_count + 1));
        for (int i = 1; i <= cycle_count; ++i)
            cycle_marks[static_cast<std::size_t>(i)] = value(marks.record.PD_PNT[static_cast<std::size_t>(i)].get());
        weighted_year_mark(cycle_marks, code);
        // With four cycles, slots 1 to 4 were handled above, slot 5 takes the year mark and a
        // higher slot the promotion mark.
        list << (promotion_slot == cycle_count + 1 ? year_mark_text : promotion_mark_text);
    }
    if (remembered > 0)
        marks.read(remembered);

    QString language;
    const value slot(promotion_slot);
    const promotion_result result = leading_number(working_year) >= 2014
                                        ? promotion_decision(slot, list, language, row)
                                        : promotion_decision_pre_2014(slot, list, language, row);
    if (result[3].trimmed() != u"P3")
        clear_adjustment_notes();
}

} // namespace tavro
