#pragma once

#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavro {

class data_control;

// An in-memory record index: a text key to a 16-bit number (a record number, or a row
// position); absent keys give -1.
using record_index = QHash<QString, std::int16_t>;

// The key of an admission number in every learner index: the text of its single-precision
// value (12345 gives "12345"; past seven digits the rounded exponent form, so two numbers that
// agree in their first seven digits share a key).
QString admission_key(double admission_number);
// The key of a lookup argument: a number by admission_key, a text as it is.
QString admission_key(const value& key);

// Where each learner stands in the grade's learner table: the zero-based row position.
record_index& learner_index();
// Rebuilds learner_index from the learner table of grade_year_path, opened on the control
// (the control's own table, ppl_cmp for "ppl_dta"), in one walk: learners with a number above
// 0, the first row of a number, inactive learners too unless left out. Nothing is indexed
// while the folder has no ppl_cmp.dbf or still holds the older ppl_dta.dbf. Afterwards the
// control holds no table. False when the table could not be opened (in use elsewhere,
// damaged): the table opener has told the user and closed the window that asked.
bool index_active_learners(data_control& control, bool leave_out_inactive);
std::int16_t learner_index_of(const value& key);

// A learner index keyed by working_grade, ":" and the admission key. The removed-learner list
// fills it with keyless entries only, so a lookup finds nothing.
struct keyed_learner_index {
    record_index keyed;
    QStringList keyless;
};
keyed_learner_index& grade_key_index();
std::int16_t grade_key_index_of(const value& key);

} // namespace tavro
