#include "ruvavo/learner_printouts/print_form_store.h"

#include "common/services/program_values.h"

namespace tavro {

bool document_language_afrikaans = false;
QString learner_status_filter = QStringLiteral("A");
std::int16_t range_pointer = 2;
TAVRO_PROGRAM_VALUES(document_language_afrikaans, learner_status_filter, range_pointer);

void reset_learner_printout_state()
{
    document_language_afrikaans = false;
    learner_status_filter = QStringLiteral("A");
    range_pointer = 2;
}

} // namespace tavro
