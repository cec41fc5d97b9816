/*
 * Defines the language flag that the learner documents share and resets it to false.
 */
#include "ruvavo/learner_printouts/print_form_store.h"

#include "common/services/program_values.h"

namespace tavro {

bool document_language_afrikaans = false;
TAVRO_PROGRAM_VALUES(document_language_afrikaans);

void reset_learner_printout_state()
{
    document_language_afrikaans = false;
}

} // namespace tavro
