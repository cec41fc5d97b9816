/*
 * Forwards each call unchanged to the `tavro` routine of the same name. The `tavro::` qualifier is
 * required: inside this namespace the bare name would find the wrapper itself and recurse without
 * end.
 */
#include "ruvavo/learner_browser/marks_calls.h"

#include "common/marks/promotion_files.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_settings.h"
#include "common/marks/school_phases.h"

namespace tavro::marks_calls {

void load_promotion_messages(const QString& folder)
{
    tavro::load_promotion_messages(folder);
}

void load_promotion_settings()
{
    tavro::load_promotion_settings();
}

void load_pi11_settings()
{
    tavro::load_pi11_settings();
}

void load_subject_change_index()
{
    tavro::load_subject_change_index();
}

bool is_fet_phase()
{
    return tavro::is_fet_phase();
}

} // namespace tavro::marks_calls
