#pragma once

#include <QString>

namespace tavro {

struct opened_staff_records;

// Delete in two steps: an active member is made inactive ("*"), an inactive one removed for
// good ("D"), each after a question; only the status of the general record changes. The
// window closes afterwards whatever the answer. Nothing in TAVRO-RUVAVO.
void delete_or_inactivate_staff(opened_staff_records& member, const QString& post_box);

// Makes an inactive or removed member active again after a question. False (the window stays
// open) for an active member and in TAVRO-RUVAVO.
bool reactivate_staff(opened_staff_records& member, const QString& post_box);

} // namespace tavro
