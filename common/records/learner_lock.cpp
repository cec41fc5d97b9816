#include "common/records/learner_lock.h"

#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/value.h"

namespace tavro {

QString learner_lock_type()
{
    return in_language(QStringLiteral("LEERDER"), QStringLiteral("LEARNER"));
}

QString learner_lock_identification()
{
    return working_grade + u':' + single_text(current_learner_number);
}

} // namespace tavro
