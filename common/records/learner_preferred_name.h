#pragma once

#include <QString>

namespace tavro {

class data_control;

// The first word of a learner's names: trimmed, up to the first blank (a hyphenated name
// stays whole).
QString first_name_of(const QString& names);

// The preferred name of the learner row the control stands on: px_noemnm, or else the first
// word of pd_name, which is then stored as the preferred name (not in TAVRO-RUVAVO, which
// leaves the table alone). Throws dbase_error for a missing field or row.
QString preferred_name_from_names(data_control& control);

// The same for the removed-learner record last read into the "PPLDEL" buffer; a derived name
// is written back over that record. Throws learner_file_error when it cannot be.
QString preferred_name_in_record();

} // namespace tavro
