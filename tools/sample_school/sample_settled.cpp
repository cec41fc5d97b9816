#include "tools/sample_school/sample_areas.h"

#include "common/conversion/report_template_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/promotion_messages.h"
#include "common/printing/print_state.h"
#include "common/printing/printer_choice.h"
#include "common/records/staff_files.h"
#include "common/services/data_path_tool.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/record_locks.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/working_grade_year.h"

#include <algorithm>

namespace tavro {

namespace {

// The slots of the year, as the grade and year chooser sets them: the reserved test slots of
// the cycle definitions depend on them.
void use_year_counts(int year)
{
    cycle_count = year < 2014 ? 4 : 5;
    test_count = year < 2014 ? 8 : year == 2014 ? 7 : 15;
    slot_count = static_cast<std::int16_t>(cycle_count + test_count);
}

// Every key of the folder's kind, as the windows open them one by one: a missing file is made
// (empty, or with the defaults the opener gives it), older layouts get their markers, the
// reserved slots are kept.
void open_keys_of(folder_kind kind, const QString& folder, int year)
{
    for (const data_file_key& key : data_file_key_table()) {
        const bool school_key = kind == folder_kind::general && key.folder == folder_kind::school;
        if (key.folder != kind && !school_key)
            continue;
        if (key.handled_before_year != no_year_limit && year >= key.handled_before_year)
            continue;
        open_data_files(QLatin1String(key.key), folder);
    }
    release_all_file_numbers();
}

// The weights of each subject of the grade, which the first mark computation stores from the
// cycle factors.
void store_subject_weights()
{
    open_data_files(QStringLiteral("PI11"), grade_year_path);
    cycle_factors = {};
    random_file_of<cycle_definition_record>& cycles = keys::PI11;
    if (cycles.record_count >= 1 && cycles.read(1))
        for (int i = 1; i <= std::min<int>(cycle_count, 5); ++i)
            cycle_factors[static_cast<std::size_t>(i)] = cycles.record.PI1_SF[static_cast<std::size_t>(i)];
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    random_file_of<subject_record>& subjects = keys::PI3;
    QStringList codes;
    for (int n = 1; n <= subjects.record_count; ++n)
        if (subjects.read(n) && !subjects.record.pi3_v_ref.get().trimmed().isEmpty())
            codes << subjects.record.pi3_v_ref.get().trimmed();
    for (const QString& code : codes)
        read_subject_weighting(code);
    release_all_file_numbers();
}

bool settle_grade(const sample_school_options& o, const QString& grade)
{
    use_sample_school_paths(o.year, grade);
    open_keys_of(folder_kind::grade, grade_year_path, o.year);
    store_subject_weights();
    bool ok = true;
    // The learner browser's cycle and weight tables, made from their templates.
    for (const char* table : {"pi1_dta", "pi2_dta"}) {
        const QString dbf = join_suite_path(grade_year_path, QLatin1String(table) + QStringLiteral(".dbf"));
        if (!file_exists(dbf))
            ok = copy_file(join_suite_path(program_folder, QLatin1String(table) + QStringLiteral(".org")), dbf) && ok;
    }
    // The promotion messages a grade takes from the program folder when it opens.
    const QString messages = join_suite_path(grade_year_path, QStringLiteral("promosie_boodskappe.txt"));
    if (!file_exists(messages))
        ok = write_file(messages, promotion_messages_template()) && ok;
    return ok;
}

} // namespace

bool settle_sample_school(const sample_school_options& o)
{
    const keep_all_values keep;
    use_year_counts(o.year);
    use_sample_school_paths(o.year, o.grades.value(0));
    // A workstation's own files (the grade and year it chose last, its data-path lock) and the
    // lock file of the running workstations are not the school's: the settling leaves none.
    QStringList workstation_files;
    for (const QString& file : {grade_year_file(), path_lock_file(), lock_file()})
        if (!file_exists(file))
            workstation_files << file;
    bool ok = true;
    for (const QString& grade : o.grades)
        ok = settle_grade(o, grade) && ok;
    for (const QString& grade : o.grades)
        ok = open_sample_grade(o, grade) && ok;
    use_sample_school_paths(o.year, o.grades.value(0));
    // The promotion settings' default record, which the opener writes when the year has none.
    if (file_length(join_suite_path(general_data_path, QStringLiteral("prm_prom_random.txt"))) <= 0)
        create_promotion_parameter_file(general_data_path);
    open_keys_of(folder_kind::general, general_data_path, o.year);
    if (o.families || o.school_roll)
        open_keys_of(folder_kind::family, family_data_path, o.year);
    if (o.staff) {
        open_staff_files(QStringLiteral("*"), staff_data_path);
        release_all_file_numbers();
    }
    for (const QString& file : workstation_files)
        if (file_exists(file))
            ok = delete_file(file) && ok;
    // The colour choice the first print stores: the printer choice's default, black.
    colour_printing = false;
    ok = store_colour_printing() && ok;
    return ok;
}

} // namespace tavro
