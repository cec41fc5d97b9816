#pragma once

#include <QStringList>

namespace tavro {

struct decision_learner_row;

// The marks handed to the promotion decision by the marks sheet.
QStringList& promosiepunte();

// For a senior-phase learner whose grade lets the mark adjustment apply to promotion_slot:
// builds the learner's marks of the slot (a cycle's stored mark, or the year or promotion
// mark), runs the decision of the working year on them and keeps the adjustment notes only
// for the outcome "P3".
void promotion_marks_from_pi1sma(const QStringList& subject_codes, const decision_learner_row& row);

} // namespace tavro
