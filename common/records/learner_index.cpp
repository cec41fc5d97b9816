#include "common/records/learner_index.h"

#include "common/datafiles/open_table.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <limits>

namespace tavro {

QString admission_key(double admission_number)
{
    return single_text(static_cast<float>(admission_number));
}

QString admission_key(const value& key)
{
    if (key.is_number())
        return admission_key(*key.number());
    return key.text_or_empty();
}

record_index& learner_index()
{
    static record_index index;
    return index;
}

keyed_learner_index& grade_key_index()
{
    static keyed_learner_index index;
    return index;
}

bool index_active_learners(data_control& control, bool leave_out_inactive)
{
    const keep_values keep(current_learner_number);
    record_index& index = learner_index();
    index.clear();
    if (!file_exists(join_suite_path(grade_year_path, QStringLiteral("ppl_cmp.dbf"))) ||
        file_exists(join_suite_path(grade_year_path, QStringLiteral("ppl_dta.dbf"))))
        return true;

    const bool has_rows = open_table_on_data_control(grade_year_path, control, true);
    if (!control.has_database())
        return false;
    dbase_table& table = control.recordset();
    try {
        if (has_rows) {
            table.move_last();
            table.move_first();
        }
        const int number_field = table.field_index(u"PD_T_NR");
        const int inactive_field = table.field_index(u"PD_AKTIEF");
        int position = 0;
        while (!table.eof()) {
            ++position;
            try {
                // A number that cannot be read leaves the previous row's.
                current_learner_number = static_cast<float>(to_number(field_text(table.field(number_field))));
            } catch (const dbase_error&) {
            }
            bool left_out = false;
            if (leave_out_inactive) {
                try {
                    left_out = !field_text(table.field(inactive_field)).isEmpty();
                } catch (const dbase_error&) {
                }
            }
            if (current_learner_number > 0 && !left_out &&
                position - 1 <= std::numeric_limits<std::int16_t>::max()) {
                const QString key = admission_key(current_learner_number);
                if (!index.contains(key))
                    index.insert(key, static_cast<std::int16_t>(position - 1));
            }
            table.move_next();
        }
    } catch (const dbase_error&) {
        // A table that cannot be read any further ends the walk; the index keeps what it has.
    }
    control.close_database();
    control.set_record_source(QString());
    return true;
}

std::int16_t learner_index_of(const value& key)
{
    return learner_index().value(admission_key(key), -1);
}

std::int16_t grade_key_index_of(const value& key)
{
    return grade_key_index().keyed.value(working_grade + u':' + admission_key(key), -1);
}

} // namespace tavro
