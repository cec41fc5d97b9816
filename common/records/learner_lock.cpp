/*
 * Builds the type and identification texts of a lock on one learner; the form without a number
 * uses current_learner_number, so both forms spell the same learner alike.
 */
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
    return learner_lock_identification(current_learner_number);
}

QString learner_lock_identification(float number)
{
    return working_grade + u':' + single_text(number);
}

} // namespace tavro
