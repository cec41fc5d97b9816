#include "ruvavo/learner_printouts/print_form_store.h"

namespace tavro {

bool document_language_afrikaans = false;
QString learner_status_filter = QStringLiteral("A");
std::int16_t range_pointer = 2;

void reset_learner_printout_state()
{
    document_language_afrikaans = false;
    learner_status_filter = QStringLiteral("A");
    range_pointer = 2;
}

} // namespace tavro
