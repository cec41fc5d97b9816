#pragma once

#include "platform/value.h"

#include <QString>

#include <utility>
#include <vector>

namespace tavro {

class data_control;
class dbase_table;
struct learner_admin_lists;

// The corrections queued for the current row of the learner table (wysig_velde and
// wysig_data): field names and values, applied in order, so a later entry of a field wins.
struct field_corrections {
    std::vector<std::pair<QString, value>> entries;
    void queue(const QString& field, const value& v) { entries.emplace_back(field, v); }
    void clear() { entries.clear(); }
};

// A learner number above 9999999 gets the next number of the admission counter; the counter
// file is written first, so a refused change leaves a gap and never gives a number twice.
// Nothing in TAVRO-RUVAVO (it does not write the learner table) or with numbering off. After a
// change the learner files it closed are open again and the window's lists and the learner
// indexes carry the new number. True when the learner was renumbered.
bool renumber_long_admission_number(data_control& ppl_dta, learner_admin_lists& lists);

// C1 for a rejected row, C2 for an accepted one.
void queue_status_correction(const data_control& ppl_dta, bool rejected, field_corrections& queue);
// The learner table's fields correct_learner_row reads, looked up once a table rather than
// once a row (-1: the table has no such field).
struct learner_correction_fields {
    explicit learner_correction_fields(const dbase_table& table);
    int language;
    int report_language;
    int gender;
    int birth_date;
    int class_code;
    int years;
    int population;
    int province;
    int ethnic_language;
    int home_language;
    int lsen;
};
// C3 to C14; sets learner_language.
void correct_learner_row(const data_control& ppl_dta, const learner_correction_fields& fields,
                         field_corrections& queue);
// C15, after the row's hostel step.
void queue_examination_number(const data_control& ppl_dta, field_corrections& queue);

// Writes the queue into the current row with one edit and one update. Entries that name no
// field of the table, and those equal to what the field holds, are left out, so a row with
// nothing to change is never edited. A value a field refuses leaves that field as it was; a
// failed update leaves the row as it was.
void apply_field_corrections(data_control& ppl_dta, const field_corrections& queue);

} // namespace tavro
