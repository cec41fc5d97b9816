#pragma once

#include "platform/value.h"

#include <QString>

namespace tavro {

// The learners' LURITS numbers: lurits_learnerid.txt in general_data_path, one line a
// learner: the identity number as learner_id_number builds it (in double quotes, padded to 13
// characters), the LURITS number and two further fields.

// Brings keys of the older form ("0000000" and six date digits) into the current form and
// fills the lookup from the file, the first line of an identity number winning. Lines that are
// not four fields are kept in the file as they stand and left out of the lookup. A missing
// file leaves the lookup as it was.
void load_lurits_ids();

// The LURITS number stored under the identity number exactly as given (a number when the
// file holds it bare, a text when quoted), or the integer 0. TAVRO-RUVAVO loads the file of
// general_data_path at the first lookup after the general folder changed.
value lurits_id_of(const QString& id_number);

// Empties the lookup (tests).
void reset_lurits_lookup();

} // namespace tavro
