#pragma once

#include <QString>

#include <array>

namespace tavro {

// The current learner's absent and late days between two dates of the working year (empty
// from: 1 January; empty to: today's month and day in the working year), starting no earlier
// than the earliest date. Element 0 is the larger of the absent days counted in the
// attendance file ("S_B") and the learner's year total in the attendance totals file ("SBT",
// only when it is open); element 1 the late days.
std::array<double, 2> count_absent_days(const QString& from_date, const QString& to_date,
                                        const QString& earliest_date);

} // namespace tavro
