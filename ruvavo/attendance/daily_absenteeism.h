#pragma once

#include <QString>

namespace tavro {

struct absenteeism_input {
    QString from_text;
    QString to_text;
    bool hostel_only = false;
    bool late_and_signed_out = false;
};

// The active learners of every grade with an absent school day in the period, a block a
// grade with its total and percentage, then the school's; prints on the job in progress and
// ends the report. A grade without its folder or learner table is passed over.
void print_daily_absenteeism(const absenteeism_input& input);

// "listed/counted = 4.2%", or "0/0" when nobody was counted.
QString absentee_share(int listed, int counted);

} // namespace tavro
