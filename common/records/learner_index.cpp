/*
 * Maps admission numbers to zero-based row positions in the learner table, and builds such maps
 * again when the program-wide state is put back. One walk of the table fills the index, and
 * lookups form their keys with the same admission_key, so both sides spell a number alike. The
 * built_for text ties the parts together: the walk sets it, the saved state carries it, and the
 * rebuild reads from it the folder and whether inactive learners were left out.
 */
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
    // The number is narrowed to float before it becomes text because the walk holds it as a float
    // too: 16777217 and 16777216 end as the same key.
    return single_text(static_cast<float>(admission_number));
}

QString admission_key(const value& key)
{
    if (key.is_number())
        return admission_key(*key.number());
    // Text is not normalised: "012345" does not find the entry stored as "12345".
    return key.text_or_empty();
}

grade_index& learner_index()
{
    static grade_index index;
    return index;
}

void enter_grade_index(const char* name, grade_index& (*index)(), void (*build_for)(const QString& built_for),
                       int stage)
{
    enter_program_state(
        QLatin1String(name) + QStringLiteral(" built for"), [index] { return index().built_for; },
        [index, build_for](const QString& built_for) {
            if (built_for.isEmpty())
                index().clear();
            else
                build_for(built_for);
        },
        stage);
}

void enter_grade_index(const char* name, grade_index& (*index)(), void (*load)(), int stage)
{
    enter_grade_index(
        name, [index] { return index().built_for; }, [index] { index().clear(); }, load, stage);
}

void enter_grade_index(const char* name, std::function<QString()> built_for, std::function<void()> clear,
                       void (*load)(), int stage)
{
    enter_program_state(
        QLatin1String(name) + QStringLiteral(" built for"), std::move(built_for),
        [clear = std::move(clear), load](const QString& folder) {
            // An empty folder means that nothing was built when the state was saved, so the index
            // is emptied and not loaded.
            if (folder.isEmpty()) {
                clear();
                return;
            }
            // load takes its folder from grade_year_path, so the path is switched for the call
            // only; keep puts the user's own folder back at the end of the scope.
            const keep_values keep(grade_year_path);
            grade_year_path = folder;
            load();
        },
        stage);
}

namespace {

const QLatin1StringView active_only_mark(" (active)");

// Built again on a control of its own, as the grade and year chooser builds it.
void build_learner_index_for(const QString& built_for)
{
    // The mark must come off before the text can serve as a path: "G10 (active)" gives the folder
    // "G10" and active_only true, and the walk then adds the mark again.
    const bool active_only = built_for.endsWith(active_only_mark);
    const keep_values keep(grade_year_path);
    grade_year_path = active_only ? built_for.chopped(active_only_mark.size()) : built_for;
    data_control control(QStringLiteral("ppl_dta"));
    index_active_learners(control, active_only);
}

} // namespace

TAVRO_GRADE_INDEX(learner_index, build_learner_index_for, learner_index_stage);

keyed_learner_index& grade_key_index()
{
    static keyed_learner_index index;
    return index;
}

bool index_active_learners(data_control& control, bool leave_out_inactive)
{
    // The walk uses current_learner_number as its working variable, so the user's current learner
    // has to be put back on every way out.
    const keep_values keep(current_learner_number);
    grade_index& index = learner_index();
    index.clear();
    // Set before the file test, so a folder without a usable table still counts as built, with an
    // empty index.
    index.built_for = leave_out_inactive ? grade_year_path + active_only_mark : grade_year_path;
    if (!file_exists(join_suite_path(grade_year_path, QStringLiteral("ppl_cmp.dbf"))) ||
        file_exists(join_suite_path(grade_year_path, QStringLiteral("ppl_dta.dbf"))))
        return true;

    const bool has_rows = open_table_on_data_control(grade_year_path, control, true);
    if (!control.has_database()) {
        // After a failed opening the index must not claim the folder, or its emptiness would pass
        // for a grade without learners.
        index.built_for.clear();
        return false;
    }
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
            // Every row counts, also those left out below: when the second row is skipped, the
            // third still gets position 2.
            ++position;
            try {
                // A number that cannot be read leaves the previous row's.
                current_learner_number = static_cast<float>(to_number(field_text(table.field(number_field))));
            } catch (const dbase_error&) {
            }
            // An inactive marker that cannot be read leaves the learner in the index.
            bool left_out = false;
            if (leave_out_inactive) {
                try {
                    left_out = !field_text(table.field(inactive_field)).isEmpty();
                } catch (const dbase_error&) {
                }
            }
            // Positions are kept as 16-bit numbers, so the last row indexed is the 32768th, at
            // position 32767; a later one would not fit.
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
    // The grade is part of the key: number 12345 in grade 10 is looked up as "10:12345".
    return grade_key_index().keyed.value(working_grade + u':' + admission_key(key), -1);
}

} // namespace tavro
