/*
 * Finds the current learner's first record in the attendance file, turns the date range into day
 * numbers of the year and tallies the marks stored under those numbers. The totals file, when
 * already open, then gives a second absent figure that can only raise the first. The learner comes
 * from current_learner_number and the folder from grade_year_path, so both must be set before the
 * call.
 */
#include "common/marks/absent_days.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/mark_numbers.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/clock.h"

#include <algorithm>

namespace tavro {

namespace {

// The year is dropped here: 1 February is 32 whatever its year, so a range is meaningful only
// within one year.
int day_of_year(const date_value& date)
{
    return date_of_serial(date.days).dayOfYear();
}

} // namespace

std::array<double, 2> count_absent_days(const QString& from_date, const QString& to_date,
                                        const QString& earliest_date)
{
    double absent = 0;
    double late = 0;
    auto& attendance = keys::S_B;
    open_data_file_in(QStringLiteral("S_B"), grade_year_path);
    const double learner = stored_number(current_learner_number);
    attendance.recount();
    for (int n = 1; n <= attendance.record_count; ++n) {
        if (!attendance.read(n) || stored_number(attendance.record.SD_T_NR) != learner)
            continue;
        date_value start = text_to_date(value(from_date.trimmed().isEmpty() ? working_year + QStringLiteral("/01/01")
                                                                           : from_date));
        // The later of the two dates wins: from 1 January with an earliest date of 15 March,
        // counting starts at 15 March.
        if (const date_value earliest = text_to_date(value(earliest_date)); earliest > start)
            start = earliest;
        // mid(4) keeps "/MM/dd" of today, so an earlier working year is counted up to the same day
        // of that year.
        const QString to_text = to_date.trimmed().isEmpty()
                                    ? working_year + today().toString(QStringLiteral("yyyy/MM/dd")).mid(4)
                                    : to_date;
        const date_value end = text_to_date(value(to_text));
        const int last = std::min(day_of_year(end), 440);
        // The clamps keep the index from 1 to 440. An end before the start gives an empty loop and
        // no days.
        for (int d = std::max(day_of_year(start), 1); d <= last; ++d) {
            const QString mark = trim_blanks(attendance.record.SD_JAAR[static_cast<std::size_t>(d)].get());
            if (mark == u"a" || mark == u"2")
                ++absent;
            else if (mark == u"l")
                ++late;
        }
        break;
    }

    // The twelve months are summed whatever the dates asked for: 3 days counted in the range and a
    // year total of 5 return 5.
    double year_total = 0;
    auto& totals = keys::SBT;
    if (totals.is_open()) {
        totals.recount();
        for (int n = 1; n <= totals.record_count; ++n) {
            if (!totals.read(n) || stored_number(totals.record.ST_T_NR) != learner)
                continue;
            for (int m = 1; m <= 12; ++m)
                year_total += stored_number(totals.record.ST_MAAND[static_cast<std::size_t>(m)]);
            break;
        }
    }
    return {std::max(absent, year_total), late};
}

} // namespace tavro
